#pragma once
// Driving the main window as its user does: connecting to the built-in virtual panel through
// the connection dialog and showing a page by its tree node.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "ui/MainWindow.h"

namespace zorvan::test {

inline bool ConnectToBuiltInPanel(MainWindow& window) {
  QTimer::singleShot(100, [&] {
    QDialog* dialog = window.ConnectDialogView();
    auto* ports = dialog->findChild<QComboBox*>("ComPorts");
    ports->setCurrentIndex(0);
    emit ports->activated(0);
    ports->setEditText(MainWindow::VirtualPanelPort());
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  return window.findChild<QToolButton*>("tbtnRead")->isEnabled();
}

// False when the tree has no such node.
inline bool ShowPageNode(MainWindow& window, const char* caption) {
  auto* tree = window.findChild<QTreeWidget*>("tv1");
  const auto found = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
  if (found.isEmpty()) return false;
  tree->setCurrentItem(found.first());
  return true;
}

// Clicks a toolbar command and waits until the window takes commands again.
inline bool RunCommand(MainWindow& window, const char* button) {
  QTest::mouseClick(window.findChild<QToolButton*>(button), Qt::LeftButton);
  auto* read = window.findChild<QToolButton*>("tbtnRead");
  QTest::qWait(50);
  return QTest::qWaitFor([read] { return read->isEnabled(); }, 20000);
}

// A widget of one page's view: pages may use the same control names.
template <class TWidget>
TWidget* PageWidget(MainWindow& window, const char* page, const QString& name) {
  auto* view = window.findChild<QWidget*>(page);
  return view ? view->findChild<TWidget*>(name) : nullptr;
}

// The user picks a list item by its caption.
inline bool ChooseItem(QComboBox* box, const char* caption) {
  const int index = box->findText(QString::fromUtf8(caption));
  if (index < 0) return false;
  box->setCurrentIndex(index);
  emit box->activated(index);
  return true;
}

}  // namespace zorvan::test
