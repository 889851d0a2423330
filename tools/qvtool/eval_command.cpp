#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "formula/var_caculate.h"

namespace {

constexpr const char* kUsage = "usage: qvtool eval [--statement] [--var NAME=EXPR[:TYPE]]... EXPR\n";

// "#a=1+1" or "#a=1+1:4" (declared type; any when left out).
bool ParseVariable(const std::string& spec, CQvVariable& out) {
  const std::size_t eq = spec.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  out.name = spec.substr(0, eq);
  out.expression = spec.substr(eq + 1);
  out.type = kTypeAny;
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

}  // namespace

int RunEval(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  CVarCaculate calc;
  std::string expression;
  bool haveExpression = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--statement") {
      calc.SetStatementMode(true);
    } else if (arg == "--var" && i + 1 < args.size()) {
      CQvVariable variable;
      if (!ParseVariable(args[++i], variable)) {
        std::cerr << "qvtool eval: bad variable " << args[i] << " (want NAME=EXPR[:TYPE])\n";
        return 2;
      }
      calc.MutableVariables().Add(variable);
    } else if (!haveExpression) {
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
  std::string value;
  int type = 0;
  if (calc.Evaluate(value, type, expression)) {
    out << value << "\n";
    return 0;
  }
  int code = 0, position = 0;
  std::string message;
  calc.GetError(code, message, position);
  out << "error " << code << ": " << message << " (position " << position << ")\n";
  return 1;
}
