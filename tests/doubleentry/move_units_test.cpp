// A summarising year file loading its units' reviewed totals from their own ledger sets.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "de_fixture.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/db_files.h"

namespace detest {
namespace {

namespace fs = std::filesystem;
using DoubleEntry = DoubleEntryTest;

// K0 is the single dimension filled in, so an account made here is split by one group, whose digit
// is k0.
void AddMultiAccount(CQvDatabase& db, const std::string& code, const std::string& k0) {
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values(?,'应付',1,'a','0','','0',0,0,?,'','','','')",
             {code, k0});
}

// Items 90101 and 90102 carry in Path a folder relative to the summarising file. The import opens
// the year file of the same name there, and writes its totals into the summary's PM with JC='1'
// and the unit's code in KNO4. SetUp builds both unit files; tests rebuild or damage them with
// MakeUnit or raw writes.
class DoubleEntryUnits : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    // Emptying Subt leaves 2001 as the summary's sole account, so a unit account such as 2002 is
    // unknown to it.
    db_.Execute("Delete From Subt");
    AddMultiAccount(db_, "2001", "3");
    AddItems({{"301", "甲"}, {"901", "区"}, {"90101", "甲单位"}, {"90102", "乙单位"}});
    db_.Execute("Update PRG Set Path='a' Where KNO='90101'");
    // Stored with backslashes and a trailing one, while the folder is created as units/b; the
    // lookup has to bring the two together.
    db_.Execute("Update PRG Set Path='units\\b\\' Where KNO='90102'");
    MakeUnit("a", "3", 100);
    MakeUnit("units/b", "3", 7);
    fs::rename(Path("units/b/2026.bmd"), Path("units/b/2026.BMD"));  // names match in any case
    ui_.Clear();
  }
  // A unit's year file of 2026 with one reviewed voucher row and one opening row.
  void MakeUnit(const std::string& folder, const std::string& group, double amount,
                const std::string& extraAccount = "") {
    fs::create_directories(Path(folder));
    const std::string file = Path(folder + "/2026.bmd");
    // A test may build the same unit twice, so the file of the earlier build goes first.
    fs::remove(file);
    CQvDatabase unit;
    // A fatal assertion returns from MakeUnit only; the calling test would go on.
    ASSERT_TRUE(CreateDatabase(&unit, file));
    app_->CreateNewYearFile(unit, 2026);
    Module().OpenTables(unit);
    unit.Execute("Delete From Subt");
    AddMultiAccount(unit, "2001", group);
    if (!extraAccount.empty()) AddMultiAccount(unit, extraAccount, group);
    AddItems(unit, {{group + "01", "甲"}});
    // The empty CER makes the opening row and 0003 the voucher row. Their amounts are equal, so a
    // load that merged them would show a doubled amount.
    for (const char* cer : {"", "0003"})
      unit.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                   "Values('20260305',?,1,'',?,?,'','','','',1,?,0,'4','03','101','0','0','0')",
                   {cer, extraAccount.empty() ? "2001" : extraAccount, group + "01", amount});
    // Closed before the file is renamed, overwritten or opened again by the import.
    unit.Close();
    // Level lengths are held for the process, not per file (GetSubAccountLevelLength takes no
    // database), so the summary's are loaded again after the unit's tables were opened.
    Module().LoadSubAccountLevels(db_);
  }
  // Ordering by unit and then Cer puts a unit's opening row before its voucher total, which lets
  // two loads be compared as text.
  std::string Loaded() {
    return Rows(db_, "Select KNO4,KNO,KNO0,TT,Cer,F,MY,T,JC,Mk From PM Where JC='1' Order By KNO4,Cer");
  }
};

