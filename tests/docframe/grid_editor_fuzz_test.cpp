// Random keys, typed text, commands, clicks and pastes on the editing controller over
// random documents: the caret stays on a character boundary of the current cell, the
// current cell exists and at least one body row remains. Run under ASan/UBSan in a
// sanitizer build (see docs/ARCHITECTURE.md).

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "docframe/grid_edit_text.h"
#include "fake_cell_source.h"

using docframe::GridKey;
using docframe::RegionName;

namespace {

// Characters of one and of several bytes are mixed, so a caret moved by single bytes would soon
// stand inside a character.
const char* const kTexts[] = {"", "1", "12.5", "中文", "a中b", "1,000", " 2 ", "x\ty", "€", "。", "-", "1212"};
// These are std::string because one text contains a NUL: built from the bare literal it would end
// after "a", hence the explicit length of 3. The row of five fields is wider than the widest grid,
// which has four columns.
const std::string kClips[] = {"", "9", "中", "a\tb\n", "1\t2\t3\n4\t5\t6\n", "\r\r\n", std::string("a\0b", 3),
                              "x\ty\tz\tw\tv\n", "1\n2\n3\n", "𠀀"};

// The row is tested before CellCount is asked about it. Head and foot rows may differ in their
// number of cells, so the column is checked against its own row; a row with no cells cannot hold
// the caret. Regions other than these three are never valid.
bool CurrentCellExists(const FakeCellSource& cells, const docframe::GridEditState& s) {
  switch (s.region) {
    case RegionName::TEXT:
      return s.row >= 0 && s.row < cells.BodyRows() && s.col >= 0 && s.col < cells.Columns();
    case RegionName::HEAD:
    case RegionName::FOOT:
      return s.row >= 0 && s.row < cells.RegionRows(s.region) && s.col >= 0 && s.col < cells.CellCount(s.row, s.region);
    default:
      return false;
  }
}

}  // namespace

TEST(GridEditorFuzz, RandomActionsKeepTheInvariants) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::mt19937 rng(20261214);
  // Gives 0 to n - 1 for n of at least 1. The remainder is taken unsigned, so the result cannot be
  // negative.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const GridKey keys[] = {GridKey::Backspace, GridKey::Delete, GridKey::Tab,  GridKey::Enter,  GridKey::PageUp,
                          GridKey::PageDown,  GridKey::Home,   GridKey::End,  GridKey::Left,   GridKey::Up,
                          GridKey::Right,     GridKey::Down,   GridKey::Insert, GridKey::F3,   GridKey::A,
                          GridKey::B,         GridKey::C,      GridKey::L,    GridKey::V,      GridKey::X,
                          GridKey::Y,         GridKey::Z};
  const int commands[] = {57634, 57635, 57637, 57643, 57644, 43007, 57642, 43401, 43402, 43403, 43404, 57640, 57641,
                          43002};
  int documents = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  while (documents <= 10 || (std::chrono::steady_clock::now() < deadline && documents < 400)) {
    ++documents;
    const int rows = 1 + pick(6);
    const int cols = 1 + pick(4);
    EditorFixture f(rows, cols);
    for (auto& type : f.cells.types) type = pick(2) ? "NUMBER" : "STRING";
    for (auto& row : f.cells.body)
      for (auto& cell : row) cell = kTexts[pick(std::size(kTexts))];
    // Head and foot get up to two rows of up to two cells each, so missing regions and rows
    // without cells both occur.
    for (int r = pick(3); r > 0; --r) f.cells.head.emplace_back(static_cast<std::size_t>(pick(3)), "h");
    for (int r = pick(3); r > 0; --r) f.cells.foot.emplace_back(static_cast<std::size_t>(pick(3)), "f");
    // Zero rows per page is drawn too, which paging has to survive.
    f.cells.rowsPerPage = pick(4);
    f.cells.canAddRows = pick(4) != 0;
    f.editor.State().editable = pick(5) != 0;
    // Takes the place of the find dialog: when the editor asks, it receives random search and
    // replacement texts, the empty one among them.
    f.cells.findAnswer = [&](docframe::GridEditor& e) {
      e.State().findText = e.State().replaceWhat = kTexts[pick(std::size(kTexts))];
      e.State().replaceWith = kTexts[pick(std::size(kTexts))];
      e.State().matchWholeCell = pick(2) != 0;
    };
    f.cells.calculatorResult = kTexts[pick(std::size(kTexts))];
    for (int step = 0; step < 300; ++step) {
      const docframe::KeyModifiers mods{pick(3) == 0, pick(3) == 0, pick(8) == 0};
      // Runs from -1 to one past the last row: with three rows, -1 to 3. The count is read anew at
      // each step because the actions add and remove rows.
      const int row = pick(f.cells.BodyRows() + 2) - 1;
      const int col = pick(cols + 2) - 1;
      switch (pick(7)) {
        case 0:
          f.editor.KeyDown(keys[pick(std::size(keys))], mods);
          break;
        case 1:
          f.editor.TypeText(kTexts[pick(std::size(kTexts))]);
          break;
        case 2:
          (void)f.editor.RunCommand(commands[pick(std::size(commands))]);
          break;
        case 3: {
          const char* kinds[] = {"TEXT", "TEXTL", "FORMHEAD", "FORMHEADL", "TEXTH", "TEXTV", "OUTCLIENT"};
          const std::string kind = kinds[pick(std::size(kinds))];
          // Cell hits name cells that exist, as the view's hit test does.
          const int hitRow = kind == "TEXT" ? std::clamp(row, 0, f.cells.BodyRows() - 1) : row;
          const int hitCol = kind == "TEXT" ? std::clamp(col, 0, cols - 1) : col;
          f.editor.MouseDown(hitRow, hitCol, kind, pick(8), pick(500), pick(500));
          // The move always names a body cell, whatever the press hit, so a drag can start on a
          // header or outside and end in the text.
          f.editor.MouseMove(std::clamp(row, 0, f.cells.BodyRows() - 1), std::clamp(col, 0, cols - 1), "TEXT",
                             pick(8), pick(500), pick(500));
          // The button is released in the same step, so no drag reaches into the next action.
          f.editor.MouseUp(pick(500), pick(500));
          break;
        }
        case 4:
          f.cells.clipboard = kClips[pick(std::size(kClips))];
          f.editor.PasteClipboard();
          break;
        case 5:
          f.editor.UndoRedo(pick(2) != 0);
          break;
        default:
          f.editor.Delete();
          break;
      }
      const docframe::GridEditState& s = f.editor.State();
      // Besides being a rule of the editor, this protects the test itself: with no rows the clamps
      // above would get an upper bound of -1 below their lower bound of 0, which std::clamp does
      // not allow.
      ASSERT_GE(f.cells.BodyRows(), 1);
      ASSERT_EQ(static_cast<int>(f.cells.body.size()), f.cells.BodyRows());
      ASSERT_TRUE(CurrentCellExists(f.cells, s)) << "row " << s.row << " col " << s.col;
      docframe::CellInfo info;
      f.cells.GetCellInfo(s.row, s.col, s.region, info);
      // The caret counts bytes: "a中b" has five in UTF-8, so 2 and 3 would lie inside the middle
      // character. The text is fetched after the action, because the action may have changed or
      // shortened it.
      ASSERT_TRUE(docframe::IsCharBoundary(info.text, s.caret)) << info.text << " at " << s.caret;
    }
  }
  EXPECT_GT(documents, 10);
}
