#include "report/structure_replay.h"

#include <gtest/gtest.h>

namespace {

using qvbb::StructureVerdict;
using qvbb::TextGrid;

// A grid whose cells name themselves: "c,r".
TextGrid Named(int columns, int rows) {
  TextGrid g{columns, rows, {}};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) g.cells.push_back(std::to_string(c) + "," + std::to_string(r));
  return g;
}

std::string Row(const TextGrid& g, int r) {
  std::string out;
  for (int c = 0; c < g.columns; ++c) out += (c ? "|" : "") + g.cells[static_cast<std::size_t>(r * g.columns + c)];
  return out;
}

TEST(StructureReplay, InsertTwoRowsAtThreeThenDeleteColumnOne) {
  TextGrid g = Named(3, 4);
  // Records as the report window makes them: start column, start row, columns, rows.
  ASSERT_EQ(qvbb::ReplayStructureChanges({{0, 2, 0, 2}, {1, 0, -1, 0}}, g, 2, 6), StructureVerdict::Ok);
  EXPECT_EQ(g.columns, 2);
  EXPECT_EQ(g.rows, 6);
  EXPECT_EQ(Row(g, 0), "0,0|2,0");
  EXPECT_EQ(Row(g, 1), "0,1|2,1");
  EXPECT_EQ(Row(g, 2), "|");  // the two new rows, empty
  EXPECT_EQ(Row(g, 3), "|");
  EXPECT_EQ(Row(g, 4), "0,2|2,2");
  EXPECT_EQ(Row(g, 5), "0,3|2,3");
}

TEST(StructureReplay, AppendsAndDeletesAtTheEdges) {
  TextGrid g = Named(2, 2);
  // Columns appended after the last, the first row deleted.
  ASSERT_EQ(qvbb::ReplayStructureChanges({{2, 0, 2, 0}, {0, 0, 0, -1}}, g, 4, 1), StructureVerdict::Ok);
  EXPECT_EQ(Row(g, 0), "0,1|1,1||");
  // No records and the same size: nothing changes.
  TextGrid same = Named(2, 2);
  ASSERT_EQ(qvbb::ReplayStructureChanges({}, same, 2, 2), StructureVerdict::Ok);
  EXPECT_EQ(same.cells, Named(2, 2).cells);
}

TEST(StructureReplay, BadRecordsGiveTheirCodesAndLeaveTheGrid) {
  struct Case {
    std::vector<qvbb::Rect> changes;
    int columns, rows;  // the report's size afterwards
    StructureVerdict verdict;
  } cases[] = {
      {{{0, 0, 1, -1}}, 3, 3, StructureVerdict::OppositeSigns},
      {{{-1, 0, 1, 0}}, 4, 3, StructureVerdict::BadStart},
      {{{0, -2, 0, 1}}, 3, 4, StructureVerdict::BadStart},
      {{{4, 0, 1, 0}}, 4, 3, StructureVerdict::BadStart},       // beyond the columns
      {{{0, 4, 0, 1}}, 3, 4, StructureVerdict::BadStart},       // beyond the rows
      {{{3, 3, 0, -1}}, 3, 2, StructureVerdict::BadStart},      // a deletion at the far corner
      {{{2, 0, -2, 0}}, 1, 3, StructureVerdict::AreaTooLarge},  // columns 2 and 3 of 3
      {{{0, 1, 0, -3}}, 3, 0, StructureVerdict::AreaTooLarge},
      {{{0, 0, 1, 0}}, 3, 3, StructureVerdict::SizeMismatch},   // the report has another size
      {{{0, 0, 0, 70000}}, 3, 70003, StructureVerdict::SizeMismatch},  // beyond a report's rows
  };
  for (const Case& c : cases) {
    TextGrid g = Named(3, 3);
    EXPECT_EQ(qvbb::ReplayStructureChanges(c.changes, g, c.columns, c.rows), c.verdict)
        << c.changes[0].left << "," << c.changes[0].top << "," << c.changes[0].right << "," << c.changes[0].bottom;
    EXPECT_EQ(g.cells, Named(3, 3).cells);
  }
}

TEST(StructureReplay, MessagesNameTheSubTable) {
  const struct {
    StructureVerdict verdict;
    const char* text;
  } cases[] = {
      {StructureVerdict::SizeMismatch, "\n\n该表和母表的栏、行数目不相等，修改失败！"},
      {StructureVerdict::AreaTooLarge, "\n\n删除区域过大，修改失败！"},
      {StructureVerdict::BadStart, "\n\n行、栏起始坐标不合理，修改失败！"},
      {StructureVerdict::OppositeSigns, "\n\n行栏增减数目不合理，修改失败！"},
      {StructureVerdict::Unreadable, "\n\n无法读出该表的数据！"},
  };
  for (const auto& c : cases) EXPECT_EQ(qvbb::StructureErrorText("(5)收支/1", c.verdict), std::string("(5)收支/1") + c.text);
  EXPECT_EQ(qvbb::StructureErrorText("x", StructureVerdict::Ok), "");
}

}  // namespace
