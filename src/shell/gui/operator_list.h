#pragma once
// The operators list of the operators-and-rights dialog: number and name of every
// operator of the year file. New adds operators one after the other, modify changes the
// selected one, delete removes one that no module row names (never the administrator).

#include <functional>
#include <string>
#include <vector>

#include "shell/qv_operator.h"
#include "ui/qv_list_ctrl.h"

class CQvApp;
class CQvDatabase;
class CQvEnvironment;

class COperatorList : public CQvListCtrl {
  Q_OBJECT

 public:
  COperatorList(CQvApp& app, CQvDatabase& db, CQvEnvironment* signedIn, QWidget* parent);

  const std::vector<CQvOperator>& Operators() const { return operators_; }
  /// Rereads the operators, one row each.
  void LoadOperators();
  /// Selects and shows the row of the operator; false when there is none.
  bool SelectOperator(const std::string& number);
  /// The operator of the selected row; null when none is selected.
  const CQvOperator* SelectedOperator() const;

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  void GetIconIds(std::vector<int>& ids) override { ids = {614}; }
  std::string GetDatabaseName() override;
  void OnNew() override;
  void OnOpen() override { OnModify(); }
  void OnModify() override;
  void OnDelete() override;

  // Called after the operators were changed (the dialog shows the rights of the row).
  std::function<void()> changed;

 private:
  CQvApp& app_;
  CQvDatabase& db_;
  CQvEnvironment* signedIn_;
  CQvOperator current_;
  std::vector<CQvOperator> operators_;
};
