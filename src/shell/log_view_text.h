#pragma once
// The texts the log viewer shows: the cells of a log row by column, the values of the
// head notes the log supplies, and the choice of the log query as the five parameter
// texts its template entry keeps between openings. The viewer's document and view (on
// the document framework) only place these texts.

#include <optional>
#include <string>
#include <vector>

#include "shell/log_entry.h"
#include "shell/log_query.h"

namespace qvlog {

/// Columns of the log form, by their code modulo 100.
enum class LogColumn {
  Year = 2,       // yyyy
  Month = 3,      // mm
  Day = 4,        // dd
  Date = 5,       // yyyy.mm.dd
  MonthDay = 6,   // mm.dd
  Time = 7,       // hh:mm:ss
  HourMinute = 8, // hh:mm
  Hour = 9,
  Minute = 10,
  Second = 11,
  Operator = 20,  // the operator text
  Code = 21,      // the operation code
  Operation = 22, // the operation's name
  Note = 23,
};

/// The cell of a log row in the column of the code (a code of 100 or more is a shown
/// column; the code modulo 100 names it). The time parts come from the row's 14-digit
/// time. "" for a code that names no column of the log.
[[nodiscard]] std::string LogCellText(int columnCode, const CQvLogRecord& row);

/// The cells of a log row for the columns, in the columns' order.
[[nodiscard]] std::vector<std::string> LogRowCells(const std::vector<int>& columnCodes, const CQvLogRecord& row);

/// The value of a head or foot note the log supplies, by the note's field name:
/// "操作时间" (the task's start as "yyyy年mm月dd日hh:mm:ss至" and its end "hh:mm:ss", or " ?"
/// while the end is not later than the start), "任务号", "线程号" (the thread id without its sign),
/// "机器名", "用户名". Nothing for any other field: its text stays as stored.
[[nodiscard]] std::optional<std::string> LogHeadNoteValue(const std::string& fieldName, const CQvLogEntry& task);

/// The choice kept in the log template entry's parameter texts: date, computer,
/// operator, operation and the task number ("%d"). A list that does not hold exactly
/// five texts is made five first: the current month (LogQueryChoice::Initial), then
/// empty texts.
[[nodiscard]] LogQueryChoice ChoiceFromParameters(std::vector<std::string>& parameters);
/// The five parameter texts of a choice.
[[nodiscard]] std::vector<std::string> ParametersOfChoice(const LogQueryChoice& choice);

}  // namespace qvlog
