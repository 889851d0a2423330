/*
 * Checks that format commands on a document can be taken back step by step. A step function
 * changes the report at once and returns an undo step, or nothing when no cell changed; the caller
 * then pushes that step onto the document's undo list. Calling UndoRedo(true) until the list is
 * used up must restore both attributes and cell texts. One test walks through the commands in a
 * fixed order, the other mixes them at random.
 */
#include "report/format_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "report/qvbb_doc.h"

namespace {

using qvbb::UndoKind;

// Cells whose column and row add up to a multiple of 3 hold "12.5", A1 among them. The others
// start with a bold code, so a block of several cells is usually mixed.
CQvbbDoc Document(int columns, int rows) {
  CQvbbDoc doc;
  doc.report.nColNum = columns;
  doc.report.nRowNum = rows;
  doc.report.FitArrays();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) doc.report.SetCellText(c, r, (r + c) % 3 ? "\x1bG粗体ab" : "12.5");
  return doc;
}

// Unlike a bare range, this also places the current cell on the first corner. Further areas can be
// added for a selection of several blocks.
qvbb::Selection Range(int left, int top, int right, int bottom, std::vector<qvbb::Rect> extra = {}) {
  qvbb::Selection s;
  s.mode = qvbb::kSelectRange;
  s.current = {left, top};
  s.anchor = {left, top};
  s.rangeEnd = {right, bottom};
  s.extraAreas = std::move(extra);
  return s;
}

TEST(FormatSteps, EachCommandIsOneStepThatUndoTakesBack) {
  CQvbbDoc doc = Document(5, 4);
  const CQvbbData original = doc.report;
  const qvbb::Selection block = Range(1, 1, 3, 2);

  auto lines = qvbb::ApplyBordersStep(doc, block, qvbb::BorderPresetSettings(qvbb::BorderPreset::ThickFrameThinGrid));
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->kind, UndoKind::GridLines);
  doc.PushUndo(std::move(*lines), true, true, true);
  // The first call has already changed the report, so the second finds the lines in place and
  // returns no step. Pushing a step for it would give the user an undo that does nothing.
  EXPECT_FALSE(qvbb::ApplyBordersStep(doc, block, qvbb::BorderPresetSettings(qvbb::BorderPreset::ThickFrameThinGrid)))
      << "the same lines again change nothing";

  auto align = qvbb::ApplyAlignmentStep(doc, block, {6, 0, true, false});
  ASSERT_TRUE(align);
  EXPECT_EQ(align->kind, UndoKind::CellAttributes);
  doc.PushUndo(std::move(*align), true, true, true);
  // Code 5 spans cells, but both areas here are single cells, so there is nothing to span and no
  // step results.
  EXPECT_FALSE(qvbb::ApplyAlignmentStep(doc, Range(0, 0, 0, 0, {{4, 3, 4, 3}}), {5, 0, true, false}));

  qvbb::Pair format;
  bool uniform = false;
  ASSERT_TRUE(qvbb::GetNumberFormatState(doc.report, block, format, uniform));
  // A fresh report shows at least 2 and at most 2 decimals. The pair (-1, 0) set next stands for
  // text.
  EXPECT_EQ(format, (qvbb::Pair{2, 2}));
  EXPECT_TRUE(uniform);
  auto numbers = qvbb::SetNumberFormatStep(doc, block, {-1, 0});
  ASSERT_TRUE(numbers);
  EXPECT_EQ(numbers->kind, UndoKind::NumberFormats);
  doc.PushUndo(std::move(*numbers), true, true, true);
  // This range holds the block just set to text and cells around it that still have (2, 2), so it
  // is not uniform.
  ASSERT_TRUE(qvbb::GetNumberFormatState(doc.report, Range(0, 0, 3, 3), format, uniform));
  EXPECT_FALSE(uniform);

  auto bold = qvbb::FormatStep(doc, qvbb::ToggleFont(doc.report, 0, block, qvbb::FontToggle::Bold).format);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->kind, UndoKind::Block);
  // Text changes are pushed with false as the second argument, attribute changes with true. The
  // random test keeps to the same split through takePosition.
  doc.PushUndo(std::move(*bold), false, true, true);

  qvbb::Selection cell;  // the first two characters of A1
  cell.mode = qvbb::kSelectText;
  cell.textEnd = 2;
  auto face = qvbb::FormatStep(doc, *qvbb::ApplyFace(doc.report, 0, cell, "黑体"));
  ASSERT_TRUE(face);
  // A change within the text of one cell makes a step of another kind than the block step above.
  EXPECT_EQ(face->kind, UndoKind::CellClosed);
  doc.PushUndo(std::move(*face), false, true, true);

  EXPECT_EQ(doc.UndoList().size(), 5u);
  EXPECT_TRUE(doc.IsModified());
  for (int i = 0; i < 5; ++i) doc.UndoRedo(true);
  EXPECT_TRUE(doc.report.SameAttributes(original));
  EXPECT_TRUE(doc.report.SameCells(original));
  // Undoing the five steps also brings the change counters back to zero, not just the report.
  for (int c : doc.counters) EXPECT_EQ(c, 0);
}

