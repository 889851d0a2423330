#include "budget/budget_app.h"

#include <strings.h>
#include <utility>

#include "books/zw_sanl_doc.h"
#include "budget/budget_formula_environment.h"
#include "docframe/class_factories.h"
#include "docframe/log_doc.h"
#include "doubleentry/ck_voucher_classes.h"
#include "formula/calculator_evaluator.h"
#include "formula/formula_environment.h"
#include "formula/var_table.h"
#include "indicators/zb_data_type.h"
#include "report/bb_data_type.h"
#include "treasury/zb_rpt_doc.h"
#include "treasury/zys_data_type.h"

void CBudgetApp::SetIdentity() {
  productNumber_ = 26;
  versionName_.clear();
  extension_ = variant_;
  fileKind_ = "Quvane部门预算数据文件";
  internalName_ = "Qvbm";
  title_ = "Quvane部门预算软件";
}

CBudgetApp::CBudgetApp(std::string variant) : variant_(std::move(variant)) {}

bool CBudgetApp::IsOwnVariant() const { return strcasecmp(variant_.c_str(), kOwnVariant) == 0; }

CBudgetApp::~CBudgetApp() {
  SetDefaultVariablesProvider(nullptr);
  if (formulaEnvironment_ && &formula::Environment() == formulaEnvironment_.get()) formula::InstallEnvironment(nullptr);
}

void CBudgetApp::CreateModules() {
  // The document framework's classes first: the modules' templates name them.
  docframe::InstallFrameworkClasses();
  docframe::InstallLogClasses();
  qvbooks::InstallBookClasses();
  // The voucher window (kind 100) and the voucher summary (kind 101) of module 1.
  qvde::InstallVoucherClasses();
  // The budget accounting report is kind 233 of the treasury module and kind 234 of the
  // indicator module, which registers first.
  qvtreasury::InstallBudgetReportClasses();
  CreateModule(NewIndicatorModule());
  CreateModule(NewReportModule());
  CreateModule(NewTreasuryModule());
  // A variable set of a module starts from that module's default variables.
  SetDefaultVariablesProvider([](int moduleId, CQvVarTable& table) {
    if (!HasApp()) return;
    if (CQvDataType* module = GetApp().FindDataType(moduleId)) module->AddDefaultVariables(table);
  });
  formulaEnvironment_ = std::make_unique<CBudgetFormulaEnvironment>();
  formula::InstallEnvironment(formulaEnvironment_.get());
  // The calculator (F12) evaluates with the formula engine's plain evaluator.
  formula::InstallCalculatorEvaluator();
}

std::unique_ptr<CQvDataType> CBudgetApp::NewIndicatorModule() { return std::make_unique<CZbDataType>(); }
std::unique_ptr<CQvDataType> CBudgetApp::NewReportModule() { return std::make_unique<CBbDataType>(); }
std::unique_ptr<CQvDataType> CBudgetApp::NewTreasuryModule() { return std::make_unique<CZysDataType>(); }

int CBudgetApp::BudgetCommandState(int id, bool documentWindowActive) const {
  if (id == kCopyYearFileCommand)
    return GetYearDatabase() != nullptr && HasModuleRight(CZbDataType::kModuleId, "71") ? 1 : 0;
  return ModuleCommandState(id, documentWindowActive);
}
