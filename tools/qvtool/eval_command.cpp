#include <cstdio>
#include <cstring>
#include <string>

#include "formula/var_caculate.h"
#include "qvtool/commands.h"

namespace {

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

int RunEvalCommand(int argc, char** argv) {
  CVarCaculate calc;
  std::string expression;
  bool haveExpression = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--statement") {
      calc.SetStatementMode(true);
    } else if (arg == "--var" && i + 1 < argc) {
      CQvVariable variable;
      if (!ParseVariable(argv[++i], variable)) {
        std::fprintf(stderr, "qvtool eval: bad variable %s (want NAME=EXPR[:TYPE])\n", argv[i]);
        return 2;
      }
      calc.MutableVariables().Add(variable);
    } else if (!haveExpression) {
      expression = arg;
      haveExpression = true;
    } else {
      std::fprintf(stderr, "usage: qvtool eval [--statement] [--var NAME=EXPR[:TYPE]]... EXPR\n");
      return 2;
    }
  }
  if (!haveExpression) {
    std::fprintf(stderr, "usage: qvtool eval [--statement] [--var NAME=EXPR[:TYPE]]... EXPR\n");
    return 2;
  }
  std::string value;
  int type = 0;
  if (calc.Evaluate(value, type, expression)) {
    std::printf("%s\n", value.c_str());
    return 0;
  }
  int code = 0, position = 0;
  std::string message;
  calc.GetError(code, message, position);
  std::printf("error %d: %s (position %d)\n", code, message.c_str(), position);
  return 1;
}
