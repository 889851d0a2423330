#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/format_codes.h"
#include "foundation/gbk.h"
#include "report/report_pane_draw.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_editor.h"
#include "report_window_fixture.h"
#include "scripted_services.h"

namespace {

using qvbb::EditKey;
using qvbb::KeyMods;
using qvbb::ScrollCode;

// A pane of 600 × 400 pixels over the document, scrolled through the pane-grid model.
class FakeViewport : public qvbb::Viewport {
 public:
  explicit FakeViewport(CQvbbDoc& doc) : doc_(doc) {
    grid.Pane(0).clientWidth = 600;
    grid.Pane(0).clientHeight = 400;
  }
  const qvbb::ReportPane& Pane() const override { return grid.Pane(0); }
  void ScrollRows(ScrollCode code) override {
    ++rowScrolls;
    (void)grid.ScrollRows(doc_.report, 0, code, 0);
  }
  void ScrollColumns(ScrollCode code) override { (void)grid.ScrollColumns(doc_.report, 0, code, 0); }
  void EnsureCellVisible(int column, int row) override { (void)grid.EnsureCellVisible(doc_.report, 0, column, row); }
  void ShowCurrentCell() override {}
  void RedrawAll(bool) override { ++redraws; }
  int CaretIndexAt(int) override { return caretAt; }
  void SetCursor(qvbb::CursorShape shape) override { cursor = shape; }
  void StartDrag() override { dragging = true; }
  void EndDrag() override { dragging = false; }
  void ShowResizeLine(bool, int position) override { line = position; }

  qvbb::PaneGrid grid;
  int rowScrolls = 0;
  int redraws = 0;
  int caretAt = 0;
  bool dragging = false;
  int line = -1;
  qvbb::CursorShape cursor = qvbb::CursorShape::Arrow;

 private:
  CQvbbDoc& doc_;
};

struct Editor {
  explicit Editor(int rows = 6, int columns = 4) {
    doc.report = rw::Grid(rows, columns);
  }
  CQvbbDoc doc;
  FakeViewport view{doc};
  std::string copyBuffer;
  qvbb::ReportEditor editor{doc, view, copyBuffer};
  ScriptedServices services;

