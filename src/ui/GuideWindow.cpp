#include "ui/GuideWindow.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The guide is built into the program's static library: its resource is registered by name.
static void InitGuide() { Q_INIT_RESOURCE(Guide); }

namespace zorvan {

QString TGuideWindow::Source() { return QStringLiteral("qrc:/guide/guide.html"); }

TGuideWindow::TGuideWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  InitGuide();
  setObjectName("guideWindow");
  setWindowTitle(QString::fromUtf8("Справка"));
  browser_->setObjectName("guideBrowser");
  // Web addresses open in the user's browser; the guide's own links stay here.
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(browser_);
  resize(760, 640);
}

void TGuideWindow::ShowAt(const QString& anchor) {
  QUrl url(Source());
  url.setFragment(anchor);
  browser_->setSource(url);
  // The same document only scrolls; say it explicitly for the first showing too.
  browser_->scrollToAnchor(anchor);
  show();
  raise();
  activateWindow();
}

}  // namespace zorvan
