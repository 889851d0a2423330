/*
 * Gives formulas their surroundings by asking the application object or the session at the moment
 * of the call, so a year database opened or changed later is seen without a refresh. Without an
 * application or a session the answer is null, an empty string or 0.
 */
#include "budget/budget_formula_environment.h"

#include <algorithm>

#include "budget/budget_app.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"

CQvDatabase* CBudgetFormulaEnvironment::YearDatabase() { return HasApp() ? GetApp().GetYearDatabase() : nullptr; }

std::string CBudgetFormulaEnvironment::OperatorName() {
  CQvSession* session = GetSession();
  return session ? session->Environment().GetOperatorName() : std::string();
}

std::string CBudgetFormulaEnvironment::DataFileExtension() {
  return HasApp() ? GetApp().GetDataFileExtension() : std::string();
}

std::vector<std::string> CBudgetFormulaEnvironment::YearFileExtensions() {
  std::vector<std::string> kinds = FormulaEnvironment::YearFileExtensions();
  // Adds only the variants the base list lacks, compared without case: a "BMD" already there keeps
  // "bmd" out, and the base's entries stay first.
  for (const char* variant : CBudgetApp::kVariants)
    if (std::none_of(kinds.begin(), kinds.end(), [&](const std::string& k) { return EqualsNoCase(k, variant); }))
      kinds.emplace_back(variant);
  return kinds;
}

int CBudgetFormulaEnvironment::CallModuleFunction(CCaculate& evaluator, const std::string& name,
                                                  const std::string& args, std::string& value, int& type) {
  return HasApp() ? GetApp().CallModuleFunction(evaluator, name, args, value, type) : 0;
}

std::vector<std::pair<std::string, std::string>> CBudgetFormulaEnvironment::HiddenColumns() {
  return {{"OPR", "PSD"}};
}
