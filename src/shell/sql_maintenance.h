#pragma once
// SQL data maintenance: one Jet SQL statement of the maintainer's own, run on the open
// year data file inside a transaction he commits or rolls back after seeing that it ran;
// statements are kept in text files with the extension "sql" (GBK, CR LF line ends).
// The statement goes through the database layer like every other: translated, one
// statement per run, with the connection's limits (no ATTACH, DETACH, extensions or
// pragmas that change the file).

#include <functional>
#include <string>

class CQvDatabase;

namespace qvshell {

enum class MaintenanceOutcome {
  Empty,       // nothing but blanks: nothing ran, nothing shown
  Failed,      // refused by the layer or the engine: rolled back, the message shown
  Committed,   // ran and the maintainer said Yes
  RolledBack,  // ran and the maintainer said No
  Cancelled,   // stopped by the maintainer while it ran: rolled back, the message shown
};

/// The text shown when the maintainer stopped the statement.
inline constexpr const char* kMaintenanceCancelledText = "SQL语句已停止执行，数据没有改变。";

/// Runs the statement on db inside a transaction with the fail-on-error option, watched
/// (ScopedStatementWatch): the interface has its turns while it runs, and once
/// cancelRequested says true the statement stops. When it ran, beforeQuestion is called
/// (the caller hides its wait box) and the maintainer is asked "SQL语句处理完毕！提交吗？":
/// Yes commits, No rolls back. When the layer or the engine refuses the statement
/// (syntax, a query, a second statement, a missing table, a violated key, ATTACH), or the
/// commit cannot be written, the transaction is rolled back and the person sees
/// "SQL语句执行出错，数据没有改变：" and the engine's message (error icon). A statement
/// stopped by the maintainer is rolled back and he reads kMaintenanceCancelledText
/// (information icon). No transaction is left open either way. Assumes db is open and
/// holds no transaction.
[[nodiscard]] MaintenanceOutcome RunMaintenanceStatement(CQvDatabase& db, const std::string& statement,
                                                         const std::function<void()>& beforeQuestion = {},
                                                         const std::function<bool()>& cancelRequested = {});

/// Reads a statement file (GBK) as UTF-8 with every CR LF turned into LF. False when it
/// cannot be read: the text is then unchanged and error holds the message for the person.
[[nodiscard]] bool ReadSqlFile(const std::string& path, std::string& text, std::string& error);
/// Writes the statement as GBK with every line end as CR LF, replacing an existing file
/// only with a complete one. False when it cannot be written (error: the message).
[[nodiscard]] bool WriteSqlFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace qvshell
