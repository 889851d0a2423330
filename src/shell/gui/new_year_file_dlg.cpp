/*
 * Creates and deletes the year files of one folder, with the list of existing years as the basis
 * for both. A folder change empties the year and refills the list, and OnYearChange enables the
 * new button by checking the typed year against that list. SaveData passes folder, year and list
 * to CreateYearFileIn and returns false even after success, which keeps the dialog open for
 * another year.
 */
#include "shell/gui/new_year_file_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "shell/book_folders.h"
#include "shell/log_entry.h"
#include "shell/new_year_file.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "shell/year_transfer.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"
#include "ui/wait_box.h"

using qvui::Q;
using qvui::S;

CNewYearFileDlg::CNewYearFileDlg(CQvApp& app, QWidget* parent) : CQvDlg(813, parent), app_(app) {
  setWindowTitle(QStringLiteral("建立新年度数据文件"));
  folderEdit_ = new CValidEdit(this);
  yearEdit_ = new CValidEdit(this);
  list_ = new QListWidget(this);
  list_->setSortingEnabled(true);
  // Routes the list's key presses through eventFilter, where the Delete key becomes
  // OnDeleteListed.
  list_->installEventFilter(this);
  auto* browse = new QPushButton(QStringLiteral("&B"), this);
  newButton_ = new QPushButton(QStringLiteral("&N.新建"), this);
  auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
  newButton_->setDefault(true);
  SetOkButton(newButton_);
  connect(close, &QPushButton::clicked, this, &CQvDlg::reject);
  connect(browse, &QPushButton::clicked, this, &CNewYearFileDlg::OnBrowseFolder);
  // textEdited is emitted only for typing, so DataExchange can set the folder without starting
  // OnFolderChange again. The year uses textChanged, so emptying it from code updates the button
  // too.
  connect(folderEdit_, &QLineEdit::textEdited, this, [this] { OnFolderChange(); });
  connect(yearEdit_, &QLineEdit::textChanged, this, [this] { OnYearChange(); });

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("路径:"), this), 0, 0);
  grid->addWidget(folderEdit_, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("输入新建年度:"), this), 1, 0);
  grid->addWidget(yearEdit_, 1, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("已有年度文件->"), this));
  side->addWidget(new QLabel(QStringLiteral("删除: Delete"), this));
  auto* note = new QLabel(QStringLiteral("    注意：当建立了新年度文件后，请使用年末转账功能转账。\n"
                                         "    删除年度文件之前请做好备份。"),
                          this);
  note->setWordWrap(true);
  side->addWidget(note);
  side->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(side, 1);
  middle->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(newButton_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);

  if (CQvDatabase* db = app.GetYearDatabase()) {
    std::string name = db->GetName();
    std::size_t slash = name.rfind('/');
    // /data/a/2024.ext gives /data/a; a name without a slash leaves the folder empty.
    if (slash != std::string::npos) folder_ = name.substr(0, slash);
  }
  askAdminPassword = [this](std::string& typed) {
    bool ok = false;
    QString text = QInputDialog::getText(this, windowTitle(), QStringLiteral("请输入系统管理操作员“101”的口令："),
                                         QLineEdit::Password, QString(), &ok);
    typed = S(text);
    // The answer is ok and not the text, so an empty password confirmed with OK still counts as
    // given, while cancelling does not.
    return ok;
  };
}

void CNewYearFileDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  folderEdit_->SetMask("MDBSTRING", 260);
  yearEdit_->SetMask("STRING DIGIT", 4);
  DataExchange(false);
  // Setting the edit from code emits no textEdited, so the first listing is started by hand.
  OnFolderChange();
}

bool CNewYearFileDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    folder_ = S(folderEdit_->text());
    year_ = S(yearEdit_->text());
  } else {
    folderEdit_->setText(Q(folder_));
    yearEdit_->setText(Q(year_));
  }
  return true;
}