TEST_F(DoubleEntryUnits, MoveUnitsLoadLeavesAndReplace) {
  // The code is given without the unit group's digit: 01 means item 901, which has the two units
  // below it.
  EXPECT_EQ(qvde::ImportUnitsUnder("01", db_), 2);
  const std::string once = Loaded();
  // Both source rows are dated 20260305. The opening row arrives with the first day of the month
  // and an empty Cer, the voucher total with the last day and Cer 0000.
  EXPECT_EQ(once,
            "90101|2001|301|03||1|100|20260301|1|4;90101|2001|301|03|0000|1|100|20260331|1|4;"
            "90102|2001|301|03||1|7|20260301|1|4;90102|2001|301|03|0000|1|7|20260331|1|4");
  EXPECT_EQ(qvde::ImportUnitsUnder("01", db_), 2);
  EXPECT_EQ(Loaded(), once);  // one set per unit
  EXPECT_TRUE(ui_.shown.empty());

  // A failure while writing keeps the unit's old rows.
  db_.ExecNative("Create Trigger PmRefuses Before Insert On PM Begin Select Raise(Abort, 'refused'); End");
  // Taken after two good loads, so it holds the rows that the failed load has to leave in place.
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(qvde::ImportUnitLedger(CCkKm("90101", "甲单位", "", "a"), db_));
  EXPECT_EQ(Snapshot(db_), before);
  // The database error ends as a false result and one message, not as an exception that the caller
  // must catch.
  EXPECT_EQ(ui_.shown.size(), 1u);
}

TEST_F(DoubleEntryUnits, MoveUnitsRefusals) {
  const std::string before = Snapshot(db_);
  // An account the summary lacks: asked, No loads nothing.
  MakeUnit("a", "3", 100, "2002");
  // Queued beforehand, because the question is asked while ImportUnitLedger is still running.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(qvde::ImportUnitLedger(CCkKm("90101", "甲单位", "", "a"), db_));
  // 2002 alone is listed, since 2001 is defined in both files.
  EXPECT_EQ(ui_.shown.at(0).text, "  甲单位\n在汇总账中未被定义多维子目核算的会计科目：\n  (2002)应付\n\n\t继续吗？");
  // Group 2 where the summary uses 3: refused with the incompatible list.
  MakeUnit("a", "2", 100);
  // The rebuilt file no longer has 2002, so the differing group is the one reason left to refuse.
  ui_.Clear();
  EXPECT_FALSE(qvde::ImportUnitLedger(CCkKm("90101", "甲单位", "", "a"), db_));
  EXPECT_EQ(ui_.OnlyMessage(), "  甲单位\n与汇总账中多维子目结构不相容的会计科目：\n  (2001)应付\n");
  // No path, no file.
  ui_.Clear();
  // The fourth constructor argument is the path. Left out here, it counts as missing although the
  // stored row of 90101 has one: the function goes by the item passed in.
  CQvDatabase none;
  EXPECT_FALSE(qvde::OpenUnitLedgerSet(true, CCkKm("90101", "甲单位"), db_.GetName(), none));
  EXPECT_EQ(ui_.OnlyMessage(), "甲单位未定义有效账套路径！");
  // One snapshot from the start of the test covers the three refusals above.
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_EQ(qvde::ImportUnitsUnder("../x", db_), 0);
}

TEST_F(DoubleEntryUnits, MoveUnitsBackupsAndPaths) {
  // The file name comes from the summary's own name, but the result has the spelling found on
  // disk, here the upper-case extension made in SetUp.
  EXPECT_EQ(qvde::UnitLedgerFile(CCkKm("9", "", "", "units\\b\\"), Path("2026.bmd")), Path("units/b/2026.BMD"));
  CQvDatabase unit;
  ASSERT_TRUE(qvde::OpenUnitLedgerSet(true, CCkKm("90101", "甲单位", "", "a"), db_.GetName(), unit));
  const std::string entity = qvde::UnitEntityName(unit);
  // As text 2024010x sorts after 20240105, so picking the greatest name is not enough; the date
  // part must be digits.
  for (const char* date : {"20231231", "20240105", "2024010x"})
    std::ofstream(Path(entity + date + "_2026_bmd.bak")) << "x";
  EXPECT_EQ(qvde::FindLatestUnitBackup(Path(""), unit, db_.GetName()), Path(entity + "20240105_2026_bmd.bak"));

  struct Case {
    const char* name;
    bool safe;
  };
  // The entity name becomes the start of a backup's file name, so separators, wildcards and
  // control characters are rejected. An empty name is accepted.
  for (const Case& c : {Case{"甲单位", true}, Case{"", true}, Case{"../x", false}, Case{"a\\b", false},
                        Case{"a/b", false}, Case{"a*", false}, Case{"a?", false}, Case{"a\tb", false}})
    EXPECT_EQ(qvde::IsSafeEntityName(c.name), c.safe) << c.name;
}