  CQvbbData& R() { return doc.report; }
  void Key(EditKey key, KeyMods mods = {}) { editor.KeyDown(key, mods); }
  // Editing inside the cell with the caret at `caret` (as after a double click and a
  // caret key), not the cell chosen whole.
  void At(int column, int row, int caret = 0) {
    R().ptCurrent = {column, row};
    R().ptAnchor = R().ptRangeEnd = R().ptCurrent;
    R().nSelMode = qvbb::kSelectCell;
    editor.BeginCellEdit();
    R().nCaret = R().nTextSelStart = R().nTextSelEnd = caret;
  }
  void Range(int left, int top, int right, int bottom) {
    R().nSelMode = qvbb::kSelectRange;
    R().ptAnchor = {left, top};
    R().ptRangeEnd = {right, bottom};
    R().ptCurrent = {left, top};
  }
  // The centre of a cell in client pixels.
  qvdraw::Point Centre(int column, int row) const {
    const qvbb::PaneGeometry g(doc.report, view.Pane(), qvbb::DeviceScale::Screen(doc.report.nScrFact));
    const qvdraw::Rect r = g.CellRect(column, row);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST(ReportEditor, TypingStepsFollowCellsAndKeys) {
  Editor e;
  e.At(1, 1);
  e.editor.TypeText("1");
  e.editor.TypeText("2");
  EXPECT_EQ(e.R().CellText(1, 1), "12");
  EXPECT_EQ(e.R().nCaret, 2);
  EXPECT_EQ(e.doc.UndoList().size(), 1u);
  e.Key(EditKey::Left);  // closes the run; the caret moves inside the text
  e.editor.TypeText("x");
  EXPECT_EQ(e.R().CellText(1, 1), "1x2");
  EXPECT_EQ(e.doc.UndoList().size(), 2u);
  // An input-method commit is one insertion; control characters and characters without
  // a GBK code are left out.
  e.editor.TypeText("中\x01文\xF0\x9F\x98\x80");
  EXPECT_EQ(e.R().CellText(1, 1), "1x中文2");
  EXPECT_EQ(e.doc.UndoList().size(), 2u);
  e.editor.Undo();
  EXPECT_EQ(e.R().CellText(1, 1), "12");
  e.editor.Undo();
  EXPECT_EQ(e.R().CellText(1, 1), "");

  // Typing with a range selected collapses it and types nothing.
  e.Range(0, 0, 2, 2);
  e.editor.TypeText("9");
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectCell);
  EXPECT_EQ(e.R().CellText(0, 0), "");
  EXPECT_TRUE(e.doc.UndoList().empty());

  // Read-only: nothing is typed.
  e.doc.readOnly = true;
  e.editor.TypeText("9");
  EXPECT_EQ(e.R().CellText(0, 0), "");
}

TEST(ReportEditor, ACellArrivedAtIsChosenWholeSoTypingReplacesIt) {
  // Cell B2 holds "100"; each case reaches it its own way (or begins editing in it), then
  // "30" is typed.
  struct Case {
    const char* name;
    std::function<void(Editor&)> reach;
    std::string want;
  };
  const auto click = [](Editor& e) {
    e.view.caretAt = 1;
    e.editor.MouseDown(e.Centre(1, 1), {});
    e.editor.MouseUp(e.Centre(1, 1));
  };
  const Case cases[] = {
      {"Enter from the cell above",
       [](Editor& e) {
         e.At(1, 0);
         e.Key(EditKey::Enter);
       },
       "30"},
      {"Tab from the cell before",
       [](Editor& e) {
         e.At(0, 1);
         e.Key(EditKey::Tab);
       },
       "30"},
      {"a click on it", click, "30"},
      {"a second click on it",
       [&](Editor& e) {
         click(e);
         click(e);
       },
       "30"},
      {"a double click",
       [&](Editor& e) {
         click(e);
         e.editor.BeginCellEdit();
       },
       "10030"},
      {"a caret key inside it",
       [&](Editor& e) {
         click(e);
         e.Key(EditKey::Left);
       },
       "30100"},
      {"Backspace on it",
       [&](Editor& e) {
         click(e);
         e.Key(EditKey::Backspace);
       },
       "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.R().SetCellPartText(1, 1, qvbb::kPartReport, "100");
    c.reach(e);
    e.editor.TypeText("30");
    EXPECT_EQ(qvbb::GetPlainPart(e.R().CellText(1, 1), qvbb::kPartReport), c.want);
  }
  // One undo step gives the replaced value back; one value pasted replaces it too.
  Editor e;
  e.R().SetCellPartText(1, 1, qvbb::kPartReport, "100");
  click(e);
  e.editor.TypeText("30");
  e.editor.Undo();
  EXPECT_EQ(qvbb::GetPlainPart(e.R().CellText(1, 1), qvbb::kPartReport), "100");
  Services().SetClipboardText("45");
  click(e);
  e.editor.Paste();
  EXPECT_EQ(qvbb::GetPlainPart(e.R().CellText(1, 1), qvbb::kPartReport), "45");
}

// Enter on the last row has no row to go to: the value typed is taken (its typing step
// ends) and the cell stays current, chosen whole with no caret, so typing replaces it.
TEST(ReportEditor, EnterOnTheLastRowEndsTheEditInPlace) {
  Editor e(2, 3);
  e.R().SetCellPartText(1, 1, qvbb::kPartReport, "100");
  e.At(1, 1, 3);
  e.editor.TypeText("5");
  e.Key(EditKey::Enter);
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 1}));
  EXPECT_TRUE(e.editor.CellChosen());
  e.editor.TypeText("30");
  EXPECT_EQ(qvbb::GetPlainPart(e.R().CellText(1, 1), qvbb::kPartReport), "30");
  e.editor.Undo();
  EXPECT_EQ(qvbb::GetPlainPart(e.R().CellText(1, 1), qvbb::kPartReport), "1005");
  e.editor.Undo();
  EXPECT_EQ(qvbb::GetPlainPart(e.R().CellText(1, 1), qvbb::kPartReport), "100");
}

