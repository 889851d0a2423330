/*
 * Drives the code-entry logic through an in-memory code table and checks navigation, copy, cut,
 * paste, deletion, entry and the closing rules of each mode. Codes form a tree by their
 * dash-separated parts, and the list shows one level of it, the children of the current code. Most
 * tests run a command and then compare the visible level, the selection and the whole code set.
 * Copy and paste meet only through the clipboard, whose text names the source database, so each
 * paste depends on the copy before it. The last two tests use real database files in a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include "foundation/clipboard_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/paste_source.h"
#include "memory_code_table.h"
#include "scripted_services.h"
#include "temp_dir.h"

using namespace qvlist;

namespace {

// 101-02 is the one child with a child of its own, so it shows whether a subtree travels with its
// root. Tests also compare the table with this set to prove that a refused paste changed nothing.
const std::set<std::string> kCodes = {"101", "101-01", "101-02", "101-02-1", "101-03", "102", "205", "205-01"};

// Starts each test on the top level with 101 selected. The services are declared before the table,
// so they are built first and destroyed last.
struct CodeEntryFixture : ::testing::Test {
  ScriptedServices services;
  MemoryCodeTable dlg{"/data/2025.bmd", kCodes};
  void SetUp() override { dlg.Initialise(); }

  // Reads the first cells in list order, so comparing the result checks the sorting as well as the
  // content.
  std::vector<std::string> Level() const {
    std::vector<std::string> level;
    for (const auto& r : dlg.rows.rows) level.push_back(r.cells[0]);
    return level;
  }
  std::vector<std::string> SelectedCodes() const { return dlg.list.SelectedTexts(); }
  // Shows the level of the code and selects the given codes in it.
  void ShowLevel(const std::string& current, std::vector<std::string> select = {}) {
    // The order matters: the rows loaded are those of the current code, and the selection looks
    // its texts up among the loaded rows.
    dlg.SetCurrentCode(current);
    dlg.LoadLevel();
    dlg.list.SelectItemsByTexts(select);
  }
};

}  // namespace

TEST_F(CodeEntryFixture, CopiedCodesAreReRootedUnderTheCurrentCode) {
  EXPECT_EQ(Level(), (std::vector<std::string>{"101", "102", "205"}));
  EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{"101"}));
  dlg.RunCommand(kCmdForward);
  EXPECT_EQ(dlg.CurrentCode(), "101");
  // The selection is emptied first so that the copy holds just the two codes named next.
  dlg.list.DeselectAll();
  dlg.list.SelectItemsByTexts({"101-02", "101-03"});
  dlg.RunCommand(kCmdCopy);

  dlg.RunCommand(kCmdBack);
  EXPECT_EQ(dlg.CurrentCode(), "");
  // Going back selects the code whose level was left, here 101.
  EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{"101"}));
  dlg.list.DeselectAll();
  dlg.list.SelectItemByText("205", false);
  dlg.RunCommand(kCmdForward);
  dlg.RunCommand(kCmdPaste);
  // The parent part is exchanged and the rest kept: 101-02 becomes 205-02 and 101-03 becomes
  // 205-03, beside the 205-01 already there.
  EXPECT_EQ(Level(), (std::vector<std::string>{"205-01", "205-02", "205-03"}));
  EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{"205-02", "205-03"}));
  EXPECT_TRUE(dlg.codes.count("205-02-1"));  // the table's paste carries the subtree
  EXPECT_TRUE(dlg.codes.count("101-02"));    // a copy keeps the source
  EXPECT_TRUE(services.shown.empty());
}

// Each case cuts 101-02 in the level of 101 and pastes under another current code. Only 102 lies
// outside the cut subtree and is not already the parent, so there 101-02-1 arrives as 102-02-1.
TEST_F(CodeEntryFixture, CutCodeCannotMoveIntoItself) {
  struct Case {
    std::string current;
    std::string message;  // empty: moved
    std::string movedTo;
  } cases[] = {
      {"101-02", "不能剪切：101-02", ""},    // its own level
      {"101-02-1", "不能剪切：101-02", ""},  // its own subtree
      {"101", "不能剪切：101-02", ""},       // where it already is
      {"102", "", "102-02"},
  };
  for (const auto& c : cases) {
    // A successful move changes the table and a refusal leaves a message, so both are reset before
    // the next case.
    dlg.codes = kCodes;
    services.Clear();
    ShowLevel("101", {"101-02"});
    dlg.RunCommand(kCmdCut);
    ShowLevel(c.current);
    dlg.RunCommand(kCmdPaste);
    if (c.message.empty()) {
      EXPECT_TRUE(services.shown.empty()) << c.current;
      EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{c.movedTo}));
      EXPECT_FALSE(dlg.codes.count("101-02"));
      EXPECT_TRUE(dlg.codes.count(c.movedTo + "-1"));
    } else {
      EXPECT_EQ(services.OnlyMessage(), c.message) << c.current;
      EXPECT_EQ(dlg.codes, kCodes) << c.current;
    }
    // This holds for the refused cases too: reading a cut uses it up, so the user must cut again
    // before another paste.
    EXPECT_FALSE(dlg.IsCodeListCommandEnabled(kCmdPaste)) << c.current;  // the cut was read
  }
}

TEST_F(CodeEntryFixture, PasteRefusals) {
  // 205-01 has no children and is in use. Codes pasted below it would turn a used leaf into a
  // parent, so the paste is refused.
  dlg.referenced = {"205-01"};
  ShowLevel("101", {"101-03"});
  dlg.RunCommand(kCmdCopy);
  ShowLevel("205-01");
  dlg.RunCommand(kCmdPaste);
  EXPECT_EQ(services.OnlyMessage(), "该项为最低级且已被引用，不能在此粘贴！");
  EXPECT_EQ(dlg.codes, kCodes);

  // Codes copied in another year file: that file is opened only through the installed
  // opener, which refuses by default.
  MemoryCodeTable other{"/data/2024.bmd", {"301", "301-07"}};
  other.Initialise();
  other.SetCurrentCode("301");
  other.LoadLevel();
  other.list.SelectItemByText("301-07", false);
  // The argument true makes this a cut. The clipboard names the 2024 file as its source, which
  // tells the pasting table that the codes are foreign.
  other.Copy(true);
  services.Clear();
  ShowLevel("102");
  dlg.RunCommand(kCmdPaste);
  EXPECT_EQ(services.OnlyMessage(), "打开源数据库：/data/2024.bmd 失败！");
  EXPECT_EQ(dlg.codes, kCodes);
}

// A cut taken from another file acts as a copy: the codes arrive here and the source file stays as
// it was.
TEST_F(CodeEntryFixture, CutInAnotherYearFileIsCopied) {
  MemoryCodeTable other{"/data/2024.bmd", {"301", "301-07", "301-07-2"}};
  // Stands in for opening a year file by handing out the token of an in-memory table, so file must
  // be set before a paste. It records opens and closes to show that they are paired.
  struct Opener : PasteSourceOpener {
    MemoryCodeTable* file;
    std::vector<std::string> opened;
    int closed = 0;
    CQvDatabase* OpenForPaste(const std::string& name) override {
      opened.push_back(name);
      return file->Token();
    }
    void Close(CQvDatabase*) override { ++closed; }
  } opener;
  opener.file = &other;
  SetPasteSourceOpener(&opener);
  dlg.otherFiles[other.Token()] = &other;

  other.Initialise();
  other.SetCurrentCode("301");
  other.LoadLevel();
  other.list.SelectItemByText("301-07", false);
  other.Copy(true);
  ShowLevel("102");
  dlg.RunCommand(kCmdPaste);
  // The installed pointer would outlive the local opener, so it is taken back before the test
  // ends.
  SetPasteSourceOpener(nullptr);

  EXPECT_EQ(opener.opened, (std::vector<std::string>{"/data/2024.bmd"}));
  EXPECT_EQ(opener.closed, 1);
  EXPECT_TRUE(dlg.codes.count("102-07-2"));
  EXPECT_TRUE(other.codes.count("301-07"));  // the other file keeps its codes
  EXPECT_FALSE(dlg.IsCodeListCommandEnabled(kCmdPaste));
}

TEST_F(CodeEntryFixture, DeletingTheLastCodeOfALevelGoesBackOneLevel) {
  ShowLevel("205", {"205-01"});
  // The answer is queued before the command because the question is asked while the command runs.
  services.QueueAnswer(Answer::No);
  dlg.RunCommand(kCmdDelete);
  EXPECT_TRUE(dlg.codes.count("205-01"));

  services.QueueAnswer(Answer::Yes);
  dlg.RunCommand(kCmdDelete);
  EXPECT_EQ(services.shown.back().text, "真的要删除吗？");
  EXPECT_FALSE(dlg.codes.count("205-01"));
  // 205-01 was the only child, so its level is now empty and the list returns to the top with the
  // parent 205 selected.
  EXPECT_EQ(dlg.CurrentCode(), "");
  EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{"205"}));

  // Deleting some of several: the refused code stays selected; all of them: the row
  // in the place of the first, or the one before when that lies past the end.
  dlg.referenced = {"101-03"};
  ShowLevel("101", {"101-01", "101-03"});
  services.QueueAnswer(Answer::Yes);
  dlg.RunCommand(kCmdDelete);
  EXPECT_EQ(Level(), (std::vector<std::string>{"101-02", "101-03"}));
  EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{"101-03"}));
  dlg.referenced.clear();
  services.QueueAnswer(Answer::Yes);
  dlg.RunCommand(kCmdDelete);
  // The deleted 101-03 stood in the second row, which no longer exists, so the selection falls
  // back to 101-02 in the first.
  EXPECT_EQ(SelectedCodes(), (std::vector<std::string>{"101-02"}));
}

TEST_F(CodeEntryFixture, StartPlaceAndOpenByMode) {
  struct Case {
    int mode;
    std::string start;
    std::string current;
    std::vector<std::string> selected;
  } cases[] = {
      {CodeEntryLogic::kChooseLeaf, "101-02", "101-02", {"101-02-1"}},  // has children: its own level
      {CodeEntryLogic::kChooseLeaf, "101-03", "101", {"101-03"}},       // a leaf: selected in its parent's level
      {CodeEntryLogic::kMaintain, "101-02", "101", {"101-02"}},
      {CodeEntryLogic::kMaintain, "999", "", {"101"}},  // unknown: the top level
  };
  for (const auto& c : cases) {
    MemoryCodeTable d{"/data/2025.bmd", kCodes, c.mode};
    // The start code is set before Initialise, which turns it into a level and a selected row
    // according to the mode.
    d.SetCurrentCode(c.start);
    d.Initialise();
    EXPECT_EQ(d.CurrentCode(), c.current) << c.start;
    EXPECT_EQ(d.list.SelectedTexts(), c.selected) << c.start;
  }

  // Enter in mode 0 on a code with children shows its level and never closes.
  EXPECT_FALSE(dlg.IsCodeListCommandEnabled(kCmdBack));
  dlg.OnOk();
  EXPECT_FALSE(dlg.closed);
  EXPECT_EQ(dlg.CurrentCode(), "101");
  EXPECT_TRUE(dlg.IsCodeListCommandEnabled(kCmdBack));

  MemoryCodeTable leaf{"/data/2025.bmd", kCodes, CodeEntryLogic::kChooseLeaf};
  leaf.Initialise();
  leaf.OnOk();  // 101 has children: its level
  EXPECT_FALSE(leaf.closed);
  leaf.OnOk();  // 101-01 is a leaf: chosen
  EXPECT_TRUE(leaf.closed);
  EXPECT_EQ(leaf.CurrentCode(), "101-01");

  MemoryCodeTable any{"/data/2025.bmd", kCodes, CodeEntryLogic::kChooseAny};
  any.Initialise();
  // In this mode a code with children may be chosen, so the first Enter closes instead of showing
  // the level of 101.
  any.OnOk();
  EXPECT_TRUE(any.closed);
  EXPECT_EQ(any.CurrentCode(), "101");
}

TEST_F(CodeEntryFixture, NewCodesAreEnteredOneAfterAnother) {
  ShowLevel("205", {"205-01"});
  // These are the codes typed in turn; a single run of the command takes both.
  dlg.entries = {"205-02", "205-03"};
  dlg.RunCommand(kCmdNew);
  EXPECT_EQ(Level(), (std::vector<std::string>{"205-01", "205-02", "205-03"}));
  EXPECT_EQ(SelectedCodes().back(), "205-03");

  // Modify and forward want exactly one selected row, while delete also accepts several.
  struct Case {
    std::vector<std::string> selected;
    int command;
    bool want;
  } cases[] = {
      {{}, kCmdOpen, false},
      {{"205-01", "205-02"}, kCmdModify, false},
      {{"205-01"}, kCmdModify, true},
      {{"205-01", "205-02"}, kCmdDelete, true},
      {{"205-01", "205-02"}, kCmdForward, false},
      {{"205-01"}, kCmdForward, true},
  };
  for (const auto& c : cases) {
    ShowLevel("205", c.selected);
    EXPECT_EQ(dlg.IsCodeListCommandEnabled(c.command), c.want) << c.command << " " << c.selected.size();
  }
}

TEST(CodeEntryDatabase, ClipboardCarriesTheDatabaseFileName) {
  ScriptedServices services;
  TempDir dir;
  CQvDatabase db;
  ASSERT_TRUE(CreateDatabase(&db, dir.File("2025.bmd")));
  // The list can only be attached in the constructor body, because rows and list are built after
  // the base class. The rows come before the list, which refers to them.
  struct Dlg : CodeEntryLogic {
    MemoryRows rows;
    ListLogic list{rows};
    explicit Dlg(CQvDatabase* db) : CodeEntryLogic(db, kMaintain) { AttachCodeList(&list); }
    void LoadLevel() override { rows.SetFirstColumn({"101"}); }
  } dlg(&db);
  dlg.Initialise();
  dlg.Copy(false);
  std::string text;
  ASSERT_TRUE(GetClipboardText(text, kDefaultListClipboardFormat));
  EXPECT_EQ(text, "复制" + dir.File("2025.bmd") + "\n101\n");
}

TEST(YearFilePasteOpener, OpensOnlyExistingPermittedFiles) {
  TempDir dir;
  {
    // The inner scope ends the creating object before the opener uses the file.
    CQvDatabase made;
    ASSERT_TRUE(CreateDatabase(&made, dir.File("2024.bmd")));
  }
  std::string refused = dir.File("2023.bmd");
  // The callback holds refused by reference, so that string must live as long as the opener.
  YearFilePasteOpener opener([&](const std::string& name) { return name != refused; });
  struct Case {
    std::string file;
    bool opens;
  } cases[] = {
      {dir.File("2024.bmd"), true},
      {dir.File("2022.bmd"), false},  // no such file
      {refused, false},
      {"", false},
  };
  {
    CQvDatabase made;
    // The file really exists, so its refusal can come only from the callback and not from a
    // missing file.
    ASSERT_TRUE(CreateDatabase(&made, refused));
  }
  for (const auto& c : cases) {
    CQvDatabase* db = opener.OpenForPaste(c.file);
    EXPECT_EQ(db != nullptr, c.opens) << c.file;
    if (db) {
      EXPECT_EQ(db->GetName(), c.file);
      opener.Close(db);
    }
  }
}
