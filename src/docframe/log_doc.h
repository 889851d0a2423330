#pragma once
// The operation log's document: the rows of one work task of the log, as a printable
// grid form titled "操作日志" (document kind 990, module 0). Before it opens the person
// picks the task in the log query dialog (installed by the window half through
// docframe::SetLogQueryPrompt); the last choice is proposed again at the next opening in
// the same run. The document is read-only and writes nothing back to the log.

#include <functional>
#include <string>
#include <vector>

#include "docframe/forth_view.h"
#include "shell/log_entry.h"
#include "shell/log_query.h"

namespace docframe {

/// Runs the log query dialog on the log database: true when the person chose a task
/// (the choice then holds it and the filters that found it).
using LogQueryPrompt = std::function<bool(CQvDatabase& logDb, LogQueryChoice& choice, int currentTask)>;
/// Installs the dialog (an empty function removes it: the log then cannot be opened).
void SetLogQueryPrompt(LogQueryPrompt prompt);

/// Installs the classes the log template names, "CQvLogDoc" and "CQvLogView". The
/// application calls it with the framework's classes, before it creates its modules.
void InstallLogClasses();

/// The five parameter texts of the log template (date, computer, operator, operation,
/// task number) kept for the run.
[[nodiscard]] std::vector<std::string>& LogParameters();

}  // namespace docframe

class CQvLogDoc : public CQvDoc {
 public:
  /// The chosen work task (filled by AskConditions).
  [[nodiscard]] const CQvLogEntry& Task() const { return task_; }
  [[nodiscard]] const LogQueryChoice& Choice() const { return choice_; }

  /// The title stays empty whatever is given.
  void SetTitle(const std::string& title) override;
  /// Takes the kept parameter texts (made five when they are not: this month, nothing
  /// else chosen).
  void ReadParameters() override;
  /// "操作日志", open value 0, one row of column heads.
  void InitDefaultTitle(CFormDefinition& definition) override;
  /// The fourteen columns of the log (time parts, operator, code, operation, note); by
  /// default 时分秒, 操作员, 操作模块 and 操作内容 are shown.
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// The sixteen head and foot notes (task, thread, computer, user, page, time, unit,
  /// manager, preparer).
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// "日志开关未打开！" (error icon) while the log is off; otherwise the log query dialog.
  /// True when a task was chosen and is still in the log; the choice is kept for the
  /// next opening.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The task's log rows, by time and within one second by code descending.
  void LoadRows() override;

 private:
  CQvLogEntry task_;
  LogQueryChoice choice_;
};

class CQvLogView : public CForthView {
 public:
  /// The notes the log supplies ("操作时间", "任务号", "线程号", "机器名", "用户名") take
  /// the chosen task's values; any other note keeps its text.
  void GetHeadNoteValue(CFormHeadNote& note) override;
};