TEST(ReportEditor, CaretStepsOverWholeCharacters) {
  Editor e;
  rw::Put(e.R(), 0, 0, "中a");
  e.At(0, 0, 0);
  const int rightCarets[] = {1, 2};
  for (int expected : rightCarets) {
    e.Key(EditKey::Right);
    EXPECT_EQ(e.R().nCaret, expected);
    EXPECT_EQ(e.R().ptCurrent.x, 0);
  }
  e.Key(EditKey::Left);
  EXPECT_EQ(e.R().nCaret, 1);  // between "中" and "a", never inside "中"
  e.Key(EditKey::Left);
  EXPECT_EQ(e.R().nCaret, 0);
  e.Key(EditKey::Left);  // at the start of the first column: nowhere to go
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{0, 0}));
  // Right at the end goes to the next column.
  e.At(0, 0, 2);
  e.Key(EditKey::Right);
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 0}));
  // Shift+Left selects text; Backspace removes the selection as one step.
  e.At(0, 0, 2);
  e.Key(EditKey::Left, {true, false});
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectText);
  e.Key(EditKey::Left, {true, false});
  e.Key(EditKey::Backspace);
  EXPECT_EQ(e.R().CellText(0, 0), "");
  e.editor.Undo();
  EXPECT_EQ(e.R().CellText(0, 0), "中a");
  // Delete and Backspace take one whole character.
  e.At(0, 0, 0);
  e.Key(EditKey::Delete);
  EXPECT_EQ(e.R().CellText(0, 0), "a");
}

TEST(ReportEditor, VerticalAndHomeEndMoves) {
  Editor e(6, 4);
  e.R().aRowHeight[2] = 0;
  e.R().aRowHeight[0] = 0;
  e.R().aColWidth[0] = 0;
  rw::Put(e.R(), 1, 3, "abc");
  e.At(1, 1, 1);
  e.Key(EditKey::Enter);
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 3}));  // row 2 is hidden
  EXPECT_EQ(e.R().nCaret, 0);
  e.Key(EditKey::Home, {false, true});  // Ctrl+Home: first visible row and column
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 1}));
  e.Key(EditKey::End, {false, true});
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{3, 5}));
  // Home and End move the caret in the text; read-only they move between cells.
  e.At(1, 3, 1);
  e.Key(EditKey::End);
  EXPECT_EQ(e.R().nCaret, 3);
  e.Key(EditKey::Home);
  EXPECT_EQ(e.R().nCaret, 0);
  e.doc.readOnly = true;
  e.At(2, 3);
  e.Key(EditKey::Home);
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 3}));
  // Shift+Down grows a range from the current cell.
  e.doc.readOnly = false;
  e.At(1, 1);
  e.Key(EditKey::Down, {true, false});
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectRange);
  EXPECT_EQ((e.R().ptRangeEnd), (qvbb::Point{1, 3}));
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 1}));
  e.Key(EditKey::Escape);
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectCell);
}

