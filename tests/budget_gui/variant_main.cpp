// qvbm-variant CODE [arguments]: the department-budget program under another variant
// code (data-file extension), with the treasury tab and its voucher and ledger windows
// in the template box. Built with the tests, for looking at those windows end to end.
#include <cstdio>
#include <string>
#include <vector>

#include "budget/gui/budget_program.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: qvbm-variant CODE [arguments]\n");
    return 2;
  }
  const std::string variant = argv[1];
  std::vector<char*> rest{argv[0]};
  for (int i = 2; i < argc; ++i) rest.push_back(argv[i]);
  rest.push_back(nullptr);
  return RunBudgetProgram(argc - 1, rest.data(), variant);
}
