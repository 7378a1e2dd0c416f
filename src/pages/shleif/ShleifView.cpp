// The zone page's view: its Designer form with the fire mark drawn in each mark's host.
#include <QFrame>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "ui_ShleifView.h"

// The pictures are built into a static library: its resources are registered by hand, outside
// any namespace.
static void InitFireMark() { Q_INIT_RESOURCE(Fire); }

namespace zorvan {

class TPage;

QWidget* CreateShleifView(TPage&, QWidget* parent) {
  auto* view = new QWidget(parent);
  Ui::ShleifView ui;
  ui.setupUi(view);
  InitFireMark();
  for (QFrame* host : {ui.imFire1, ui.imFire2, ui.imFire3, ui.imFire4, ui.imFire5, ui.imFire6}) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QSvgWidget(QString(":/shleif/fire.svg"), host);
    mark->setObjectName("viewFire");
    mark->setFixedSize(18, 18);
    layout->addWidget(mark);
  }
  return view;
}

}  // namespace zorvan
