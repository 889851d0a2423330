/*
 * Turns the choices of the log query into two SQL conditions, one on the tasks and one on their
 * log rows, and lists the tasks that satisfy both. The Choose methods change the choice and report
 * whether to refresh; those for operator, operation and module also set recompute_, so that Tasks
 * reads the matching task numbers again. RefreshDays and RefreshOperations both return items and
 * drop a choice that no longer fits, so they belong after a change of month or module.
 */
#include "shell/log_query.h"

#include "foundation/dates.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"

namespace {

// substr throws when the start lies beyond the end; a short date such as "202405" gives "" for its
// day instead.
std::string Part(const std::string& text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

std::string Blankless(std::string text) {
  TrimText(text, 3);
  return text;
}

// The code in front of the first blank of an operation item; 0 for none.
int CodeOf(const std::string& operation) { return TextToInt(operation.substr(0, operation.find(' ')), 0); }

}  // namespace

LogQueryChoice LogQueryChoice::Initial() {
  LogQueryChoice c;
  // Two blanks hold the day's place, as in "202405  "; Day() trims them to "", which means the
  // whole month.
  c.date = FormatLocalTime("%Y%m") + "  ";
  return c;
}

// module_ is computed from choice_, not from the moved parameter, so choice_ must stay declared
// before module_. An operation "107 ..." gives module 1.
CLogQuery::CLogQuery(CQvDatabase& db, LogQueryChoice choice)
    : db_(db), choice_(std::move(choice)), module_(CodeOf(choice_.operation) / 100) {}

std::string CLogQuery::Year() const { return Part(choice_.date, 0, 4); }
std::string CLogQuery::Month() const { return Part(choice_.date, 4, 2); }
std::string CLogQuery::Day() const { return Blankless(Part(choice_.date, 6, 2)); }

std::vector<std::string> CLogQuery::YearItems(int currentYear) {
  std::vector<std::string> items;
  // For 2024 this gives 2004 to 2033, 30 items.
  for (int y = currentYear - 20; y <= currentYear + 9; ++y) items.push_back(std::to_string(y));
  return items;
}

std::vector<std::string> CLogQuery::MonthItems() {
  std::vector<std::string> items;
  for (int m = 1; m <= 12; ++m) items.push_back(FormatString("%02d", m));
  return items;
}

std::vector<std::string> CLogQuery::RefreshDays() {
  const int last = DaysInMonth(TextToInt(Year(), 0), TextToInt(Month(), 0));
  std::vector<std::string> items{""};
  for (int d = 1; d <= last; ++d) items.push_back(FormatString("%02d", d));
  // With "20240431" the day 31 exceeds April's 30, and the date becomes "202404", the whole month.
  if (!Day().empty() && TextToInt(Day(), 0) > last) choice_.date = Part(choice_.date, 0, 6);
  return items;
}

std::vector<std::string> CLogQuery::OperatorItems() const {
  std::vector<std::string> ops;
  CQvLogEntry::ListOperators(ops, &db_);
  ops.insert(ops.begin(), std::string());
  return ops;
}

std::vector<std::string> CLogQuery::ComputerItems() const {
  std::vector<std::string> computers;
  CQvLogEntry::ListComputers(computers, &db_);
  computers.insert(computers.begin(), std::string());
  return computers;
}

std::vector<std::string> CLogQuery::ModuleItems() {
  std::vector<std::string> items{"0 公共事务"};
  if (HasApp())
    GetApp().Modules().ForEach(
        [&](CQvDataType& m) { items.push_back(std::to_string(m.GetModuleId()) + " " + m.GetLabel()); });
  return items;
}

std::vector<std::string> CLogQuery::RefreshOperations() {
  std::vector<int> indexes;
  std::vector<std::string> names;
  if (HasApp()) {
    if (module_ == 0) GetApp().ListSystemOperations(indexes, names);
    else if (CQvDataType* module = GetApp().FindDataType(module_)) module->ListModuleOperations(indexes, names);
  }
  std::vector<std::string> items{""};
  for (std::size_t i = 0; i < indexes.size(); ++i)
    items.push_back(std::to_string(module_ * 100 + indexes[i]) + " " + (i < names.size() ? names[i] : ""));
  // Operation 107 stays while module 1 is chosen and is cleared for module 2.
  if (CodeOf(choice_.operation) / 100 != module_) choice_.operation.clear();
  return items;
}

// Leaves recompute_ alone, because the date has no part in LogCondition; the task numbers already
// read stay valid.
bool CLogQuery::ChooseYear(const std::string& year) {
  if (year == Year()) return false;
  choice_.date = year + Part(choice_.date, 4, std::string::npos);
  return true;
}

bool CLogQuery::ChooseMonth(const std::string& month) {
  if (month == Month()) return false;
  choice_.date = Year() + month + Part(choice_.date, 6, 2);
  return true;
}

bool CLogQuery::ChooseDay(const std::string& day) {
  if (day == Day()) return false;
  // An empty day shortens the date to six characters, which TaskCondition takes as the month.
  choice_.date = Part(choice_.date, 0, 6) + day;
  return true;
}

bool CLogQuery::ChooseComputer(const std::string& computer) {
  if (computer == choice_.computer) return false;
  choice_.computer = computer;
  return true;
}

bool CLogQuery::ChooseOperator(const std::string& op) {
  if (op == choice_.op) return false;
  choice_.op = op;
  recompute_ = true;
  return true;
}

bool CLogQuery::ChooseOperation(const std::string& operation) {
  if (operation == choice_.operation) return false;
  choice_.operation = operation;
  recompute_ = true;
  return true;
}

bool CLogQuery::ChooseModule(const std::string& item) {
  const int module = CodeOf(item);
  if (module == module_) return false;
  // The old operation is still chosen at this point, and LogCondition prefers it to the module;
  // RefreshOperations has to drop it before Tasks runs.
  module_ = module;
  recompute_ = true;
  return true;
}

// Compares the front of the start time, so a task counts for the day it began, even if it ran past
// midnight. Each value is added right after its "?", since they are matched by position.
void CLogQuery::TaskCondition(std::string& condition, qvdb::SqlParams& params) const {
  if (!Day().empty()) {
    condition = "Left(sT1,8)=?";
    params.emplace_back(Part(choice_.date, 0, 8));
  } else {
    condition = "Left(sT1,6)=?";
    params.emplace_back(Part(choice_.date, 0, 6));
  }
  if (!choice_.computer.empty()) {
    condition += " And sComputer=?";
    params.emplace_back(choice_.computer);
  }
}

// Both branches below add a test on nTaskID, which completes the trailing "And" and keeps the
// condition from being empty.
void CLogQuery::LogCondition(std::string& condition, qvdb::SqlParams& params) const {
  condition.clear();
  if (!choice_.op.empty()) {
    condition = "sOp=? And ";
    params.emplace_back(choice_.op);
  }
  if (!choice_.operation.empty()) {
    condition += "nTaskID=?";
    params.emplace_back(CodeOf(choice_.operation));
  } else {
    // Module 1 covers the codes 100 to 199.
    condition += "nTaskID>=? And nTaskID<?";
    params.emplace_back(module_ * 100);
    params.emplace_back(module_ * 100 + 100);
  }
}

std::vector<LogTaskRow> CLogQuery::Tasks() {
  std::string condition;
  qvdb::SqlParams params;
  TaskCondition(condition, params);
  std::vector<CQvLogEntry> tasks;
  CQvLogEntry::ListTasks(condition, params, tasks, &db_);
  if (recompute_) {
    std::string logCondition;
    qvdb::SqlParams logParams;
    LogCondition(logCondition, logParams);
    CQvLogRecord::ListTaskNumbers(logCondition, logParams, taskNumbers_, &db_);
    // Cleared after the query, so an exception from it leaves the numbers due for reading at the
    // next call.
    recompute_ = false;
  }
  std::vector<LogTaskRow> rows;
  for (const CQvLogEntry& t : tasks) {
    // The number is searched with its blanks, in the form ListTaskNumbers writes it, so task 1
    // isn't found inside 12.
    if (taskNumbers_ != "all" && taskNumbers_.find(" " + std::to_string(t.m_nTask) + " ") == std::string::npos)
      continue;
    const std::string& s = t.m_sT1;
    // "20240305091500" becomes "2024.03.05 09:15:00".
    rows.push_back({std::to_string(t.m_nTask),
                    Part(s, 0, 4) + "." + Part(s, 4, 2) + "." + Part(s, 6, 2) + " " + Part(s, 8, 2) + ":" +
                        Part(s, 10, 2) + ":" + Part(s, 12, 2),
                    t.m_sComputer, t.m_sUser});
  }
  return rows;
}

std::vector<std::string> CLogQuery::ClearTasks(const std::vector<std::string>& numbers, int currentTask) {
  std::vector<std::string> cleared;
  bool current = false;
  try {
    // One transaction spans all the deletions, so an error at the third task also takes back the
    // first two.
    ScopedTransaction transaction(db_);
    for (const std::string& text : numbers) {
      const int task = TextToInt(text, 0);
      if (task == currentTask) {
        current = true;
        continue;
      }
      CQvLogEntry::DeleteTask(task, &db_);
      cleared.push_back(text);
    }
    transaction.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
    // The empty result tells the caller to keep all its rows, although cleared may already hold
    // numbers.
    return {};
  }
  // Shown after the commit, so the transaction isn't held open while the message waits for an
  // answer.
  if (current) ShowMessage("不能删除当前任务！", MessageIcon::None);
  if (!cleared.empty()) {
    std::string note = "清除任务：";
    for (const std::string& text : cleared) note += text + " ";
    // Written only after the deletions are committed, and only if at least one task was cleared.
    CQvLogEntry(kClearTasksLogCode, note);
  }
  return cleared;
}
