/*
 * Signs an operator in to a year file picked in a tree of account sets. Selecting a year opens its
 * file briefly as 101 to list the operators. SaveData then gives file, operator and password to
 * CheckSignIn, whose answer names the control to focus or, as None, lets the dialog close. When
 * the data root moves, the labels to select are worked out for the new root before the tree is
 * refreshed. refusedFile_ holds the selected file that was turned down, so that its message is not
 * repeated for the same selection.
 */
#include "shell/gui/open_year_file_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/gui/book_dir_tree.h"
#include "shell/gui/lock_wait_cursor.h"
#include "shell/gui/new_account_set_dlg.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/new_year_file.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"
#include "shell/sign_in_environment.h"
#include "shell/text_case.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {
// /data/a// becomes /data/a, while a lone / stays, because the loop stops at one character.
std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

COpenYearFileDlg::COpenYearFileDlg(CQvApp& app, const std::string& operatorNo, const std::string& path,
                                   const std::string& dataRoot, QWidget* parent)
    : CQvDlg(815, parent), app_(app), operatorText_(operatorNo) {
  setWindowTitle(QStringLiteral("打开Quvane数据文件"));
  browseButton_ = new QPushButton(QStringLiteral("&B.浏览账套的根文件夹"), this);
  tree_ = new CBookDirTree(this);
  tree_->setMinimumSize(320, 260);
  tree_->SetExtension(app.GetDataFileExtension());
  operators_ = new QComboBox(this);
  password_ = new CValidEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  auto* ok = new QPushButton(QStringLiteral("&O.打开"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
  searchButton_ = new QPushButton(QStringLiteral("&F.搜索"), this);
  newButton_ = new QPushButton(QStringLiteral("&N.新建"), this);
  ok->setDefault(true);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* fields = new QGridLayout;
  auto* opLabel = new QLabel(QStringLiteral("&C.操作员:"), this);
  opLabel->setBuddy(operators_);
  auto* pwLabel = new QLabel(QStringLiteral("&K.口令:"), this);
  pwLabel->setBuddy(password_);
  fields->addWidget(opLabel, 0, 0);
  fields->addWidget(operators_, 0, 1);
  fields->addWidget(pwLabel, 1, 0);
  fields->addWidget(password_, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {newButton_, searchButton_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browseButton_);
  layout->addWidget(tree_, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // A file outside the data root moves the root to the file's folder.
  dataRoot_ = SignInDataRoot(dataRoot, path);
  env_.SetDataRoot(dataRoot_);
  env_.SetPathAndOperator(path, operatorNo);
  SelectPathInTree(path);

  connect(browseButton_, &QPushButton::clicked, this, &COpenYearFileDlg::OnBrowseRoot);
  connect(newButton_, &QPushButton::clicked, this, &COpenYearFileDlg::OnNewYearFile);
  connect(searchButton_, &QPushButton::clicked, this, &COpenYearFileDlg::OnSearch);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelChanged(); });
  // activated comes only from the person's choice, so refilling the combo and setting its index in
  // OnTreeSelChanged does not run OnOperatorCloseUp.
  connect(operators_, QOverload<int>::of(&QComboBox::activated), this, [this] { OnOperatorCloseUp(); });
  tree_->onNew = [this] { OnNewYearFile(); };
  tree_->onDelete = [this] { DeleteDataFile(); };
  tree_->onSearch = [this] { OnSearch(); };
}

void COpenYearFileDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  password_->SetMask("STRING 0123456789abcdefghijklmnopqrstuvwxyz", 10, -1);
  passwordText_.clear();
  settingUp_ = true;
  tree_->SetRootFolder(dataRoot_);
  // If Fill() changes the selection, the counter goes from, say, 0 to 1 and the call below is
  // skipped. If it stays the same, the handler is run once by hand, which also sets the focus.
  const int taken = selectionsTaken_;
  tree_->Fill();
  DataExchange(false);
  // Filling selects the remembered year, which lists its operators already: the file is
  // opened for them once, not a second time for the same choice.
  if (selectionsTaken_ == taken) OnTreeSelChanged();
  settingUp_ = false;
}

bool COpenYearFileDlg::DataExchange(bool toMembers) {
  if (toMembers)
    passwordText_ = S(password_->text());
  else
    password_->setText(Q(passwordText_));
  return true;
}

// The labels are worked out against dataRoot_ as it stands, so callers settle the root first and
// fill or refresh the tree afterwards.
void COpenYearFileDlg::SelectPathInTree(const std::string& path) {
  tree_->SetSelectionLabels(TreeLabelsForPath(dataRoot_, path, app_.GetDataFileExtension()));
}

// Refills the operators for the selected file and decides whether it is refused. Without a
// selected file the combo stays empty and refusedFile_ is emptied, so coming back to a refused
// file shows its message again.
void COpenYearFileDlg::OnTreeSelChanged() {
  const CLockWaitCursor lockWait;  // a file another program holds locked is waited for
  ++selectionsTaken_;
  operators_->clear();
  std::string file;
  std::string refusal;
  MessageIcon refusalIcon = MessageIcon::Error;
  if (tree_->GetSelectedFile(file)) {
    passwordText_.clear();
    password_->clear();
    // While the dialog is set up, a file another program holds locked is not waited for:
    // the dialog shows first, and the wait follows in it (with the wait box and 取消).
    const bool opened = settingUp_ ? OpenWithoutWaiting(env_, file, "101", app_.GetDataFileExtension())
                                   : env_.Open(file, "101", false, app_.GetDataFileExtension());
    if (!opened && settingUp_ && env_.LastOpenError() == openerr::kBusy) {
      env_.Close();
      // The timer fires once control is back in the event loop, when OnInitDialog has cleared
      // settingUp_, so the second run takes the Open that waits. With this as context, the call is
      // dropped if the dialog is destroyed first.
      QTimer::singleShot(0, this, [this] { OnTreeSelChanged(); });
      return;
    }
    if (opened) {
      std::vector<CQvOperator> list;
      try {
        ListOperators(list, env_.GetDatabase(), true);
      } catch (const CQvDbException& e) {
        // A failure midway may leave part of the operators in the list, so none of them is
        // offered.
        list.clear();
        refusal = CQvEnvironment::DbFaultText(e, file);
        if (e.IsCancelled()) refusalIcon = MessageIcon::Information;
      }
      // SaveData and DeleteDataFile cut this text at the blank to get the number back, so the
      // number has to stand first: "101 Name" is read as 101.
      for (const CQvOperator& op : list) operators_->addItem(Q(op.m_sOpno + " " + op.m_sName));
    } else if (RefusedWhenChosen(env_.LastOpenError())) {
      // Open errors outside this case leave refusal empty: the operators are missing, but no
      // message appears.
      refusal = env_.LastOpenErrorText();
      refusalIcon = CQvEnvironment::MessageIconOf(env_.LastOpenError());
    }
    // The file is open only while its operators are read; signing in goes through CheckSignIn with
    // the same environment later.
    env_.Close();
  }
  // A damaged, foreign or read-only file, or one whose contents are not those of its
  // year (a year file copied under another year's name), stays in the tree but is refused
  // at once, with why (once while it stays selected).
  if (!refusal.empty() && file != refusedFile_) ShowMessage(refusal, refusalIcon);
  refusedFile_ = refusal.empty() ? std::string() : file;
  std::vector<std::string> items;
  for (int i = 0; i < operators_->count(); ++i) items.push_back(S(operators_->itemText(i)));
  // The combo was emptied above, so operatorText_ is what carries the operator from one file's
  // list over to the next.
  operators_->setCurrentIndex(ChooseOperatorItem(items, operatorText_));
  password_->setFocus();
}

void COpenYearFileDlg::OnOperatorCloseUp() {
  password_->setFocus();
  const std::string item = S(operators_->currentText());
  // Only as many characters as operatorText_ has are compared: with 101, an item "101 Name" keeps
  // the typed password and "102 Name" clears it.
  if (operators_->currentIndex() < 0 || item.compare(0, operatorText_.size(), operatorText_) != 0) {
    passwordText_.clear();
    password_->clear();
  }
}

void COpenYearFileDlg::Focus(SignInFocus focus) {
  switch (focus) {
    case SignInFocus::Tree: tree_->setFocus(); break;
    case SignInFocus::Operators: operators_->setFocus(); break;
    case SignInFocus::Password: password_->setFocus(); break;
    case SignInFocus::None: break;
  }
}

bool COpenYearFileDlg::SaveData() {
  const CLockWaitCursor lockWait;
  env_.SetDataRoot(dataRoot_);
  std::string file;
  // A year whose name holds no file (a pipe, a device) is named in the refusal below.
  if (!tree_->GetSelectedFile(file)) file = tree_->GetSelectedYearPath();
  // refusedFile_ is empty when nothing was refused, so without the first test a missing selection
  // would count as a refused file.
  if (!file.empty() && file == refusedFile_) {
    // Refused on selection: why, once more, rather than that no operator is chosen (no
    // operator is named, so a file without any says only that).
    const bool opens = env_.Open(file, std::string(), true, app_.GetDataFileExtension());
    env_.Close();
    if (opens) OnTreeSelChanged();  // put right meanwhile: its operators to choose from
    Focus(opens ? SignInFocus::Operators : SignInFocus::Tree);
    return false;
  }
  if (!file.empty() && operators_->currentIndex() >= 0) operatorText_ = CutAtBlank(S(operators_->currentText()));
  // operatorText_ may still hold the number remembered from another file, so with no item chosen
  // an empty operator is passed instead of that one.
  std::string op = operators_->currentIndex() >= 0 ? operatorText_ : std::string();
  SignInFocus focus = CheckSignIn(env_, app_, file, op, passwordText_, previous_);
  Focus(focus);
  return focus == SignInFocus::None;
}

void COpenYearFileDlg::OnBrowseRoot() {
  CFolderDlg dlg(dataRoot_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  std::string chosen = WithoutTrailingSlash(dlg.GetFolder());
  if (EqualsNoCase(chosen, dataRoot_)) return;
  // Read while the tree still has the old root, then turned into labels for the new one, so the
  // selection can survive the move.
  std::string selected = tree_->GetSelectedPath();
  dataRoot_ = chosen;
  SelectPathInTree(selected);
  DataExchange(false);
  tree_->SetRootFolder(dataRoot_);
  tree_->Refresh();
  tree_->setFocus();
}

void COpenYearFileDlg::OnNewYearFile() {
  std::string file;
  // The new-year dialog starts in the folder of a selected year file, otherwise at the selected
  // entry itself, and at the data root when nothing is selected.
  std::string folder = dataRoot_;
  if (tree_->GetSelectedFile(file))
    folder = FolderOfYearFile(file, app_.GetDataFileExtension());
  else if (!tree_->SelectionLabels().empty())
    folder = tree_->GetSelectedPath();
  CNewYearFileDlg dlg(app_, this);
  dlg.SetFolder(folder);
  dlg.exec();
  // The result of exec() tells nothing, since that dialog does not end through OK; a non-empty
  // year is the sign that one was created.
  if (!dlg.CreatedYear().empty()) SelectNewFile(dlg.CreatedFolder(), dlg.CreatedYear());
}

void COpenYearFileDlg::OnSearch() {
  CNewAccountSetDlg dlg(app_, dataRoot_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  // After OK the location is the folder chosen in the list, not the place searched, so folder and
  // year belong to the same file.
  SelectNewFile(dlg.GetLocation(), YearOfYearFile(dlg.GetResult(), app_.GetDataFileExtension()));
}

void COpenYearFileDlg::SelectNewFile(const std::string& folderIn, const std::string& year) {
  std::string folder = WithoutTrailingSlash(folderIn);
  // With the root /data, the folder /data/a leaves it alone, while /other/b lies outside and
  // becomes the root itself.
  if (!StartsWithFolder(folder, dataRoot_)) dataRoot_ = folder;
  dataRoot_ = WithoutTrailingSlash(dataRoot_);
  env_.SetDataRoot(dataRoot_);
  SelectPathInTree(folder + "/" + year + "." + app_.GetDataFileExtension());
  // Set before Refresh(), because a selection change there runs OnTreeSelChanged, which picks the
  // operator by this number.
  operatorText_ = "101";
  DataExchange(false);
  tree_->SetRootFolder(dataRoot_);
  tree_->Refresh();
}

void COpenYearFileDlg::DeleteDataFile() {
  const CLockWaitCursor lockWait;
  // The check below uses passwordText_, so what stands in the edit is read first.
  DataExchange(true);
  std::string file;
  if (!tree_->GetSelectedFile(file)) file.clear();
  std::string op = operators_->currentIndex() >= 0 ? CutAtBlank(S(operators_->currentText())) : std::string();
  // Filled in by ConfirmAdministrator through the lambda. If the check never runs it stays None,
  // and Focus then leaves the focus where it is.
  SignInFocus focus = SignInFocus::None;
  auto admin = [&](const std::string& path) {
    return ConfirmAdministrator(env_, path, op, passwordText_, app_.GetDataFileExtension(), focus);
  };
  if (file.empty()) {
    admin(file);  // says that no year file is selected
    Focus(focus);
    return;
  }
  if (DeleteYearFile(file, admin)) {
    std::vector<std::string> labels = tree_->SelectionLabels();
    // Drops the last label, that of the deleted year, so the selection falls back to the entry
    // above it.
    if (!labels.empty()) labels.pop_back();
    tree_->SetSelectionLabels(labels);
    tree_->Refresh();
  }
  Focus(focus);
}
