#pragma once
// The list of the variable table dialog: one row per variable of the working table
// (name, expression, type word, note), with new, modify, delete, copy, paste (private
// format 523) and "取默认值".

#include <functional>
#include <string>

#include "formula/var_table.h"
#include "ui/qv_list_ctrl.h"

class CVarListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  static constexpr int kCmdTakeDefaults = 43204;

  /// `listName`: the year data file's name (copied rows carry no file name, but the list
  /// prints under it).
  CVarListCtrl(const CQvVarTable& table, std::string listName, QWidget* parent = nullptr);

  /// Columns and styles; once, when the dialog opens.
  void Setup();
  /// Rebuilds every row from the working table.
  void FillList();
  const CQvVarTable& Table() const { return table_; }
  /// Called after every change of rows or selection (the dialog's buttons).
  void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  void OnNew() override;
  void OnOpen() override { OnModify(); }
  void OnModify() override;
  void OnDelete() override;
  void Copy() override;
  void Paste() override;
  void OnTakeDefaults();
  bool OnCommand(int commandId) override;
  bool IsCommandAllowed(int commandId) override;
  void CustomizeContextMenu(QMenu* menu) override;
  int GetClipboardFormat() override;
  std::string GetDatabaseName() override { return listName_; }
  void GetIconIds(std::vector<int>& ids) override { ids = {621}; }
  void SelectAll() override;

 protected:
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void ShowRow(int row);
  void Changed();

  CQvVarTable table_;
  std::string listName_;
  std::function<void()> changed_;
};
