#pragma once
// The formula environment of the department-budget program: the application's open
// year database and module chain, the signed-in operator of the session, the program's
// data-file extension with the year files of every variant, and the report spreadsheet's
// reader of reports. CBudgetApp installs it with its modules.

#include "formula/formula_environment.h"
#include "report/formula_report_source.h"

class CBudgetFormulaEnvironment : public formula::FormulaEnvironment {
 public:
  CQvDatabase* YearDatabase() override;
  std::string OperatorName() override;
  std::string DataFileExtension() override;
  /// The program's own extension and those of every variant (CBudgetApp::kVariants).
  std::vector<std::string> YearFileExtensions() override;
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override;
  formula::ReportSource* Reports() override { return &reports_; }
  /// The operators' password column.
  std::vector<std::pair<std::string, std::string>> HiddenColumns() override;

 private:
  CReportFormulaSource reports_;
};