TEST(ReportEditor, CopyCutPasteAndUndo) {
  Editor e(4, 4);
  const std::string bold = fontcode::kBold + "a";
  rw::Put(e.R(), 0, 0, bold);
  rw::Put(e.R(), 1, 0, "b");
  rw::Put(e.R(), 0, 1, "c");
  rw::Put(e.R(), 1, 1, "d");
  e.At(0, 0);
  EXPECT_FALSE(e.editor.CanCopy());
  e.Range(0, 0, 1, 1);
  ASSERT_TRUE(e.editor.CanCopy());
  ASSERT_TRUE(e.editor.Copy());
  EXPECT_EQ(Services().ClipboardText(), "a\tb\nc\td\n");

  // Paste with a range selected only collapses it; the second paste writes the block
  // with the formats of the copy.
  e.Range(2, 2, 3, 3);
  e.editor.Paste();
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectCell);
  EXPECT_EQ(e.R().CellText(2, 2), "");
  e.editor.Paste();
  EXPECT_EQ(e.R().CellText(2, 2), bold);
  EXPECT_EQ(e.R().CellText(3, 3), "d");

  // Text from another program pastes plain and the copy buffer is dropped; a block
  // beyond the grid is cut at its edge.
  Services().SetClipboardText("x\ty\tz\nu\tv\tw\nq\n");
  e.At(2, 2);
  e.editor.Paste();
  EXPECT_TRUE(e.copyBuffer.empty());
  EXPECT_EQ(e.R().CellText(2, 2), "x");
  EXPECT_EQ(e.R().CellText(3, 2), "y");
  EXPECT_EQ(e.R().CellText(3, 3), "v");
  EXPECT_EQ(e.R().nColNum, 4);
  EXPECT_EQ(e.R().nRowNum, 4);

  // A cut range is one step: undo restores it, redo removes it again.
  const CQvbbData before = e.R();
  e.Range(2, 2, 3, 3);
  ASSERT_TRUE(e.editor.Cut());
  EXPECT_EQ(e.R().CellText(3, 3), "");
  e.editor.Undo();
  EXPECT_TRUE(e.R().SameCells(before));
  e.editor.Redo();
  EXPECT_EQ(e.R().CellText(2, 2), "");
  EXPECT_EQ(e.R().CellText(3, 2), "");

  // One cell pastes at the caret.
  Services().SetClipboardText("中");
  rw::Put(e.R(), 0, 3, "ab");
  e.At(0, 3, 1);
  e.editor.Paste();
  EXPECT_EQ(e.R().CellText(0, 3), "a中b");
  EXPECT_EQ(e.R().nCaret, 2);

  // Characters without a GBK code refuse the paste; nothing changes.
  const CQvbbData unchanged = e.R();
  const std::size_t steps = e.doc.UndoList().size();
  Services().SetClipboardText("a\t\xF0\x9F\x98\x80\n");
  e.editor.Paste();
  EXPECT_EQ(e.services.OnlyMessage(), qvbb::ReportEditor::kPasteRefused);
  EXPECT_TRUE(e.R().SameCells(unchanged));
  EXPECT_EQ(e.doc.UndoList().size(), steps);

  // Further areas disable copy and cut.
  e.Range(0, 0, 0, 0);
  e.R().aExtraArea.push_back({2, 2, 3, 3});
  EXPECT_FALSE(e.editor.CanCopy());
  EXPECT_FALSE(e.editor.CanCut());
}

TEST(ReportEditor, HugePasteBuildsNoCellsBeyondTheGrid) {
  Editor e(3, 3);
  std::string huge;
  for (int r = 0; r < 20000; ++r) huge += "1\t2\t3\t4\t5\n";
  Services().SetClipboardText(huge);
  e.At(1, 1);
  e.editor.Paste();
  EXPECT_EQ(e.R().CellText(2, 2), "2");
  EXPECT_EQ(e.R().CellCount(), 9);
}

TEST(ReportEditor, MouseSelectsCellsHeadersAndAreas) {
  Editor e(6, 4);
  e.editor.MouseDown(e.Centre(1, 1), {});
  EXPECT_TRUE(e.view.dragging);
  e.editor.MouseMove(e.Centre(2, 3));
  e.editor.MouseUp(e.Centre(2, 3));
  EXPECT_FALSE(e.view.dragging);
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectRange);
  EXPECT_EQ((e.R().Selection().Range()), (qvbb::Rect{1, 1, 2, 3}));

  // Ctrl-click adds the range as a further area: copy and cut are disabled.
  e.editor.MouseDown(e.Centre(0, 5), {false, true});
  e.editor.MouseUp(e.Centre(0, 5));
  ASSERT_EQ(e.R().aExtraArea.size(), 1u);
  EXPECT_EQ(e.R().aExtraArea[0], (qvbb::Rect{1, 1, 2, 3}));
  EXPECT_TRUE(e.editor.IsCellSelected(2, 2));
  EXPECT_TRUE(e.editor.IsCellSelected(0, 5));
  EXPECT_FALSE(e.editor.CanCopy());
  // A plain click drops them.
  e.editor.MouseDown(e.Centre(3, 0), {});
  e.editor.MouseUp(e.Centre(3, 0));
  EXPECT_TRUE(e.R().aExtraArea.empty());
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{3, 0}));

  // A column letter selects the whole column.
  const qvdraw::Point letters{e.Centre(2, 0).x, 5};
  e.editor.MouseDown(letters, {});
  e.editor.MouseUp(letters);
  EXPECT_EQ((e.R().Selection().Range()), (qvbb::Rect{2, 0, 2, 5}));
  EXPECT_TRUE(e.editor.IsCellSelected(2, -1));
  EXPECT_FALSE(e.editor.IsCellSelected(-1, 0));

  // A right click in a range keeps it.
  e.editor.RightButtonDown(e.Centre(2, 2));
  EXPECT_EQ((e.R().Selection().Range()), (qvbb::Rect{2, 0, 2, 5}));
  // Without a selection it moves the current cell.
  e.At(0, 0);
  e.editor.RightButtonDown(e.Centre(1, 4));
  EXPECT_EQ((e.R().ptCurrent), (qvbb::Point{1, 4}));
}

