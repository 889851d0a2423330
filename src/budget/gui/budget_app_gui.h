#pragma once
// The department-budget application with its windows: the modules with their template
// box windows and menus, the removed last tab, and the commands of the module menus.

#include "budget/budget_app.h"
#include "shell/gui/qv_app_windows.h"

class CBudgetAppGui : public CBudgetApp, public CQvAppWindows {
 public:
  using CBudgetApp::CBudgetApp;
  /// The modules, then the module windows' frame classes and dialogs (the voucher window).
  void CreateModules() override;
  /// Removes the treasury tab under the program's own variant code only.
  void RemoveLastTab(CQvTemplateBox& box) override;
  bool OnCommand(int id) override;
  int CommandState(int id) override;

  // Command 44421: the user chooses where the open year file is copied to.
  void OnCopyYearFile();
  // Command 43123 (文件 → "数据关系检测..."): the data relation check of the open year file.
  void OnRelationCheck();
  // The sub-account dialogs of commands 43802 to 43815.
  void OnSubAccountCommand(int id);

 protected:
  std::unique_ptr<CQvDataType> NewIndicatorModule() override;
  std::unique_ptr<CQvDataType> NewReportModule() override;
  std::unique_ptr<CQvDataType> NewTreasuryModule() override;
};
