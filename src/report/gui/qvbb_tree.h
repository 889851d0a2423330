#pragma once
// The report catalogue of the "报表" tab: the root "我的报表", below it every report of
// the open year file as "(number)name", below each its sub-tables level by level as
// "(level)name", every level in numeric order. It mirrors qvbb::ReportCatalogModel and
// changes nothing itself: every command goes through the catalogue operations and ends
// with a rebuild that selects the remembered item (or the nearest one after it).

#include <functional>
#include <string>
#include <vector>

#include "report/report_catalog_model.h"
#include "report/report_catalog_ops.h"
#include "ui/qv_tree_ctrl.h"

class CQvDatabase;

class CQvbbTree : public CQvTreeCtrl {
  Q_OBJECT

 public:
  static constexpr int kClipboardFormat = 531;
  static constexpr int kControlId = 2003;
  // Images: the root, a collapsed report, an expanded report, a sub-table.
  enum Image { kImageRoot = 0, kImageReport = 1, kImageOpenReport = 2, kImageSubTable = 3 };
  // The image an item shows (item data of column 0).
  static constexpr int kImageRole = Qt::UserRole + 0x60;

  static constexpr int kCmdToggleTemplateBox = 43101;
  static constexpr int kCmdRefresh = 43112;
  static constexpr int kCmdTabCaption = 43122;
  static constexpr int kCmdOpenFiles = 43350;
  static constexpr int kCmdPasteStructure = 43351;
  static constexpr int kCmdExportReports = 43352;
  static constexpr int kCmdLoadReports = 43353;
  static constexpr int kCmdMonthSubTables = 33355;
  static constexpr int kCmdQuarterSubTables = 33356;
  static constexpr int kCmdUnitSubTables = 33357;

  /// The report exchange dialog (mode 0 export, 1 load) on the year database; until one
  /// is installed, export and load stay greyed.
  using ExchangeDialog = std::function<void(int mode, CQvDatabase& db, QWidget* parent)>;
  static void SetExchangeDialog(ExchangeDialog dialog);

  explicit CQvbbTree(QWidget* parent = nullptr);

  /// Once: clipboard format, tree name and icons.
  void Create();

  int GetClipboardFormat() override { return kClipboardFormat; }
  /// The open year file's name (the clipboard names the file a report was copied in).
  std::string GetTreeName() override;
  void GetIconIds(std::vector<int>& normalIds, std::vector<int>& selectedIds) override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  /// The item numbers from the report down (root dropped): -1 with nothing selected or an
  /// item without a number, 0 for the root, else the depth (1 for a report).
  int GetItemPath(std::vector<std::string>& texts, QTreeWidgetItem* item = nullptr) override;
  void OnDelete() override;
  void OnNew() override;
  void OnModify() override;
  void OnOpen() override;
  /// 打开 of the main window (and its Ctrl+O, here too): opens the chosen report or
  /// sub-table; with the root chosen it says why nothing opens (the root is no report, or
  /// there is none yet); the administrator, refused every command here, opens nothing.
  void OpenChosen();
  void Paste() override { PasteReport(false); }
  bool OnCommand(int commandId) override;

  /// Rebuilds the tree from the catalogue and selects the remembered item.
  virtual void FillTree();
  void SetRememberedPath(int number, const std::string& subNo);
  const std::vector<std::string>& RememberedPath() const { return remembered_; }
  void SelectRememberedPath(bool strict);
  void GenerateSubTables(int commandId);
  void PasteReport(bool structureOnly);
  void OnRefresh();
  void OnToggleTemplateBox();

  const qvbb::ReportCatalogModel& Model() const { return model_; }
  /// The selected item's report and sub-table number; false below nothing or at the root.
  bool SelectedReport(int& number, std::string& subNo);

 protected:
  /// Rebuilds the items from the model (the root "我的报表" first) and selects the
  /// remembered item.
  void FillFromModel(qvbb::ReportCatalogModel model);
  /// The signed-in operator is "101".
  bool IsAdministrator() const;

 private:
  /// Why 打开 opens nothing with the root chosen.
  [[nodiscard]] std::string NothingToOpenText() const;
  CQvDatabase* Database() const;
  bool HasUnitItems() const;
  void SetImage(QTreeWidgetItem* item, int image);
  void InsertChildren(QTreeWidgetItem* parent, const std::vector<qvbb::CatalogNode>& nodes);
  void OnExpandedChanged(QTreeWidgetItem* item);
  /// Reads the report's header; asks its modify password when it has one. False when the
  /// report is gone or the person did not give the password.
  bool MayChange(int number);

  qvbb::ReportCatalogModel model_;
  std::vector<std::string> remembered_;
};
