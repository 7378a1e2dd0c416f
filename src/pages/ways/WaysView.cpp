// The channels page's view is its Designer form; the type pictures come with it.
#include <QtCore/qresource.h>

#include "ui/FormView.h"
#include "ui_WaysView.h"

// A resource compiled into a static library is registered by the code that uses it.
static void InitWaysIcons() { Q_INIT_RESOURCE(WaysIcons); }

namespace zorvan {

class TPage;

QWidget* CreateWaysView(TPage&, QWidget* parent) {
  InitWaysIcons();
  return CreateFormView<Ui::WaysView>(parent);
}

}  // namespace zorvan
