/*
 * Checks how CQvbbDoc records changes of a report, undoes and redoes them, and keeps its change
 * counters in step. Cell and structure changes are recorded before the report is edited, because
 * the step needs the state from before. Block, size, layout and number format changes are edited
 * first and then compared with a copy of the former report. UndoRedo(true) then moves steps from
 * the undo list to the redo list, and UndoRedo(false) moves them back. Each test starts from a
 * small new document, so no counters or steps carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/qvbb_doc.h"
#include "report_window_fixture.h"

namespace {

using qvbb::UndoKind;
using qvbb::UndoOutcome;

// Rows come first here, while cells and points are addressed column first: the default grid has
// columns 0 to 2 and rows 0 to 3.
CQvbbDoc Doc(int rows = 4, int columns = 3) {
  CQvbbDoc doc;
  doc.report = rw::Grid(rows, columns);
  return doc;
}

// A closed text change of cell (column, 0) from its text now to `after`.
void ChangeCell(CQvbbDoc& doc, int column, const std::string& after) {
  // Recording has to come before SetCellText, since the step keeps the text the cell has now. The
  // fourth argument is the caret position that goes with that text.
  doc.RecordCellChange(UndoKind::CellClosed, column, 0, 0, doc.report.CellText(column, 0));
  // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
  ASSERT_TRUE(doc.report.SetCellText(column, 0, after));
}

// Compares with zero rather than looking for positive values, so a counter taken below zero by an
// undo without a matching count is found too.
bool CountersZero(const CQvbbDoc& doc) {
  for (int c : doc.counters)
    if (c != 0) return false;
  return true;
}

TEST(UndoJournal, TwentyFiveChangesLeaveTwentyUndoable) {
  CQvbbDoc doc = Doc();
  // Change number n writes v(n-1), so the 25 changes write v0 to v24, and each step holds the text
  // of the change before it.
  for (int i = 0; i < 25; ++i) ChangeCell(doc, 0, "v" + std::to_string(i));
  // The list holds at most 20 steps, so changes 1 to 5 have dropped out. The oldest step left
  // belongs to the 6th change, which wrote v5 over v4.
  EXPECT_EQ(doc.UndoList().size(), 20u);
  EXPECT_EQ(doc.counters[0], 25);
  EXPECT_EQ(doc.counters[3], 25);
  EXPECT_EQ(doc.counters[1], 25);  // the kind's own counter (kind + 1)
  int undone = 0;
  while (doc.UndoRedo(true) != UndoOutcome::Nothing) ++undone;
  EXPECT_EQ(undone, 20);
  EXPECT_EQ(doc.report.CellText(0, 0), "v4");  // the text before the 6th change
  // The five changes that can no longer be undone still count: the report is changed.
  EXPECT_EQ(doc.counters[0], 5);
  EXPECT_EQ(doc.RedoList().size(), 20u);
  // Redo brings everything back and counts again.
  while (doc.UndoRedo(false) != UndoOutcome::Nothing) {
  }
  EXPECT_EQ(doc.report.CellText(0, 0), "v24");
  // Five changes were still counted after the undo, and the 20 redone ones bring the counter back
  // to 25.
  EXPECT_EQ(doc.counters[0], 25);
}

TEST(UndoJournal, UndoingEveryChangeZeroesTheCounters) {
  CQvbbDoc doc = Doc();
  // Twenty changes just fit the list, so none is dropped and undoing can reach the untouched
  // report. The remainder i % 3 stays within the three columns.
  for (int i = 0; i < 20; ++i) ChangeCell(doc, i % 3, "v" + std::to_string(i));
  EXPECT_TRUE(doc.IsModified());
  while (doc.UndoRedo(true) != UndoOutcome::Nothing) {
  }
  EXPECT_TRUE(CountersZero(doc));
  EXPECT_TRUE(doc.report.SameCells(rw::Grid(4, 3)));
}

TEST(UndoJournal, CountersByKindAndEditState) {
  struct Case {
    UndoKind kind;
    int editState;
    bool subTable;
    std::vector<int> raised;  // counters at 1 afterwards
  };
  // Text kinds raise one counter for the edit state and one for the kind: CellClosed in state 0
  // raises 0 and 3 for the state and 1 for itself. Sizes, grid lines and number formats raise only
  // their own counter, whatever the state. Calculation raises counter 1 and, depending on
  // subTable, either 0 or 3.
  const Case cases[] = {
      {UndoKind::CellClosed, 0, false, {0, 1, 3}},
      {UndoKind::Typing, 1, false, {1, 2}},
      {UndoKind::Block, 2, false, {2, 3}},
      {UndoKind::Block, 3, false, {3}},  // 3 twice: state 3 and kind 2's own counter
      {UndoKind::Sizes, 0, false, {4}},
      {UndoKind::GridLines, 1, false, {6}},
      {UndoKind::NumberFormats, 0, false, {7}},
      {UndoKind::Calculation, 0, false, {0, 1}},
      {UndoKind::Calculation, 0, true, {1, 3}},
      {UndoKind::Audit, 0, false, {2}},
  };
  for (const Case& c : cases) {
    CQvbbDoc doc = Doc();
    doc.subTable = c.subTable;
    doc.CountChange(true, c.editState, c.kind);
    std::array<int, CQvbbDoc::kCounterCount> expected{};
    for (int i : c.raised) expected[static_cast<std::size_t>(i)] = 1;
    // The list of raised counters can only say that a counter stands at 1, so the one case that
    // raises the same counter twice is set here.
    if (c.kind == UndoKind::Block && c.editState == 3) expected[3] = 2;
    EXPECT_EQ(doc.counters, expected) << static_cast<int>(c.kind) << " in state " << c.editState;
    // Counting down with the same state and kind must hit exactly the counters that were raised.
    doc.CountChange(false, c.editState, c.kind);
    EXPECT_TRUE(CountersZero(doc));
  }
}

TEST(UndoJournal, ReadOnlyRecordsStepsWithCountersAtZero) {
  CQvbbDoc doc = Doc();
  doc.readOnly = true;
  ChangeCell(doc, 1, "x");
  EXPECT_EQ(doc.UndoList().size(), 1u);
  EXPECT_TRUE(CountersZero(doc));
  // Undo has to leave the counters alone as well: the step was never counted, so counting it down
  // would give -1.
  EXPECT_EQ(doc.UndoRedo(true), UndoOutcome::Cell);
  EXPECT_TRUE(CountersZero(doc));
}

TEST(UndoJournal, TypingJoinsOneStepUntilClosed) {
  CQvbbDoc doc = Doc();
  doc.RecordCellChange(UndoKind::Typing, 1, 1, 0, "");
  doc.report.SetCellText(1, 1, "1");
  // The typing step for cell (1, 1) is still open, so this record adds nothing to the list and the
  // step keeps its first text, the empty one.
  doc.RecordCellChange(UndoKind::Typing, 1, 1, 1, "1");
  doc.report.SetCellText(1, 1, "12");
  EXPECT_EQ(doc.UndoList().size(), 1u);
  doc.editState = 1;  // another edit state is another step
  EXPECT_FALSE(doc.ContinuesTyping(1, 1));
  doc.editState = 0;
  // Closing turns the open step into a CellClosed one, so the next typed character in the same
  // cell starts a second step.
  doc.CloseTypingStep();
  EXPECT_EQ(doc.UndoList().back().kind, UndoKind::CellClosed);
  doc.RecordCellChange(UndoKind::Typing, 1, 1, 2, "12");
  doc.report.SetCellText(1, 1, "123");
  EXPECT_EQ(doc.UndoList().size(), 2u);
  EXPECT_EQ(doc.UndoRedo(true), UndoOutcome::Cell);
  EXPECT_EQ(doc.report.CellText(1, 1), "12");
  // The caret returns to 2, the position recorded together with the text "12".
  EXPECT_EQ(doc.report.nCaret, 2);
  (void)doc.UndoRedo(true);
  // Undoing the joined step goes from "12" straight to the empty text, without stopping at "1".
  EXPECT_EQ(doc.report.CellText(1, 1), "");
  (void)doc.UndoRedo(false);
  EXPECT_EQ(doc.report.CellText(1, 1), "12");
}

TEST(UndoJournal, NewChangeAfterUndoEmptiesRedo) {
  CQvbbDoc doc = Doc();
  ChangeCell(doc, 0, "a");
  ChangeCell(doc, 0, "b");
  (void)doc.UndoRedo(true);
  EXPECT_EQ(doc.RedoList().size(), 1u);
  // The step waiting for redo was recorded against a report that this change has now altered, so
  // it may not be replayed.
  ChangeCell(doc, 1, "c");
  EXPECT_TRUE(doc.RedoList().empty());
  EXPECT_EQ(doc.UndoRedo(false), UndoOutcome::Nothing);
}

TEST(UndoJournal, BlockStepsKeepTextsExactly) {
  CQvbbDoc doc = Doc();
  // Blanks at both ends, a tab, a line break, a control character and Chinese text: a step that
  // trimmed or split its texts would not give this back.
  const std::string odd = " a\tb \n\x01 公式 ";
  rw::Put(doc.report, 1, 1, odd);
  rw::Put(doc.report, 2, 2, "  ");
  const CQvbbData before = doc.report;
  doc.report.SetCellText(1, 1, "");
  doc.report.SetCellText(2, 2, "x");
  ASSERT_TRUE(doc.RecordBlockChange(before));
  // Cells (1, 1) and (2, 2) differ; the step takes its position from the first of them, and undo
  // makes that cell current.
  EXPECT_EQ(doc.UndoList().back().column, 1);
  EXPECT_EQ(doc.UndoList().back().row, 1);
  EXPECT_FALSE(doc.RecordBlockChange(doc.report));  // nothing differs: no step
  EXPECT_EQ(doc.UndoRedo(true), UndoOutcome::Block);
  EXPECT_TRUE(doc.report.SameCells(before));
  // The extra parentheses keep the comma inside the braces from being read as a separator of macro
  // arguments.
  EXPECT_EQ((doc.report.ptCurrent), (qvbb::Point{1, 1}));
  (void)doc.UndoRedo(false);
  EXPECT_EQ(doc.report.CellText(1, 1), "");
  EXPECT_EQ(doc.report.CellText(2, 2), "x");
}

TEST(UndoJournal, SizeStepListsOnlyDifferencesAndRestoresPosition) {
  CQvbbDoc doc = Doc();
  const auto widths = doc.report.aColWidth;
  const auto heights = doc.report.aRowHeight;
  doc.report.ptCurrent = {2, 3};
  doc.report.nCaret = 1;
  doc.report.aColWidth[1] = 555;
  doc.report.aRowHeight[3] = 0;
  CUndoStep step;
  ASSERT_TRUE(doc.BuildSizeChange(widths, heights, step));
  EXPECT_EQ(step.kind, UndoKind::Sizes);
  // Each value names the array (0 for widths, 1 for heights), the index and the former size:
  // column 1 was 200 wide and row 3 was 80 high.
  EXPECT_EQ(step.values, (std::vector<qvbb::UndoValue>{{0, 1, 200, 0}, {1, 3, 80, 0}}));
  doc.PushUndo(step, true, true, true);
  // Moves the current cell away, so that finding (2, 3) after the undo proves that the step
  // restored it.
  doc.report.ptCurrent = {0, 0};
  EXPECT_EQ(doc.UndoRedo(true), UndoOutcome::Sizes);
  EXPECT_EQ(doc.report.aColWidth, widths);
  EXPECT_EQ(doc.report.aRowHeight, heights);
  EXPECT_EQ((doc.report.ptCurrent), (qvbb::Point{2, 3}));
  EXPECT_EQ(doc.report.nCaret, 1);
  // Undo exchanges the sizes: the step now waiting for redo holds 555 and 0, the values the undo
  // replaced.
  EXPECT_EQ(doc.RedoList().back().values, (std::vector<qvbb::UndoValue>{{0, 1, 555, 0}, {1, 3, 0, 0}}));
  (void)doc.UndoRedo(false);
  EXPECT_EQ(doc.report.aColWidth[1], 555);
  EXPECT_EQ(doc.report.aRowHeight[3], 0);
  CUndoStep none;
  EXPECT_FALSE(doc.BuildSizeChange(doc.report.aColWidth, doc.report.aRowHeight, none));
}

TEST(UndoJournal, AttributeGridAndNumberFormatStepsRoundTrip) {
  CQvbbDoc doc = Doc();
  const CQvbbData before = doc.report;
  // One change of each kind, each undone and redone.
  doc.report.aLayout[4] = {5, 5};
  doc.report.aBlockFirst[4] = {0, 1};
  doc.report.aBlockLast[4] = {2, 1};
  CUndoStep attrs;
  ASSERT_TRUE(doc.BuildCellAttrChange(before.aLayout, before.aBlockFirst, before.aBlockLast, attrs));
  // One value for each of the three arrays changed at index 4: layout, block start and block end.
  EXPECT_EQ(attrs.values.size(), 3u);
  EXPECT_EQ(attrs.values[0].index, 4);
  doc.PushUndo(attrs, true, true, true);

  doc.report.aLineStyle[5] = {2, 3};
  doc.report.aLineColor[19] = {0xFF, 0xFF00};  // the last grid point
  doc.report.aBackColor[11] = 0x00FFFF;         // the last cell
  CUndoStep grid;
  ASSERT_TRUE(doc.BuildGridChange(before.aLineStyle, before.aLineColor, before.aBackColor, grid));
  // The values are ordered by index, 5, 11 and 19, and not by array. With 4 rows and 3 columns
  // there are 12 cells but 5 × 4 = 20 grid points, hence the last indices 11 and 19.
  EXPECT_EQ(grid.values, (std::vector<qvbb::UndoValue>{{0, 5, 1, 1}, {2, 11, 0xFFFFFF, 0}, {1, 19, 0, 0}}));
  doc.PushUndo(grid, true, true, true);

  doc.report.aNumFormat[7] = {0, 4};
  CUndoStep formats;
  ASSERT_TRUE(doc.BuildNumberFormatChange(before.aNumFormat, formats));
  doc.PushUndo(formats, true, true, true);
  EXPECT_EQ(doc.counters[5] + doc.counters[6] + doc.counters[7], 3);

  const CQvbbData after = doc.report;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.UndoRedo(true), UndoOutcome::Layout);
  EXPECT_TRUE(doc.report.SameAttributes(before));
  EXPECT_TRUE(CountersZero(doc));
  for (int i = 0; i < 3; ++i) (void)doc.UndoRedo(false);
  EXPECT_TRUE(doc.report.SameAttributes(after));
}

TEST(UndoJournal, AppliersIgnoreIndicesOutsideTheGrid) {
  CQvbbDoc doc = Doc(2, 2);
  const CQvbbData before = doc.report;
  CUndoStep step;
  // 2 × 2 cells, 3 × 3 grid points: every index lies outside.
  step.values = {{0, -1, 9, 9}, {0, 9, 9, 9}, {1, 1000000, 9, 9}, {2, 4, 9, 9}, {7, 100, 9, 9}};
  doc.ApplySizeChange(step);
  doc.ApplyCellAttrChange(step);
  doc.ApplyGridChange(step);
  doc.ApplyNumberFormatChange(step);
  EXPECT_TRUE(doc.report.SameSizes(before));
  EXPECT_TRUE(doc.report.SameAttributes(before));
  // An applier that enlarged an array to reach a large index would show up here.
  EXPECT_EQ(doc.report.aColWidth.size(), 2u);
}

TEST(UndoJournal, StructureStepsSwapSnapshotsAndKeepTheChangeList) {
  CQvbbDoc doc = Doc(2, 2);
  const CQvbbData small = doc.report;
  // Called while the report still has 2 rows, because the snapshot must be the small report. The
  // last number, 3, is the count of rows added next.
  doc.RecordStructureChange({0, 2, 0, 3});
  doc.report.nRowNum = 5;
  doc.report.FitArrays();
  const CQvbbData grown = doc.report;
  EXPECT_EQ(doc.UndoSnapshots().size(), 1u);
  EXPECT_EQ(doc.structureChanges.size(), 1u);
  EXPECT_TRUE(CountersZero(doc));  // kind 10 is not counted; the change list marks the change
  EXPECT_TRUE(doc.IsModified());

  EXPECT_EQ(doc.UndoRedo(true), UndoOutcome::Structure);
  EXPECT_TRUE(doc.report.SameReport(small));
  EXPECT_TRUE(doc.structureChanges.empty());
  EXPECT_TRUE(doc.UndoSnapshots().empty());
  // Undo exchanges snapshots: the small report went back into the document, and the grown one now
  // waits on the redo side.
  ASSERT_EQ(doc.RedoSnapshots().size(), 1u);
  EXPECT_TRUE(doc.RedoSnapshots().back().SameReport(grown));

  EXPECT_EQ(doc.UndoRedo(false), UndoOutcome::Structure);
  EXPECT_TRUE(doc.report.SameReport(grown));
  EXPECT_EQ(doc.structureChanges, (std::vector<qvbb::Rect>{{0, 2, 0, 3}}));
  EXPECT_EQ(doc.UndoSnapshots().size(), 1u);
  EXPECT_TRUE(doc.RedoSnapshots().empty());

  // Saved since: undoing leaves the opposite change in the list.
  doc.structureChanges.clear();
  (void)doc.UndoRedo(true);
  // The entry was no longer there to be removed, so the undo adds its reverse: three rows fewer
  // instead of three more.
  EXPECT_EQ(doc.structureChanges, (std::vector<qvbb::Rect>{{0, 2, 0, -3}}));
}

TEST(UndoJournal, DroppingTheOldestStructureStepDropsItsSnapshot) {
  CQvbbDoc doc = Doc(1, 1);
  // Two structure steps, each with a report of its own row count, then 19 text changes.
  doc.RecordStructureChange({0, 1, 0, 1});
  doc.report.nRowNum = 2;
  doc.report.FitArrays();
  doc.RecordStructureChange({0, 2, 0, 1});
  doc.report.nRowNum = 3;
  doc.report.FitArrays();
  for (int i = 0; i < 19; ++i) ChangeCell(doc, 0, std::to_string(i));
  // 2 + 19 = 21 steps were recorded, one more than the list holds, so the first structure step is
  // gone, and its one-row snapshot must go with it.
  ASSERT_EQ(doc.UndoList().size(), 20u);
  EXPECT_EQ(doc.UndoList().front().kind, UndoKind::Structure);
  ASSERT_EQ(doc.UndoSnapshots().size(), 1u);
  EXPECT_EQ(doc.UndoSnapshots().front().nRowNum, 2);  // the remaining step's own snapshot
  while (doc.UndoRedo(true) != UndoOutcome::Nothing) {
  }
  // The one-row report can no longer be reached; the oldest step left leads back to two rows.
  EXPECT_EQ(doc.report.nRowNum, 2);
  EXPECT_TRUE(CountersZero(doc));
}

}  // namespace
