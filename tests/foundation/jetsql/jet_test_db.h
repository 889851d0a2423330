#pragma once
// An in-memory SQLite connection with the Jet functions registered, and a one-value
// evaluator that shows the result's type: 3 (integer), 2.5 / 3.0 (real), 'abc' (text),
// NULL, or "error: <message>".

#include <sqlite3.h>

#include <string>
#include <vector>

class JetTestDb {
 public:
  JetTestDb();
  ~JetTestDb();
  JetTestDb(const JetTestDb&) = delete;
  JetTestDb& operator=(const JetTestDb&) = delete;

  sqlite3* db() const { return db_; }
  // Runs statements; returns "" or the error message.
  std::string Exec(const std::string& sql);
  // The first column of the first row of "SELECT <expr>" (or of a full query).
  std::string Eval(const std::string& exprOrQuery);
  // The first column of every row of a query, each shown as by Eval.
  std::vector<std::string> Column(const std::string& query);

 private:
  sqlite3* db_ = nullptr;
};

struct EvalCase {
  const char* expr;
  const char* expected;
};
