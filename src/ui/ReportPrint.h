#pragma once
// The configuration report on paper: the shell's HTML laid out on A4 by Qt's text document,
// for the PDF writer, the print preview and the printer alike.
#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

class QPagedPaintDevice;
class QTextDocument;

namespace zorvan {

// The report's HTML (UTF-8) as a document ready to print.
std::unique_ptr<QTextDocument> ReportDocument(const std::string& html);
// The report as a PDF file's bytes (A4, 15 mm margins, fonts embedded).
QByteArray ReportPdf(const std::string& html);
// Lays the report out on any paged device (a printer, a PDF writer).
void PrintReport(const std::string& html, QPagedPaintDevice& device);

}  // namespace zorvan
