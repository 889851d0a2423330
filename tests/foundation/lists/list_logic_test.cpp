/*
 * Checks the list logic without a window: rows live in memory and messages are collected by
 * scripted services. The logic works on the rows by reference, so tests mark rows directly and
 * read the resulting selection back from them. Clipboard tests pass items between lists, and
 * search tests cover both pinyin type-ahead and plain find. Search text, column and last found row
 * carry over from call to call, so the steps inside a search test depend on their order. The
 * closing tests check the key tables and the choice of print key, which need no list.
 */
#include <gtest/gtest.h>

#include "foundation/clipboard_text.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_logic.h"
#include "foundation/lists/list_print.h"
#include "memory_rows.h"
#include "scripted_services.h"

using namespace qvlist;

namespace {

const std::string kDb = "/data/2025.bmd";

// The search tests rely on these names: rows 0 and 4 contain 科, and rows 1, 3 and 4 begin with the
// pinyin initial Z. The rows are declared before the list because the list refers to them.
struct ListFixture : ::testing::Test {
  ScriptedServices services;
  MemoryRows rows;
  ListLogic list{rows};
  void SetUp() override {
    rows.SetTexts({{"101", "预算科"}, {"102", "职工福利"}, {"103", "会计"}, {"104", "中国银行"}, {"105", "资金科"}});
    list.Init(512, kDb);
  }
  // Marks rows directly, past the logic, and adds to what is already selected. The indexes must
  // lie within the five rows.
  void Select(std::initializer_list<int> rs) {
    for (int r : rs) rows.rows[static_cast<std::size_t>(r)].selected = true;
  }
};

}  // namespace

TEST_F(ListFixture, CopyPutsMarkDatabaseAndCodesAndPasteReadsThemBack) {
  Select({1, 3});
  list.CopyToClipboard(false);
  std::string text;
  ASSERT_TRUE(GetClipboardText(text, 512));
  // The text is the copy mark joined to the database name, then one code per line, each closed by
  // a line feed. Rows 1 and 3 hold 102 and 104.
  EXPECT_EQ(text, "复制" + kDb + "\n102\n104\n");
  EXPECT_TRUE(list.BuiltInRule(kCmdPaste, false));

  MemoryRows otherRows;
  ListLogic other{otherRows};
  other.Init(512, "/data/2026.bmd");
  std::vector<std::string> items;
  // Starts as true so that the false expected below proves the call has set it.
  bool cut = true;
  EXPECT_EQ(other.ReadClipboard(items, cut), 2);
  EXPECT_EQ(items, (std::vector<std::string>{"102", "104"}));
  EXPECT_FALSE(cut);
  EXPECT_EQ(other.SourceDatabaseName(), kDb);
  EXPECT_EQ(other.ReadClipboard(items, cut), 2);  // a copy can be pasted again

  // This list shares the rows but uses another clipboard format number, so it finds no items and
  // its paste stays disabled.
  ListLogic unrelated{otherRows};
  unrelated.Init(513, kDb);
  EXPECT_EQ(unrelated.ReadClipboard(items, cut), 0);
  EXPECT_FALSE(unrelated.BuiltInRule(kCmdPaste, false));
}

TEST_F(ListFixture, CutIsPastedOnceAndCopyWithoutSelectionLeavesTheClipboard) {
  SetClipboardText("kept");
  // A cut with nothing selected must leave alone whatever the clipboard already holds.
  list.CopyToClipboard(true);  // nothing selected
  std::string text;
  EXPECT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "kept");

  Select({0});
  list.CopyToClipboard(true);
  std::vector<std::string> items;
  bool cut = false;
  EXPECT_EQ(list.ReadClipboard(items, cut), 1);
  EXPECT_TRUE(cut);
  EXPECT_FALSE(list.BuiltInRule(kCmdPaste, false));
  // The first read used the cut up. The second returns 0 and also empties items, which still held
  // 101.
  EXPECT_EQ(list.ReadClipboard(items, cut), 0);
  EXPECT_TRUE(items.empty());
}

