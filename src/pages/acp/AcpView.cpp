// The loop page's view: its Designer form, the six sliders' settings, the background
// schematic and the detector pictures, redrawn whenever a live value, a threshold or the
// loop's view changes.
#include <QFrame>
#include <QGraphicsColorizeEffect>
#include <QHBoxLayout>
#include <QSvgWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "pages/acp/Acp.h"
#include "ui_AcpView.h"
#include "widgets/Trislider.h"

// The pictures are built into a static library: its resources are registered by hand, outside
// any namespace.
static void InitSensorPictures() { Q_INIT_RESOURCE(Sensors); }

namespace zorvan {
namespace {

QSvgWidget* Picture(QFrame* host, const QString& name) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* picture = new QSvgWidget(host);
  picture->setObjectName(name);
  layout->addWidget(picture);
  return picture;
}

QString PicturePath(bool fire, TDetectorState state) {
  const QString kind = fire ? "smoke" : "detector";
  const QString shown = state == TDetectorState::Idle ? "idle" : state == TDetectorState::Triggered ? "alarm" : "fault";
  return ":/acp/pictures/" + kind + "_" + shown + ".svg";
}

void SetUpSlider(TTrislider* slider, int thumbs) {
  TrisliderModel& model = slider->Model();
  model.SetMin(0);
  model.SetMax(kLoopScaleMax);
  model.SetStep(1);
  model.SetMarkStep(20);
  model.SetThumbWidth(8);
  model.SetThumbCount(thumbs);
  slider->resize(slider->minimumSize());
  slider->SetInset(17);
}

// The state captions over a slider stand over their bands: each takes the room of the band
// between its thresholds (some room at least, so that a narrow band keeps its caption legible).
void FollowBands(QHBoxLayout* captions, const std::vector<int>& thumbs) {
  if (!captions || captions->count() != static_cast<int>(thumbs.size()) + 1) return;
  int left = 0;
  for (int i = 0; i <= static_cast<int>(thumbs.size()); ++i) {
    const int right = i < static_cast<int>(thumbs.size()) ? thumbs[static_cast<std::size_t>(i)] : kLoopScaleMax;
    captions->setStretch(i, std::max(right - left, 60));
    left = right;
  }
}

// Where pictures 2, 4 and 6 stand: beside R2, or alone on a plain-switch loop.
const QPoint kResistivePlaces[] = {{94, 25}, {281, 25}, {472, 25}};
const QPoint kPlainPlaces[] = {{77, 57}, {247, 57}, {415, 57}};

}  // namespace

QWidget* CreateAcpView(TPage& p, QWidget* parent) {
  auto& page = static_cast<TformACP&>(p);
  auto* view = new QWidget(parent);
  Ui::AcpView ui;
  ui.setupUi(view);
  InitSensorPictures();
  for (int n = 1; n <= kLoopCount; ++n) {
    SetUpSlider(view->findChild<TTrislider*>(QString("tsn%1").arg(n)), 5);
    SetUpSlider(view->findChild<TTrislider*>(QString("ts2n%1").arg(n)), 4);
  }
  Picture(ui.imFont, "viewResistive")->load(QString(":/acp/pictures/loops_resistive.svg"));
  Picture(ui.imFont1, "viewPlain")->load(QString(":/acp/pictures/loops_plain.svg"));
  QFrame* hosts[] = {ui.pSensor1, ui.pSensor2, ui.pSensor3, ui.pSensor4, ui.pSensor5, ui.pSensor6};
  std::vector<QSvgWidget*> pictures;
  for (int k = 0; k < 6; ++k) pictures.push_back(Picture(hosts[k], QString("viewPicture%1").arg(k + 1)));

  auto repaint = [&page, pictures](int n) {
    try {
      const TLoopPictures shown = page.Pictures(n);
      const bool fire = !page.PlainSwitches() && page.isFireLoop && page.isFireLoop(n);
      pictures[static_cast<std::size_t>(2 * n - 2)]->load(PicturePath(fire, shown.first));
      pictures[static_cast<std::size_t>(2 * n - 1)]->load(PicturePath(fire, shown.second));
    } catch (...) {
      // A picture that cannot be drawn stays as it was.
    }
  };
  auto place = [&page, hosts] {
    const bool plain = page.PlainSwitches();
    for (int n = 0; n < kLoopCount; ++n) hosts[2 * n + 1]->move(plain ? kPlainPlaces[n] : kResistivePlaces[n]);
  };
  std::vector<std::pair<TControl*, int>> listened;
  for (int n = 1; n <= kLoopCount; ++n)
    for (const auto& [slider, kind] : {std::pair{&page.tsn[n], 's'}, std::pair{&page.ts2n[n], 'f'}}) {
      auto* captions = view->findChild<QHBoxLayout*>(QString("view%1States%2").arg(kind).arg(n));
      FollowBands(captions, slider->Thumbs());
      listened.emplace_back(slider, slider->AddListener([captions](const TControl& c) { FollowBands(captions, c.Thumbs()); }));
    }
  for (int n = 1; n <= kLoopCount; ++n) {
    for (TControl* c : {&page.tsn[n], &page.ts2n[n], &page.p2n[n]})
      listened.emplace_back(c, c->AddListener([repaint, n](const TControl&) { repaint(n); }));
    repaint(n);
  }
  // A picture whose live value is stale is drawn in grey: it no longer shows the panel.
  for (int k = 1; k <= 6; ++k) {
    QSvgWidget* picture = pictures[static_cast<std::size_t>(k - 1)];
    auto grey = [picture](const TControl& host) {
      const bool stale = !host.Enabled();
      if (stale == (picture->graphicsEffect() != nullptr)) return;
      if (!stale) {
        picture->setGraphicsEffect(nullptr);
        return;
      }
      auto* effect = new QGraphicsColorizeEffect(picture);
      effect->setColor(Qt::gray);
      effect->setStrength(1.0);
      picture->setGraphicsEffect(effect);
    };
    grey(page.pSensor[k]);
    listened.emplace_back(&page.pSensor[k], page.pSensor[k].AddListener(grey));
  }
  for (TControl* c : {&page.rzt0, &page.rzt1})
    listened.emplace_back(c, c->AddListener([place, repaint](const TControl&) {
      place();
      for (int n = 1; n <= kLoopCount; ++n) repaint(n);
    }));
  place();
  QObject::connect(view, &QObject::destroyed, [listened] {
    for (const auto& [control, id] : listened) control->RemoveListener(id);
  });
  return view;
}

}  // namespace zorvan