// Random presets, alignments, fonts and formats on random selections; undoing every step
// of a run brings the report back.
TEST(FormatSteps, RandomChangesAreUndoneExactly) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::mt19937 random(4711);
  // Gives 0 to n - 1. n must be at least 1, as the remainder by 0 is undefined.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int runs = 0;
  // Stops after 200 runs or two seconds, whichever comes first. The seed is fixed, so a slower
  // machine makes fewer of the same runs.
  while (std::chrono::steady_clock::now() < deadline && runs < 200) {
    ++runs;
    CQvbbDoc doc = Document(1 + pick(6), 1 + pick(6));
    CQvbbData& r = doc.report;
    doc.report.SetCellText(0, 0, "ab\x1b");  // broken codes stay readable
    const CQvbbData original = r;
    // A run pushes no more steps than the undo list is meant to hold, so undoing can reach the
    // original report.
    for (int step = 0; step < CQvbbDoc::kUndoLimit; ++step) {
      qvbb::Selection s;
      if (pick(3) != 0) {
        // The corners may lie outside the grid, such as column -1 or one past the last row, and
        // may be in reverse order. The step functions have to cope with both.
        s = Range(pick(r.nColNum + 1) - 1, pick(r.nRowNum + 1), pick(r.nColNum + 2), pick(r.nRowNum));
        if (pick(4) == 0) s.extraAreas = {{pick(r.nColNum), pick(r.nRowNum), pick(r.nColNum), pick(r.nRowNum)}};
      } else {
        s.current = {pick(r.nColNum), pick(r.nRowNum)};
        s.caret = pick(4);
      }
      std::optional<CUndoStep> made;
      bool takePosition = true;
      switch (pick(5)) {
        case 0:
          made = qvbb::ApplyBordersStep(doc, s, qvbb::BorderPresetSettings(static_cast<qvbb::BorderPreset>(pick(9))));
          break;
        case 1: {
          // The bound given to pick must match the length of this list of 12 codes.
          const int code = std::array{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 14}[static_cast<std::size_t>(pick(12))];
          if (const auto request = qvbb::AlignmentRequestOfCode(code, qvbb::GetAlignmentState(r, s)))
            made = qvbb::ApplyAlignmentStep(doc, s, *request);
          break;
        }
        // Least runs from -1 to 2 and most from 0 to 6, so pairs such as (2, 0), with least above
        // most, occur too.
        case 2: made = qvbb::SetNumberFormatStep(doc, s, {pick(4) - 1, pick(7)}); break;
        case 3:
          made = qvbb::FormatStep(doc, qvbb::ToggleFont(r, 0, s, static_cast<qvbb::FontToggle>(pick(3))).format);
          takePosition = false;
          break;
        default:
          if (const auto result = qvbb::ApplySizeText(r, 0, s, std::to_string(8 + pick(20)))) made = qvbb::FormatStep(doc, *result);
          takePosition = false;
          break;
      }
      // A choice that changed nothing leaves made empty, and nothing is pushed for it.
      if (made) doc.PushUndo(std::move(*made), takePosition, true, true);
    }
    while (!doc.UndoList().empty()) doc.UndoRedo(true);
    ASSERT_TRUE(r.SameAttributes(original)) << "run " << runs;
    ASSERT_TRUE(r.SameCells(original)) << "run " << runs;
  }
}

}  // namespace