TEST(ReportEditor, DragBelowTheLastRowScrollsOnEveryTick) {
  Editor e(60, 3);
  e.editor.MouseDown(e.Centre(1, 2), {});
  const qvdraw::Point below{e.Centre(1, 2).x, 1000};
  e.editor.MouseMove(below);
  // Every tick takes the range one row further; past the pane's bottom each one scrolls.
  for (int tick = 0; tick < 20; ++tick) e.editor.Timer();
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectRange);
  EXPECT_EQ(e.R().ptRangeEnd.y, 23);  // the move handler's step and 20 ticks
  const int first = e.view.Pane().firstRow;
  EXPECT_GT(first, 0);
  for (int tick = 1; tick <= 3; ++tick) {
    e.editor.Timer();
    EXPECT_EQ(e.view.Pane().firstRow, first + tick);
  }
  e.editor.MouseUp(below);
  const int stopped = e.view.Pane().firstRow;
  e.editor.Timer();
  EXPECT_EQ(e.view.Pane().firstRow, stopped);
}

TEST(ReportEditor, DraggingBorders) {
  Editor e(4, 4);
  const qvbb::DeviceScale scale = qvbb::DeviceScale::Screen(100);
  const qvbb::PaneGeometry g(e.R(), e.view.Pane(), scale);
  const qvdraw::Rect c1 = g.CellRect(1, 0);
  const int y = 5;  // the letters band
  std::vector<qvbb::ResizeInfo> shown;
  e.doc.viewHooks.showResizeInfo = [&shown](const qvbb::ResizeInfo& info) { shown.push_back(info); };
  // The right border of column 1 dragged 40 pixels wider.
  e.editor.MouseDown({c1.right, y}, {});
  EXPECT_EQ(e.editor.DragKind(), qvbb::HitKind::Resize);
  e.editor.MouseMove({c1.right + 40, y});
  EXPECT_EQ(e.view.line, c1.right + 40);
  e.editor.MouseUp({c1.right + 40, y});
  ASSERT_EQ(shown.size(), 3u);  // taken, moved, ended
  EXPECT_EQ(shown[1].pixels, c1.Width() + 40);
  EXPECT_EQ(shown[1].index, 1);
  EXPECT_FALSE(shown[1].row);
  EXPECT_TRUE(shown[2].clear);
  EXPECT_EQ(qvbb::ColumnPixels(e.R(), 1, scale), c1.Width() + 40);
  EXPECT_EQ(e.doc.UndoList().size(), 1u);
  // Unchanged: no step.
  const qvdraw::Rect c1b = qvbb::PaneGeometry(e.R(), e.view.Pane(), scale).CellRect(1, 0);
  e.editor.MouseDown({c1b.right, y}, {});
  e.editor.MouseUp({c1b.right, y});
  EXPECT_EQ(e.doc.UndoList().size(), 1u);
  // Left of its own start: the column hides and the previous one takes the rest.
  const qvdraw::Rect c0 = qvbb::PaneGeometry(e.R(), e.view.Pane(), scale).CellRect(0, 0);
  e.editor.MouseDown({c1b.right, y}, {});
  e.editor.MouseMove({c0.left + 10, y});
  e.editor.MouseUp({c0.left + 10, y});
  EXPECT_EQ(e.R().aColWidth[1], 0);
  EXPECT_EQ(qvbb::ColumnPixels(e.R(), 0, scale), 10);
  e.editor.Undo();
  EXPECT_EQ(qvbb::ColumnPixels(e.R(), 1, scale), c1.Width() + 40);

  // Inside the one selected block every column of it takes the width.
  e.Range(1, 0, 3, 3);
  const qvdraw::Rect c2 = qvbb::PaneGeometry(e.R(), e.view.Pane(), scale).CellRect(2, 0);
  e.editor.MouseDown({c2.right, y}, {});
  e.editor.MouseMove({c2.left + 30, y});
  e.editor.MouseUp({c2.left + 30, y});
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(qvbb::ColumnPixels(e.R(), c, scale), 30) << c;
  EXPECT_NE(qvbb::ColumnPixels(e.R(), 0, scale), 30);
}

