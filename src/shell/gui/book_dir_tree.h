#pragma once
// The tree of account-set folders in the sign-in dialog: under the data root every
// folder that holds year data files at some depth, its years ("yyyy 年") before its
// subfolders. Its context menu offers refresh, search, new and delete; the last three
// are the owning dialog's commands.

#include <functional>
#include <string>
#include <vector>

#include "ui/qv_tree_ctrl.h"

class CBookDirTree : public CQvTreeCtrl {
  Q_OBJECT

 public:
  explicit CBookDirTree(QWidget* parent = nullptr);

  void SetRootFolder(const std::string& root) { root_ = root; }
  const std::string& RootFolder() const { return root_; }
  void SetExtension(const std::string& ext) { extension_ = ext; }

  // Rebuilds the tree under the wait box; the expanded first-level folders and the
  // selection are kept.
  void Refresh();
  // The same without the wait box: the first filling of a dialog's tree, done before the
  // dialog shows (a box flashing up before it would only delay it).
  void Fill();
  // The labels from the root to the item to select at the next Refresh.
  void SetSelectionLabels(const std::vector<std::string>& labels) { selection_ = labels; }
  // The labels from the root down to the selected item.
  std::vector<std::string> SelectionLabels() const;
  // The full path of the selected item ("yyyy 年" becomes "yyyy.<ext>").
  std::string GetSelectedPath() const;
  // The selected year data file; false when the selection is not an existing file.
  bool GetSelectedFile(std::string& path) const;
  // The path of the selected year ("yyyy 年"), whatever stands under its name (a pipe or
  // a device named like a year file too); "" when a folder or nothing is selected.
  std::string GetSelectedYearPath() const;

  // Menu commands: refresh and search, besides the tree's new and delete.
  static constexpr int kCmdRefresh = 43112;
  static constexpr int kCmdSearch = 57636;

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  bool OnCommand(int commandId) override;
  void OnNew() override;
  void OnDelete() override;

  // Commands of the owner dialog.
  std::function<void()> onNew;
  std::function<void()> onDelete;
  std::function<void()> onSearch;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::string root_;
  std::string extension_ = "bmd";
  std::vector<std::string> selection_;
};
