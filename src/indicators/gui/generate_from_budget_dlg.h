#pragma once
// Dialog 937 "从部门预算数中生成指标文书": the units and the indicator categories (codes
// without their group digit, separated by ";") whose rows are computed from the
// department budget table; empty lists mean every unit and every category.

#include <string>

#include "indicators/yszb_hooks.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QPushButton;

class CGenerateFromDeptBudgetDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 937;
  CGenerateFromDeptBudgetDlg(CQvDatabase& db, const qvind::GenerationLists& lists, QWidget* parent = nullptr);

  [[nodiscard]] const qvind::GenerationLists& Lists() const { return lists_; }
  [[nodiscard]] CValidEdit* UnitsEdit() const { return units_; }
  [[nodiscard]] CValidEdit* CategoriesEdit() const { return categories_; }

  bool DataExchange(bool toMembers) override;
  /// "…": the item chooser of units (group 9) or categories (group 6); the chosen code is
  /// appended to the list.
  void ChooseCodes(bool units);

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  qvind::GenerationLists lists_;
  CValidEdit* units_;
  CValidEdit* categories_;
};
