#pragma once
// The year files, report files and fake environment the tests of the fetch functions
// share: a folder with "2026.bmd" (the open year file: report 5 with its sub-table "01",
// unit "××单位"), "2025.bmd" beside it, and "r.QVN" with its sub-table file "r.BSJ".

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "foundation/db/qv_database.h"
#include "report/formula_report_source.h"
#include "scoped_globals.h"
#include "temp_dir.h"

namespace fetchtest {

/// The real report reader, counting what it reads.
class CountingSource : public formula::ReportSource {
 public:
  bool LoadFile(const std::string& path, formula::ReportCells& out, std::string& message) override;
  bool LoadFromDatabase(CQvDatabase& db, int number, const std::string& subNo, formula::ReportCells& out,
                        std::string& message) override;
  int loads = 0;
  std::map<std::string, int> loadsOf;  // by path, or "<number>\<subNo>"

 private:
  CReportFormulaSource real_;
};

/// Installs itself for the life of the object.
class FakeEnvironment : public formula::FormulaEnvironment {
 public:
  FakeEnvironment();
  ~FakeEnvironment() override;
  CQvDatabase* YearDatabase() override { return year; }
  std::string OperatorName() override { return operatorName; }
  std::string DataFileExtension() override { return extension; }
  std::vector<std::string> YearFileExtensions() override {
    return kinds ? *kinds : formula::FormulaEnvironment::YearFileExtensions();
  }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return modules ? modules(evaluator, name, args, value, type) : 0;
  }
  formula::ReportSource* Reports() override { return &reports; }
  std::vector<std::pair<std::string, std::string>> HiddenColumns() override { return {{"OPR", "PSD"}}; }

  CQvDatabase* year = nullptr;
  std::string operatorName = "张三";
  std::string extension = "bmd";
  std::optional<std::vector<std::string>> kinds;  // none: the program's own kind alone
  std::function<int(CCaculate&, const std::string&, const std::string&, std::string&, int&)> modules;
  CountingSource reports;
};

/// The folder of files; the year file is open in `year` and installed in `env`.
class YearFiles {
 public:
  YearFiles();
  std::string Path(const std::string& name) const { return dir.File(name); }

  ScopedDbPasswords passwords;
  TempDir dir;
  CQvDatabase year;
  FakeEnvironment env;
  std::string yearPath;      // …/2026.bmd
  std::string lastYearPath;  // …/2025.bmd
  std::string qvnPath;       // …/r.QVN
  std::string bsjPath;       // …/r.BSJ
  /// Report 5's sub-table "01": 3 rows, 2 columns, values row by row.
  static const std::vector<std::string> kSubTableValues;
};

/// Evaluates and returns the value, or "error <code>".
std::string Eval(CCaculate& calc, const std::string& formula, int* type = nullptr);
/// A text as a formula's quoted literal.
std::string Quoted(const std::string& text);

}  // namespace fetchtest
