#pragma once
// The page-setup dialog's list of the four region fonts ("标题", "页头", "正文", "页脚").
// It is a plain list of the dialog's settings: no clipboard, no deleting, no select-all;
// its one operation, modify (also Enter and a double click), edits the font of the one
// selected row through the dialog's handler.

#include <functional>
#include <string>
#include <vector>

#include "ui/qv_list_ctrl.h"

class CRegionFontList : public CQvListCtrl {
  Q_OBJECT
 public:
  explicit CRegionFontList(QWidget* parent = nullptr);

  /// Columns, grid lines and full-row selection; once, when the dialog is built.
  void Setup();
  /// Replaces every row with the given texts.
  void Fill(const std::vector<std::vector<std::string>>& rows);
  /// Called with the row to edit when modify runs with exactly one row selected.
  void SetModifyHandler(std::function<void(int)> handler) { modify_ = std::move(handler); }

  void OnModify() override;
  void OnOpen() override { OnModify(); }
  bool IsCommandAllowed(int commandId) override;
  void CustomizeContextMenu(QMenu* menu) override;
  void GetIconIds(std::vector<int>& ids) override { ids = {686}; }

 private:
  std::function<void(int)> modify_;
};
