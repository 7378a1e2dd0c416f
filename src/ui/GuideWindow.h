#pragma once
// The program's guide: the shipped Russian HTML in a text browser, opened at a section.
#include <QDialog>

class QTextBrowser;

namespace zorvan {

class TGuideWindow : public QDialog {
 public:
  explicit TGuideWindow(QWidget* parent = nullptr);
  // Shows the guide at the section of this anchor (a page's identifier, "top" ...).
  void ShowAt(const QString& anchor);
  QTextBrowser& Browser() { return *browser_; }
  // Where the guide is built into the program.
  static QString Source();

 private:
  QTextBrowser* browser_;
};

}  // namespace zorvan