TEST(ReportEditor, FormulaWriteBackAndEditStates) {
  Editor e(3, 3);
  rw::Put(e.R(), 1, 1, "收入");
  e.At(1, 1, 2);
  ASSERT_TRUE(e.editor.CanEditFormula());
  // Ctrl+Enter in the text state writes the fetch formula, not the text; one typing step.
  e.editor.WriteFormula("bb(1,A1)");
  EXPECT_EQ(e.R().CellText(1, 1), "收入\x01" "bb(1,A1)");
  EXPECT_EQ(e.doc.UndoList().back().kind, qvbb::UndoKind::Typing);
  e.editor.TypeText("a");  // joins the open step
  EXPECT_EQ(e.doc.UndoList().size(), 1u);
  e.editor.Undo();
  EXPECT_EQ(e.R().CellText(1, 1), "收入");

  // The fetch state edits part 1; choosing the current state again does nothing.
  EXPECT_TRUE(e.editor.SetEditState(1));
  EXPECT_FALSE(e.editor.SetEditState(1));
  e.At(0, 0);
  e.editor.TypeText("x");
  EXPECT_EQ(e.R().CellText(0, 0), "\x01x");
  EXPECT_EQ(e.doc.counters[1], 2);  // the fetch state's counter and the cell kinds' own
  e.Range(0, 0, 1, 1);
  EXPECT_FALSE(e.editor.CanEditFormula());
}

TEST(ReportEditor, PageKeysMoveByTheCellArea) {
  Editor e(60, 2);  // rows of 30 pixels, a cell area of 380
  e.At(0, 0);
  e.Key(EditKey::PageDown);
  EXPECT_EQ(e.R().ptCurrent.y, 12);  // 13 rows reach the area's height
  EXPECT_GT(e.view.Pane().firstRow, 0);
  e.Key(EditKey::PageDown, {true, false});
  EXPECT_EQ(e.R().nSelMode, qvbb::kSelectRange);
  EXPECT_GT(e.R().ptRangeEnd.y, 12);
  e.Key(EditKey::Escape);
  e.Key(EditKey::PageUp);
  EXPECT_LT(e.R().ptCurrent.y, 12);
}

TEST(ReportEditor, RowsAndColumnsCommands) {
  Editor e(0, 0);
  e.R() = CQvbbData();
  ASSERT_TRUE(e.editor.CanInsertRowsColumns());
  e.editor.InsertRowsColumns({0, 0, 2, 3});
  ASSERT_EQ(e.R().nRowNum, 2);
  ASSERT_EQ(e.R().nColNum, 3);
  EXPECT_EQ(e.R().aRowHeight, (std::vector<std::int32_t>{70, 70}));
  EXPECT_EQ(e.R().aColWidth, (std::vector<std::int32_t>{300, 300, 300}));
  for (const auto& line : e.R().aLineColor) EXPECT_EQ(line, (qvbb::ColorPair{12632256, 12632256}));
  for (const auto& style : e.R().aLineStyle) EXPECT_EQ(style, (qvbb::Pair{1, 1}));
  for (QvColor back : e.R().aBackColor) EXPECT_EQ(back, 16777215u);
  EXPECT_EQ(e.doc.structureChanges.size(), 1u);
  e.editor.Undo();
  EXPECT_EQ(e.R().nRowNum, 0);
  EXPECT_TRUE(e.doc.structureChanges.empty());
  e.editor.Redo();
  EXPECT_EQ(e.R().nRowNum, 2);
  EXPECT_EQ(e.doc.structureChanges, (std::vector<qvbb::Rect>{{0, 0, 3, 2}}));
}

}  // namespace