// Units' files changed by hand or damaged: each loads whole or is refused, and a refusal
// leaves the summarising file as it was.
TEST_F(DoubleEntryUnits, MoveUnitsMutatedFiles) {
  const std::string file = Path("a/2026.bmd");
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    // Each edit and round starts again from these intact bytes, so damage does not add up.
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  const CCkKm unit("90101", "甲单位", "", "a");
  // Either outcome of the load is allowed; a false result must go with an unchanged summary. The
  // snapshot is taken anew on each call because an earlier load may have succeeded.
  auto check = [&](const std::string& what) {
    const std::string before = Snapshot(db_);
    ui_.Clear();
    ui_.QueueAnswer(Answer::No);
    if (!qvde::ImportUnitLedger(unit, db_)) {
      EXPECT_EQ(Snapshot(db_), before) << what;
    }
    // A file refused without a question leaves the queued No behind, which would otherwise answer
    // the next call.
    ui_.answers.clear();
  };
  // In SQLite 9e999 overflows to infinity, and '''' is a text of one quote.
  for (const char* edit : {"Update PM Set TT='13'", "Update PM Set F=2", "Update PM Set MY=9e999",
                           "Update PM Set bz=''''", "Update PM Set KNO0='3%s'",
                           "Update PM Set KNO='2001'' Or 1=1 --'", "Drop Table PM", "Drop Table PRG"}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
    {
      // The inner scope ends this connection before check loads the same file.
      CQvDatabase db;
      ASSERT_TRUE(OpenDatabase(&db, file));
      db.ExecNative(edit);
    }
    check(edit);
  }
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(109);
  for (int round = 0; round < 40; ++round) {
    std::string bytes = good;
    // Rounds 3, 7, 11 and so on cut the file to a shorter length, possibly 0. The others change
    // one byte; the XOR value runs from 1 to 255, so the byte does differ afterwards.
    if (round % 4 == 3)
      bytes.resize(random() % bytes.size());
    else
      bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    check("round " + std::to_string(round));
  }
}

TEST(DoubleEntryCodes, MoveUndefinedCodes) {
  std::string text;
  // The first list is checked against the second, and a code with a longer one below it does not
  // count as defined: 101 fails because of 10101. The bare group digit 1 is not reported, and 101
  // is written 1-01.
  EXPECT_FALSE(qvde::CollectUndefinedCodes({"1", "101"}, {"101", "10101"}, text, true));
  EXPECT_EQ(text, "1-01\t");
  EXPECT_TRUE(qvde::CollectUndefinedCodes({"10101"}, {"101", "10101"}, text, true));
  // The text left by the previous call is cleared on success.
  EXPECT_EQ(text, "");
  EXPECT_FALSE(qvde::CollectUndefinedCodes({"1001", "1002", "2", "3", "4"}, {"1001", "1001-1"}, text, false));
  // With the last argument false, codes are written as they are and single digits are reported
  // too. 1001 fails because 1001-1 extends it. The fourth entry ends with a line break instead of
  // a tab.
  EXPECT_EQ(text, "1001\t1002\t2\t3\n4\t");
}

}  // namespace
}  // namespace detest
