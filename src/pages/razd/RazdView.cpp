// The partition page's view is its Designer form.
#include "ui/FormView.h"
#include "ui_RazdView.h"

namespace zorvan {

class TPage;

QWidget* CreateRazdView(TPage&, QWidget* parent) { return CreateFormView<Ui::RazdView>(parent); }

}  // namespace zorvan
