/*
 * Evaluates one formula given on the command line and prints its value or its error. RunEval
 * gathers the switches, variables and formula, opens the year file when one is named, and installs
 * a ToolEnvironment through which formula code reaches that file and the reports. The environment
 * has to be in place before the evaluator is made and stay until the evaluator is gone. The exit
 * code is 0 for a value, 1 for a formula error, and 2 for bad arguments or a year file that does
 * not open.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "formula/formula_environment.h"
#include "formula/make_evaluator.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/path_names.h"
#include "report/formula_report_source.h"

namespace {

constexpr const char* kUsage =
    "usage: qvtool eval [--year FILE] [--statement] [--var NAME=EXPR[:TYPE]]... EXPR\n";

// "#a=1+1" or "#a=1+1:4" (declared type; any when left out).
bool ParseVariable(const std::string& spec, CQvVariable& out) {
  // The first '=' ends the name, so the expression may hold further ones. An empty name is
  // refused, but an empty expression is let through.
  const std::size_t eq = spec.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  out.name = spec.substr(0, eq);
  out.expression = spec.substr(eq + 1);
  out.type = kTypeAny;
  // Only the last colon counts, and only when 4, 5 or 100 follows it: "#a=x:7" keeps "x:7" as its
  // expression with any type, while "#a=x:4:5" gives "x:4" with type 5.
  const std::size_t colon = out.expression.rfind(':');
  if (colon != std::string::npos) {
    const std::string type = out.expression.substr(colon + 1);
    if (type == "4" || type == "5" || type == "100") {
      out.type = std::stoi(type);
      out.expression.erase(colon);
    }
  }
  return true;
}

// The tool's formula environment: the year file given (read-only), data files of its
// extension, report files and the year file's reports; no operator and no modules.
class ToolEnvironment : public formula::FormulaEnvironment {
 public:
  // Null without --year, since the member database is then never opened.
  CQvDatabase* YearDatabase() override { return year.IsOpen() ? &year : nullptr; }
  std::string OperatorName() override { return {}; }
  std::string DataFileExtension() override { return extension; }
  int CallModuleFunction(CCaculate&, const std::string&, const std::string&, std::string&, int&) override {
    return 0;
  }
  formula::ReportSource* Reports() override { return &reports; }
  std::vector<std::pair<std::string, std::string>> HiddenColumns() override { return {{"OPR", "PSD"}}; }

  CQvDatabase year;
  std::string extension;
  CReportFormulaSource reports;
};

}  // namespace

int RunEval(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  formula::EvaluatorOptions options;
  CQvVarTable variables;
  std::string yearFile;
  std::string expression;
  bool haveExpression = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--statement") {
      options.statementMode = true;
    } else if (arg == "--year" && i + 1 < args.size()) {
      yearFile = std::filesystem::absolute(args[++i]).lexically_normal().string();
    } else if (arg == "--var" && i + 1 < args.size()) {
      CQvVariable variable;
      if (!ParseVariable(args[++i], variable)) {
        std::cerr << "qvtool eval: bad variable " << args[i] << " (want NAME=EXPR[:TYPE])\n";
        return 2;
      }
      variables.Add(variable);
    } else if (!haveExpression) {
      // The formula must be one argument: an unquoted 1 + 1 arrives as three, and the second one
      // ends in the usage text.
      expression = arg;
      haveExpression = true;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!haveExpression) {
    std::cerr << kUsage;
    return 2;
  }

  ToolEnvironment environment;
  if (!yearFile.empty()) {
    if (const std::string why = OpenDatabaseTelling(&environment.year, yearFile, /*readOnly=*/true); !why.empty()) {
      std::cerr << "qvtool eval：打开年度数据文件“" << yearFile << "”失败：" << why << "！\n";
      return 2;
    }
    environment.extension = GetFileExtension(yearFile);
    // The variables of the relation check stand behind the given ones: "#z" is the file.
    CQvVarTable defaults;
    defaults.SetDefaults();
    for (const CQvVariable& v : defaults.Variables()) variables.Add(v);
  }
  formula::InstallEnvironment(&environment);
  // Copied only now, when the defaults of a year file have joined the given variables.
  options.variables = variables;
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  std::string value;
  int type = 0;
  const bool ok = made.evaluator->Evaluate(value, type, expression);
  int code = 0, position = 0;
  std::string message;
  // The error is held by the evaluator, so it is read before the reset below destroys it.
  if (!ok) made.evaluator->GetError(code, message, position);
  made.evaluator.reset();
  // Cleared while the local environment still exists, so no installed pointer to it outlives this
  // function.
  formula::InstallEnvironment(nullptr);
  if (ok) {
    out << value << "\n";
    return 0;
  }
  out << "error " << code << ": " << message << " (position " << position << ")\n";
  return 1;
}
