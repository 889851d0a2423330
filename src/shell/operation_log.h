#pragma once
// The application's side of the operation log: the log switch, the log database beside
// the open year data file and the current work task. The application owns one for the
// whole run and installs it, so that every CQvLogEntry writes through it.

#include <string>

#include "foundation/db/qv_database.h"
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
  // there is none. A file that cannot be opened is renamed aside (its name gets a time
  // stamp, so the old log is kept) and a new one is created. False while the switch is
  // off or when no log database can be had.
  bool OpenDatabase();
  // Starts (or continues) the work task at a sign-in; previousOperatorText is the
  // operator signed in before (empty at the first sign-in and when the switch is turned
  // on). False when the log database can be neither opened nor created: the program
  // must then end (exit code 1, no message).
  bool StartWork(const std::string& previousOperatorText);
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

  // The name a log file that cannot be opened is renamed to (a free name).
  static std::string AsideName(const std::string& path, const std::string& timeStamp);

 private:
  bool CreateNew(const std::string& path);

  CQvEnvironment* env_;
  std::string extension_;
  bool on_ = true;
  CQvDatabase db_;
  CQvLogEntry task_;
};

// The installed log (null when none). The caller keeps ownership.
CQvOperationLog* GetOperationLog();
void InstallOperationLog(CQvOperationLog* log);
