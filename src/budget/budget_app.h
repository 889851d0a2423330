#pragma once
// The department-budget program's application object: its product identity, its three
// modules in tab order (budget indicators, report spreadsheet, treasury payment and
// budget accounting, whose tab is taken away again), the raised minor version, and the
// state of its own command; the modules answer theirs.

#include <array>
#include <memory>
#include <string>

#include "shell/qv_app.h"

class CBudgetFormulaEnvironment;

class CBudgetApp : public CQvApp {
 public:
  /// The program's own variant code and data-file extension.
  static constexpr const char* kOwnVariant = "bmd";
  /// Every variant code the program runs under, each also the extension of its year
  /// files: its own, the treasury office's and the extra-budgetary form. An office of
  /// one variant reads the year files of its units kept under another.
  static constexpr std::array<const char*, 3> kVariants = {"bmd", "xyz", "ywd"};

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

  /// The application's own command 44421 (copy the year file: a year file and module
  /// 12's right "71"), else the modules' answer (CQvApp::ModuleCommandState): 1 may
  /// run, 0 not now, -1 no command of theirs.
  [[nodiscard]] int BudgetCommandState(int id, bool documentWindowActive) const;

 protected:
  // The module objects; the window side gives the ones with windows.
  virtual std::unique_ptr<CQvDataType> NewIndicatorModule();
  virtual std::unique_ptr<CQvDataType> NewReportModule();
  virtual std::unique_ptr<CQvDataType> NewTreasuryModule();

 private:
  std::string variant_;
  std::unique_ptr<CBudgetFormulaEnvironment> formulaEnvironment_;
};
