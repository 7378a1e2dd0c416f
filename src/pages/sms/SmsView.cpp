// The SMS page's view is its Designer form.
#include "ui/FormView.h"
#include "ui_SmsView.h"

namespace zorvan {

class TPage;

QWidget* CreateSmsView(TPage&, QWidget* parent) { return CreateFormView<Ui::SmsView>(parent); }

}  // namespace zorvan
