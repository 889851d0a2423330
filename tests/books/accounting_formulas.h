/*
 * Connects formula evaluation to a test's own database: while an AccountingFormulas object lives
 * it is the installed formula environment, it hands out that database, and it passes module
 * function calls on to a CZwDataType.
 */
#pragma once
// The formula environment of the books tests: the fixture's year file answers the
// accounting fetch functions through the accounting module.

#include <string>

#include "accounting/zw_data_type.h"
#include "formula/caculate.h"
#include "formula/formula_environment.h"
#include "foundation/db/qv_database.h"

namespace bookstest {

// Holds the database by reference, so the database must outlive it. Copying is deleted because a
// copy's destructor would also install null and unhook the original.
class AccountingFormulas : public formula::FormulaEnvironment {
 public:
  explicit AccountingFormulas(CQvDatabase& db) : db_(db) { formula::InstallEnvironment(this); }
  ~AccountingFormulas() override { formula::InstallEnvironment(nullptr); }
  AccountingFormulas(const AccountingFormulas&) = delete;
  AccountingFormulas& operator=(const AccountingFormulas&) = delete;
  CQvDatabase* YearDatabase() override { return &db_; }
  std::string OperatorName() override { return "会计"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return module_.EvalFormulaFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return nullptr; }

 private:
  CQvDatabase& db_;
  CZwDataType module_;
};

}  // namespace bookstest