TEST(ListClipboardText, Parse) {
  struct Case {
    std::string text;
    bool ok;
    bool cut;
    std::string source;
    std::vector<std::string> items;
  } cases[] = {
      {"复制db\n1\n2\n", true, false, "db", {"1", "2"}},
      {"剪切db\n1\nrest", true, true, "db", {"1"}},  // a piece after the last line feed is ignored
      {"复制预\n101\n", true, false, "预", {"101"}},  // one Chinese character takes two bytes
      {"复制d\n1\n", false, false, "", {}},          // source name too short
      {"复制\n1\n", false, false, "", {}},
      {"复制db", false, false, "", {}},
      {"拷贝db\n1\n", false, false, "", {}},
      {"", false, false, "", {}},
      {"复制db\n", true, false, "db", {}},
  };
  for (const auto& c : cases) {
    // Stale values go in first: the old item must vanish even when parsing fails, and cut starts
    // as the opposite of the expected value. After a failure cut and source are not checked.
    std::vector<std::string> items{"old"};
    bool cut = !c.cut;
    std::string source;
    EXPECT_EQ(ParseClipboardItemsText(c.text, items, cut, source), c.ok) << c.text;
    EXPECT_EQ(items, c.items) << c.text;
    if (c.ok) {
      EXPECT_EQ(cut, c.cut) << c.text;
      EXPECT_EQ(source, c.source) << c.text;
      // Building from the parsed parts must give the text back. The ignored tail is added by hand
      // because the builder closes each item with a line feed.
      EXPECT_EQ(BuildClipboardItemsText(c.cut, c.source, c.items) + (c.text.ends_with("rest") ? "rest" : ""), c.text);
    }
  }
}

TEST_F(ListFixture, EnableRules) {
  // Forward needs exactly one row, and open, copy and cut are tried with none and one. Select all
  // and invert follow the multiple-selection setting, and print and page setup follow the print
  // key. The find-next and paste cases count on there being no search text and no list items on
  // the clipboard.
  struct Case {
    int command;
    std::initializer_list<int> selected;
    bool multiple;
    bool printKey;
    bool want;
  } cases[] = {
      {kCmdNew, {}, true, false, true},
      {kCmdOpen, {}, true, false, false},
      {kCmdOpen, {2}, true, false, true},
      {kCmdDelete, {1, 2}, true, false, true},
      {kCmdCopy, {}, true, false, false},
      {kCmdCut, {0}, true, false, true},
      {kCmdForward, {1, 2}, true, false, false},
      {kCmdForward, {2}, true, false, true},
      {kCmdBack, {}, true, false, true},
      {kCmdSelectAll, {}, true, false, true},
      {kCmdSelectAll, {}, false, false, false},
      {kCmdInvertSelection, {}, false, false, false},
      {kCmdPrint, {1}, true, false, false},
      {kCmdPageSetup, {}, true, true, true},
      {kCmdFind, {}, true, false, true},
      {kCmdFindNext, {}, true, false, false},  // no search text yet
      {kCmdPaste, {}, true, false, false},
      {kCmdViewDetails, {}, false, false, true},
  };
  for (const auto& c : cases) {
    for (auto& r : rows.rows) r.selected = false;
    Select(c.selected);
    rows.multiple = c.multiple;
    EXPECT_EQ(list.BuiltInRule(c.command, c.printKey), c.want) << c.command;
  }
  // Find needs no selection, but it does need at least one row.
  rows.rows.clear();
  EXPECT_FALSE(list.BuiltInRule(kCmdFind, false));
}

TEST_F(ListFixture, CtrlClickDeselectsASelectedRowAndAddsAnUnselectedOne) {
  Select({0, 2});
  // BeginClick comes before the selection changes, so that ClickedRow can tell a row that was
  // selected earlier from one that the click itself selected. Row 2 was selected before and is
  // taken out, leaving row 0.
  list.BeginClick(true);
  // The platform's click leaves the clicked row selected; the click notification follows.
  list.ClickedRow(2, true);
  list.EndClick();
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0}));

  list.BeginClick(true);
  // This plays the platform's part, selecting the row between the start of the click and its
  // notification.
  rows.rows[3].selected = true;
  list.ClickedRow(3, true);
  list.EndClick();
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0, 3}));

  list.BeginClick(false);  // a plain click never deselects
  list.ClickedRow(0, false);
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0, 3}));
}

