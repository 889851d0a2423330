// The grid's editing controller over a table of texts: typing and the caret, moves, the
// selection and the mouse, clipboard, delete and undo, the calculator, the bulk commands,
// find and replace, and the command rules.

#include <gtest/gtest.h>

#include <functional>

#include "docframe/grid_edit_text.h"
#include "docframe/grid_editor.h"
#include "fake_cell_source.h"

using docframe::GridKey;
using docframe::KeyModifiers;
using docframe::RegionName;

namespace {

constexpr KeyModifiers kPlain{};
constexpr KeyModifiers kShift{true, false, false};
constexpr KeyModifiers kCtrl{false, true, false};

void Select(docframe::GridEditor& editor, int anchorRow, int anchorCol, int row, int col) {
  editor.GoToCell(anchorRow, anchorCol, 0, RegionName::TEXT, true);
  editor.State().extendSelection = true;
  editor.GoToCell(row, col, 0, RegionName::TEXT, true);
  editor.State().extendSelection = false;
}

}  // namespace

TEST(GridEditText, CaretStepsOverWholeCharacters) {
  const std::string text = "a中b";  // GBK offsets 0 1 3 4
  EXPECT_EQ(docframe::GbkLength(text), 4);
  EXPECT_EQ(docframe::NextCharPos(text, 1), 3);
  EXPECT_EQ(docframe::PrevCharPos(text, 3), 1);
  EXPECT_EQ(docframe::SnapToChar(text, 2), 1);
  EXPECT_EQ(docframe::SnapToChar(text, 99), 4);
  EXPECT_FALSE(docframe::IsCharBoundary(text, 2));
  EXPECT_EQ(docframe::InsertAtPos(text, 3, "文"), "a中文b");
  EXPECT_EQ(docframe::EraseBetween(text, 4, 1), "a");
  EXPECT_EQ(docframe::TextBetween(text, 0, 3), "a中");
}

TEST(GridEditor, TypingInsertsWholeCharactersAndBackspaceRemovesThem) {
  EditorFixture f(3, 3);
  f.editor.TypeText("a中");
  EXPECT_EQ(f.cells.Cell(0, 0), "a中");
  EXPECT_EQ(f.editor.State().caret, 3);
  f.editor.KeyDown(GridKey::Backspace, kPlain);
  EXPECT_EQ(f.cells.Cell(0, 0), "a");
  EXPECT_EQ(f.editor.State().caret, 1);
  // Control characters give nothing; "。" is a point in a NUMBER cell.
  f.cells.types[1] = "NUMBER";
  f.editor.GoToCell(0, 1, 0, RegionName::TEXT, true);
  f.editor.TypeText("1\x01。5");
  EXPECT_EQ(f.cells.Cell(0, 1), "1.5");
  // A character GBK lacks is dropped, typed or pasted.
  f.editor.GoToCell(1, 0, 0, RegionName::TEXT, true);
  f.editor.TypeText("a😀b");
  f.cells.clipboard = "😀";
  f.editor.PasteClipboard();
  EXPECT_EQ(f.cells.Cell(1, 0), "ab");
  EXPECT_TRUE(f.editor.State().modified);
}

TEST(GridEditor, LeavingAChangedCellCommitsThenLeavesThenEnters) {
  EditorFixture f(2, 3);
  f.editor.TypeText("x");
  f.cells.log.clear();
  f.editor.KeyDown(GridKey::Right, kPlain);  // at the end of "x": the next cell
  EXPECT_EQ(f.cells.log, (std::vector<std::string>{"commit TEXT(0,0) x", "leave TEXT(0,0)", "enter TEXT(0,1)"}));
  EXPECT_EQ(f.editor.State().col, 1);
  EXPECT_EQ(f.editor.State().caret, 0);
}

TEST(GridEditor, EnterCommitsTheTypedCellBeforeTheModuleSeesIt) {
  // A view that opens a picker on Enter over an unknown code must see the code typed.
  EditorFixture f(2, 3);
  f.cells.handleEnter = true;
  f.editor.TypeText("101");
  f.cells.log.clear();
  f.editor.KeyDown(GridKey::Enter, kPlain);
  EXPECT_EQ(f.cells.log, (std::vector<std::string>{"commit TEXT(0,0) 101", "module Enter"}));
  // Unchanged since the caret came: no second commit.
  f.cells.log.clear();
  f.editor.KeyDown(GridKey::Enter, kPlain);
  EXPECT_EQ(f.cells.log, (std::vector<std::string>{"module Enter"}));
}

