#pragma once
// The department-budget application with its windows: the modules with their template
// box windows and menus, the removed last tab, and the application's own command (the
// copy of the year file); the modules answer their own commands.

#include "budget/budget_app.h"
#include "shell/gui/qv_app_windows.h"

class CBudgetAppGui : public CBudgetApp, public CQvAppWindows {
 public:
  using CBudgetApp::CBudgetApp;
  /// The modules, then the module windows' frame classes and dialogs (the voucher
  /// window) and the data relation check of the "文件" menu.
  void CreateModules() override;
  /// Removes the treasury tab under the program's own variant code only.
  void RemoveLastTab(CQvTemplateBox& box) override;
  /// Runs a command whose state is 1: the application's own, else the modules'.
  bool OnCommand(int id) override;
  /// BudgetCommandState, with whether a document window of the main window is active.
  int CommandState(int id) override;

  // Command 44421: the user chooses where the open year file is copied to.
  void OnCopyYearFile();

 protected:
  std::unique_ptr<CQvDataType> NewIndicatorModule() override;
  std::unique_ptr<CQvDataType> NewReportModule() override;
  std::unique_ptr<CQvDataType> NewTreasuryModule() override;
};
