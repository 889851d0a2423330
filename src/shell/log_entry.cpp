/*
 * Builds and runs the SQL on the log database's tables: it creates them, adds tasks, operators and
 * rows, and reads or deletes them. A task first gets its number from OpenTask, and that number
 * then links its QvLog rows to its QvTask row. Several instances may write at once, so numbering
 * and operator entry run in transactions that are checked after the insert and repeated while the
 * database is busy. Operation names are not stored in their own column but looked up from the code
 * when rows are read.
 */
#include "shell/log_entry.h"

#include "foundation/dates.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_data_type.h"

using jetsql::QuoteLiteral;

namespace {

// Tries at a shared numbering before giving up; each waits for the busy timeout.
constexpr int kNumberingAttempts = 5;

// Separates a lock held by another instance, which is worth another attempt, from errors that must
// reach the caller at once.
bool IsBusy(const CQvDbException& e) { return qvdb::FaultOfCode(e.Code()) == qvdb::EngineFault::Busy; }

// Counts GBK bytes, because the Char column widths are meant in those and not in the bytes of the
// program's own text.
std::string Cut(const std::string& text, std::size_t bytes) {
  return gbk::Length(text) > bytes ? gbk::Cut(text, bytes) : text;
}

// The installed log's switch; a row given its database explicitly is written when no
// log is installed (tools working on a log file of their own).
bool LogIsOff() {
  const CQvOperationLog* log = GetOperationLog();
  return log != nullptr && !log->IsOn();
}

}  // namespace

CQvLogEntry::CQvLogEntry(int code, const std::string& note) { Write(code, note); }

CQvLogEntry::CQvLogEntry(int module, int index, const std::string& note) { Write(module * 100 + index, note); }

// Hands the row to the installed log and does nothing without one, so callers need no check of
// their own.
void CQvLogEntry::Write(int code, std::string note) {
  if (CQvOperationLog* log = GetOperationLog()) log->Write(code, note);
}

void CQvLogEntry::InsertRow(int task, const std::string& operatorText, const std::string& time, int code,
                            std::string note, CQvDatabase* db) {
  if (LogIsOff()) return;
  // The name is filled in before the length check, so a long operation name is cut like any other
  // note.
  if (note.empty()) note = GetOperationName(code);
  // 230 bytes plus the three dots make 233, which stays within the Char(240) column.
  if (gbk::Length(note) > static_cast<std::size_t>(kLogNoteLimit)) note = gbk::Cut(note, kLogNoteLimit) + "...";
  // The cuts to 20 and 14 match the widths of sOp and sT in CreateTables; change them together.
  db->Execute("Insert Into QvLog (nTask,sOp,sT,nTaskID,sNote) Values (" + std::to_string(task) + "," +
                  QuoteLiteral(Cut(operatorText, 20)) + "," + QuoteLiteral(Cut(time, 14)) + "," +
                  std::to_string(code) + "," + QuoteLiteral(note) + ")",
              dbFailOnError);
}

std::string CQvLogEntry::GetTimeStamp() { return FormatLocalTime("%Y%m%d%H%M%S"); }

void CQvLogEntry::CreateTables(CQvDatabase* db) {
  // Commit is reached only when all three statements have succeeded; a failing one leaves by
  // exception before it.
  ScopedTransaction tx(db);
  db->Execute("Create Table QvTask(nTask Long,nThreadID Long,\t\tsT1 Char(14),sT2 Char(14),sComputer Char(240),sUser Char(240))",
              dbFailOnError);
  db->Execute("Create Table QvLog(nTask Long,\t\tsOp Char(20),sT Char(14),nTaskID Long,sNote Char(240))", dbFailOnError);
  db->Execute("Create Table QvLogOp(sOp Char(20))", dbFailOnError);
  tx.Commit();
}