TEST(GridEditor, KeyMoves) {
  struct Case {
    const char* name;
    bool editable;
    int row, col;
    std::string text;  // of the start cell, caret at its end
    GridKey key;
    KeyModifiers mods;
    int wantRow, wantCol, wantCaret;
  };
  const Case cases[] = {
      {"Left inside text", true, 1, 1, "ab", GridKey::Left, kPlain, 1, 1, 1},
      {"Right at the end goes on", true, 1, 1, "ab", GridKey::Right, kPlain, 1, 2, 0},
      {"Tab goes on", true, 1, 0, "ab", GridKey::Tab, kPlain, 1, 1, 0},
      {"Shift+Tab goes back", true, 1, 1, "", GridKey::Tab, kShift, 1, 0, 0},
      {"Enter at the row's end", true, 1, 2, "", GridKey::Enter, kPlain, 2, 0, 0},
      {"Home in editable text", true, 1, 1, "ab", GridKey::Home, kPlain, 1, 1, 0},
      {"read-only Home", false, 1, 1, "ab", GridKey::Home, kPlain, 1, 0, 0},
      {"read-only End", false, 1, 0, "ab", GridKey::End, kPlain, 1, 2, 0},
      {"Ctrl+End", true, 0, 0, "", GridKey::End, kCtrl, 3, 2, 0},
      {"Ctrl+Home", true, 2, 2, "", GridKey::Home, kCtrl, 0, 0, 0},
      {"Up keeps the column", true, 2, 1, "", GridKey::Up, kPlain, 1, 1, 0},
      {"Up from row 0 without head cells stays", true, 0, 1, "", GridKey::Up, kPlain, 0, 1, 0},
      {"Page Down to the last row", true, 0, 0, "", GridKey::PageDown, kPlain, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(4, 3);
    f.cells.rowsPerPage = 5;
    f.cells.Cell(c.row, c.col) = c.text;
    f.editor.State().editable = c.editable;
    f.editor.GoToCell(c.row, c.col, 99, RegionName::TEXT, true);
    f.editor.KeyDown(c.key, c.mods);
    EXPECT_EQ(f.editor.State().row, c.wantRow);
    EXPECT_EQ(f.editor.State().col, c.wantCol);
    EXPECT_EQ(f.editor.State().caret, c.wantCaret);
  }
}

TEST(GridEditor, ACellArrivedAtIsChosenWholeSoTypingReplacesIt) {
  // Cell (1,1) holds "100"; each case reaches it its own way (or begins editing in it),
  // then "30" is typed.
  struct Case {
    const char* name;
    std::function<void(docframe::GridEditor&)> reach;
    std::string want;
  };
  using E = docframe::GridEditor;
  const auto click = [](E& e, int pos) {
    e.MouseDown(1, 1, "TEXT", pos, 0, 0);
    e.MouseUp(0, 0);
  };
  const Case cases[] = {
      {"Right from the cell before",
       [](E& e) {
         e.GoToCell(1, 0, 0, RegionName::TEXT, true);
         e.KeyDown(GridKey::Right, kPlain);
       },
       "30"},
      {"Enter from the cell before",
       [](E& e) {
         e.GoToCell(1, 0, 0, RegionName::TEXT, true);
         e.KeyDown(GridKey::Enter, kPlain);
       },
       "30"},
      {"Shift+Tab from the cell after",
       [](E& e) {
         e.GoToCell(1, 2, 0, RegionName::TEXT, true);
         e.KeyDown(GridKey::Tab, kShift);
       },
       "30"},
      {"Down from the cell above",
       [](E& e) {
         e.GoToCell(0, 1, 0, RegionName::TEXT, true);
         e.KeyDown(GridKey::Down, kPlain);
       },
       "30"},
      {"a click on it", [&](E& e) { click(e, 1); }, "30"},
      {"a second click on it",
       [&](E& e) {
         click(e, 1);
         click(e, 3);
       },
       "30"},
      {"a module's move", [](E& e) { e.GoToCell(1, 1, 1, RegionName::TEXT, false); }, "30"},
      {"F2 or a double click after the click",
       [&](E& e) {
         click(e, 1);
         e.BeginCellEdit();
       },
       "10030"},
      {"a caret key inside it",
       [&](E& e) {
         click(e, 1);
         e.KeyDown(GridKey::Home, kPlain);
       },
       "30100"},
      {"a drag over its first character",
       [](E& e) {
         e.MouseDown(1, 1, "TEXT", 0, 0, 0);
         e.MouseMove(1, 1, "TEXT", 1, 0, 0);
         e.MouseUp(0, 0);
       },
       "3000"},
      {"Backspace on it",
       [&](E& e) {
         click(e, 1);
         e.KeyDown(GridKey::Backspace, kPlain);
       },
       "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(3, 3);
    f.cells.Cell(1, 1) = "100";
    c.reach(f.editor);
    f.editor.TypeText("30");
    EXPECT_EQ(f.cells.Cell(1, 1), c.want);
  }
  // Chosen whole, the cell's text is the selection: a keystroke the cell refuses leaves it
  // as it was; a right click on the cell keeps it, on another cell chooses that one.
  EditorFixture f(3, 3);
  f.cells.types[1] = "NUMBER";
  f.cells.Cell(1, 1) = "100";
  f.cells.Cell(2, 2) = "7";
  f.editor.GoToCell(1, 1, 0, RegionName::TEXT, true);
  EXPECT_EQ(f.editor.State().anchorPos, 0);
  EXPECT_EQ(f.editor.State().caret, 3);
  f.editor.TypeText("x");
  EXPECT_EQ(f.cells.Cell(1, 1), "100");
  EXPECT_TRUE(f.editor.State().undo.empty());
  f.editor.RightDown(1, 1, "TEXT", 1, 0, 0);
  EXPECT_EQ(f.editor.State().caret, 3);
  EXPECT_TRUE(f.editor.HasSelection());
  f.editor.RightDown(2, 2, "TEXT", 0, 0, 0);
  EXPECT_EQ(f.editor.State().row, 2);
  EXPECT_EQ(f.editor.State().caret, 1);
}

TEST(GridEditor, ACellFilledByTheCommitOfTheCellLeftIsChosenWithWhatItShowsThen) {
  // A code typed into (1,0) proposes "5002" in (1,1) when it is committed; each way of
  // going on from the code reaches (1,1) with the proposal chosen whole, so "5003" typed
  // there replaces it.
  using E = docframe::GridEditor;
  const struct {
    const char* name;
    std::function<void(E&)> leave;
  } ways[] = {
      {"Tab", [](E& e) { e.KeyDown(GridKey::Tab, kPlain); }},
      {"Right", [](E& e) { e.KeyDown(GridKey::Right, kPlain); }},
      {"Enter", [](E& e) { e.KeyDown(GridKey::Enter, kPlain); }},
      {"a click",
       [](E& e) {
         e.MouseDown(1, 1, "TEXT", 0, 0, 0);
         e.MouseUp(0, 0);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    EditorFixture f(3, 3);
    f.cells.onCommit = [&f](int row, int col, const std::string&) {
      if (col == 0) f.cells.Cell(row, 1) = "5002";
    };
    f.editor.GoToCell(1, 0, 0, RegionName::TEXT, true);
    f.editor.TypeText("201");
    way.leave(f.editor);
    ASSERT_EQ(f.editor.State().col, 1);
    EXPECT_EQ(f.cells.Cell(1, 1), "5002");
    f.editor.TypeText("5003");
    EXPECT_EQ(f.cells.Cell(1, 1), "5003");
  }
}

TEST(GridEditor, EnterOnTheLastFilledRowAppendsARowFirst) {
  EditorFixture f(2, 2);
  f.cells.Cell(1, 0) = "x";
  f.editor.GoToCell(1, 1, 0, RegionName::TEXT, true);
  f.editor.KeyDown(GridKey::Enter, kPlain);
  EXPECT_EQ(f.cells.bodyRows, 3);
  EXPECT_EQ(f.editor.State().row, 2);
  EXPECT_EQ(f.editor.State().col, 0);
  // A blank last row appends nothing: Down goes to the foot, here none, so it stays.
  f.editor.KeyDown(GridKey::Down, kPlain);
  EXPECT_EQ(f.cells.bodyRows, 3);
  EXPECT_EQ(f.editor.State().row, 2);
}

TEST(GridEditor, MovesBetweenHeadBodyAndFoot) {
  EditorFixture f(3, 3);
  f.cells.head = {{"h0"}, {}, {"h2a", "h2b"}};
  f.cells.foot = {{}, {"f1"}};
  f.editor.KeyDown(GridKey::Up, kPlain);  // body row 0 -> the last HEAD row with cells
  EXPECT_EQ(f.editor.State().region, RegionName::HEAD);
  EXPECT_EQ(f.editor.State().row, 2);
  f.editor.KeyDown(GridKey::Up, kPlain);  // skips the empty HEAD row 1
  EXPECT_EQ(f.editor.State().row, 0);
  f.editor.KeyDown(GridKey::Down, kPlain);
  f.editor.KeyDown(GridKey::Down, kPlain);  // past the head: the first body row shown
  EXPECT_EQ(f.editor.State().region, RegionName::TEXT);
  f.editor.GoToCell(2, 2, 0, RegionName::TEXT, true);
  f.editor.KeyDown(GridKey::Down, kPlain);  // past the body: the first FOOT row with cells
  EXPECT_EQ(f.editor.State().region, RegionName::FOOT);
  EXPECT_EQ(f.editor.State().row, 1);
  EXPECT_EQ(f.editor.State().col, 0);
}

TEST(GridEditor, TypingWithABlockSelectedChangesNothing) {
  EditorFixture f(3, 3);
  Select(f.editor, 0, 0, 1, 1);
  f.editor.TypeText("z");
  for (const auto& row : f.cells.body)
    for (const auto& cell : row) EXPECT_EQ(cell, "");
  EXPECT_TRUE(f.editor.State().undo.empty());
}

TEST(GridEditor, ShiftExtendsCharactersAndTypingReplacesThem) {
  EditorFixture f(1, 2);
  f.cells.Cell(0, 0) = "abcd";
  f.editor.GoToCell(0, 0, 1, RegionName::TEXT, true);
  f.editor.KeyDown(GridKey::Right, kShift);
  f.editor.KeyDown(GridKey::Right, kShift);
  EXPECT_TRUE(f.editor.HasSelection());
  ASSERT_TRUE(f.editor.CopySelection());
  EXPECT_EQ(f.cells.clipboard, "bc");  // no line end
  f.editor.TypeText("X");
  EXPECT_EQ(f.cells.Cell(0, 0), "aXd");
}

TEST(GridEditor, HeaderClicksSelectRowsColumnsAndTheBody) {
  EditorFixture f(5, 4);
  f.editor.MouseDown(0, 0, "FORMHEADL", 0, 5, 5);
  f.editor.MouseUp(5, 5);
  const auto& s = f.editor.State();
  EXPECT_EQ(std::make_pair(s.row, s.col), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(s.anchorRow, s.anchorCol), std::make_pair(4, 3));
  f.editor.MouseDown(2, 0, "TEXTL", 0, 5, 50);
  f.editor.MouseUp(5, 50);
  EXPECT_EQ(std::make_pair(s.row, s.col), std::make_pair(2, 0));
  EXPECT_EQ(std::make_pair(s.anchorRow, s.anchorCol), std::make_pair(2, 3));
  f.editor.MouseDown(0, 1, "FORMHEAD", 0, 50, 5);
  f.editor.MouseUp(50, 5);
  EXPECT_EQ(std::make_pair(s.row, s.col), std::make_pair(0, 1));
  EXPECT_EQ(std::make_pair(s.anchorRow, s.anchorCol), std::make_pair(4, 1));
}

TEST(GridEditor, MouseDragSelectsABlock) {
  EditorFixture f(5, 4);
  f.editor.MouseDown(1, 1, "TEXT", 0, 0, 0);
  f.editor.MouseMove(3, 2, "TEXT", 0, 0, 0);
  f.editor.MouseUp(0, 0);
  EXPECT_TRUE(f.editor.IsInSelection(2, 2, RegionName::TEXT));
  EXPECT_FALSE(f.editor.IsInSelection(2, 3, RegionName::TEXT));
  // A right click keeps the selection for the context menu.
  f.editor.RightDown(0, 0, "TEXT", 0, 0, 0);
  EXPECT_TRUE(f.editor.IsInSelection(2, 2, RegionName::TEXT));
}

TEST(GridEditor, DraggedLinesKeepTheirLimits) {
  EditorFixture f(3, 3);
  // The line right of column 1 (hit column 2) dragged 300 pixels left: width 0.
  f.editor.MouseDown(0, 2, "TEXTH", 0, 300, 50);
  f.editor.MouseMove(0, 0, "", 0, 0, 50);
  EXPECT_EQ(f.editor.State().dragPos, 0);
  f.editor.MouseUp(0, 50);
  EXPECT_EQ(f.cells.widths[1], 0);
  EXPECT_EQ(f.editor.State().mouseState, 0);
  // 4 pixels wider.
  f.editor.MouseDown(0, 3, "TEXTH", 0, 300, 50);
  f.editor.MouseUp(340, 50);
  EXPECT_EQ(f.cells.widths[2], 14);
  // A row spacing of 10 dragged 9 up gives 3 pixels, 5 down 15.
  f.editor.MouseDown(1, 0, "TEXTV", 0, 50, 100);
  f.editor.MouseUp(50, 91);
  EXPECT_EQ(f.cells.spacing, 3);
  f.editor.MouseDown(1, 0, "TEXTV", 0, 50, 100);
  f.editor.MouseUp(50, 112);
  EXPECT_EQ(f.cells.spacing, 15);
}

TEST(GridEditor, CopiesABlockAsTabbedLines) {
  EditorFixture f(3, 4);
  f.cells.body = {{"a", "b", "c", "-"}, {"d", "e", "f", "-"}, {"-", "-", "-", "-"}};
  Select(f.editor, 1, 2, 0, 0);
  ASSERT_TRUE(f.editor.CopySelection());
  EXPECT_EQ(f.cells.clipboard, "a\tb\tc\nd\te\tf\n");
  // A cell arrived at is chosen whole: its text is copied; an empty one gives nothing.
  f.editor.GoToCell(2, 2, 0, RegionName::TEXT, true);
  ASSERT_TRUE(f.editor.CopySelection());
  EXPECT_EQ(f.cells.clipboard, "-");
  f.cells.body[2][3].clear();
  f.editor.GoToCell(2, 3, 0, RegionName::TEXT, true);
  EXPECT_FALSE(f.editor.CopySelection());
}

TEST(GridEditor, TheCopyCommandKeysAndCutGoThroughTheSourcesCopy) {
  EditorFixture f(2, 2);
  f.cells.body = {{"a", "b"}, {"c", "d"}};
  f.cells.ownCopy = true;
  Select(f.editor, 1, 1, 0, 0);
  f.cells.log.clear();
  EXPECT_FALSE(f.editor.RunCommand(docframe::cmd::kCopy));
  f.editor.KeyDown(docframe::GridKey::C, {false, true, false});
  f.editor.RunCommand(docframe::cmd::kCut);  // nothing copied: nothing cut
  EXPECT_EQ(f.cells.log, (std::vector<std::string>{"own copy", "own copy", "own copy"}));
  EXPECT_EQ(f.cells.clipboard, "");
  EXPECT_EQ(f.cells.body[0][0], "a");
  f.cells.ownCopyResult = true;
  EXPECT_TRUE(f.editor.RunCommand(docframe::cmd::kCopy));
}

TEST(GridEditor, PastesIntoOneCellABlockAndWholeRows) {
  EditorFixture f(4, 3);
  f.cells.types[0] = "NUMBER";
  f.cells.body = {{"1", "a", "b"}, {"2", "c", "d"}, {"3", "e", "f"}, {"", "", ""}};
  // A refused paste changes and records nothing, even over a cell chosen whole.
  f.editor.SyncEditCell();
  ASSERT_TRUE(f.editor.HasSelection());
  f.cells.clipboard = "abc";
  f.editor.PasteClipboard();
  EXPECT_EQ(f.cells.Cell(0, 0), "1");
  EXPECT_TRUE(f.editor.State().undo.empty());
  // One value into a cell chosen whole replaces its text; at a caret inside, it goes in.
  f.editor.GoToCell(0, 1, 1, RegionName::TEXT, true);
  f.cells.clipboard = "XY";
  f.editor.PasteClipboard();
  EXPECT_EQ(f.cells.Cell(0, 1), "XY");
  EXPECT_EQ(f.editor.State().caret, 2);
  f.editor.GoToCell(0, 1, 1, RegionName::TEXT, true);
  f.editor.PasteClipboard();
  EXPECT_EQ(f.cells.Cell(0, 1), "XXYY");
  EXPECT_EQ(f.editor.State().caret, 3);
  EXPECT_EQ(f.editor.State().undo.size(), 2U);
  // A block from column 1: refused cells (a NUL, a letter in a NUMBER column) stay.
  f.editor.GoToCell(1, 1, 0, RegionName::TEXT, true);
  f.cells.clipboard = std::string("P\tQ\nR\0S\tT\n", 11);
  f.editor.PasteClipboard();
  EXPECT_EQ(f.cells.body[1], (std::vector<std::string>{"2", "P", "Q"}));
  EXPECT_EQ(f.cells.body[2], (std::vector<std::string>{"3", "e", "T"}));
  // Three lines as wide as the view at column 0: three rows before the current one.
  f.editor.GoToCell(1, 0, 0, RegionName::TEXT, true);
  f.cells.clipboard = "7\tg\th\r\n8\ti\tj\r9\tk\tl\n";
  f.editor.PasteClipboard();
  ASSERT_EQ(f.cells.bodyRows, 7);
  ASSERT_EQ(f.cells.body.size(), 7U);
  EXPECT_EQ(f.cells.body[1], (std::vector<std::string>{"7", "g", "h"}));
  EXPECT_EQ(f.cells.body[3], (std::vector<std::string>{"9", "k", "l"}));
  EXPECT_EQ(f.cells.body[4], (std::vector<std::string>{"2", "P", "Q"}));
  EXPECT_EQ(f.editor.State().row, 4);
  EXPECT_EQ(f.editor.State().col, 0);
}

TEST(GridEditor, AHugeWholeRowPasteInsertsInOnePass) {
  EditorFixture f(1, 2);
  std::string text;
  for (int i = 0; i < 100000; ++i) text += std::to_string(i) + "\tx\n";
  f.cells.clipboard = text;
  f.editor.PasteClipboard();
  ASSERT_EQ(f.cells.bodyRows, 100001);
  EXPECT_EQ(f.cells.body[99999][0], "99999");
  EXPECT_EQ(f.editor.State().row, 100000);
}

TEST(GridEditor, DeletesCellsRowsAndCharacters) {
  EditorFixture f(4, 2);
  f.cells.body = {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}};
  // A block short of the full width is emptied.
  Select(f.editor, 0, 1, 1, 1);
  f.editor.Delete();
  EXPECT_EQ(f.cells.Cell(0, 1), "");
  EXPECT_EQ(f.cells.Cell(1, 1), "");
  EXPECT_EQ(f.cells.Cell(1, 0), "c");
  // Whole rows 1-2 go and the rows below move up; a read-only cell keeps its row.
  f.cells.readOnly = {{2, 0}};
  Select(f.editor, 1, 0, 2, 1);
  f.cells.log.clear();
  f.editor.Delete();
  EXPECT_EQ(f.cells.bodyRows, 3);
  EXPECT_EQ(f.cells.body, (std::vector<std::vector<std::string>>{{"a", ""}, {"e", ""}, {"g", "h"}}));
  EXPECT_EQ(f.editor.State().row, 2);
  EXPECT_FALSE(f.editor.State().deleting);
  // Deleting every row leaves one blank row.
  f.cells.readOnly.clear();
  f.editor.SelectAll();
  f.editor.Delete();
  EXPECT_EQ(f.cells.bodyRows, 1);
  EXPECT_EQ(f.cells.body, (std::vector<std::vector<std::string>>{{"", ""}}));
  EXPECT_EQ(f.editor.State().row, 0);
}

TEST(GridEditor, UndoTakesBackOneCharacterPerStep) {
  EditorFixture f(2, 2);
  f.editor.TypeText("abc");
  ASSERT_EQ(f.editor.State().undo.size(), 3U);
  f.editor.UndoRedo(true);
  EXPECT_EQ(f.cells.Cell(0, 0), "ab");
  f.editor.UndoRedo(true);
  EXPECT_EQ(f.cells.Cell(0, 0), "a");
  EXPECT_EQ(f.editor.State().caret, 1);
  f.editor.UndoRedo(false);
  EXPECT_EQ(f.cells.Cell(0, 0), "ab");
  EXPECT_EQ(f.editor.State().redo.size(), 1U);
  f.editor.TypeText("z");  // a new edit empties redo
  EXPECT_TRUE(f.editor.State().redo.empty());
  // The same before-state pushed twice is recorded once; an unchanged cell not at all.
  const CGridUndoRecord before{0, 1, 1, RegionName::TEXT, "old"};
  const std::size_t depth = f.editor.State().undo.size();
  f.editor.PushUndo(before);
  f.editor.PushUndo(before);
  EXPECT_EQ(f.editor.State().undo.size(), depth + 1);
  f.editor.PushUndo(f.editor.CurrentRecord());
  EXPECT_EQ(f.editor.State().undo.size(), depth + 1);
  // A record whose cell went is dropped.
  f.editor.State().undo.push_back({0, 9, 0, RegionName::TEXT, "gone"});
  f.editor.UndoRedo(true);
  EXPECT_EQ(f.editor.State().undo.size(), depth + 1);
}

TEST(GridEditor, CalculatorStartsWithTheBlockSumAndChecksItsResult) {
  EditorFixture f(3, 2);
  f.cells.types = {"NUMBER", "STRING"};
  f.cells.body = {{"1,000", "x"}, {" 2 ", ""}, {"", ""}};
  Select(f.editor, 0, 0, 1, 1);
  EXPECT_EQ(f.editor.CalculatorExpression(), "1000+2");
  // A result the NUMBER cell refuses leaves it unchanged.
  f.editor.GoToCell(2, 0, 0, RegionName::TEXT, true);
  f.cells.calculatorResult = "12345678901234.5";
  f.editor.Calculator();
  EXPECT_TRUE(f.cells.calculatorWriteBack);
  EXPECT_EQ(f.cells.Cell(2, 0), "");
  f.cells.calculatorResult = "1002";
  f.editor.Calculator();
  EXPECT_EQ(f.cells.Cell(2, 0), "1002");
  EXPECT_EQ(f.editor.State().undo.size(), 1U);
  // A STRING cell is never written back.
  f.editor.GoToCell(2, 1, 0, RegionName::TEXT, true);
  f.editor.Calculator();
  EXPECT_FALSE(f.cells.calculatorWriteBack);
  EXPECT_EQ(f.cells.Cell(2, 1), "");
}

TEST(GridEditor, BulkFillsAndInsertedRows) {
  EditorFixture f(8, 5);
  f.cells.clipboard = "9";
  Select(f.editor, 2, 1, 4, 3);
  f.editor.KeyDown(GridKey::B, kCtrl);
  int filled = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 5; ++c) filled += f.cells.Cell(r, c) == "9";
  EXPECT_EQ(filled, 9);
  EXPECT_EQ(f.cells.Cell(4, 3), "9");
  // Ctrl+L: column 0's "A" into every row that holds a value.
  f.cells.Cell(0, 0) = "A";
  f.cells.Cell(6, 4) = "v";
  f.editor.GoToCell(0, 0, 0, RegionName::TEXT, true);
  f.editor.KeyDown(GridKey::L, kCtrl);
  for (int r : {0, 2, 3, 4, 6}) EXPECT_EQ(f.cells.Cell(r, 0), "A") << r;
  for (int r : {1, 5, 7}) EXPECT_EQ(f.cells.Cell(r, 0), "") << r;
  // Shift+Enter on row 5 inserts row 5; Ctrl+Enter inserts row 6 and moves there.
  f.cells.Cell(5, 1) = "r5";
  f.editor.GoToCell(5, 1, 0, RegionName::TEXT, true);
  f.editor.KeyDown(GridKey::Enter, kShift);
  EXPECT_EQ(f.cells.bodyRows, 9);
  EXPECT_EQ(f.cells.Cell(5, 1), "");
  EXPECT_EQ(f.cells.Cell(6, 1), "r5");
  EXPECT_EQ(f.editor.State().row, 5);
  f.editor.KeyDown(GridKey::Enter, kCtrl);
  EXPECT_EQ(f.cells.bodyRows, 10);
  EXPECT_EQ(f.editor.State().row, 6);
  EXPECT_EQ(f.cells.Cell(7, 1), "r5");
  EXPECT_EQ(f.cells.body.size(), 10U);
}

TEST(GridEditor, RowInsertCommitsTheEditedCellFirst) {
  EditorFixture f(3, 2);
  f.editor.TypeText("q");
  f.cells.log.clear();
  f.editor.KeyDown(GridKey::Enter, kShift);
  ASSERT_FALSE(f.cells.log.empty());
  EXPECT_EQ(f.cells.log.front(), "commit TEXT(0,0) q");
}

TEST(GridEditor, WalksStayInsideTheirRange) {
  struct Case {
    const char* name;
    int startCol, startRow;
    bool startFirst;
    std::string want;  // visited cells as "cr "
  };
  const qvdraw::Rect range{1, 2, 2, 3};  // columns 1-2, rows 2-3
  const Case cases[] = {
      {"after the start, wrapping", 2, 2, false, "13 23 12 "},
      {"from the bottom-right: top-left first", 2, 3, false, "12 22 13 "},
      {"start first", 1, 3, true, "13 23 12 22 "},
      {"a start outside begins at the top-left", 7, 0, false, "12 22 13 23 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen;
    docframe::WalkRange(range, c.startCol, c.startRow, c.startFirst, [&](int col, int row) {
      seen += std::to_string(col) + std::to_string(row) + " ";
      return true;
    });
    EXPECT_EQ(seen, c.want);
  }
}

TEST(GridEditor, FindAndReplace) {
  EditorFixture f(4, 3);
  f.cells.body = {{"12", "x12", "1212"}, {"", "12", ""}, {"12", "", ""}, {"", "", "12"}};
  auto answer = [&](std::string what, std::string with, bool whole) {
    f.cells.findAnswer = [=](docframe::GridEditor& e) {
      e.State().findText = e.State().replaceWhat = what;
      e.State().replaceWith = with;
      e.State().matchWholeCell = whole;
    };
  };
  // Whole-cell find skips "x12" and "1212".
  answer("12", "", true);
  ASSERT_TRUE(f.editor.Find(true));
  EXPECT_EQ(std::make_pair(f.editor.State().row, f.editor.State().col), std::make_pair(1, 1));
  // In a block, the walk starts at its top-left, never tests its start, and wraps in it.
  answer("12", "", false);
  Select(f.editor, 0, 0, 1, 1);  // block rows 0-1, columns 0-1; bottom-right (1,1) holds "12"
  ASSERT_TRUE(f.editor.Find(true));
  EXPECT_EQ(std::make_pair(f.editor.State().row, f.editor.State().col), std::make_pair(0, 0));
  ASSERT_TRUE(f.editor.Find(false));
  EXPECT_EQ(std::make_pair(f.editor.State().row, f.editor.State().col), std::make_pair(0, 1));
  ASSERT_TRUE(f.editor.Find(false));
  EXPECT_EQ(std::make_pair(f.editor.State().row, f.editor.State().col), std::make_pair(1, 1));
  ASSERT_TRUE(f.editor.Find(false));  // wraps
  EXPECT_EQ(std::make_pair(f.editor.State().row, f.editor.State().col), std::make_pair(0, 0));
  // Find Next from outside the range ends (here with a hit at the range's top-left).
  f.editor.GoToCell(3, 2, 0, RegionName::TEXT, true);
  EXPECT_TRUE(f.editor.Find(false));
  f.editor.State().findText = "none";
  f.editor.GoToCell(3, 2, 0, RegionName::TEXT, true);
  EXPECT_FALSE(f.editor.Find(false));
  EXPECT_EQ(f.editor.State().row, 3);
  // Replace every occurrence, whole body.
  answer("12", "13", false);
  f.editor.GoToCell(0, 0, 0, RegionName::TEXT, true);
  EXPECT_EQ(f.editor.Replace(), 6);
  EXPECT_EQ(f.cells.Cell(0, 2), "1313");
  EXPECT_EQ(f.cells.Cell(0, 1), "x13");
  // Whole-cell replace, and nothing in a read-only view.
  answer("13", "7", true);
  EXPECT_EQ(f.editor.Replace(), 4);
  EXPECT_EQ(f.cells.Cell(0, 1), "x13");
  f.editor.State().editable = false;
  answer("7", "8", false);
  EXPECT_EQ(f.editor.Replace(), 0);
  EXPECT_EQ(f.cells.Cell(0, 0), "7");
}

TEST(GridEditor, FindNextBeforeAnyFindSearchesTheWholeBody) {
  EditorFixture f(3, 2);
  f.cells.Cell(2, 1) = "abc";
  f.editor.State().findText = "b";
  EXPECT_TRUE(f.editor.Find(false));
  EXPECT_EQ(std::make_pair(f.editor.State().row, f.editor.State().col), std::make_pair(2, 1));
  // A cancelled dialog changes nothing.
  f.editor.GoToCell(0, 0, 0, RegionName::TEXT, true);
  EXPECT_FALSE(f.editor.Find(true));
  EXPECT_EQ(f.editor.State().row, 0);
}

TEST(GridEditor, CopyCellFromAboveTakesTheNearestFilledCell) {
  EditorFixture f(9, 2);
  f.cells.Cell(7, 1) = "seven";
  f.editor.GoToCell(3, 1, 0, RegionName::TEXT, true);
  f.editor.CopyCellFromAbove();
  EXPECT_EQ(f.cells.Cell(3, 1), "seven");
  f.cells.Cell(1, 1) = "one";
  f.editor.GoToCell(5, 1, 0, RegionName::TEXT, true);
  f.editor.CopyCellFromAbove();
  EXPECT_EQ(f.cells.Cell(5, 1), "seven");  // upwards first: row 3 now holds it
}

TEST(GridEditCommands, RulesAsATable) {
  using docframe::EditContext;
  EditContext readOnly;
  readOnly.selection = readOnly.sameRegion = readOnly.clipboardText = true;
  readOnly.undoEmpty = readOnly.redoEmpty = false;
  readOnly.bodyRows = 5;
  EditContext editable = readOnly;
  editable.editable = true;
  EditContext noSelection = editable;
  noSelection.selection = false;
  EditContext otherRegion = editable;
  otherRegion.sameRegion = false;
  EditContext head = editable;
  head.region = RegionName::HEAD;
  struct Case {
    int command;
    bool readOnly, editable, noSelection, otherRegion, head;
  };
  const Case cases[] = {
      {57634, true, true, false, false, true},   {57635, false, true, false, false, true},
      {57637, false, true, true, true, true},    {43007, false, true, true, false, true},
      {57643, false, true, true, true, true},    {43401, false, true, true, false, true},
      {43402, false, true, true, true, false},   {43403, false, true, true, true, false},
      {57641, false, true, true, true, false},   {57640, false, false, false, false, false},
      {57636, true, true, true, true, true},     {57642, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(docframe::CommandEnabled(c.command, readOnly), c.readOnly);
    EXPECT_EQ(docframe::CommandEnabled(c.command, editable), c.editable);
    EXPECT_EQ(docframe::CommandEnabled(c.command, noSelection), c.noSelection);
    EXPECT_EQ(docframe::CommandEnabled(c.command, otherRegion), c.otherRegion);
    EXPECT_EQ(docframe::CommandEnabled(c.command, head), c.head);
  }
  editable.findText = true;
  EXPECT_TRUE(docframe::CommandEnabled(57640, editable));
  editable.bodyRows = 1;
  EXPECT_FALSE(docframe::CommandEnabled(43402, editable));
}

TEST(GridEditCommands, RevealScrollShowsTheWholeCell) {
  struct Case {
    int left, right, scroll, width, want;
  };
  const Case cases[] = {
      {100, 200, 50, 300, 50},    // in view
      {10, 60, 50, 300, 10},      // left of the view: its left edge
      {400, 500, 50, 300, 200},   // right of it: the right edge at the view's right edge
      {400, 800, 50, 300, 400},   // wider than the view: its left edge
      {-5, 10, 50, 300, 0},       // never below 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(docframe::RevealScroll(c.left, c.right, c.scroll, c.width), c.want) << c.left << " " << c.right;
}
