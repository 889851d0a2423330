// Codes, lengths and arguments from damaged files or careless input: the code
// arithmetic and the lookups give results or refusals, never a crash or a stray write.

#include <random>

#include "de_fixture.h"
#include "doubleentry/level_lookup.h"
#include "formula/caculate.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;

// The codes cover a quote, wildcard characters, a letter, 17 digits and the empty code. Each must
// be turned down by insert, modify and paste, and the final snapshot shows that no row was left
// behind.
TEST_F(DoubleEntry, BadCodesAreRefusedBeforeAnySql) {
  AddItems({{"301", "办公费"}});
  AddPosting("301");
  const std::string before = Snapshot(db_);
  for (const char* code : {"3'1", "3*", "3?", "3[1]", "30a", "30101010101010101", ""}) {
    // Cleared for each code, so that the count of two below means one message from the insert and
    // one from the modify.
    ui_.Clear();
    CCkKm item(code, "名称");
    EXPECT_FALSE(item.InsertChecked(db_, true)) << code;
    EXPECT_FALSE(CCkKm(code, "x").Modify(db_, CCkKm("301", "x"), true)) << code;
    EXPECT_EQ(ui_.shown.size(), 2u) << code;
    std::string pasted = code;
    EXPECT_FALSE(CCkKm().PasteItem(false, db_, db_, "4", pasted)) << code;
    // The empty prefix is let off here, since it stands for the whole group and may succeed in
    // going from length 2 to 3.
    EXPECT_FALSE(CCkKm::ChangeLevelLength(db_, 3, 1, 2, 3, code) && *code != '\0') << code;
    CCkKm probe;
    // The code is set straight into the field, as a damaged row would bring it, and the list must
    // come back empty.
    probe.KNO = code;
    std::vector<CCkKm> items;
    probe.SelectList(db_, items, 2);
    EXPECT_TRUE(items.empty()) << code;
  }
  // Only the empty prefix (the whole group) may have changed anything: undo it.
  ASSERT_TRUE(CCkKm::ChangeLevelLength(db_, 3, 1, 3, 2, ""));
  // Compared after the length has gone back from 3 to 2, so the widening and its reversal together
  // must restore every row in the snapshot.
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(DoubleEntry, MutatedFilesGiveResultsOrRefusals) {
  // The fixed seed makes a failing round repeatable. An added or removed draw shifts all the data
  // after it.
  std::mt19937 random(20260514);
  const std::vector<std::string> pieces = {"3", "0", "1", "9", "'", "*", "?", "[", "a", " ", "%", "\t", "中", "99", "-"};
  // Joins 0 to most pieces, not characters: text(8) can reach 16 digits when each piece is "99".
  auto text = [&](int most) {
    std::string out;
    const int n = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < n; ++i) out += pieces[random() % pieces.size()];
    return out;
  };
  CCaculate evaluator;
  for (int round = 0; round < 8; ++round) {
    db_.Execute("Delete From PRG");
    db_.Execute("Delete From PM");
    db_.Execute("Delete From SysCsTab Where Cs=9150");
    for (int i = 0; i < 6; ++i) {
      db_.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {text(8), text(4)});
      // Level numbers run from -10 to 69, so negative and oversized ones occur; the length is
      // random text, often not a number.
      db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,?,'',?)",
                  {static_cast<int>(random() % 80) - 10, text(3)});
      AddPosting(text(8), text(8));
    }
    // Opened again in each round, after the damaged rows are in place.
    Module().OpenTables(db_);
    for (int i = 0; i < 6; ++i) {
      CCkKm item;
      item.KNO = text(8);
      (void)qvde::GetSubAccountCodeLevel(item.KNO);
      (void)CCkKm::GetParentCode(item.KNO);
      std::vector<std::string> prefixes;
      (void)qvde::SplitCodeLevels(prefixes, item.KNO);
      std::vector<CCkKm> items;
      // One lambda puts all the lookups under a single no-throw check; the first throw skips the
      // rest for that code. The random arguments stay in small ranges, such as 0 to 2 for
      // SelectList.
      auto lookups = [&] {
        (void)item.SelectList(db_, items, static_cast<int>(random() % 3));
        (void)item.NextChildCode(db_);
        (void)item.GetMaxCodeLength(db_);
        (void)item.SelectSubtree(db_, items, static_cast<int>(random() % 6));
        (void)item.IsReferenced(db_);
        std::string name;
        std::vector<std::string> codes, names;
        (void)item.GetFullName(db_, name, codes, names);
        (void)item.SelectLeafItems(item.KNO, items, db_);
        (void)item.FindGroupLeaf(static_cast<int>(random() % 10), db_);
      };
      EXPECT_NO_THROW(lookups()) << item.KNO;
      std::string result;
      int type = 0;
      // No piece contains a comma, so the function gets exactly three arguments, any of which may
      // be empty.
      const std::string args = text(3) + "," + text(3) + "," + text(2);
      // Only 1 and -1 are accepted as answers; the result text itself is not checked.
      const int answer = Module().EvalFormulaFunction(evaluator, "dwzm", args, result, type);
      EXPECT_TRUE(answer == 1 || answer == -1) << args;
    }
  }
}

}  // namespace
}  // namespace detest
