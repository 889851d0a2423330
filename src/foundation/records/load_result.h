#pragma once
// What a read of table records found: rows, no row, or an engine error, which is never
// to be taken for "no row".

#include <string>

enum class LoadStatus { Found, NotFound, EngineError };

struct [[nodiscard]] LoadResult {
  LoadStatus status = LoadStatus::NotFound;
  int rows = 0;           // Found: the rows that matched (TryLoad) or were appended (TryQuery)
  std::string error;      // EngineError: the engine's message
  std::string statement;  // the Jet text that was run (for messages)

  bool Found() const { return status == LoadStatus::Found; }
  bool NotFound() const { return status == LoadStatus::NotFound; }
  bool Failed() const { return status == LoadStatus::EngineError; }
};
