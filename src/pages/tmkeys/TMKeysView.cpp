// The Touch Memory keys page's view and its key dialog: their Designer forms.
#include <QDialog>

#include "ui/FormView.h"
#include "ui_KeyDialog.h"
#include "ui_TMKeysView.h"

namespace zorvan {

class TForm;
class TPage;

QWidget* CreateTMKeysView(TPage&, QWidget* parent) { return CreateFormView<Ui::TMKeysView>(parent); }

QDialog* CreateKeyDialogView(int, TForm&, QWidget* parent) {
  auto* dialog = new QDialog(parent);
  Ui::KeyDialog ui;
  ui.setupUi(dialog);
  return dialog;
}

}  // namespace zorvan
