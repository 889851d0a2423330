#pragma once
// The department-budget program's application object: its product identity, its three
// modules in tab order (budget indicators, report spreadsheet, treasury payment and
// budget accounting, whose tab is taken away again), the raised minor version, and the
// state of the commands the modules' menus offer.

#include <memory>
#include <string>

#include "formula/var_table.h"
#include "shell/qv_app.h"

class CBudgetFormulaEnvironment;

class CBudgetApp : public CQvApp {
 public:
  /// The program's own variant code and data-file extension.
  static constexpr const char* kOwnVariant = "bmd";
  /// "注册文号字 ..." of the indicator module's menu: the document-number words (always).
  static constexpr int kDocNumberWordsCommand = 44400;
  /// "分录模板变量表..." of the treasury module's menu: the variables of module 1, set 0
  /// (right 0123).
  static constexpr int kEntryVariablesCommand = 43119;

  /// variant: the variant code, which is also the data-file extension ("bmd" for this
  /// program; the test launcher qvbm-variant gives another one).
  explicit CBudgetApp(std::string variant = kOwnVariant);
  // Takes the modules' default variables and the formula environment away again.
  ~CBudgetApp() override;
  void SetIdentity() override;
  int GetMinorVersion() const override { return CQvApp::GetMinorVersion() + 30; }
  // The three modules in tab order; from then on a variable set's defaults come from the
  // module the set belongs to (CQvVarTable::SetDefaults), and formulas reach the year
  // database, the operator, the modules' functions and the reports through the
  // installed formula environment.
  void CreateModules() override;

  // The tab taken away after the template box made its tabs: the last module's.
  int RemovedTabIndex() const { return static_cast<int>(Modules().Count()) - 1; }
  /// Whether the program runs under its own variant code ("bmd", any case). Under
  /// another code the treasury module's tab stays, so its vouchers and books are
  /// reachable from the template box.
  [[nodiscard]] bool IsOwnVariant() const;

  // Whether a command of the modules' menus may run now: 1 yes, 0 no, -1 not one of them.
  int BudgetCommandState(int id, bool documentWindowActive) const;
  // The sub-account commands (43802 to 43815): the year file must be open; 43808 needs
  // module 1's right "12", 43811/43812 "40", 43813 to 43815 "41" and no active document
  // window. -1 for any other command.
  int SubAccountCommandState(int id, bool documentWindowActive) const;

  /// The entry-template variables of the open year file (module 1, set 0).
  [[nodiscard]] CQvVarTable LoadEntryVariables() const;
  /// Stores changed entry-template variables in the open year file (one transaction) and
  /// logs "修改分录模板变量表" (module 1, index 7).
  void SaveEntryVariables(const CQvVarTable& edited) const;

 protected:
  // The module objects; the window side gives the ones with windows.
  virtual std::unique_ptr<CQvDataType> NewIndicatorModule();
  virtual std::unique_ptr<CQvDataType> NewReportModule();
  virtual std::unique_ptr<CQvDataType> NewTreasuryModule();

 private:
  std::string variant_;
  std::unique_ptr<CBudgetFormulaEnvironment> formulaEnvironment_;
};