namespace {

// Random keys, clicks, drags, typing, pastes and row/column changes: no text is ever
// split inside a character, and undoing every step brings the report and its counters
// back.
TEST(ReportEditor, RandomEditingKeepsTextsWholeAndUndoesCompletely) {
  const EditKey keys[] = {EditKey::Backspace, EditKey::Delete, EditKey::Tab,    EditKey::Escape, EditKey::Enter,
                          EditKey::Up,        EditKey::Down,   EditKey::PageUp, EditKey::PageDown, EditKey::Home,
                          EditKey::End,       EditKey::Left,   EditKey::Right};
  const char* typed[] = {"a", "中", "文a", "1", "表格", " "};
  const char* pastes[] = {"x", "甲\t乙\n丙\t丁\n", "1\t2\t3\t4\t5\t6\n7\n", "中a\r\nb", "\xF0\x9F\x98\x80"};
  unsigned seed = 12345;
  const auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 600; ++round) {
    Editor e(5, 4);
    rw::Put(e.R(), 1, 1, "中a");
    rw::Put(e.R(), 2, 2, fontcode::kBold + "粗体");
    e.doc.saved = e.R();
    e.doc.reportPath = "r.QVN";
    const CQvbbData start = e.R();
    for (int action = 0; action < 40 && e.doc.UndoList().size() < CQvbbDoc::kUndoLimit - 2; ++action) {
      const KeyMods mods{next(3) == 0, next(5) == 0};
      const unsigned what = next(8);
      switch (what) {
        case 0:
        case 1: e.editor.KeyDown(keys[next(std::size(keys))], mods); break;
        case 2: e.editor.TypeText(typed[next(std::size(typed))]); break;
        case 3: {
          e.view.caretAt = static_cast<int>(next(4));
          const qvdraw::Point p{static_cast<int>(next(700)) - 50, static_cast<int>(next(500)) - 50};
          e.editor.MouseDown(p, mods);
          e.editor.MouseMove({static_cast<int>(next(700)) - 50, static_cast<int>(next(500)) - 50});
          e.editor.Timer();
          e.editor.MouseUp(p);
          break;
        }
        case 4:
          Services().SetClipboardText(pastes[next(std::size(pastes))]);
          e.editor.Paste();
          break;
        case 5:
          if (next(2) == 0) (void)e.editor.Copy();
          else (void)e.editor.Cut();
          break;
        case 6:
          if (next(2) == 0) e.editor.Undo();
          else e.editor.Redo();
          break;
        case 7:
          if (next(2) == 0 && e.editor.CanInsertRowsColumns())
            e.editor.InsertRowsColumns({static_cast<int>(next(6)), static_cast<int>(next(5)), static_cast<int>(next(2)),
                                        static_cast<int>(next(2))});
          else if (e.R().nRowNum > 2 && e.R().nColNum > 2)
            e.editor.DeleteRowsColumns({static_cast<int>(next(2)), static_cast<int>(next(2)), 1, 1});
          break;
      }
      for (const std::string& text : e.R().aCell) ASSERT_TRUE(gbk::IsRepresentable(text)) << round;
      ASSERT_GE(e.R().nCaret, 0) << what;
      ASSERT_LE(e.R().nCaret, qvbb::VisibleLength(qvbb::StripCodes(qvbb::EditedText(e.R(), e.doc.editState)))) << what << " " << round << " " << action;
    }
    while (!e.doc.UndoList().empty()) e.editor.Undo();
    ASSERT_TRUE(e.R().SameCells(start)) << round;
    ASSERT_TRUE(e.R().SameSizes(start)) << round;
    ASSERT_TRUE(e.R().SameAttributes(start)) << round;
    ASSERT_TRUE(e.doc.structureChanges.empty()) << round;
    for (int c : e.doc.counters) ASSERT_EQ(c, 0) << round;
  }
}

}  // namespace
