/*
 * Builds the Qt windows for a firmware update and connects them to the update model, which is
 * created with this object as its view. The constructor sets up the update dialog and the HEX file
 * dialog from their designer forms and binds each one to the matching model form. It also adds a
 * progress bar to the main window's status bar, bound to the main form's progress control. It then
 * attaches the model and polls it every 50 ms. The model calls back through the view methods
 * below, and the destructor takes everything down in reverse: timer, views, model.
 */
#include "ui/UpdateDialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>

#include "base/Cp1251.h"
#include "ui/Binder.h"
#include "ui_UpdateIns.h"
#include "ui_UpdateInsertion.h"

namespace zorvan {
namespace {

// A progress bar's total travels in its control's length limit; it must be set before the
// binder applies the position, or the position would be cut to the old total.
void BindTotal(QProgressBar* bar, TControl& control) {
  // The bar's maximum changes only when the limit is positive and differs, so a limit of zero or
  // less leaves the bar's current total as it is.
  auto apply = [bar](const TControl& c) {
    if (c.MaxLength() > 0 && bar->maximum() != c.MaxLength()) bar->setMaximum(c.MaxLength());
  };
  apply(control);
  const int id = control.AddListener(apply);
  // The listener is removed when the bar is destroyed; the control is captured by reference, so it
  // must still exist at that point.
  QObject::connect(bar, &QObject::destroyed, [&control, id] { control.RemoveListener(id); });
}

}  // namespace

TFirmwareWindows::TFirmwareWindows(TShell& shell, QMainWindow& mainWindow)
    : mainWindow_(mainWindow),
      updateUi_(std::make_unique<Ui::UpdateIns>()),
      fileUi_(std::make_unique<Ui::UpdateInsertion>()),
      updateView_(std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)),
      fileView_(std::make_unique<QDialog>(&mainWindow)) {
  // Created here rather than in the initialiser list because the model needs this object, as its
  // view, to construct.
  update_ = std::make_unique<firmware::TFirmwareUpdate>(shell, *this);
  // The update dialog is a window of its own: the main window is disabled while it shows.
  updateUi_->setupUi(updateView_.get());
  updateView_->setModal(false);
  fileUi_->setupUi(fileView_.get());
  fileView_->setModal(true);
  fileUi_->RzBitBtn1->setIcon(mainWindow.style()->standardIcon(QStyle::SP_DirOpenIcon));
  fileUi_->GroupBox1->setTitle(ToQt(update_->FileDialog()["GroupBox1"].Text()));
  QStringList headers{QString()};
  // Gives an empty first header followed by two-digit upper-case hex column names; for example,
  // column 10 becomes "a", is padded to "0a" and then shows as "0A".
  for (int column = 0; column < 16; ++column) headers << QString("%1").arg(column, 2, 16, QChar('0')).toUpper();
  fileUi_->sgHex->setHorizontalHeaderLabels(headers);
  fileUi_->sgHex->verticalHeader()->setVisible(false);
  fileUi_->sgHex->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Closing the window frame acts as the exit button.
  QObject::connect(updateView_.get(), &QDialog::rejected, [this] {
    // Clicking btnExit routes Escape or the frame's close through the model's own exit handling,
    // and it is skipped once the model's form is already hidden.
    if (update_->UpdateDialog().Self().Visible()) update_->UpdateDialog()["btnExit"].Click();
  });

  // BindTotal runs before BindForm so that the total is in place when the binder first applies the
  // position.
  BindTotal(updateUi_->RzProgressBar1, update_->UpdateDialog()["RzProgressBar1"]);
  BindForm(updateView_.get(), update_->UpdateDialog());
  // A failure text of several lines gets the room it needs.
  TControl& stage = update_->UpdateDialog()["lbError"];
  const int stageListener = stage.AddListener([this](const TControl&) {
    // The resize is queued on the event loop, so the size hint is read only after the current
    // listener calls have returned.
    QTimer::singleShot(0, updateView_.get(), [this] {
      if (updateView_->isVisible()) updateView_->resize(updateView_->width(), updateView_->sizeHint().height());
    });
  });
  // This is unhooked when the update view is destroyed, just as BindTotal does for its bar.
  QObject::connect(updateView_.get(), &QObject::destroyed, [&stage, stageListener] { stage.RemoveListener(stageListener); });
  BindForm(fileView_.get(), update_->FileDialog());
  auto* bar = new QProgressBar(mainWindow.statusBar());
  bar->setObjectName("RzProgressBar1");
  bar->setMaximumWidth(196);
  bar->setTextVisible(false);
  mainWindow.statusBar()->addPermanentWidget(bar);
  BindTotal(bar, shell.Main()["RzProgressBar1"]);
  BindControl(bar, shell.Main()["RzProgressBar1"]);

  // The model is attached only after every form is bound, and the poll timer starts last.
  update_->Attach();
  QObject::connect(&timer_, &QTimer::timeout, [this] { update_->Poll(); });
  timer_.start(50);
}

TFirmwareWindows::~TFirmwareWindows() {
  // The timer is stopped first so that Poll cannot run while the views or the model are being
  // destroyed.
  timer_.stop();
  // The views go before the models they are bound to: their binders let go of the controls.
  updateView_.reset();
  fileView_.reset();
  update_.reset();
}

bool TFirmwareWindows::AskYesNo(const std::string& caption, const std::string& text, bool safeIsNo) {
  questions.push_back(text);
  // Recording the text first keeps questions complete even for scripted runs, where 1 answers yes
  // and 0 answers no.
  if (autoAnswer >= 0) return autoAnswer == 1;
  // With safeIsNo the default button is No, so pressing Enter declines.
  return QMessageBox::question(&mainWindow_, ToQt(caption), ToQt(text), QMessageBox::Yes | QMessageBox::No,
                               safeIsNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

void TFirmwareWindows::ShowInfo(const std::string& caption, const std::string& text) {
  infos.push_back(text);
  if (autoAnswer >= 0) return;
  QMessageBox::information(&mainWindow_, ToQt(caption), ToQt(text));
}

void TFirmwareWindows::ShowUpdateDialog() {
  QDialog* dialog = updateView_.get();
  dialog->adjustSize();
  const QRect main = mainWindow_.frameGeometry();
  // Centres the dialog on the main window's frame; with a frame centre at (500,400) and a 200x100
  // dialog whose rect centre is (99,49), the dialog moves to (401,351).
  dialog->move(main.center() - dialog->rect().center());
  dialog->show();
  dialog->raise();
  updateUi_->btnUpdateVer->setFocus();
}

void TFirmwareWindows::CloseUpdateDialog() { updateView_->hide(); }

int TFirmwareWindows::ExecFileDialog() {
  TForm& form = update_->FileDialog();
  form.ResetModalResult();
  // This hook lets the model close the dialog with a result, and it is cleared after exec so that
  // later closes never reach the view.
  form.onCloseModal = [this](int result) { fileView_->done(result); };
  const int result = fileView_->exec();
  form.onCloseModal = nullptr;
  // Any result other than mrOk, such as a rejection by Escape, is reported as mrCancel.
  return result == TForm::mrOk ? TForm::mrOk : TForm::mrCancel;
}

std::string TFirmwareWindows::ChooseHexFile() {
  if (!autoHexFile.empty()) return autoHexFile;
  QFileDialog dialog(fileView_.get(), QString::fromUtf8("Открыть"), QString(), "HEX FILES (*.hex)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile("*.hex");
  // A cancelled dialog or an empty selection returns an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace zorvan
