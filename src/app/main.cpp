/*
 * Passes the command line to RunBudgetProgram and returns its exit code.
 */
#include "budget/gui/budget_program.h"

int main(int argc, char** argv) { return RunBudgetProgram(argc, argv); }
