#pragma once
// The tree of dialog 794: in export mode the year file's reports and sub-tables (open
// adds the selected one to the list, "此表导出(&o)\tCtrl+O"); in load mode the local reports
// and sub-tables the list would write. Only the calculator, refresh and help are offered
// besides; the operator "101" has nothing else, as in the report catalogue.

#include <functional>

#include "report/gui/qvbb_tree.h"

class CBbExChangeTree : public CQvbbTree {
  Q_OBJECT

 public:
  static constexpr int kControlId = 1094;

  CBbExChangeTree(int mode, CQvDatabase& year, QWidget* parent = nullptr);

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  void OnModify() override;
  void OnOpen() override;
  bool OnCommand(int commandId) override;
  /// Export: the year file's catalogue; load: the local entries the list would write.
  void FillTree() override;
  /// The last FillTree ended on a wait for another program that the person stopped (told
  /// there, the tree left empty).
  [[nodiscard]] bool FillStopped() const { return fillStopped_; }

  /// Open: the selected report or sub-table goes into the list.
  std::function<void(int number, const std::string& subNo)> addToList;
  /// Load mode: the local entries to show (the dialog's BuildLoadLists).
  std::function<std::vector<CReportCatalogEntry>()> loadEntries;

 private:
  int mode_;
  CQvDatabase& year_;
  bool fillStopped_ = false;
};