std::vector<std::string> CNewYearFileDlg::Listed() const {
  std::vector<std::string> years;
  for (int i = 0; i < list_->count(); ++i) years.push_back(S(list_->item(i)->text()));
  return years;
}

void CNewYearFileDlg::ListYearFiles() {
  list_->clear();
  const std::string ext = app_.GetDataFileExtension();
  // The leading :: reaches the free function, which this method's own name hides. The check opens
  // and closes each file it is given in an environment of its own, so a refill costs one open per
  // file checked.
  for (const std::string& year : ::ListYearFiles(ExpandHomeFolder(folder_), ext, [&](const std::string& p) {
         CQvEnvironment env;
         bool ok = env.Open(p, "101", false, ext);
         // A year file another program holds locked is still there: listed, it stays the
         // source a new year takes over from (creating that year says if it is still held).
         ok = ok || env.LastOpenError() == openerr::kBusy || env.LastOpenError() == openerr::kStopped;
         env.Close();
         return ok;
       }))
    list_->addItem(Q(year));
}

void CNewYearFileDlg::OnFolderChange() {
  DataExchange(true);
  year_.clear();
  DataExchange(false);
  ListYearFiles();
  // Needed although emptying the year may already have run OnYearChange: that run compared against
  // the list of the previous folder.
  OnYearChange();
}

void CNewYearFileDlg::OnYearChange() {
  year_ = S(yearEdit_->text());
  newButton_->setEnabled(IsNewYearAllowed(year_, Listed()));
}

void CNewYearFileDlg::OnBrowseFolder() {
  CFolderDlg dlg(folder_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  folder_ = dlg.GetFolder();
  DataExchange(false);
  OnFolderChange();
}

bool CNewYearFileDlg::SaveData() {
  std::unique_ptr<CWaitBox> wait;
  NewYearHooks hooks;
  // The wait box exists from wait(true) to wait(false); one still up when SaveData is left goes
  // with the pointer.
  hooks.wait = [&](bool on) {
    if (on)
      wait = std::make_unique<CWaitBox>();
    else
      wait.reset();
  };
  hooks.log = [](const std::string& note) { CQvLogEntry(kNewYearFileLogCode, note); };
  hooks.transferLog = [](const std::string& note) { CQvLogEntry(kYearTransferLogCode, note); };
  NewYearResult r = CreateYearFileIn(app_, folder_, year_, Listed(), hooks);
  if (r.created) {
    createdFolder_ = r.folder;
    createdYear_ = r.year;
    folder_ = r.folder;
    DataExchange(false);
    // This empties year_ while listing again, so the new row is looked up through r.year and not
    // through the member.
    OnFolderChange();
    const auto found = list_->findItems(Q(r.year), Qt::MatchExactly);
    if (!found.isEmpty()) list_->setCurrentItem(found.front());
  }
  yearEdit_->setFocus();
  return false;
}

void CNewYearFileDlg::OnDeleteListed() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  const std::string ext = app_.GetDataFileExtension();
  // A cancelled or missing prompt returns false before the file is opened here. The environment is
  // local to the check, so it does not stay around after the answer.
  auto admin = [&](const std::string& path) {
    std::string typed;
    if (!askAdminPassword || !askAdminPassword(typed)) return false;
    CQvEnvironment env;
    SignInFocus focus;
    return ConfirmAdministrator(env, path, "101", typed, ext, focus);
  };
  // takeItem() hands the item over to the caller, so it has to be deleted here. The row goes only
  // when the deletion reports success.
  if (DeleteListedYearFile(ExpandHomeFolder(folder_), S(item->text()), ext, admin))
    delete list_->takeItem(list_->row(item));
  // The list may have lost a year, so whether the typed year is allowed is worked out again.
  OnYearChange();
}

bool CNewYearFileDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    OnDeleteListed();
    // Returning true consumes the key, so the list itself does not handle it as well.
    return true;
  }
  return CQvDlg::eventFilter(watched, event);
}