TEST_F(ListFixture, TypeAheadMatchesPinyinInitialsFromTheRowAfterTheLastFound) {
  EXPECT_TRUE(list.TypeAhead(U'z'));
  EXPECT_EQ(rows.Selected(), (std::vector<int>{1}));  // 职工福利, the first after row 0
  // The letter extends the search text to ZG, with the case ignored. Row 1 matches ZG as well, but
  // the search goes on from the row after it and so reaches row 3.
  EXPECT_TRUE(list.TypeAhead(U'G'));
  EXPECT_EQ(list.SearchText(), "ZG");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{3}));  // 中国银行
  EXPECT_EQ(rows.scrolledTo, 3);
  // A digit is no pinyin initial: it is not taken, and it clears the search text without a
  // message.
  EXPECT_FALSE(list.TypeAhead(U'7'));
  EXPECT_EQ(list.SearchText(), "");
  EXPECT_TRUE(services.shown.empty());

  // The digit cleared the text, so the search is for Q alone and not ZGQ.
  list.TypeAhead(U'Q');
  EXPECT_EQ(services.OnlyMessage(), "没有查找到含 “Q”的项！");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{3}));  // nothing changes
}

TEST_F(ListFixture, FindWrapsAndReportsAMiss) {
  // With nothing selected the search starts at the second row and sees the first last.
  EXPECT_EQ(list.BeginFind(-1), 1);
  EXPECT_FALSE(list.PinyinMatch());
  list.FindText("预算");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0}));
  // The search continues after row 0, the last one found, so it meets 科 in row 4 first although
  // row 0 contains it too.
  list.FindText("科");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{4}));
  list.FindNext();
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0}));  // wrapped round
  EXPECT_TRUE(list.BuiltInRule(kCmdFindNext, false));
  EXPECT_TRUE(services.shown.empty());

  // A miss shows a message and leaves the selection where the last hit put it.
  list.FindText("税务");
  EXPECT_EQ(services.OnlyMessage(), "没有查找到含 “税务”的项！");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0}));

  // Typing after a find starts a new pinyin search text.
  list.TypeAhead(U'h');
  EXPECT_EQ(list.SearchText(), "H");
}

TEST_F(ListFixture, FindColumnComesFromTheMenuPointAndStartsAtTheSelection) {
  Select({2});
  // After the context menu the find uses the column given to BeginFind, here 0, and starts from
  // the selected row 2.
  list.OnContextMenu();
  EXPECT_EQ(list.BeginFind(0), 0);
  EXPECT_EQ(list.LastFoundRow(), 2);
  // All five codes contain 10, so the hit in row 3 shows that the search begins just below the
  // selection.
  list.FindText("10");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{3}));
  // A key press ends the effect of the menu, so the column 1 passed next is ignored and column 0
  // is used again.
  list.OnKeyDown();
  EXPECT_EQ(list.BeginFind(1), 0);  // from Ctrl+F: the column last used
  EXPECT_EQ(list.SearchText(), "");

  struct Case {
    int offset, column;
  } cases[] = {{0, 0}, {79, 0}, {80, 1}, {229, 1}, {230, 2}, {429, 2}, {430, 0}, {-5, 0}};
  // A right edge belongs to the next column: with widths 80 and 150, offset 79 is column 0, 80 is
  // column 1 and 230 is column 2. Offsets before the first or past the last column give 0.
  for (const auto& c : cases) EXPECT_EQ(ListLogic::ColumnAtOffset({80, 150, 200}, c.offset), c.column) << c.offset;
}

TEST_F(ListFixture, ViewSearchesFirstColumnAndKeepsItsText) {
  ListLogic view{rows, ListLogic::Kind::View};
  EXPECT_EQ(view.BeginFind(-1), 0);
  view.FindText("职工");
  EXPECT_TRUE(services.shown.size() == 1);  // the view's first column holds codes only
  view.FindText("104");
  EXPECT_EQ(rows.Selected(), (std::vector<int>{3}));
  // The plain list empties its search text at this point, while a view keeps it.
  view.BeginFind(-1);  // a cancelled dialog keeps the text
  EXPECT_EQ(view.SearchText(), "104");
}

