#pragma once
// What a read of table records found: rows, no row, or an engine error, which is never
// to be taken for "no row".

#include <string>

#include "foundation/db/db_exception.h"

enum class LoadStatus { Found, NotFound, EngineError };

struct [[nodiscard]] LoadResult {
  LoadStatus status = LoadStatus::NotFound;
  int rows = 0;           // Found: the rows that matched (TryLoad) or were appended (TryQuery)
  std::string error;      // EngineError: the message the user reads (CQvDbException::Message)
  int code = 0;           // EngineError: SQLite's result code, 0 for an error of the layer itself
  std::string detail;     // EngineError: the engine's own text
  std::string statement;  // the Jet text that was run (for messages)

  bool Found() const { return status == LoadStatus::Found; }
  bool NotFound() const { return status == LoadStatus::NotFound; }
  bool Failed() const { return status == LoadStatus::EngineError; }

  /// Records the error; the status becomes EngineError.
  void Fail(const CQvDbException& e) {
    status = LoadStatus::EngineError;
    error = e.Message();
    code = e.Code();
    detail = e.Detail();
  }
  /// The recorded error as the layer's exception, to raise it again unchanged.
  [[nodiscard]] CQvDbException Error() const { return CQvDbException(error, code, -1, detail); }
};
