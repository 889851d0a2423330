/*
 * Shows a CBackupDialogState as a window and passes the user's actions to it. An action calls a
 * method of the state, and Refresh then copies the state's fields into the widgets, so the widgets
 * keep no progress of their own. SessionContext gathers what the state needs from the session and
 * the application. OnInitDialog must run state_.Init before the first Refresh.
 */
#include "shell/gui/backup_dlg.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"
#include "ui/wait_box.h"

using qvui::Q;
using qvui::S;

namespace {

// A box to look through folders and files; nothing chosen in it is taken.
class CCommonFileBox : public QFileDialog {
 public:
  explicit CCommonFileBox(QWidget* parent) : QFileDialog(parent) {
    // Qt's own widget dialog is needed here: a native one has no child button box for showEvent to
    // find.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setOption(QFileDialog::ReadOnly);
    setLabelText(QFileDialog::Reject, QStringLiteral("关闭"));
  }
  // Only looking: a folder is entered, a file is not taken.
  void accept() override {
    // The base accept is not called, so choosing a file does not close the box; it is left through
    // the reject button or by closing the window.
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && QFileInfo(chosen.first()).isDir()) setDirectory(chosen.first());
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QFileDialog::showEvent(e);
    // Nothing is taken from the box: it offers no button that would seem to take a file.
    if (auto* box = findChild<QDialogButtonBox*>())
      if (QPushButton* open = box->button(QDialogButtonBox::Open)) {
        open->setEnabled(false);
        open->hide();
      }
  }
};

}  // namespace

// Without a session or an application the matching fields keep their initial values. The context
// holds a pointer to the session's environment, not a copy, so it must not be used after the
// session is gone.
BackupDialogContext CBackupDlg::SessionContext() {
  BackupDialogContext c;
  CQvSession* session = GetSession();
  if (session != nullptr) c.env = &session->Environment();
  if (HasApp()) {
    CQvApp& app = GetApp();
    c.parameterDb = app.GetParameterDatabase();
    c.identity.productNumber = app.GetProductNumber();
    c.extension = app.GetDataFileExtension();
  }
  if (c.env != nullptr) {
    c.identity.year = c.env->GetYear();
    c.identity.unitName = c.env->GetUnitName();
    c.identity.operatorText =
        FormatString("%s(%s)", c.env->GetOperatorName().c_str(), c.env->GetOperatorNo().c_str());
  }
  // The closure owns the box through a shared pointer, so copies of it act on the same box: one
  // copy can show it and another take it down. Turning it off when none is shown does nothing.
  auto box = std::make_shared<std::unique_ptr<CWaitBox>>();
  c.wait = [box](bool on) {
    if (on) *box = std::make_unique<CWaitBox>();
    else box->reset();
  };
  c.log = [](int code, const std::string& note) { CQvLogEntry(code, note); };
  return c;
}

CBackupDlg::CBackupDlg(int mode, BackupDialogContext context, QWidget* parent)
    : CQvDlg(817, parent), state_(mode, std::move(context)) {
  // The widgets are children of the dialog and are deleted by Qt with it, so the raw pointers need
  // no delete. They stay without the state's content until OnInitDialog.
  hint_ = new QPlainTextEdit(this);
  hint_->setReadOnly(true);
  hint_->setMinimumSize(420, 150);
  target_ = new CValidEdit(this);
  target_->setReadOnly(true);
  targetLabel_ = new QLabel(QStringLiteral("备份件："), this);
  sources_ = new QComboBox(this);
  sources_->setMinimumContentsLength(40);
  sources_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  medium_ = new QLabel(this);
  // The folder shown never widens the window (the target box above sets its width).
  medium_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  browse_ = new QPushButton(QStringLiteral("&B.浏览"), this);
  ok_ = new QPushButton(QStringLiteral("&S.确认"), this);
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);
  auto* fileBox = new QPushButton(QStringLiteral("&F.文件框"), this);
  ok_->setDefault(true);
  SetOkButton(ok_);
  connect(cancel_, &QPushButton::clicked, this, &CQvDlg::reject);
  connect(browse_, &QPushButton::clicked, this, &CBackupDlg::OnBrowse);
  connect(fileBox, &QPushButton::clicked, this, &CBackupDlg::OnFileBox);
  // The activated signal comes from a user's choice and not from setCurrentIndex, so Refresh can
  // set the index without calling OnSourceCloseUp again.
  connect(sources_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSourceCloseUp(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("操作提示"), this));
  layout->addWidget(hint_, 1);
  auto* grid = new QGridLayout;
  grid->addWidget(targetLabel_, 0, 0);
  grid->addWidget(target_, 0, 1);
  grid->addWidget(sources_, 1, 0, 1, 2);
  grid->addWidget(medium_, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(browse_);
  buttons->addWidget(fileBox);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
}

