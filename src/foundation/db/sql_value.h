#pragma once
// Single-value queries: the first row's value of a Select whose only column is an
// expression, read under the name "Expr1000". No row gives 0, 0.0 or "". A plain column
// as the only item is not found under that name and raises CQvDbException, as do
// engine errors.

#include <string>

class CQvDatabase;

long SqlLong(CQvDatabase* db, const std::string& jetSql);
double SqlDouble(CQvDatabase* db, const std::string& jetSql);
std::string SqlString(CQvDatabase* db, const std::string& jetSql);  // right-trimmed