bool CQvLogEntry::OpenTask(CQvLogEntry& task, CQvDatabase* db) {
  const std::string key = " Where nThreadID=" + std::to_string(task.m_nThreadID) + " And sT1=" + QuoteLiteral(task.m_sT1);
  // Task numbers start at 1, so 0 can stand for "no row yet". A task that is already entered keeps
  // its number, which makes a repeated call harmless.
  if (long found = SqlLong(db, "SELECT val(nTask) FROM QvTask" + key); found != 0) {
    task.m_nTask = static_cast<int>(found);
    return true;
  }
  for (int attempt = 1; attempt <= kNumberingAttempts; ++attempt) {
    try {
      ScopedTransaction tr(db);
      // Max over an empty table yields Null, so the count is asked first. An empty table gives 1;
      // a highest number of 7 gives 8.
      const long number = SqlLong(db, "SELECT Count(*) FROM QvTask") > 0 ? SqlLong(db, "SELECT Max(nTask) FROM QvTask") + 1 : 1;
      db->Execute("Insert Into QvTask (nTask,nThreadID,sT1,sT2,sComputer,sUser) Values (" + std::to_string(number) + "," +
                      std::to_string(task.m_nThreadID) + "," + QuoteLiteral(task.m_sT1) + "," + QuoteLiteral(task.m_sT2) +
                      "," + QuoteLiteral(Cut(task.m_sComputer, 240)) + "," + QuoteLiteral(Cut(task.m_sUser, 240)) + ")",
                  dbFailOnError);
      // The own row is already in the table here, so a count above 1 means that someone else
      // stored the same number. The next attempt reads the maximum afresh.
      if (SqlLong(db, "Select Count(*) From QvTask Where nTask=" + std::to_string(number)) > 1) {
        tr.Rollback();  // taken by another instance meanwhile: next number
        continue;
      }
      tr.Commit();
      task.m_nTask = static_cast<int>(number);
      return true;
    } catch (const CQvDbException& e) {
      // A busy database is tried again up to the fifth attempt; that one's error, and an error of
      // another kind at any attempt, goes to the caller.
      if (!IsBusy(e) || attempt == kNumberingAttempts) throw;
    }
  }
  // Reached when the last attempt also ended in a number taken twice; m_nTask is then unchanged.
  return false;
}

void CQvLogEntry::RegisterOperator(const std::string& operatorText, CQvDatabase* db) {
  const std::string op = QuoteLiteral(Cut(operatorText, 20));
  for (int attempt = 1; attempt <= kNumberingAttempts; ++attempt) {
    try {
      ScopedTransaction tr(db);
      // The column is Char(20), so RTrim removes its padding before the comparison. The text was
      // cut to the same 20 bytes, otherwise a longer one would never match its stored row.
      if (SqlLong(db, "Select Count(*) From QvLogOp Where RTrim(sOp)=" + op) == 0)
        db->Execute("Insert Into QvLogOp (sOp) Values (" + op + ")", dbFailOnError);
      // A second row with this text means another instance entered it as well; undoing this
      // insertion leaves the other's row in place.
      if (SqlLong(db, "Select Count(*) From QvLogOp Where RTrim(sOp)=" + op) > 1) tr.Rollback();
      else tr.Commit();
      return;
    } catch (const CQvDbException& e) {
      if (!IsBusy(e) || attempt == kNumberingAttempts) throw;
    }
  }
}

bool CQvLogEntry::ReadTask(int task, CQvLogEntry& out, CQvDatabase* db) {
  QV_Dbset rs(1, 0, 4, db);
  rs.m_lNames[0] = "nThreadID";
  // Jet names columns without an alias Expr1000, Expr1001 and so on, so the strings are bound by
  // their place in the select list. Moving or adding an expression there shifts the values.
  for (int i = 0; i < 4; ++i) rs.m_strNames[i] = "Expr100" + std::to_string(i);
  rs.Open("SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),\t\tRTrim(sUser),nThreadID From QvTask Where nTask=" +
          std::to_string(task));
  // Without such a task, out keeps its former content.
  if (rs.IsEOF()) return false;
  out.m_nTask = task;
  out.m_nThreadID = rs.m_lValues[0];
  out.m_sT1 = rs.m_strValues[0];
  out.m_sT2 = rs.m_strValues[1];
  out.m_sComputer = rs.m_strValues[2];
  out.m_sUser = rs.m_strValues[3];
  return true;
}

int CQvLogEntry::ListTasks(const std::string& condition, std::vector<CQvLogEntry>& out, CQvDatabase* db) {
  return ListTasks(condition, {}, out, db);
}

int CQvLogEntry::ListTasks(const std::string& condition, const qvdb::SqlParams& params,
                           std::vector<CQvLogEntry>& out, CQvDatabase* db) {
  out.clear();
  QV_Dbset rs(2, 0, 4, db);
  rs.m_lNames[0] = "nThreadID";
  rs.m_lNames[1] = "nTask";
  for (int i = 0; i < 4; ++i) rs.m_strNames[i] = "Expr100" + std::to_string(i);
  std::string sql = "SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),\t\tRTrim(sUser),nThreadID,nTask From QvTask";
  // The condition becomes part of the statement's text, while the values for its "?" are bound
  // through params in the same order.
  if (!condition.empty()) sql += " Where " + condition;
  rs.Open(sql + " Order By nTask", params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CQvLogEntry e;
    e.m_nTask = rs.m_lValues[1];
    e.m_nThreadID = rs.m_lValues[0];
    e.m_sT1 = rs.m_strValues[0];
    e.m_sT2 = rs.m_strValues[1];
    e.m_sComputer = rs.m_strValues[2];
    e.m_sUser = rs.m_strValues[3];
    out.push_back(e);
  }
  return static_cast<int>(out.size());
}

