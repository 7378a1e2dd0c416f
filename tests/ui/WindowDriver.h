#pragma once
// Driving the whole window offscreen as a user does: connecting, choosing a page, reading the log.
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "ui/MainWindow.h"

// Connects to the built-in virtual panel through the dialogs.
inline bool ConnectToVirtualPanel(zorvan::MainWindow& window) {
  QTimer::singleShot(100, [&] {
    QDialog* dialog = window.ConnectDialogView();
    auto* ports = dialog->findChild<QComboBox*>("ComPorts");
    ports->setCurrentIndex(0);
    emit ports->activated(0);
    ports->setEditText(zorvan::MainWindow::VirtualPanelPort());
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  return window.findChild<QToolButton*>("tbtnRead")->isEnabled();
}

// Shows the page of a tree node, as a click on it does.
inline void SelectPage(zorvan::MainWindow& window, const char* caption) {
  auto* tree = window.findChild<QTreeWidget*>("tv1");
  const auto found = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  tree->setCurrentItem(found.first());
}

inline QString LogText(zorvan::MainWindow& window) { return window.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
