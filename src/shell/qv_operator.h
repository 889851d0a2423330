#pragma once
// The operators of a year data file (table OPR) and their granted right codes (table
// PWR), read outside the dialogs. The database argument is the year database or the
// database of another year file a dialog has opened.

#include <string>
#include <vector>

class CQvDatabase;

// One operator: number, name and stored password value (see operator_password.h).
class CQvOperator {
 public:
  std::string m_sOpno;
  std::string m_sName;
  std::string m_sPassword;
};

// One operator by number: true and name and password value filled; false (the two left
// as they were) when there is no such operator. The number is set in both cases.
bool GetOperator(const std::string& number, CQvOperator& out, CQvDatabase* db);
// Appends every operator ordered by number (operator "101" only when include101) and
// returns the size of the array afterwards. The array is not emptied first.
int ListOperators(std::vector<CQvOperator>& out, CQvDatabase* db, bool include101);
// The number of PWR rows granting the right code to the operator.
long IsRightGranted(const std::string& number, const std::string& rightCode, CQvDatabase* db);
// Index of the first element with exactly that number; 0 when there is none.
int FindOperatorIndex(const std::string& number, const std::vector<CQvOperator>& operators);
