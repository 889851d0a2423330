#pragma once
// Rows of the operation log and the statements on its database. A log database has
// three tables: QvTask (one row per work task: one sign-in period of one program
// instance), QvLog (one row per logged operation) and QvLogOp (every operator text that
// ever started work with it). Several program instances may share one log database;
// new task numbers and operator texts are made unique inside immediate transactions.
//
// Anything that does an operation writes its row with a temporary entry:
//   CQvLogEntry(13, "打开文档：" + title);      // framework operation 13
//   CQvLogEntry(1, 7, "修改分录模板变量表");     // module 1, index 7: code 107
// Nothing is written while no log is installed, its switch is off or its database is
// closed (see operation_log.h).

#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

// Longest note stored whole, in GBK bytes; a longer one keeps this much plus "...".
constexpr int kLogNoteLimit = 230;
// Operation codes of the framework written outside the log itself.
constexpr int kClearTasksLogCode = 11;  // 操作日志清理
constexpr int kExportLogCode = 29;      // 导出文档

class CQvLogEntry {
 public:
  CQvLogEntry() = default;
  // Write one row at once; the entry itself stays empty.
  CQvLogEntry(int code, const std::string& note);
  CQvLogEntry(int module, int index, const std::string& note);
  virtual ~CQvLogEntry() = default;
  CQvLogEntry(const CQvLogEntry&) = default;
  CQvLogEntry& operator=(const CQvLogEntry&) = default;

  // A row of the signed-in operator under the current work task, stamped now.
  static void Write(int code, std::string note);
  // The one statement that adds a QvLog row (nothing while the installed log's switch
  // is off; written when no log is installed, for tools on a log file of their own). An
  // empty note becomes the operation's name; a long one is cut (kLogNoteLimit).
  static void InsertRow(int task, const std::string& operatorText, const std::string& time, int code,
                        std::string note, CQvDatabase* db);
  // The local time as 14 digits yyyymmddhhmmss.
  static std::string GetTimeStamp();
  static void CreateTables(CQvDatabase* db);
  // Finds the task's QvTask row by (thread id, start time) or adds it under a new task
  // number, and sets the task number. A number another instance took meanwhile is
  // never stored twice: the insertion is rolled back and made again with the next
  // number. True when the task's row is in the log afterwards.
  static bool OpenTask(CQvLogEntry& task, CQvDatabase* db);
  // Enters the operator text into QvLogOp once.
  static void RegisterOperator(const std::string& operatorText, CQvDatabase* db);

  // ---- reading ----
  static bool ReadTask(int task, CQvLogEntry& out, CQvDatabase* db);
  // Every task (condition: a Jet condition on QvTask; empty for all), by task number.
  // The values of the condition's "?" travel in params.
  static int ListTasks(const std::string& condition, std::vector<CQvLogEntry>& out, CQvDatabase* db);
  static int ListTasks(const std::string& condition, const qvdb::SqlParams& params, std::vector<CQvLogEntry>& out,
                       CQvDatabase* db);
  static int ListOperators(std::vector<std::string>& out, CQvDatabase* db);
  static int ListComputers(std::vector<std::string>& out, CQvDatabase* db);
  static void DeleteTask(int task, CQvDatabase* db);

  int m_nTask = 0;
  int m_nThreadID = 0;
  std::string m_sT1;
  std::string m_sT2;
  std::string m_sComputer;
  std::string m_sUser;
};

// One QvLog row as read for display.
class CQvLogRecord {
 public:
  virtual ~CQvLogRecord() = default;

  // The task numbers of the rows matching a Jet condition on QvLog, each as " %d "
  // (once per matching row); an empty condition gives "all" and -1. Returns the row count.
  static int ListTaskNumbers(const std::string& condition, std::string& out, CQvDatabase* db);
  static int ListTaskNumbers(const std::string& condition, const qvdb::SqlParams& params, std::string& out,
                             CQvDatabase* db);
  // The rows of one task by time, and within one second by code descending.
  static int ListTaskEntries(int task, std::vector<CQvLogRecord>& out, CQvDatabase* db);

  int m_nTask = 0;
  std::string m_sOp;
  std::string m_sT;
  int m_nCode = 0;
  std::string m_sName;
  std::string m_sNote;
};

// The name of an operation code ("" when it has none): module code / 100 names it
// (0: the application's system operations, else that module's own operations) at the
// index code % 100.
std::string GetOperationName(int code);
