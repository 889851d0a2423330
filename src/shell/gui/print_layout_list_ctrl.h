#pragma once
// The field list of the special print settings: the print fields of the chosen form's
// overlay-print layout, one row each. New, modify and delete edit them through the field
// dialog; its menu adds the coordinate chart and the restoring of the module's layout.

#include <vector>

#include "foundation/printing/print_field.h"
#include "ui/qv_list_ctrl.h"

class CQvApp;
class CQvDatabase;
class CSpecialPrintDlg;

class CPrintLayoutListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  static constexpr int kCmdPrintChart = 43019;
  static constexpr int kCmdRestoreDefaults = 43203;

  CPrintLayoutListCtrl(CQvApp& app, CQvDatabase& db, CSpecialPrintDlg& owner, QWidget* parent);

  void SetFormCode(int code) { formCode_ = code; }
  int FormCode() const { return formCode_; }
  const std::vector<CPrintField>& Fields() const { return fields_; }

  /// Columns, styles; once when the dialog opens.
  void Setup();
  /// Shows the form's fields (writing the module's default layout first when the form
  /// has none) and gives the dialog the form's paper size.
  void Refresh();
  /// Selects the row of the field id; false when there is none.
  bool SelectFieldId(int id);

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  std::string GetDatabaseName() override;
  void GetIconIds(std::vector<int>& ids) override { ids = {622}; }
  void OnNew() override;
  void OnOpen() override { OnModify(); }
  void OnModify() override;
  void OnDelete() override;
  bool OnCommand(int commandId) override;
  void OnPrintChart();
  void OnRestoreDefaults();

 private:
  CQvApp& app_;
  CQvDatabase& db_;
  CSpecialPrintDlg& owner_;
  int formCode_ = -1;
  std::vector<CPrintField> fields_;
};
