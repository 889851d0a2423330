#pragma once
// The error of the database layer: an engine error, a refused statement or a Jet SQL
// text the translator does not accept. Raised to the caller as the engine's exception
// was; the operations that turn errors into a result catch it themselves.

#include <stdexcept>
#include <string>
#include <utility>

class CQvDbException : public std::runtime_error {
 public:
  // message: the Chinese text a user reads; code: the SQLite result code (extended), 0 for
  // errors of the layer itself; position: byte offset in the Jet text for translation
  // errors, -1 otherwise; detail: the engine's own text ("" for the layer's errors).
  explicit CQvDbException(const std::string& message, int code = 0, int position = -1,
                          std::string detail = std::string())
      : std::runtime_error(message), code_(code), position_(position), detail_(std::move(detail)) {}

  /// The code of a statement stopped by the work limit of a query guard.
  static constexpr int kWorkLimitCode = -1000;
  /// The code of a file refused at opening for a trigger or view the program did not
  /// create, or for a schema statement too long for the program's files (the message
  /// names the object): a sound database, but none of the program's.
  static constexpr int kForeignSchemaCode = -1001;
  /// The code of a statement the person stopped (ScopedStatementWatch).
  static constexpr int kCancelledCode = -1002;
  /// The code of a use of a database refused while one of its statements waits and the
  /// interface has its turn (CQvDatabase::SetEventPump).
  static constexpr int kBusyInUseCode = -1003;

  int Code() const { return code_; }
  /// The statement was stopped because it went over the installed work limit.
  bool IsWorkLimit() const { return code_ == kWorkLimitCode; }
  /// The statement was stopped because the person asked so; nothing of it was written.
  bool IsCancelled() const { return code_ == kCancelledCode; }
  int Position() const { return position_; }
  // The text shown to the user (the same as what()).
  std::string Message() const { return what(); }
  // The engine's own message, for a log or a closer look; "" for errors of the layer.
  const std::string& Detail() const { return detail_; }

 private:
  int code_;
  int position_;
  std::string detail_;
};
