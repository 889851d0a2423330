#pragma once
// What the application holds for the signed-in period: the operating environment of the
// open year file and the operation log beside it. The program makes one session for the
// whole run and installs it (the log then takes every CQvLogEntry, and code lists may
// paste codes from another year file that the signed-in operator may open, read-only);
// sign-in opens it, the end of the run closes it.

#include <string>

#include "foundation/lists/paste_source.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"

class CQvApp;

class CQvSession {
 public:
  // logOn: the log switch of the parameter database.
  CQvSession(CQvApp& app, bool logOn);
  ~CQvSession();
  CQvSession(const CQvSession&) = delete;
  CQvSession& operator=(const CQvSession&) = delete;

  CQvEnvironment& Environment() { return env_; }
  CQvOperationLog& Log() { return log_; }

  // The operator text of the status bar: "<number>,<name>".
  std::string OperatorText() const;
  // The end of the run: the work task ends in the log, the year file closes.
  void End();

 private:
  CQvApp& app_;
  CQvEnvironment env_;
  CQvOperationLog log_;
  qvlist::YearFilePasteOpener pasteOpener_;
};

// The installed session; null when none.
CQvSession* GetSession();