CBackupDlg::~CBackupDlg() = default;

void CBackupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  target_->SetMask("STRING NOT :*?\"<>|", 260);
  state_.Init();
  Refresh();
}

// Goes one way, from state to widgets, and may be repeated after any step. A change made in a
// widget has to be stored in state_ before this runs, or it is overwritten.
void CBackupDlg::Refresh() {
  setWindowTitle(Q(state_.caption));
  QString hint = Q(state_.hint);
  hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  hint_->setPlainText(hint);
  target_->setText(Q(state_.targetPath));
  // The whole path stays readable: the box is made wide enough, once, for the paths the
  // dialog shows in its course (the unload path, then the target on the medium), up to
  // most of a screen; the window keeps that width through the steps, and the tip holds
  // the path whatever its length.
  if (!widthSettled_) {
    widthSettled_ = true;
    const QFontMetrics fm = target_->fontMetrics();
    const int wanted = std::max(fm.horizontalAdvance(target_->text()),
                                fm.horizontalAdvance(Q(state_.TargetAfterUnload()))) + 16;
    // Held between 200 and 900 pixels: a text 150 wide gives 166 with the margin and is raised to
    // 200, while one of 1000 gives 1016 and is cut to 900.
    target_->setMinimumWidth(std::min(std::max(wanted, 200), 900));
  }
  target_->setToolTip(target_->text());
  // Setting the text leaves the cursor at its end, which would scroll a long path to its tail;
  // this shows its beginning.
  target_->setCursorPosition(0);
  target_->setVisible(state_.targetShown);
  target_->setEnabled(state_.targetShown);
  targetLabel_->setVisible(state_.targetShown);
  QStringList items;
  for (const std::string& s : state_.sources) items << Q(s);
  QStringList shown;
  for (int i = 0; i < sources_->count(); ++i) shown << sources_->itemText(i);
  // The list is rebuilt only when its texts differ. Clearing it drops the current index, so the
  // selection is set afterwards, in both cases.
  if (shown != items) {
    sources_->clear();
    sources_->addItems(items);
  }
  sources_->setCurrentIndex(state_.selected);
  sources_->setVisible(state_.listShown);
  sources_->setEnabled(state_.listShown && state_.listEnabled);
  medium_->setText(Q(state_.mediumFolder));
  medium_->setToolTip(medium_->text());
  ok_->setText(Q(state_.okCaption));
  ok_->setEnabled(state_.okEnabled);
  browse_->setEnabled(state_.browseEnabled);
  cancel_->setEnabled(state_.cancelEnabled);
}

// Only the direction to the members is handled, and only for the selection; Refresh does the other
// direction.
bool CBackupDlg::DataExchange(bool toMembers) {
  if (toMembers) state_.selected = sources_->currentIndex();
  return true;
}

bool CBackupDlg::SaveData() {
  const bool end = state_.Ok();
  // Runs whatever Ok returned, so the captions and hint of a step that does not end the dialog are
  // shown too.
  Refresh();
  return end;
}

void CBackupDlg::done(int result) {
  // In state 11 a Rejected result is replaced by Accepted; in other states the result passes
  // through as given.
  CQvDlg::done(state_.state == 11 ? QDialog::Accepted : result);
}

void CBackupDlg::OnBrowse() {
  CFolderDlg dlg(state_.mediumFolder, this);
  // Cancelling leaves the state and the window as they were.
  if (dlg.exec() != QDialog::Accepted) return;
  OnFolderChosen(dlg.GetFolder());
}

void CBackupDlg::OnFolderChosen(const std::string& folder) {
  state_.FolderChosen(folder);
  Refresh();
}

void CBackupDlg::OnSourceCloseUp() {
  // The new index is stored first, since Refresh sets the list from state_.selected and would
  // otherwise put the old choice back.
  DataExchange(true);
  state_.SourceCloseUp();
  Refresh();
}

void CBackupDlg::OnFileBox() {
  CCommonFileBox box(this);
  box.setDirectory(Q(state_.mediumFolder));
  // The result is dropped and the state is not touched, so no Refresh is needed.
  box.exec();
}
