#pragma once
// The application's side of the operation log: the log switch, the log database beside
// the open year data file and the current work task. The application owns one for the
// whole run and installs it, so that every CQvLogEntry writes through it.

#include <string>

#include "foundation/db/qv_database.h"
#include "shell/db_file_fault.h"
#include "shell/log_entry.h"

class CQvEnvironment;

class CQvOperationLog {
 public:
  // The environment of the signed-in operator, and the program's data-file extension
  // (names the log file; the environment's own extension when empty).
  explicit CQvOperationLog(CQvEnvironment* environment, std::string extension = {});
  ~CQvOperationLog();
  CQvOperationLog(const CQvOperationLog&) = delete;
  CQvOperationLog& operator=(const CQvOperationLog&) = delete;

  bool IsOn() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  CQvDatabase* GetDatabase() { return &db_; }
  const CQvLogEntry& GetWorkTask() const { return task_; }
  // Name "(" number ")" of the signed-in operator.
  std::string GetOperatorText() const;
  // Folder of the year file + "/<year>_<extension>.slg".
  std::string GetDatabasePath() const;

  // Opens the log database of the open year file, creating it with its tables when
  // there is none (made under a name of this process and linked into place only when
  // complete). A file the engine reports damaged or not a database, or one without
  // the log's tables, is renamed aside (its name gets a time stamp, so the old log is
  // kept; the person is told) and a new one is created; a file locked by another
  // program, unreadable or on a full disk is never set aside. False while the switch
  // is off or when no log database can be had (LastError says why).
  bool OpenDatabase();
  // Starts (or continues) the work task at a sign-in; previousOperatorText is the
  // operator signed in before (empty at the first sign-in and when the switch is turned
  // on). A log found damaged while the task starts is set aside and the start made
  // again on a new one. False when the log cannot be used (LastError: the message,
  // naming the log file and the cause); the sign-in is then refused. Never raises.
  bool StartWork(const std::string& previousOperatorText);
  // Why the last OpenDatabase or StartWork failed, as the person is shown it ("" after
  // a success).
  const std::string& LastError() const { return lastError_; }
  // Ends the work task: its end time, the end row (operatorText; empty: the signed-in
  // operator) and the log database is closed. Nothing when the database is not open.
  void EndWork(const std::string& operatorText);
  // A row of the signed-in operator under the work task (nothing when the log is off
  // or its database closed).
  void Write(int code, const std::string& note);

  // The switch as the parameter database keeps it (SysCsTab code 0, number 0): on unless
  // the stored value is "0"; a missing row means on.
  static bool ReadStoredSwitch(CQvDatabase* parameterDb);
  // Stores the switch: the row goes, and comes back as "日志开关" = "0" when off.
  static void StoreSwitch(CQvDatabase* parameterDb, bool on);

 private:
  bool CreateNew(const std::string& path);
  // Keeps a damaged log, or a database of another program in its place, under another
  // name and starts a new one; the message says which of the two it was.
  bool SetAsideAndCreate(const std::string& path, const qvshell::DbFileProblem& problem);
  bool BeginTask(const std::string& previousOperatorText);

  CQvEnvironment* env_;
  std::string extension_;
  bool on_ = true;
  CQvDatabase db_;
  CQvLogEntry task_;
  std::string lastError_;
};

// The installed log (null when none). The caller keeps ownership.
CQvOperationLog* GetOperationLog();
void InstallOperationLog(CQvOperationLog* log);