namespace {
// Reads one unnamed column, bound as Expr1000, so the SELECT passed in must have exactly one
// expression without an alias.
int ReadTexts(const std::string& sql, std::vector<std::string>& out, CQvDatabase* db) {
  out.clear();
  QV_Dbset rs(0, 0, 1, db);
  rs.m_strNames[0] = "Expr1000";
  rs.Open(sql);
  for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.m_strValues[0]);
  return static_cast<int>(out.size());
}
}  // namespace

int CQvLogEntry::ListOperators(std::vector<std::string>& out, CQvDatabase* db) {
  return ReadTexts("SELECT RTrim(sOp) From QvLogOp", out, db);
}

int CQvLogEntry::ListComputers(std::vector<std::string>& out, CQvDatabase* db) {
  return ReadTexts("SELECT distinct RTrim(sComputer) From QvTask", out, db);
}

// The two deletions have no transaction of their own; a caller that needs both or neither must
// open one, as CLogQuery::ClearTasks does.
void CQvLogEntry::DeleteTask(int task, CQvDatabase* db) {
  db->Execute("Delete From QvTask Where nTask=" + std::to_string(task), dbFailOnError);
  db->Execute("Delete From QvLog Where nTask=" + std::to_string(task), dbFailOnError);
}

int CQvLogRecord::ListTaskNumbers(const std::string& condition, std::string& out, CQvDatabase* db) {
  return ListTaskNumbers(condition, {}, out, db);
}

int CQvLogRecord::ListTaskNumbers(const std::string& condition, const qvdb::SqlParams& params, std::string& out,
                                  CQvDatabase* db) {
  // No query runs here: -1 tells "no filter" apart from 0, which means that no row matched.
  if (condition.empty()) {
    out = "all";
    return -1;
  }
  out.clear();
  QV_Dbset rs(1, 0, 0, db);
  rs.m_lNames[0] = "nTask";
  rs.Open("SELECT nTask From QvLog Where " + condition, params);
  int rows = 0;
  // The blanks on both sides let a search for " 1 " pass over " 12 ". Rows of tasks 1 and 12 give
  // " 1  12 ".
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) out += " " + std::to_string(rs.m_lValues[0]) + " ";
  return rows;
}

int CQvLogRecord::ListTaskEntries(int task, std::vector<CQvLogRecord>& out, CQvDatabase* db) {
  out.clear();
  QV_Dbset rs(1, 0, 3, db);
  rs.m_lNames[0] = "nTaskID";
  for (int i = 0; i < 3; ++i) rs.m_strNames[i] = "Expr100" + std::to_string(i);
  rs.Open("SELECT RTrim(sOp),RTrim(sT),RTrim(sNote),nTaskID From QvLog \t\tWhere nTask = " + std::to_string(task) +
          " Order By sT,-1*nTaskID");
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CQvLogRecord r;
    r.m_nTask = task;
    r.m_sOp = rs.m_strValues[0];
    r.m_sT = rs.m_strValues[1];
    r.m_nCode = rs.m_lValues[0];
    // The name comes from the modules of the running program, so it is empty for a code they don't
    // know, while the note remains readable.
    r.m_sName = GetOperationName(r.m_nCode);
    r.m_sNote = rs.m_strValues[2];
    out.push_back(r);
  }
  return static_cast<int>(out.size());
}

std::string GetOperationName(int code) {
  if (!HasApp() || code < 0) return {};
  std::vector<int> indexes;
  std::vector<std::string> names;
  const int module = code / 100;
  if (module == 0) {
    GetApp().ListSystemOperations(indexes, names);
  } else if (CQvDataType* type = GetApp().FindDataType(module)) {
    type->ListModuleOperations(indexes, names);
  }
  // Code 107 belongs to module 1 and index 7. The indexes may have gaps, so the position is
  // searched and not computed; an index without a matching name gives "".
  for (std::size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i] == code % 100) return i < names.size() ? names[i] : std::string();
  return {};
}
