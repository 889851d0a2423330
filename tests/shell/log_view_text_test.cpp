// The texts of the log viewer: cells by column, the head-note values and the kept choice.
#include <gtest/gtest.h>

#include "scripted_services.h"
#include "shell/log_view_text.h"

namespace {

TEST(LogViewText, CellsFollowTheColumnCodes) {
  CQvLogRecord row;
  row.m_nTask = 3;
  row.m_sOp = "张三(102)";
  row.m_sT = "20061231235958";
  row.m_nCode = 107;
  row.m_sName = "修改分录模板变量表";
  row.m_sNote = "修改了变量";
  // The form's fourteen default columns; 100 and more are the shown ones.
  const std::vector<int> codes{2, 3, 4, 5, 6, 107, 8, 9, 10, 11, 120, 21, 122, 123};
  // A code of 100 or more gives the same text as the code less 100: 107 yields the time 23:59:58
  // just as 7 would. The hundred marks the column as shown and has no effect on the cell.
  EXPECT_EQ(qvlog::LogRowCells(codes, row),
            (std::vector<std::string>{"2006", "12", "31", "2006.12.31", "12.31", "23:59:58", "23:59", "23", "59", "58",
                                      "张三(102)", "107", "修改分录模板变量表", "修改了变量"}));
  // 199 stands for column 99, which has no text of its own, so the cell is empty.
  EXPECT_EQ(qvlog::LogCellText(199, row), "");
  row.m_sT = "2006";
  EXPECT_EQ(qvlog::LogCellText(5, row), "2006..") << "a short time gives empty parts, never a fault";
}

TEST(LogViewText, HeadNotesOfTheTask) {
  CQvLogEntry task;
  task.m_nTask = 12;
  task.m_nThreadID = 4711;
  task.m_sT1 = "20061231080910";
  // The end is on the same day as the start, and the head note shows only its time of day.
  task.m_sT2 = "20061231173005";
  task.m_sComputer = "财务室";
  task.m_sUser = "会计";
  const struct {
    std::string field;
    std::optional<std::string> value;
  } cases[] = {
      {"操作时间", "2006年12月31日08:09:10至17:30:05"},
      {"任务号", "12"},
      {"线程号", "4711"},  // a number a person reads without a minus sign
      {"机器名", "财务室"},
      {"用户名", "会计"},
      {"主管名", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(qvlog::LogHeadNoteValue(c.field, task), c.value) << c.field;
  // A task whose end equals its start counts as still open, so the end is shown as a question
  // mark.
  task.m_sT2 = task.m_sT1;  // never ended
  EXPECT_EQ(qvlog::LogHeadNoteValue("操作时间", task), "2006年12月31日08:09:10至 ?");
  // The smallest int is written as a difference because its literal would not fit an int. Read as
  // unsigned it is 2147483648, whereas plain negation would overflow.
  task.m_nThreadID = -2147483647 - 1;
  EXPECT_EQ(qvlog::LogHeadNoteValue("线程号", task), "2147483648");
}

TEST(LogViewText, TheChoiceKeptInFiveTexts) {
  ScriptedServices services;
  services.fixedNow = 1102000000;  // 2004-12-02
  std::vector<std::string> parameters;
  const LogQueryChoice first = qvlog::ChoiceFromParameters(parameters);
  // An empty list is filled in place with the five default texts, so the caller can keep it as it
  // is.
  EXPECT_EQ(parameters, (std::vector<std::string>{"200412  ", "", "", "", ""}));
  EXPECT_EQ(first.date, "200412  ");
  EXPECT_EQ(first.task, 0);

  parameters = qvlog::ParametersOfChoice({7, "20041202", "财务室", "张三(102)", "12 新建文档"});
  // The task number comes first in the choice but last in the kept texts, so the two orders must
  // not be mixed up.
  EXPECT_EQ(parameters, (std::vector<std::string>{"20041202", "财务室", "张三(102)", "12 新建文档", "7"}));
  const LogQueryChoice again = qvlog::ChoiceFromParameters(parameters);
  EXPECT_EQ(again.task, 7);
  EXPECT_EQ(again.operation, "12 新建文档");
}

}  // namespace
