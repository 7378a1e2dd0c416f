/*
 * Lays the report's UTF-8 HTML out in a QTextDocument with a 10-point DejaVu Sans default font and
 * prints it onto any paged device. ReportPdf aims a QPdfWriter at an in-memory buffer to get the
 * PDF bytes.
 */
#include "ui/ReportPrint.h"

#include <QBuffer>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace zorvan {

std::unique_ptr<QTextDocument> ReportDocument(const std::string& html) {
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  document->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  return document;
}

void PrintReport(const std::string& html, QPagedPaintDevice& device) {
  ReportDocument(html)->print(&device);
}

QByteArray ReportPdf(const std::string& html) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // At 300 dpi the 15 mm margins come to about 177 device pixels.
    writer.setResolution(300);
    writer.setTitle(QString::fromUtf8("Отчёт о настройках панели Zorvan"));
    writer.setCreator(QStringLiteral("zorvan-config"));
    PrintReport(html, writer);
  }
  return bytes;
}

}  // namespace zorvan
