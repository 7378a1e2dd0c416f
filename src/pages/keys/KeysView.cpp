// The codes page's view is its Designer form.
#include "ui/FormView.h"
#include "ui_KeysView.h"

namespace zorvan {

class TPage;

QWidget* CreateKeysView(TPage&, QWidget* parent) { return CreateFormView<Ui::KeysView>(parent); }

}  // namespace zorvan
