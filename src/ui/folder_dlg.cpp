/*
 * Asks for a folder, typed in a line or picked in a tree. folder_ holds the answer and
 * DataExchange moves it: true reads the line into folder_, false writes folder_ to the line. A
 * pick in the tree updates both, and SaveData reads the line again, so the text standing there
 * last counts.
 */
#include "ui/folder_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/logic/folder_check.h"
#include "ui/ok_cancel_row.h"
#include "ui/shell_tree.h"

CFolderDlg::CFolderDlg(const std::string& folder, QWidget* parent) : CQvDlg(804, parent), folder_(folder) {
  SetEnterMovesFocus(false);
  setWindowTitle(QStringLiteral("文件夹浏览"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  prompt_ = new QLabel(this);
  prompt_->setWordWrap(true);
  prompt_->hide();
  edit_ = new QLineEdit(this);
  tree_ = new CShellTree(this);
  tree_->setMinimumSize(340, 280);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addWidget(edit_);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons.layout);
  connect(tree_, &CShellTree::FolderSelected, this, [this](const QString& path) {
    if (!isVisible()) return;  // rows still arriving after OK must not change the answer
    folder_ = qvui::S(path);
    DataExchange(false);
  });
}

void CFolderDlg::SetPrompt(const QString& prompt) {
  prompt_->setText(prompt);
  prompt_->setVisible(!prompt.isEmpty());
}

void CFolderDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Selections reported while the tree fills can overwrite folder_, so the starting folder is kept
  // aside and put back afterwards.
  const std::string saved = folder_;
  tree_->FillRoot();
  tree_->ShowFolder(qvui::Q(saved));
  folder_ = saved;
  DataExchange(false);
  edit_->setFocus();
}

bool CFolderDlg::DataExchange(bool toMembers) {
  if (toMembers)
    folder_ = qvui::S(edit_->text());
  else
    edit_->setText(qvui::Q(folder_));
  return true;
}

bool CFolderDlg::SaveData() {
  // The line must be read first, or AcceptFolder would judge an older folder than the one typed.
  DataExchange(true);
  return qvui::AcceptFolder(folder_);
}
