/*
 * Cuts display text out of log records by fixed character positions and converts a query choice to
 * and from a list of five strings. Cells and head notes share one bounds-checked slicing helper,
 * so a short or empty time gives empty pieces between the separators instead of an exception. No
 * state is kept between calls.
 */
#include "shell/log_view_text.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/numbers.h"

namespace qvlog {

namespace {

// substr throws when the start lies past the end, hence the test. A count that runs past the end
// is only cut short: from "20245", position 4 with count 2 gives "5".
std::string Part(const std::string& text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

// Codes 5 and 105 both select Date, so a time of "20240315093000" gives "2024.03.15" for either. A
// negative code keeps its sign under %, matches no case and ends in the empty text.
std::string LogCellText(int columnCode, const CQvLogRecord& row) {
  const std::string& t = row.m_sT;
  const std::string yyyy = Part(t, 0, 4), mm = Part(t, 4, 2), dd = Part(t, 6, 2);
  const std::string hh = Part(t, 8, 2), mi = Part(t, 10, 2), ss = Part(t, 12, 2);
  switch (static_cast<LogColumn>(columnCode % 100)) {
    case LogColumn::Year: return yyyy;
    case LogColumn::Month: return mm;
    case LogColumn::Day: return dd;
    case LogColumn::Date: return yyyy + "." + mm + "." + dd;
    case LogColumn::MonthDay: return mm + "." + dd;
    case LogColumn::Time: return hh + ":" + mi + ":" + ss;
    case LogColumn::HourMinute: return hh + ":" + mi;
    case LogColumn::Hour: return hh;
    case LogColumn::Minute: return mi;
    case LogColumn::Second: return ss;
    case LogColumn::Operator: return row.m_sOp;
    case LogColumn::Code: return std::to_string(row.m_nCode);
    case LogColumn::Operation: return row.m_sName;
    case LogColumn::Note: return row.m_sNote;
  }
  return {};
}

std::vector<std::string> LogRowCells(const std::vector<int>& columnCodes, const CQvLogRecord& row) {
  std::vector<std::string> cells;
  cells.reserve(columnCodes.size());
  for (int code : columnCodes) cells.push_back(LogCellText(code, row));
  return cells;
}

std::optional<std::string> LogHeadNoteValue(const std::string& fieldName, const CQvLogEntry& task) {
  if (fieldName == "操作时间") {
    const std::string& s = task.m_sT1;
    const std::string& e = task.m_sT2;
    std::string text = Part(s, 0, 4) + "年" + Part(s, 4, 2) + "月" + Part(s, 6, 2) + "日" + Part(s, 8, 2) + ":" +
                       Part(s, 10, 2) + ":" + Part(s, 12, 2) + "至";
    // Year-first texts of equal width sort as times, so a string comparison is enough. A task
    // begins with equal start and end stamps and therefore shows " ?".
    if (e > s)
      text += Part(e, 8, 2) + ":" + Part(e, 10, 2) + ":" + Part(e, 12, 2);
    else
      text += " ?";
    return text;
  }
  if (fieldName == "任务号") return std::to_string(task.m_nTask);
  // The thread number without a sign: the system's ids are positive here, and a stored
  // negative one (written so elsewhere) reads as its magnitude.
  if (fieldName == "线程号") return std::to_string(std::llabs(static_cast<long long>(task.m_nThreadID)));
  if (fieldName == "机器名") return task.m_sComputer;
  if (fieldName == "用户名") return task.m_sUser;
  // Differs from an empty text, which a known field returns when its value is empty.
  return std::nullopt;
}

LogQueryChoice ChoiceFromParameters(std::vector<std::string>& parameters) {
  // The caller's own list is replaced, not padded: four texts lose their contents too.
  if (parameters.size() != 5) parameters = {LogQueryChoice::Initial().date, "", "", "", ""};
  LogQueryChoice choice;
  choice.date = parameters[0];
  choice.computer = parameters[1];
  choice.op = parameters[2];
  choice.operation = parameters[3];
  choice.task = TextToInt(parameters[4], 0);
  return choice;
}

std::vector<std::string> ParametersOfChoice(const LogQueryChoice& choice) {
  // The order must match the indexes read in ChoiceFromParameters.
  return {choice.date, choice.computer, choice.op, choice.operation, std::to_string(choice.task)};
}

}  // namespace qvlog