TEST_F(ListFixture, SelectionHelpers) {
  // With nearest set, the first code not below the text is taken, so 1021 gives 103 in row 2. A
  // text beyond the last code, such as 999, gives the last row.
  struct Case {
    std::string text;
    bool nearest;
    int want;
  } cases[] = {{"103", false, 2}, {"1031", false, -1}, {"1021", true, 2}, {"099", true, 0}, {"999", true, 4}};
  for (const auto& c : cases) {
    for (auto& r : rows.rows) r.selected = false;
    EXPECT_EQ(list.SelectItemByText(c.text, c.nearest), c.want) << c.text;
    if (c.want >= 0) {
      EXPECT_EQ(rows.Selected(), (std::vector<int>{c.want}));
    }
  }
  for (auto& r : rows.rows) r.selected = false;
  // The repeated 101 counts once and the unknown 999 is skipped, so four texts select two rows.
  EXPECT_EQ(list.SelectItemsByTexts({"105", "101", "101", "999"}), 2);
  EXPECT_EQ(rows.Selected(), (std::vector<int>{0, 4}));
  list.InvertSelection();
  EXPECT_EQ(rows.Selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.SelectedTexts(), (std::vector<std::string>{"102", "103", "104"}));
  list.SelectAll();
  EXPECT_EQ(list.SelectedCount(), 5);

  MemoryRows empty;
  ListLogic none{empty};
  // Without rows there is no nearest one either, so the result is still -1.
  EXPECT_EQ(none.SelectItemByText("1", true), -1);
  EXPECT_FALSE(none.FindNext());
}

TEST(ListKeys, Commands) {
  // The value 0 means that the key gives no command. Shift with Home pastes whether or not Ctrl is
  // held, so Shift takes precedence there, and Left goes back only without Ctrl.
  struct Case {
    ListKey key;
    bool ctrl, shift;
    int list, tree;
  } cases[] = {
      {ListKey::F12, false, false, kCmdCalculator, kCmdCalculator},
      {ListKey::Left, false, false, kCmdBack, 0},
      {ListKey::Left, true, false, 0, 0},
      {ListKey::Right, false, false, kCmdForward, 0},
      {ListKey::Delete, false, false, kCmdDelete, kCmdDelete},
      {ListKey::Delete, false, true, kCmdCut, kCmdCut},
      {ListKey::Home, false, true, kCmdPaste, kCmdPaste},
      {ListKey::Home, true, true, kCmdPaste, kCmdPaste},
      {ListKey::Home, true, false, kCmdCopy, kCmdCopy},
      {ListKey::Home, false, false, 0, 0},
      {ListKey::C, true, false, kCmdCopy, kCmdCopy},
      {ListKey::C, false, false, 0, 0},
      {ListKey::X, true, false, kCmdCut, kCmdCut},
      {ListKey::V, true, false, kCmdPaste, kCmdPaste},
      {ListKey::A, true, false, kCmdSelectAll, 0},
      {ListKey::R, true, false, kCmdInvertSelection, 0},
      {ListKey::F, true, false, kCmdFind, 0},
      {ListKey::F3, false, false, kCmdFindNext, 0},
      {ListKey::N, true, false, kCmdNew, kCmdNew},
      {ListKey::O, true, false, kCmdOpen, kCmdOpen},
      {ListKey::M, true, false, kCmdModify, kCmdModify},
      {ListKey::P, true, false, kCmdPrint, 0},
      {ListKey::Other, true, true, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListKeyCommand(c.key, c.ctrl, c.shift), c.list) << static_cast<int>(c.key) << c.ctrl << c.shift;
    EXPECT_EQ(TreeKeyCommand(c.key, c.ctrl, c.shift), c.tree) << static_cast<int>(c.key) << c.ctrl << c.shift;
  }
}

// The list's own key goes before the dialog's, so 9101 wins over 610 when both are given and 610
// serves only when the first is absent.
TEST(ListPrintKey, Resolve) {
  const ListPrintKey own{9101, "科目表"}, dialog{610, "会计科目"};
  struct Case {
    std::string db;
    std::optional<ListPrintKey> own, dialog;
    int want;  // -1: none
  } cases[] = {
      {"", own, dialog, -1},  // without a database there is nothing to print
      {kDb, own, dialog, 9101},
      {kDb, std::nullopt, dialog, 610},
      {kDb, std::nullopt, std::nullopt, -1},
  };
  for (const auto& c : cases) {
    const auto key = ResolvePrintKey(c.db, c.own, c.dialog);
    EXPECT_EQ(key ? key->key : -1, c.want) << c.db;
  }
}
