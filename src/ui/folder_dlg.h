#pragma once
// The folder-browse dialog: the user types a folder or picks one in the tree. OK checks
// the path and offers to create a missing folder; a folder that cannot be created keeps
// the dialog open. Enter means OK.

#include <string>

#include "ui/qv_dlg.h"

class QLineEdit;
class QPushButton;
class CShellTree;

class QLabel;

class CFolderDlg : public CQvDlg {
  Q_OBJECT
 public:
  explicit CFolderDlg(const std::string& folder, QWidget* parent = nullptr);

  // After OK: the folder.
  const std::string& GetFolder() const { return folder_; }

  QLineEdit* FolderEdit() const { return edit_; }
  // What the folder is for, shown above the path (none by default).
  void SetPrompt(const QString& prompt);
  QLabel* PromptLabel() const { return prompt_; }
  CShellTree* Tree() const { return tree_; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  std::string folder_;
  QLineEdit* edit_;
  QLabel* prompt_;
  CShellTree* tree_;
};
