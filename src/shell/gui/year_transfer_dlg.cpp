/*
 * Transfers the items chosen in a list from another year's data file into the open one. Prepare
 * must succeed before the dialog is shown, because it finds and opens the source that OnInitDialog
 * and SaveData rely on. The run button and the list's open command both lead through accept.
 * During a transfer the arrow gives way to a progress bar, which a timer and the transfer's own
 * steps move.
 */
#include "shell/gui/year_transfer_dlg.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "foundation/db/db_files.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_logic.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_transfer.h"
#include "ui/wait_box.h"

using qvui::Q;

CTransferItemList::CTransferItemList(QWidget* parent) : CQvListCtrl(parent) {
  Init();
  InsertColumns({400}, {"结转项目"});
}

void CTransferItemList::CustomizeContextMenu(QMenu* menu) {
  // actions() returns a copy of the list, so removing entries inside the loop is harmless to it.
  for (QAction* a : menu->actions()) {
    const int id = MenuCommandId(a);
    if (id == qvlist::kCmdOpen) a->setText(QStringLiteral("结转"));
    if (id == qvlist::kCmdNew || id == qvlist::kCmdModify || id == qvlist::kCmdDelete || id == qvlist::kCmdCut ||
        id == qvlist::kCmdCopy || id == qvlist::kCmdPaste)
      menu->removeAction(a);
  }
}

void CTransferItemList::OnOpen() {
  // The list knows its dialog only through its top-level window; placed in any other window,
  // opening an item does nothing.
  if (auto* dlg = qobject_cast<CYearTransferDlg*>(window())) dlg->accept();
}

CYearTransferDlg::CYearTransferDlg(CQvEnvironment& env, CQvApp& app, QWidget* parent)
    : CPosDlg(809, parent), env_(env), app_(app) {
  setWindowTitle(QStringLiteral("年末转账"));
  list_ = new CTransferItemList(this);
  list_->setMinimumSize(420, 200);
  unit_ = new QLabel(this);
  sourceYear_ = new QLabel(this);
  arrow_ = new QLabel(QStringLiteral("==========>>"), this);
  targetYear_ = new QLabel(this);
  status_ = new QLabel(this);
  progress_ = new QProgressBar(this);
  progress_->setTextVisible(false);
  progress_->hide();
  run_ = new QPushButton(QStringLiteral("结转(&S)"), this);
  auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
  run_->setDefault(true);
  SetOkButton(run_);
  connect(close, &QPushButton::clicked, this, &CQvDlg::reject);
  timer_ = new QTimer(this);
  timer_->setInterval(10);
  connect(timer_, &QTimer::timeout, this, &CYearTransferDlg::OnTimer);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("账   套:"), this), 0, 0);
  top->addWidget(unit_, 0, 1, 1, 3);
  top->addWidget(sourceYear_, 1, 0);
  // Arrow and progress bar share one cell, so only one of them may be visible at a time.
  top->addWidget(arrow_, 1, 1);
  top->addWidget(progress_, 1, 1);
  top->addWidget(targetYear_, 1, 2);
  top->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  buttons->addWidget(run_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
}

CYearTransferDlg::~CYearTransferDlg() { source_.Close(); }

bool CYearTransferDlg::Prepare() {
  const std::string ext = app_.GetDataFileExtension();
  // Each candidate is tried with an environment of its own, closed again at once, so the search
  // leaves the open year's environment alone. The file found is then opened as source_, which
  // stays open until the destructor.
  sourcePath_ = FindTransferSource(env_.GetFolder(), env_.GetYear(), ext, [&](const std::string& p) {
    CQvEnvironment probe;
    const bool ok = probe.Open(p, "101", false, ext);
    probe.Close();
    return ok;
  });
  if (sourcePath_.empty() || !OpenDatabase(&source_, sourcePath_)) {
    ShowMessage("无最近十年内的年度数据文件，无法结转!", MessageIcon::Error);
    return false;
  }
  return true;
}

void CYearTransferDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  unit_->setText(Q(env_.GetUnitName()));
  targetYear_->setText(QString::number(env_.GetYear()));
  const std::size_t slash = sourcePath_.rfind('/');
  // The year is the first four characters of the file name: for "/data/2023.x" the last slash is
  // at 5, and four characters from 6 give 2023. SaveData reads the source year back from this
  // label.
  sourceYear_->setText(Q(sourcePath_.substr(slash == std::string::npos ? 0 : slash + 1, 4)));
  progress_->setRange(1, 100);
  progress_->setValue(1);
  FillItems();
}

// Rows and codes_ are filled in step, since SaveData finds an item's code by its row number.
// Clearing or sorting one without the other would transfer the wrong items.
void CYearTransferDlg::FillItems() {
  list_->clear();
  list_->shownIcons.clear();
  codes_.clear();
  for (const TransferItem& item : ListTransferItems(app_, *env_.GetDatabase())) {
    list_->AppendRow({item.caption}, item.icon == kTransferEmptyIcon ? 0 : 1);
    list_->shownIcons.push_back(item.icon);
    codes_.push_back(item.code);
  }
}

// Shows activity, not a share of the work: the value climbs 1, 4, 7 up to 100, and the next step,
// 103, starts again at 1.
void CYearTransferDlg::OnTimer() {
  int next = progress_->value() + 3;
  if (next > progress_->maximum()) next = progress_->minimum();
  progress_->setValue(next);
}

bool CYearTransferDlg::SaveData() {
  std::vector<int> chosen;
  std::vector<int> rows;
  GetSelectedListItems(*list_, rows);
  for (int row : rows)
    if (row >= 0 && row < static_cast<int>(codes_.size())) chosen.push_back(codes_[static_cast<std::size_t>(row)]);
  // An empty choice also goes to RunYearTransfer, but without years or progress and before the
  // window switches to its busy state.
  if (chosen.empty()) {
    (void)RunYearTransfer(app_, source_, *env_.GetDatabase(), chosen, 0, 0, nullptr, {});
    return false;
  }
  // Held by pointer so the closing callback below can remove the box before this method returns.
  auto wait = std::make_unique<CWaitBox>();
  run_->setEnabled(false);
  arrow_->hide();
  progress_->show();
  timer_->start();
  ProgressCallback progress;
  progress.text = [this](const std::string& line) {
    status_->setText(Q(line));
    // Lets the label and the bar repaint during the transfer. User input is held back, so a click
    // or key cannot start or close anything in the middle of it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // Moves the bar directly, as timer events arrive only when events are processed.
  progress.step = [this] { OnTimer(); };
  (void)RunYearTransfer(app_, source_, *env_.GetDatabase(), chosen, sourceYear_->text().toInt(), env_.GetYear(),
                        &progress, [](const std::string& note) { CQvLogEntry(kYearTransferLogCode, note); },
                        [&] {
                          // Lists the items anew, so their icons show the state after the
                          // transfer.
                          FillItems();
                          status_->clear();
                          timer_->stop();
                          progress_->hide();
                          arrow_->show();
                          wait.reset();
                        });
  run_->setEnabled(true);
  return false;
}
