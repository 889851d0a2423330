#pragma once
// The choice of one work task of the operation log, as the log query dialog makes it
// before the log viewer opens: the tasks of a day or a month, optionally of one
// computer, that hold log rows of an operator, a module and an operation. Old tasks can
// be cleared from the log, except the program's own current one.
//
// The task list shows only tasks with matching log rows. The numbers of those tasks
// are read again only when the operator, the module or the operation changes; a change
// of the date or the computer only filters the tasks again.

#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

/// What the person chose, carried from one opening of the log viewer to the next.
struct LogQueryChoice {
  int task = 0;           // the chosen work task's number
  std::string date;       // "yyyymmdd"; "yyyymm", alone or followed by blanks: the whole month
  std::string computer;   // "" any
  std::string op;         // an operator text (name "(" number ")"), "" any
  std::string operation;  // "<code> <name>" as the operation list shows it, "" any of the module

  /// The first choice of a program run: the current month, nothing else chosen.
  [[nodiscard]] static LogQueryChoice Initial();
};

/// One row of the task list.
struct LogTaskRow {
  std::string number;    // "%d"
  std::string start;     // "yyyy.mm.dd hh:mm:ss"
  std::string computer;
  std::string user;
};

class CLogQuery {
 public:
  /// db: the log database (kept by the caller). The module is the operation's code / 100
  /// (0 without an operation).
  CLogQuery(CQvDatabase& db, LogQueryChoice choice);

  const LogQueryChoice& Choice() const { return choice_; }
  void SetTask(int task) { choice_.task = task; }
  int Module() const { return module_; }
  /// Parts of the date filter: characters 1-4, 5-6 and 7-8 ("" for no day).
  std::string Year() const;
  std::string Month() const;
  std::string Day() const;

  // ---- the items of the choosers ----
  /// "%d" from the current year - 20 to the current year + 9.
  [[nodiscard]] static std::vector<std::string> YearItems(int currentYear);
  /// "01" to "12".
  [[nodiscard]] static std::vector<std::string> MonthItems();
  /// "" and "01" to the last day of the chosen month. A chosen day beyond it is
  /// dropped from the date filter first.
  [[nodiscard]] std::vector<std::string> RefreshDays();
  /// "" and every operator text that has worked with the log.
  [[nodiscard]] std::vector<std::string> OperatorItems() const;
  /// "" and every computer of a task.
  [[nodiscard]] std::vector<std::string> ComputerItems() const;
  /// "0 公共事务", then "<id> <label>" of every module in list order.
  [[nodiscard]] static std::vector<std::string> ModuleItems();
  /// "" and "<code> <name>" of every operation of the chosen module (the application's
  /// own for module 0). An operation of another module is dropped from the choice.
  [[nodiscard]] std::vector<std::string> RefreshOperations();

  // ---- changes; each returns true when the value changed (refresh the task list) ----
  bool ChooseYear(const std::string& year);
  bool ChooseMonth(const std::string& month);
  bool ChooseDay(const std::string& day);  // "" for the whole month
  bool ChooseComputer(const std::string& computer);
  bool ChooseOperator(const std::string& op);
  bool ChooseOperation(const std::string& operation);
  /// item: a module item ("<id> <label>"); call RefreshOperations afterwards.
  bool ChooseModule(const std::string& item);

  /// The matching tasks by number. Engine errors raise CQvDbException.
  [[nodiscard]] std::vector<LogTaskRow> Tasks();

  /// Clears the tasks of the given numbers (their task rows and log rows, in one
  /// transaction), all but the current one: when it is among them the person sees
  /// "不能删除当前任务！" and the others are cleared all the same. Writes the log row
  /// "清除任务：" + every cleared number followed by a blank (code 11). Returns the
  /// cleared numbers; nothing is cleared on an engine error (its message is shown).
  std::vector<std::string> ClearTasks(const std::vector<std::string>& numbers, int currentTask);

 private:
  void TaskCondition(std::string& condition, qvdb::SqlParams& params) const;
  void LogCondition(std::string& condition, qvdb::SqlParams& params) const;

  CQvDatabase& db_;
  LogQueryChoice choice_;
  int module_ = 0;
  std::string taskNumbers_;  // " %d " per matching log row, or "all"
  bool recompute_ = true;
};
