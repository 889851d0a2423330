#include "budget/budget_app.h"

#include <strings.h>
#include <utility>

#include "books/zw_sanl_doc.h"
#include "budget/budget_formula_environment.h"
#include "docframe/class_factories.h"
#include "docframe/log_doc.h"
#include "doubleentry/ck_voucher_classes.h"
#include "formula/formula_environment.h"
#include "formula/var_table.h"
#include "indicators/zb_data_type.h"
#include "report/bb_data_type.h"
#include "shell/log_entry.h"
#include "treasury/zb_rpt_doc.h"
#include "treasury/zys_data_type.h"

namespace {

// The page setup of printed indicator documents (dialog 932).
constexpr int kIndicatorPageSetup = 44412;
constexpr int kCopyYearFile = 44421;
constexpr int kMonthClose = 43506;
constexpr int kDepreciation = 43714;
// The accounting base's dialogs: chart of accounts, opening balances, voucher classes,
// entry templates, each with the right it needs ("" for none).
constexpr std::pair<int, const char*> kAccountingCommands[] = {
    {43502, ""}, {43503, "0112"}, {43504, "0120"}, {43505, "0121"}};

}  // namespace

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
}

std::unique_ptr<CQvDataType> CBudgetApp::NewIndicatorModule() { return std::make_unique<CZbDataType>(); }
std::unique_ptr<CQvDataType> CBudgetApp::NewReportModule() { return std::make_unique<CBbDataType>(); }
std::unique_ptr<CQvDataType> CBudgetApp::NewTreasuryModule() { return std::make_unique<CZysDataType>(); }

int CBudgetApp::SubAccountCommandState(int id, bool documentWindowActive) const {
  bool allowed = false;
  switch (id) {
    case 43802:
    case 43804:
      allowed = true;
      break;
    case 43808:
      allowed = HasModuleRight(1, "12");
      break;
    case 43811:
    case 43812:
      allowed = HasModuleRight(1, "40");
      break;
    case 43813:
    case 43814:
    case 43815:
      allowed = HasModuleRight(1, "41") && !documentWindowActive;
      break;
    default:
      return -1;
  }
  return allowed && GetYearDatabase() != nullptr ? 1 : 0;
}

int CBudgetApp::BudgetCommandState(int id, bool documentWindowActive) const {
  if (const int state = SubAccountCommandState(id, documentWindowActive); state >= 0) return state;
  if (id == kCopyYearFile)
    return GetYearDatabase() != nullptr && HasModuleRight(CZbDataType::kModuleId, "71") ? 1 : 0;
  // Indicator documents exist only under the other variants.
  if (id == kIndicatorPageSetup) return GetYearDatabase() != nullptr && !IsOwnVariant() ? 1 : 0;
  if (id == kMonthClose) return GetYearDatabase() != nullptr && HasRight("0119") ? 1 : 0;
  // The document-number words are always open to look at; the list's own commands
  // need the module right "01".
  if (id == kDocNumberWordsCommand) return GetYearDatabase() != nullptr ? 1 : 0;
  if (id == kEntryVariablesCommand) return GetYearDatabase() != nullptr && HasRight("0123") ? 1 : 0;
  // The treasury settings: bank accounts and the budget-account groups' accounts.
  if (id == CZysDataType::kBankAccountsCommand || id == CZysDataType::kBudgetGroupsCommand)
    return GetYearDatabase() != nullptr ? 1 : 0;
  // Loading the income the superior sends: voucher making, module 1 right "16".
  if (id == CZysDataType::kLoadIncomeCommand)
    return GetYearDatabase() != nullptr && HasModuleRight(CZysDataType::kModuleId, "16") ? 1 : 0;
  if (id == kDepreciation) return GetYearDatabase() != nullptr && HasModuleRight(1, "31") ? 1 : 0;
  for (const auto& [command, right] : kAccountingCommands)
    if (id == command) return GetYearDatabase() != nullptr && (*right == '\0' || HasRight(right)) ? 1 : 0;
  return -1;
}

CQvVarTable CBudgetApp::LoadEntryVariables() const {
  CQvVarTable table(CZysDataType::kModuleId, 0);
  table.Load(GetYearDatabase());
  return table;
}

void CBudgetApp::SaveEntryVariables(const CQvVarTable& edited) const {
  CQvVarTable stored = edited;
  stored.SetKey(CZysDataType::kModuleId, 0);
  stored.Save(GetYearDatabase());
  CQvLogEntry(CZysDataType::kModuleId, 7, "修改分录模板变量表");
}
