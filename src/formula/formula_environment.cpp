/*
 * Holds one process-wide pointer to the installed environment and falls back to a built-in object
 * with empty answers while it is null, so callers of Environment() need no null check.
 */
#include "formula/formula_environment.h"

#include <utility>

namespace formula {
namespace {

class EmptyEnvironment final : public FormulaEnvironment {
 public:
  CQvDatabase* YearDatabase() override { return nullptr; }
  std::string OperatorName() override { return {}; }
  std::string DataFileExtension() override { return {}; }
  int CallModuleFunction(CCaculate&, const std::string&, const std::string&, std::string&, int&) override {
    return 0;
  }
  ReportSource* Reports() override { return nullptr; }
};

EmptyEnvironment emptyEnvironment;
FormulaEnvironment* installed = nullptr;

}  // namespace

std::vector<std::string> FormulaEnvironment::YearFileExtensions() {
  std::string own = DataFileExtension();
  // No extension must give an empty list, not one empty text, or an empty extension would count as
  // permitted.
  if (own.empty()) return {};
  return {std::move(own)};
}

FormulaEnvironment& Environment() { return installed ? *installed : emptyEnvironment; }

void InstallEnvironment(FormulaEnvironment* environment) { installed = environment; }

}  // namespace formula
