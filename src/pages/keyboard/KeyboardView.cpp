// The keyboard page's view: its Designer form, with the partition lists' own look.
#include "base/Cp1251.h"
#include "ui/FormView.h"
#include "ui_KeyboardView.h"
#include "widgets/CheckCombo.h"

namespace zorvan {

class TPage;

QWidget* CreateKeyboardView(TPage&, QWidget* parent) {
  QWidget* view = CreateFormView<Ui::KeyboardView>(parent);
  for (auto* list : view->findChildren<TCheckedComboBox*>()) {
    CheckComboModel& model = list->Model();
    model.SetEmptyValue(W("<нет>"));
    model.SetSortDisplay(true);
    model.SetCapSelectAll(W("&Выделить все"));
    model.SetCapDeSelectAll(W("&Отменить все"));
    list->SetNotFocusColor(Qt::white);
  }
  return view;
}

}  // namespace zorvan
