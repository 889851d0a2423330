/*
 * Runs the search for account sets inside the dialog and turns a chosen folder and year into a
 * file path. OnSearch fills the folder list, choosing a folder fills the year list through
 * ListYears, and SaveData joins the two choices. The search runs on the GUI thread and processes
 * events from its progress callback, so searching_ and leave_ carry a click made meanwhile back
 * into the running loop.
 */
#include "shell/gui/new_account_set_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "foundation/user_folders.h"
#include "shell/book_folders.h"
#include "shell/log_entry.h"
#include "shell/new_year_file.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {
// Operation code of the log: an account-set search.
constexpr int kSearchLogCode = 4;
}  // namespace

CNewAccountSetDlg::CNewAccountSetDlg(CQvApp& app, const std::string& dataRoot, QWidget* parent)
    : CQvDlg(808, parent), app_(app), dataRoot_(dataRoot) {
  setWindowTitle(QStringLiteral("搜索账套"));
  edit_ = new CValidEdit(this);
  folders_ = new QListWidget(this);
  years_ = new QListWidget(this);
  years_->setSortingEnabled(true);
  searchButton_ = new QPushButton(QStringLiteral("搜索"), this);
  openButton_ = new QPushButton(QStringLiteral("打开"), this);
  browseButton_ = new QPushButton(QStringLiteral("浏览..."), this);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  openButton_->setDefault(true);
  SetOkButton(openButton_);
  connect(cancelButton_, &QPushButton::clicked, this, &CNewAccountSetDlg::reject);
  // During a search this click arrives from processEvents() inside OnSearch, so it may only raise
  // leave_; starting OnSearch again would nest a second search in the first.
  connect(searchButton_, &QPushButton::clicked, this, [this] {
    if (searching_)
      leave_ = true;
    else
      OnSearch();
  });
  connect(browseButton_, &QPushButton::clicked, this, &CNewAccountSetDlg::OnBrowse);
  connect(folders_, &QListWidget::currentRowChanged, this, [this] { OnFolderSelect(); });
  connect(years_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

  auto* top = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&N.搜索位置："), this);
  label->setBuddy(edit_);
  top->addWidget(label);
  top->addWidget(edit_, 1);
  top->addWidget(browseButton_);
  auto* lists = new QHBoxLayout;
  lists->addWidget(folders_, 3);
  lists->addWidget(years_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {searchButton_, openButton_, cancelButton_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
}

void CNewAccountSetDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Any path of the system may be searched; only control characters are refused.
  edit_->SetCheck(&IsSearchLocationText);
  openButton_->setEnabled(true);
  DataExchange(false);
}

bool CNewAccountSetDlg::DataExchange(bool toMembers) {
  if (toMembers)
    location_ = S(edit_->text());
  else
    edit_->setText(Q(location_));
  return true;
}

// Escape and the window's close button lead here as well. While OnSearch is still on the stack the
// dialog has to stay, so the first request only stops the search and a later one closes.
void CNewAccountSetDlg::reject() {
  if (searching_) {
    leave_ = true;
    return;
  }
  CQvDlg::reject();
}

void CNewAccountSetDlg::OnSearch() {
  DataExchange(true);
  // The progress callback overwrites the edit with the folders visited, so the location typed is
  // kept here, both to choose the roots and to be put back at the end.
  const std::string before = location_;
  if (std::string problem = SearchLocationProblem(before); !problem.empty()) {
    ShowMessage(problem, MessageIcon::Warning);
    edit_->setFocus();
    return;
  }
  searching_ = true;
  leave_ = false;
  searchButton_->setText(QStringLiteral("停止"));
  // Events are processed during the search, so these buttons are blocked to keep them from acting
  // in the middle of it.
  for (QPushButton* b : {openButton_, cancelButton_, browseButton_}) b->setEnabled(false);
  edit_->setReadOnly(true);
  folders_->clear();
  years_->clear();

  AccountSetSearch search;
  search.extension = app_.GetDataFileExtension();
  // A stop request sets leave_ while processEvents() runs, so the same call already returns false.
  search.progress = [this](const std::string& folder) {
    edit_->setText(Q(folder));
    QApplication::processEvents();
    return !leave_;
  };
  std::vector<std::string> roots =
      before.empty() ? AllDrivesRoots(dataRoot_, userdirs::HomeFolder()) : std::vector<std::string>{before};
  std::vector<std::string> found;
  SearchAccountSets(roots, search, found);
  // searching_ is still true here, so OnFolderSelect ignores a change of the current row caused by
  // the filling.
  for (const std::string& f : found) folders_->addItem(Q(f));

  location_ = before;
  DataExchange(false);
  searching_ = false;
  searchButton_->setText(QStringLiteral("搜索"));
  for (QPushButton* b : {openButton_, cancelButton_, browseButton_}) b->setEnabled(true);
  edit_->setReadOnly(false);

  // The account set in use is selected when it was found.
  if (CQvDatabase* db = app_.GetYearDatabase()) {
    std::string name = db->GetName();
    // A name such as /data/a/2024.ext gives /data/a, which must equal a listed folder exactly.
    std::string folder = name.substr(0, name.rfind('/'));
    const auto hits = folders_->findItems(Q(folder), Qt::MatchExactly);
    if (!hits.isEmpty()) {
      folders_->setCurrentItem(hits.front());
      // Making the item current ran OnFolderSelect, which listed its years but also replaced
      // location_ with that folder; the searched location is put back.
      location_ = before;
      DataExchange(false);
      CQvLogEntry(kSearchLogCode, "搜索账套");
    }
  }
}

void CNewAccountSetDlg::OnBrowse() {
  DataExchange(true);
  CFolderDlg dlg(location_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  location_ = dlg.GetFolder();
  DataExchange(false);
}

void CNewAccountSetDlg::OnFolderSelect() {
  QListWidgetItem* item = folders_->currentItem();
  if (!item || searching_) return;
  location_ = S(item->text());
  DataExchange(false);
  ListYears(location_);
}

void CNewAccountSetDlg::ListYears(const std::string& folder) {
  years_->clear();
  const std::string ext = app_.GetDataFileExtension();
  for (const std::string& y : ListYearFiles(folder, ext, [&](const std::string& p) { return IsYearDataFile(p, ext); }))
    years_->addItem(Q(y));
  // The list sorts its items as text, so the last row is the latest year: 2022, 2024 and 2023
  // leave 2024 in row 2.
  if (years_->count() > 0) years_->setCurrentRow(years_->count() - 1);
}

// result_ is emptied first, so a refused attempt leaves no earlier file behind. Folder /data/a and
// year 2024 with the extension ext give /data/a/2024.ext.
bool CNewAccountSetDlg::SaveData() {
  result_.clear();
  QListWidgetItem* folder = folders_->currentItem();
  QListWidgetItem* year = years_->currentItem();
  if (!folder || !year) return false;
  result_ = S(folder->text()) + "/" + S(year->text()) + "." + app_.GetDataFileExtension();
  location_ = S(folder->text());
  return true;
}
