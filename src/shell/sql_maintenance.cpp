/*
 * Runs one maintenance statement under a transaction that the maintainer's answer ends, and moves
 * statement texts between GBK files and UTF-8 strings. The outcome tells the caller how the run
 * ended; messages about failure or cancelling have been shown by then. The file functions show
 * nothing and hand their message back in error.
 */
#include "shell/sql_maintenance.h"

#include "foundation/db/db_exception.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"
#include "shell/export_file.h"

namespace qvshell {

namespace {

void ShowFailure(const CQvDbException& e) {
  ShowMessage(std::string("SQL语句执行出错，数据没有改变：\n") + e.what(), MessageIcon::Error);
}

}  // namespace

MaintenanceOutcome RunMaintenanceStatement(CQvDatabase& db, const std::string& statement,
                                           const std::function<void()>& beforeQuestion,
                                           const std::function<bool()>& cancelRequested) {
  if (statement.find_first_not_of(" \t\r\n") == std::string::npos) return MaintenanceOutcome::Empty;
  try {
    ScopedTransaction transaction(db);
    {
      // The inner block ends the watch before the question, so it covers the execution only.
      ScopedStatementWatch watch(db, cancelRequested);
      db.Execute(statement, dbFailOnError);
    }
    // A commit that raises reaches the catch block after this call, so the callback can run twice
    // and must tolerate that.
    if (beforeQuestion) beforeQuestion();
    if (!AskYesNo("SQL语句处理完毕！提交吗？")) {
      transaction.Rollback();
      return MaintenanceOutcome::RolledBack;
    }
    transaction.Commit();  // a commit that cannot be written rolls back and raises
    return MaintenanceOutcome::Committed;
  } catch (const CQvDbException& e) {
    // The transaction has been rolled back by now.
    if (beforeQuestion) beforeQuestion();
    if (e.IsCancelled()) {
      ShowMessage(kMaintenanceCancelledText, MessageIcon::Information);
      return MaintenanceOutcome::Cancelled;
    }
    ShowFailure(e);
    return MaintenanceOutcome::Failed;
  }
}

bool ReadSqlFile(const std::string& path, std::string& text, std::string& error) {
  std::string bytes;
  qvfiles::FileRefusal why;
  if (!qvfiles::ReadRegularFile(path, bytes, &why)) {
    // A nonzero error is a system error code and gets the system's text; otherwise the refusal
    // words its own reason.
    error = why.error != 0 ? "读文件“" + path + "”失败：" + qvfiles::SystemErrorText(why.error) : why.Message(path);
    return false;
  }
  std::string utf8 = gbk::ToUtf8(bytes);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Drops a CR only directly before an LF: "a\r\nb\rc" becomes "a\nb\rc", and a lone CR stays.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out += utf8[i];
  }
  text = std::move(out);
  return true;
}

bool WriteSqlFile(const std::string& path, const std::string& text, std::string& error) {
  return qvexport::WriteWholeTextFile(path, text, /*unicode=*/false, error);
}

}  // namespace qvshell
