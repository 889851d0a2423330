// Document-number words and budget-account groups.

#include "indicator_doc_fixture.h"
#include "indicators/budget_account_item.h"
#include "indicators/doc_number_words.h"
#include "row_text.h"

namespace indtest {
namespace {

using Words = IndicatorDocTest;
using Groups = IndicatorDocTest;

// The limit counts GBK bytes, where each of these Chinese characters takes two: twenty make 40 and
// pass, and one more Latin letter makes 41 and is refused. The same twenty take 60 bytes in UTF-8,
// so a check on the size of the std::string would refuse a good word.
TEST_F(Words, TypedWordsAreTrimmedAndCheckedByGbkWidth) {
  const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
  struct Case {
    std::string typed;
    bool ok;
    std::string word;  // the prepared word, or the message
  };
  // Trimming takes the space in front and the tab and newline behind, but the blank inside the
  // word stays. In the fifth row the literal is split after \x14 because b is a hex digit and
  // would be read into the escape.
  const Case cases[] = {{" 财预 字\t\n", true, "财预 字"},
                        {"A|B", false, "文号字中有禁用字！"},
                        {"[x]", false, "文号字中有禁用字！"},
                        {"a'b", false, "文号字中有禁用字！"},
                        {"a\x14" "b", false, "文号字中有禁用字！"},
                        {"a\x15", false, "文号字中有禁用字！"},
                        {twenty, true, twenty},
                        {twenty + "x", false, "文号字字数太多！"},
                        {"   ", true, ""}};
  for (const Case& c : cases) {
    std::string word, message;
    EXPECT_EQ(qvind::PrepareDocNumberWord(c.typed, word, message), c.ok) << c.typed;
    EXPECT_EQ(c.ok ? word : message, c.word) << c.typed;
  }
  // Blank input passes PrepareDocNumberWord with an empty word, as the last case shows, so the
  // refusal of an empty word belongs to the insert.
  EXPECT_FALSE(qvind::InsertDocNumberWord("", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "文号字不能为空！");
  ui_.Clear();
  EXPECT_FALSE(qvind::InsertDocNumberWord(twenty + "x", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "文号字字数太多！");
}

TEST_F(Words, InsertRenameDeleteKeepWordsUniqueAndFollowDocuments) {
  ASSERT_TRUE(qvind::InsertDocNumberWord("财预", db_));
  ASSERT_TRUE(qvind::InsertDocNumberWord("教财", db_));
  ui_.Clear();
  EXPECT_FALSE(qvind::InsertDocNumberWord("财预", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "该文号字与其它文号字重复！");
  ui_.Clear();
  // The new word comes first and the present one second: this asks to turn 财预 into 教财, which is
  // taken.
  EXPECT_FALSE(qvind::RenameDocNumberWord("教财", "财预", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "该文号字与其它文号字重复！");
  std::vector<std::string> combo{"old"};
  // The entry "old" must vanish, because the fill replaces the list instead of adding to it, and
  // returns the number of words.
  EXPECT_EQ(qvind::FillDocNumberWordCombo(combo, db_), 2);
  EXPECT_EQ(combo, qvind::ListDocNumberWords(db_));

  CIndicatorRecord h = Header("00001", 11);
  h.WNZ = "财预";
  Store(h, {Line(h, "30101", 10)});
  // A row of YsZb alone (without a header) with the other word.
  CIndicatorRecord orphan = Header("00009", 11);
  orphan.WNZ = "教财";
  std::vector<CIndicatorRecord> rows{Line(orphan, "30101", 1)};
  qvind::InsertIndicatorRows(0, 0, rows, db_);

  // A failure while the documents follow takes the rename back whole.
  const std::string before = Everything();
  // The trigger fires when the row of document 00001 is about to take the new word. Comparing
  // Everything() before and after the call shows that neither the word list nor the header keeps a
  // part of the rename.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE UPDATE ON YsZb BEGIN SELECT RAISE(ABORT,'disk'); END");
  EXPECT_THROW((void)qvind::RenameDocNumberWord("财政", "财预", db_), CQvDbException);
  EXPECT_EQ(Everything(), before);
  db_.ExecNative("DROP TRIGGER refuse");

  ASSERT_TRUE(qvind::RenameDocNumberWord("财政", "财预", db_));
  // The header and the row of 00001 both follow the rename, while the row of 00009 keeps 教财
  // because its word was not the one renamed.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select rtrim(WNZ) From YsZbDir Union All Select rtrim(WNZ) From YsZb"),
            "财政;财政;教财");
  ui_.Clear();
  EXPECT_FALSE(qvind::DeleteDocNumberWord("财政", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "该文号字已被使用！");
  EXPECT_TRUE(qvind::DeleteDocNumberWord("教财", db_));  // used only by a row without header
  EXPECT_EQ(qvind::ListDocNumberWords(db_), std::vector<std::string>{"财政"});
}

TEST_F(Groups, WithoutLinksTheFourteenGroupsKeepTheirDefaults) {
  std::vector<CBudgetAccountItem> list;
  ASSERT_EQ(CBudgetAccountItem::BuildGroupList(list, db_), 14);
  std::string shown;
  for (const CBudgetAccountItem& g : list) {
    EXPECT_TRUE(g.structure.KNO().empty());
    // Group 2, for instance, adds 2, its name, OP a, DLF 1, K(0) 3, K(1) 8 and K(4) 9, which reads
    // "2一般预算支出a1389".
    shown += std::to_string(g.group) + g.structure.NA() + g.structure.OP() + std::to_string(g.structure.DLF()) +
             g.structure.K(0) + g.structure.K(1) + g.structure.K(4) + ";";
  }
  EXPECT_EQ(shown,
            "0一般预算收入a-10;1基金预算收入a-11;2一般预算支出a1389;3基金预算支出a1489;4预算结余0-1;"
            "5基金预算结余0-1;6预算与下级往来a19;7基金与下级往来a19;8国库预算存款01;9国库基金存款01;"
            "10预算与上级往来0-1;11基金与上级往来0-1;12预算未支付额度a-19;13基金未支付额度a-19;");
  EXPECT_FALSE(qvind::CheckExpenditureStructure(db_));
  EXPECT_EQ(ui_.OnlyMessage(), "未定义支出科目的子目结构！");
  EXPECT_EQ(qvind::GetIncomeBearerUnit(db_), "");
  std::vector<std::string> combo{"old"};
  // The return value counts groups, not entries: 14 comes back although the combo ends empty, as
  // no group has an account yet.
  EXPECT_EQ(qvind::FillBudgetGroupCombo(combo, db_), 14);
  EXPECT_TRUE(combo.empty());
}

TEST_F(Groups, LinksGiveAccountsSpecialStructuresAndTheComboEntries) {
  // The third argument spells the structure by position: "386 9" puts 3, 8 and 6 in K(0) to K(2),
  // leaves K(3) blank and puts 9 in K(4).
  AddAccount("501", "a", "386 9");
  AddAccount("502", "a", "48  9");
  AddAccount("601", "a", "    9");
  AddAccount("602", "0");
  AddAccount("401", "a", "0   9");
  // Rows of parameter 9136 are the links: the group number, a name that is filled here for group
  // 100 alone, and the account.
  AddParam(9136, 2, "", "501");
  AddParam(9136, 3, "", "502");
  AddParam(9136, 0, "", "401");
  AddParam(9136, 50, "", "602");  // between the last group and 99: names no group
  AddParam(9136, 100, "专项一", "602");
  AddParam(9136, 100, "专项二", "601");
  AddParam(9140, 1, "", "901");

  std::vector<CBudgetAccountItem> list;
  // Fourteen standard groups and the two links of group 100 make 16; the link numbered 50 adds
  // nothing.
  ASSERT_EQ(CBudgetAccountItem::BuildGroupList(list, db_), 16);
  EXPECT_EQ(list[2].structure.KNO(), "501");
  EXPECT_EQ(list[2].structure.NA(), "科目501");
  EXPECT_EQ(list[2].structure.K(2), "6");  // the account's own structure
  EXPECT_EQ(list[14].group, 100);
  EXPECT_EQ(list[14].structure.NA(), "专项二");  // ordered by account

  CBudgetAccountItem item;
  // Account 602 is linked under 50 as well as under 100, and the search must pass over 50 to reach
  // the group.
  ASSERT_TRUE(item.FindGroup("602", db_));
  EXPECT_EQ(item.group, 100);
  EXPECT_EQ(item.structure.NA(), "专项一");
  // Two structures share number 100, so the account has to tell them apart; an account without
  // such a link, like 999, loads nothing.
  ASSERT_TRUE(item.LoadGroup(100, "601", db_));
  EXPECT_EQ(item.structure.NA(), "专项二");
  EXPECT_TRUE(item.IsAuxiliaryGroup());
  EXPECT_FALSE(item.LoadGroup(100, "999", db_));
  EXPECT_FALSE(item.LoadGroup(5, "", db_));

  EXPECT_TRUE(qvind::CheckExpenditureStructure(db_));
  // 501 has a 6 in K(2) and 502 has a blank there; the answer is still yes.
  EXPECT_TRUE(qvind::ExpenditureStructureHasK2(db_));
  EXPECT_EQ(qvind::GetIncomeBearerUnit(db_), "901");
  std::vector<std::string> combo;
  EXPECT_EQ(qvind::FillBudgetGroupCombo(combo, db_), 16);
  // Of the 16 groups three reach the combo. The unlinked ones stay out, and so do 401 of group 0
  // and 602, whose OP is 0. An entry of group 100 shows the name of the link, not that of the
  // account.
  EXPECT_EQ(combo, (std::vector<std::string>{"501 科目501", "502 科目502", "601 专项二"}));
}

TEST_F(Groups, LinkingAndUnlinkingChangeAccountAndLinksTogether) {
  AddAccount("501", "0");
  AddAccount("502", "0");
  CBudgetAccountItem item;
  (void)item.LoadGroup(2, "", db_);
  // Group 2 has no link yet, so the result of LoadGroup was dropped; the item still carries the
  // defaults of the group, and linking writes them to the account below as a, 3, 8 and 9.
  item.structure.KNO() = "501";
  const std::string before = Everything();
  // A failure after the account step leaves the account ordinary and no link.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON SysCsTab WHEN NEW.Cs=9136 BEGIN SELECT RAISE(ABORT,'x'); END");
  EXPECT_THROW((void)item.LinkAccount(db_), CQvDbException);
  EXPECT_EQ(Everything(), before);
  db_.ExecNative("DROP TRIGGER refuse");

  ASSERT_TRUE(item.LinkAccount(db_));
  EXPECT_TRUE(item.IsStructureStored(db_));
  EXPECT_EQ(qvtest::QueryRows(db_, "Select rtrim(OP),rtrim(K0),rtrim(K1),rtrim(K4) From Subt Where KNO='501'"),
            "a|3|8|9");
  CBudgetAccountItem special = item;
  special.group = 100;
  special.structure.NA() = "专项";
  // SaveStructure makes an account multi-dimensional; 501 already is, so it refuses.
  EXPECT_FALSE(special.SaveStructure(db_));
  // The successful link showed nothing, so the one message counted since the test began is this
  // refusal.
  EXPECT_EQ(ui_.shown.size(), 1u);
  ASSERT_TRUE(special.LinkAccount(db_));

  // 501 stays multi-dimensional while the special structure still links it.
  ASSERT_TRUE(item.RemoveAccountLink("501", db_));
  EXPECT_EQ(qvtest::QueryRows(db_, "Select rtrim(OP) From Subt Where KNO='501'"), "a");
  // With its last link gone the account turns ordinary again, OP going from a to 0.
  ASSERT_TRUE(special.RemoveAccountLink("501", db_));
  EXPECT_EQ(qvtest::QueryRows(db_, "Select rtrim(OP) From Subt Where KNO='501'"), "0");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select Count(*) From SysCsTab Where Cs=9136"), "0");

  CBudgetAccountItem unknown = item;
  unknown.structure.KNO() = "999";
  // Neither an account that was never added nor an empty code can be linked.
  EXPECT_FALSE(unknown.LinkAccount(db_));
  unknown.structure.KNO().clear();
  EXPECT_FALSE(unknown.LinkAccount(db_));
}

}  // namespace
}  // namespace indtest
