#pragma once
// The framework's tables of every year data file and the statements that create them.

#include <vector>
#include <string>

// Width of the operators' password column: room for the salted hash text of a
// password with the mark of its form.
inline constexpr int kPasswordColumnWidth = 160;

// The statements of the framework's tables before the version stamp (SYSTAB, SYSCSTAB)
// and after it (operators, rights, form definitions, variables, print settings), in
// the order they run.
const std::vector<std::string>& YearTableStatementsBeforeStamp();
std::vector<std::string> YearTableStatementsAfterStamp();
