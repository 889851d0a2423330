#pragma once
// Dialog 832: the numbers, names and upward-report numbers of a report (母表) and one of
// its sub-tables. Five modes: "保存母表" and "新增母、子表" (the first save of a report or
// sub-table), "新增子表" (New in the catalogue), "修改母表" and "修改子表" (Modify, which
// apply the change at OK). The caller runs it modally and reads the two entries.

#include <string>

#include "report/report_catalog_entry.h"
#include "report/report_catalog_ops.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;

class CSubTableDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 832;

  /// number/subNo: the report and sub-table the dialog starts from (-1 and "" for none;
  /// "/" between levels is read as "\"). db: the open year file.
  CSubTableDlg(qvbb::SubTableDlgMode mode, int number, const std::string& subNo, CQvDatabase& db,
               QWidget* parent = nullptr);

  /// The caption of a mode.
  static QString Caption(qvbb::SubTableDlgMode mode);

  /// After OK: the report's and the sub-table's entries as given.
  const CReportCatalogEntry& ParentEntry() const { return parent_; }
  const CReportCatalogEntry& SubEntry() const { return sub_; }

  /// The fields, controls 1045 to 1050.
  CValidEdit* Field(qvbb::SubTableField field) const { return fields_[static_cast<int>(field)]; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  void Fill();

  qvbb::SubTableDlgMode mode_;
  int number_;
  std::string subNo_;
  CQvDatabase& db_;
  CReportCatalogEntry parent_;
  CReportCatalogEntry sub_;
  CReportCatalogEntry oldParent_;
  CReportCatalogEntry oldSub_;
  qvbb::SubTableForm form_;
  CValidEdit* fields_[6] = {};
};
