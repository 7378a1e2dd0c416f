// The history page's view: its Designer form, with the grid's row 0 shown as the column header
// (so the user resizes the columns there) instead of as a row of its own.
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include "base/Cp1251.h"
#include "pages/history/History.h"
#include "ui/FormView.h"
#include "ui_HistoryView.h"

namespace zorvan {

QWidget* CreateHistoryView(TPage& page, QWidget* parent) {
  QWidget* view = CreateFormView<Ui::HistoryView>(parent);
  auto& history = static_cast<TformHistory&>(page);
  auto* grid = view->findChild<QTableWidget*>("StringGrid1");
  TControl& model = history.StringGrid1;
  auto showHeader = [grid](const TControl& m) {
    // After the binder has shown the model's rows (it listens first).
    QTimer::singleShot(0, grid, [grid, header = m.Rows().empty() ? std::vector<std::string>() : m.Rows()[0]] {
      QStringList labels;
      for (const std::string& text : header) labels << QString::fromStdString(Cp1251ToUtf8(text));
      if (grid->rowCount() > 0) grid->setRowHidden(0, true);
      if (labels != QStringList()) grid->setHorizontalHeaderLabels(labels);
    });
  };
  const int listener = model.AddListener(showHeader);
  QObject::connect(grid, &QObject::destroyed, [&model, listener] { model.RemoveListener(listener); });
  showHeader(model);
  return view;
}

}  // namespace zorvan
