// The row builders of the indicator ledgers on year files of the full variant.

#include <functional>
#include <set>

#include "doubleentry/posting_record.h"
#include "foundation/db/db_files.h"
#include "foundation/numbers.h"
#include "indicator_doc_fixture.h"
#include "indicators/indicator_ledger.h"
#include "indicators/slip_source.h"
#include "indicators/three_column_ledger.h"
#include "indicators/unit_indicator_ledger.h"
#include "row_text.h"

namespace indtest {
namespace {

// Zero is handled apart, so negative zero, which compares equal to 0, also prints as "0" and
// expected strings need only one spelling.
std::string Num(double v) { return v == 0 ? std::string("0") : FormatPlainNumber(v); }

// "KNO0|WNZ|KNO4|KNO1|Mry|a0,a1,..." per row, rows joined by ";".
std::string Show(const std::vector<CIndicatorRecord>& rows) {
  // Empty keys still leave their separators, so a heading row reads "30101|||||70,65,5" and a
  // missing or misplaced key shows up as a shifted bar.
  std::string text;
  for (const CIndicatorRecord& r : rows) {
    if (!text.empty()) text += ";";
    text += r.KNO0 + "|" + r.WNZ + "|" + r.KNO4 + "|" + r.KNO1 + "|" + r.Mry + "|";
    for (std::size_t k = 0; k < r.Amounts.size(); ++k) text += (k ? "," : "") + Num(r.Amounts[k]);
  }
  return text;
}

// "DH:a0,a1,..." per row.
std::string Amounts(const std::vector<CIndicatorRecord>& rows) {
  // Headings and totals have an empty DH and therefore start with a bare colon, as in ":50,0,50".
  // That is how the expected strings tell them from document rows such as "00001:50,0,0".
  std::string text;
  for (const CIndicatorRecord& r : rows) {
    if (!text.empty()) text += ";";
    text += r.DH + ":";
    for (std::size_t k = 0; k < r.Amounts.size(); ++k) text += (k ? "," : "") + Num(r.Amounts[k]);
  }
  return text;
}

// Fixture that seeds the builders' inputs: indicator documents through Doc and AddRow, postings
// through Posting and payment slips through Slip. Dates are passed as "mmdd" and completed to the
// year 2026; the first two characters also serve as the month.
class Ledgers : public IndicatorDocTest {
 protected:
  // One document of one row: handling number, kind, document number (word and number),
  // account, amount, unit, department, date "mmdd"; optional account drawn on and source
  // document.
  void Doc(const std::string& dh, int kind, const std::string& word, int number, const std::string& account,
           double amount, const std::string& unit, const std::string& department, const std::string& mmdd = "0315",
           const std::string& drawnOn = "", const std::string& source = "") {
    // Passing header as true stores the header together with the row. Further rows of the same
    // document must go through AddRow with header left false, or a second header would be
    // inserted.
    AddRow(dh, kind, word, number, account, amount, unit, department, mmdd, drawnOn, source, true);
  }
  // Another row of a document, the header already stored.
  void AddRow(const std::string& dh, int kind, const std::string& word, int number, const std::string& account,
              double amount, const std::string& unit, const std::string& department, const std::string& mmdd = "0315",
              const std::string& drawnOn = "", const std::string& source = "", bool header = false,
              const std::string& category = "", CQvDatabase* db = nullptr) {
    // The group is the account's first character and the month the first two of mmdd: "30101" with
    // "0315" gives "3" and "03". The full date is set separately on the next line.
    CIndicatorRecord h = Header(dh, kind, account.substr(0, 1), mmdd.substr(0, 2));
    h.T = "2026" + mmdd;
    h.WNZ = word;
    h.WNO = number;
    h.DM = source;
    // A test with two ledgers can name the second database here; without one, the row goes into
    // the fixture's own database.
    CQvDatabase& target = db != nullptr ? *db : db_;
    // The header record is built on every call but stored only on request. A follow-up row still
    // needs it as the source for Line, so the caller has to repeat the document's number, kind and
    // date.
    if (header) h.Insert(true, 0, 0, 0, target, dbFailOnError);
    CIndicatorRecord r = Line(h, account, amount, unit, drawnOn);
    r.KNO1 = department;
    r.KNO2 = category;
    std::vector<CIndicatorRecord> rows{r};
    qvind::InsertIndicatorRows(0, 0, rows, target);
  }
  void Posting(const std::string& account, const std::string& budgetAccount, const std::string& unit, int f,
               double amount, const std::string& mmdd, const std::string& cer, const std::string& department = "") {
    CPostingRecord p;
    p.T = "2026" + mmdd;
    p.TT = mmdd.substr(0, 2);
    p.Cer = cer;
    p.Mry = "凭证" + cer;
    p.KNO = account;
    // The slots follow the numbering of the KNO0 to KNO4 keys of the indicator rows: 0 is the
    // budget account, 1 the department and 4 the unit.
    p.KNOn[0] = budgetAccount;
    p.KNOn[1] = department;
    p.KNOn[4] = unit;
    p.F = f;
    p.MY = amount;
    // The plain voucher query in BuilderQueriesAgreeWithPlainSqlite selects on bz='0', so a
    // posting without this value would be absent from its expected set.
    p.bz = "0";
    p.Insert(0, 1, db_);
  }
  void Slip(int fs, const std::string& dh, const std::string& mmdd, const std::string& account,
            const std::string& budgetAccount, const std::string& unit, double amount, const std::string& ktt = "",
            const std::string& cer = "") {
    // The eleven bound values fill the question marks in order, and the rest are constants, among
    // them department 801. Mry becomes "拨款" plus the slip number, the text by which the
    // extra-budget test recognises its rows. An empty cer means the slip names no voucher.
    db_.Execute(
        "Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
        "Values(?,?,?,?,0,?,?,?,'801','','',?,?,'','','101','',?,?,0)",
        {std::to_string(fs), dh, "2026" + mmdd, mmdd.substr(0, 2), "拨款" + dh, account, budgetAccount, unit, amount,
         ktt, cer});
  }
};

TEST_F(Ledgers, HeadingRowsBlankRepeatsAndHeadAccounts) {
  struct In {
    std::string kno0, wnz, kno4, kno1, dh;
  };
  struct Case {
    const char* name;
    std::string filter;
    std::vector<In> rows;
    std::string expected;  // KNO0/WNZ/KNO4/DH per row
  };
  // In the first case three rows become four. A heading "30101///" comes first, then the document
  // shows its word, unit and number without the account. The next row shows only the new unit 902,
  // and the last differs only in department, so all four printed keys are blank. In the second
  // case the unit 902 is repeated because a new document begins.
  const Case cases[] = {
      {"department rows of one account, document and unit",
       "",
       {{"30101", "A1", "901", "801", "1"}, {"30101", "A1", "902", "801", "1"}, {"30101", "A1", "902", "802", "1"}},
       "30101///;/A1/901/1;//902/;///"},
      {"two documents without a number, one unit",
       "",
       {{"30101", "", "902", "801", "3"}, {"30101", "", "902", "801", "4"}},
       "30101///;//902/3;//902/4"},
      {"income rows under one parent", "", {{"00101", "B", "", "", ""}, {"00102", "C", "", "", ""}}, "001///;00101/B//;00102/C//"},
      {"filter with a one-character wildcard", "3010?", {{"3010101", "", "", "", ""}, {"3010201", "", "", "", ""}},
       "30101///;3010101///;30102///;3010201///"},
      {"parent outside the filter", "3020?", {{"3010101", "", "", "", ""}}, "3010101///"},
      {"first-level account", "", {{"301", "", "", "", ""}}, "301///"},
  };
  for (const Case& c : cases) {
    std::vector<CIndicatorRecord> rows;
    for (const In& in : c.rows) {
      CIndicatorRecord r = qvind::LedgerScratch(3);
      r.KNO0 = in.kno0;
      r.WNZ = in.wnz;
      r.KNO4 = in.kno4;
      r.KNO1 = in.kno1;
      r.DH = in.dh;
      rows.push_back(r);
    }
    // The vector is changed in place: headings are inserted and repeated keys blanked, so the
    // input rows cannot be reused afterwards. The filter limits which parents get a heading:
    // "3010?" admits 30101, while "3020?" does not, and 3010101 then stands alone.
    qvind::InsertHeadingRows(c.filter, rows);
    std::string got;
    for (const CIndicatorRecord& r : rows)
      got += (got.empty() ? "" : ";") + r.KNO0 + "/" + r.WNZ + "/" + r.KNO4 + "/" + r.DH;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// Kind 0 fills the first amount column and kind 10 the second. The heading's third column is 100 +
// 40 = 140, and its last is back at 100. The returned 4 counts the heading and the year total as
// well as the two documents.
TEST_F(Ledgers, GeneralLedgerOfOneAccount) {
  Doc("00001", 0, "财预", 1, "30101", 100, "901", "801");
  Doc("00002", 10, "财预", 2, "30101", 40, "902", "802");
  std::vector<CIndicatorRecord> rows;
  EXPECT_EQ(qvind::BuildIndicatorLedger(3, qvind::LedgerKind::General, "", "", rows, false, db_), 4);
  EXPECT_EQ(Show(rows),
            "30101|||||100,40,140,0,-40,-40,100;"
            "|财预1|901|801||100,0,0,0,0,0,0;"
            "|财预2|902|802||0,40,0,0,-40,0,0;"
            "||||    本年合计|100,40,140,0,-40,-40,100");

  // Income rows carry no department: one heading above them, and it stays zero.
  Doc("00003", 0, "", 0, "00101", 5, "901", "");
  Doc("00004", 0, "", 0, "00102", 6, "901", "");
  // The vector is reused, so it is emptied first and the expected text covers the income ledger
  // alone.
  rows.clear();
  // The year total stays zero together with the heading, although the two rows carry 5 and 6.
  qvind::BuildGeneralLedger(0, "", "", rows, db_);
  EXPECT_EQ(Show(rows),
            "001|||||0,0,0,0,0,0,0;00101||901|||5,0,5,0,0,0,5;00102||901|||6,0,6,0,0,0,6;"
            "||||    本年合计|0,0,0,0,0,0,0");
}

// Each filter runs twice, once as the clause built by LedgerWhere and once as handwritten SQLite,
// and both must select the same documents.
TEST_F(Ledgers, FiltersAgreeWithPlainQueries) {
  Doc("00001", 0, "", 0, "30101", 1, "901", "801");
  Doc("00002", 0, "", 0, "30102", 2, "901", "80101");
  Doc("00003", 0, "", 0, "30201", 3, "902", "802");
  Doc("00004", 0, "", 0, "40101", 4, "902", "801");
  Doc("00005", 0, "", 0, "00101", 5, "901", "");
  // This account contains a literal asterisk. It lets the "3*" case show that a typed wildcard
  // character is matched as itself; if it acted as a wildcard, the other group 3 accounts would be
  // selected too.
  Doc("00006", 0, "", 0, "3*101", 6, "901", "801");
  struct Case {
    int group;
    std::string account, department, sqlite;
  };
  // Group -1 stands for all accounts whose first character is '3' or higher. The account prefix is
  // then ignored, which is why "301" with group -1 has no account condition in its plain query,
  // while the department prefix still applies.
  const Case cases[] = {
      {3, "", "", "KNO0 LIKE '3%'"},
      {3, "301", "", "KNO0 LIKE '301%'"},
      {-1, "301", "", "substr(KNO0,1,1)>='3'"},
      {-1, "", "801", "substr(KNO0,1,1)>='3' AND KNO1 LIKE '801%'"},
      {3, "3*", "", "substr(KNO0,1,2)='3*'"},
  };
  for (const Case& c : cases) {
    const qvde::SqlClause where = qvind::LedgerWhere(c.group, c.account, c.department);
    // The builder's clause goes through the database layer with bound parameters, the comparison
    // query straight to SQLite. Both are ordered by DH so that the row lists can be compared as
    // they are.
    EXPECT_EQ(qvtest::QueryRows(db_, "Select DH From YsZb " + where.text + " Order By DH", where.params),
              qvtest::NativeRows(db_, "SELECT DH FROM YsZb WHERE Jc='0' AND " + c.sqlite + " ORDER BY DH"))
        << where.text;
  }
  // The exact text is checked too, because an ignored account prefix should leave no trace in the
  // clause.
  EXPECT_EQ(qvind::LedgerWhere(-1, "301", "").text, "Where Jc='0' And Left(KNO0,1)>='3'");
  // Each pattern character of the input is put in brackets to match literally, and one open "*" is
  // appended to make it a prefix. So "3*" becomes "3[*]*".
  EXPECT_EQ(qvind::LikePrefix("3*?#[1"), "3[*][?][#][[]1*");
}

// Document 00003 allocates 30 to account 30101 but draws on 30102. With the flag set it is listed
// under 30102, whose heading becomes 80 - 30 = 50, and the total 130 - 30 = 100. Without the flag
// it is left out and the balances stay at 80 and 130.
TEST_F(Ledgers, OwnLevelLedgerListsAllocationsUnderTheAccountDrawnOn) {
  Doc("00001", 22, "", 0, "30101", 50, "901", "801");
  Doc("00002", 22, "", 0, "30102", 80, "901", "801");
  Doc("00003", 20, "", 0, "30101", 30, "902", "801", "0316", "30102");
  std::vector<CIndicatorRecord> rows;
  qvind::BuildIndicatorLedger(3, qvind::LedgerKind::OwnLevel, "", "", rows, true, db_);
  EXPECT_EQ(Amounts(rows), ":50,0,50;00001:50,0,0;:80,30,50;00002:80,0,0;00003:0,30,0;:130,30,100");
  rows.clear();
  qvind::BuildIndicatorLedger(3, qvind::LedgerKind::OwnLevel, "", "", rows, false, db_);
  EXPECT_EQ(Amounts(rows), ":50,0,50;00001:50,0,0;:80,0,80;00002:80,0,0;:130,0,130");
}

// Allocation 00003 names 00001 as its source and is listed directly after it, ahead of 00002. Its
// own department is 802 and its account 30102, so it gets there through the source link and not
// through the 801 filter. The balance is 100 + 70 - 30 = 140.
TEST_F(Ledgers, SuperiorLedgerByDocumentFollowsEachDocument) {
  Doc("00001", 11, "省财", 1, "30101", 100, "901", "801");
  Doc("00002", 11, "省财", 2, "30101", 70, "901", "801");
  Doc("00003", 10, "", 0, "30102", 30, "902", "802", "0320", "30101", "00001");
  std::vector<CIndicatorRecord> rows;
  qvind::BuildIndicatorLedger(3, qvind::LedgerKind::Superior, "", "801", rows, true, db_);
  EXPECT_EQ(Amounts(rows), ":170,30,140;00001:100,0,0;00003:0,30,0;00002:70,0,0;:170,30,140");
}

// The first column holds the whole amount, and each entry of the category list adds one more
// column. The entry "01;02" takes category 60101 and "03" takes 603. Category 605 fits neither, so
// its 40 appears in the first column only, and the total 75 exceeds 15 + 20.
TEST_F(Ledgers, UnitLedgerSpreadsCategoriesAndMergesDepartments) {
  AddRow("00001", 0, "财预", 1, "30101", 10, "901", "801", "0315", "", "", true, "60101");
  AddRow("00002", 0, "财预", 2, "30101", 20, "90101", "801", "0316", "", "", true, "603");
  AddRow("00003", 0, "财预", 3, "30101", 40, "901", "801", "0317", "", "", true, "605");
  // Unit 902 lies outside the prefix "901", so the 99 must not reach any column, whereas the
  // sub-unit 90101 above is included.
  AddRow("00004", 0, "财预", 4, "30101", 99, "902", "801", "0317", "", "", true, "601");
  // Second row of 00001 for another department. The ledger merges it with the first into one line
  // of 10 + 5 = 15.
  AddRow("00001", 0, "财预", 1, "30101", 5, "901", "802", "0315", "", "", false, "60101");
  std::vector<CIndicatorRecord> rows;
  qvind::BuildUnitLedger("901", {"01;02", "03"}, rows, db_);
  EXPECT_EQ(Amounts(rows), ":75,15,20;00001:15,15,0;00002:20,0,20;00003:40,0,0;:75,15,20");
}

// The heading 100,55,45,60,25,35 reads in pairs with their differences: 100 allocated less 55
// spent leaves 45, and 60 from the Fs 8 slip less 25 from the Fs 9 slip leaves 35. The 55 is
// voucher 0007 with 30 plus slip 10003 with 25, which therefore counts in two columns.
TEST_F(Ledgers, UnitExpenditureLedgerSetsSlipsAgainstVouchers) {
  Doc("00001", 0, "财预", 1, "30101", 100, "901", "801");
  Posting("501", "30101", "901", 1, 30, "0320", "0007", "801");
  // This slip carries the number of voucher 0007 and the same amount. Counting both would raise
  // the spending from 55 to 85, so with both sources only the voucher is listed; with slips alone
  // the slip stands in for it.
  Slip(0, "10001", "0319", "501", "30101", "901", 30, "03", "0007");
  Slip(8, "10002", "0321", "501", "30101", "901", 60);
  Slip(9, "10003", "0322", "501", "30101", "901", 25);
  std::vector<CIndicatorRecord> rows;
  struct Case {
    const char* name;
    qvind::ExpenditureSources sources;
    std::string expected;
  };
  const Case cases[] = {
      {"both sources: the slip of the listed voucher adds nothing",
       {true, true},
       ":100,55,45,60,25,35;00001:100,0,0,0,0,0;0007:0,30,0,0,0,0;10002:0,0,0,60,0,0;10003:0,25,0,0,25,0;"
       ":100,55,45,60,25,35"},
      {"slips only", {false, true},
       ":100,55,45,60,25,35;00001:100,0,0,0,0,0;10001:0,30,0,0,0,0;10002:0,0,0,60,0,0;10003:0,25,0,0,25,0;"
       ":100,55,45,60,25,35"},
      {"vouchers only", {true, false}, ":100,30,70,0,0,0;00001:100,0,0,0,0,0;0007:0,30,0,0,0,0;:100,30,70,0,0,0"},
  };
  for (const Case& c : cases) {
    rows.clear();
    qvind::BuildUnitExpenditureLedger("901", c.sources, rows, db_);
    EXPECT_EQ(Amounts(rows), c.expected) << c.name;
  }
  // After the loop the vector still holds the last case, vouchers only. Adding a case or changing
  // their order changes what these two checks look at.
  EXPECT_EQ(rows.front().KNO0, "30101");
  EXPECT_EQ(rows[1].Mry, "财预1:");
}

// The two sides are paired by document word and number and not by handling number: 00001 here and
// 00009 in the unit's set are both 财预1 with 50. Documents on one side only show 20 and -15, which
// gives 70 - 65 = 5.
TEST_F(Ledgers, ReconciliationAgainstTheUnitsOwnSet) {
  const std::string unitFile = Path("unit.cwd");
  CQvDatabase unitDb;
  ASSERT_TRUE(CreateDatabase(&unitDb, unitFile));
  // The unit's database has to be set up as a year file before AddRow can store rows in it.
  app_->CreateNewYearFile(unitDb, 2026);
  Doc("00001", 10, "财预", 1, "30101", 50, "901", "801");
  Doc("00002", 10, "财预", 2, "30101", 20, "901", "801");
  // The unit's own rows are of kind 11 and leave the unit key empty, since the whole file belongs
  // to that unit.
  AddRow("00009", 11, "财预", 1, "30101", 50, "", "801", "0315", "", "", true, "", &unitDb);
  AddRow("00008", 11, "财预", 3, "30101", 15, "", "801", "0315", "", "", true, "", &unitDb);
  std::vector<CIndicatorRecord> rows;
  qvind::BuildReconciliationStatement(false, "901", rows, db_, unitDb);
  EXPECT_EQ(Show(rows),
            "30101|||||70,65,5;|财预1||801||50,50,0;|财预2||801||20,0,20;|财预3||801||0,15,-15");
  rows.clear();
  // With the flag set, the agreeing pair 财预1 drops out and the heading is summed over the
  // remaining differences, 20 against 15. The balance of 5 is the same either way.
  qvind::BuildReconciliationStatement(true, "901", rows, db_, unitDb);
  EXPECT_EQ(Amounts(rows), ":20,15,5;00002:20,0,20;00008:0,15,-15");
}

// The third column is a running balance: 100, then 100 + 50 = 150, then 150 + 17.5 = 167.5. The
// three rows of 00003 merge into 10 + 5 + 2.5 = 17.5. February ends with a month total and a
// running total; January, with a single document, has neither.
TEST_F(Ledgers, ThreeColumnLedgerRunsDownTheDocuments) {
  Doc("00001", 0, "", 0, "30101", 100, "901", "801", "0110");
  Doc("00002", 11, "", 0, "30101", 50, "902", "801", "0210");
  AddRow("00003", 20, "", 0, "30101", 10, "91", "801", "0212", "30102", "", true);
  AddRow("00003", 20, "", 0, "30102", 5, "9101", "801", "0212", "30102");
  AddRow("00003", 20, "", 0, "30102", 2.5, "9101", "801", "0212", "30102");
  Doc("00004", 10, "", 0, "30101", 7, "901", "801", "0213");
  Doc("00005", 22, "", 0, "30101", 9, "901", "801", "0214");
  std::vector<CIndicatorRecord> rows;
  qvind::BuildThreeColumnLedger(3, "", "", {true, true, false}, rows, db_);
  EXPECT_EQ(Amounts(rows),
            "00001:100,0,100;00002:0,50,150;00003:17.5,0,167.5;:17.5,50,167.5;:117.5,50,167.5");
  EXPECT_EQ(rows[3].Mry, qvind::kMonthTotalLabel);
  // The month total is dated on the last day of its month, here 28 February 2026, and not on the
  // last document's date.
  EXPECT_EQ(rows[3].T, "20260228");
  EXPECT_EQ(rows[4].Mry, qvind::kRunningTotalLabel);

  struct Case {
    qvind::IndicatorClasses classes;
    std::string unit, expected;
  };
  // The flags interact. Allocated alone lists kinds 0, 20 and 10, adding superior drops kind 10,
  // and adding own level brings in kind 22 and drops kind 20. With no flag set, all five documents
  // appear. The unit is a prefix, so "91" also covers 9101.
  const Case cases[] = {
      {{true, false, false}, "", "00001;00003;00004;;"},
      {{false, false, false}, "", "00001;00002;00003;00004;00005;;"},
      {{true, true, true}, "", "00001;00002;00005;;"},
      {{true, false, false}, "91", "00003"},
  };
  for (const Case& c : cases) {
    rows.clear();
    qvind::BuildThreeColumnLedger(3, "", c.unit, c.classes, rows, db_);
    std::string dh;
    // Total rows have a blank DH and show up only as extra semicolons. The address comparison
    // leaves out the separator for the first row alone, so a blank DH at the start would be
    // visible as well.
    for (const CIndicatorRecord& r : rows) dh += (dh.empty() && &r == &rows.front() ? "" : ";") + r.DH;
    EXPECT_EQ(dh, c.expected) << c.unit << c.classes.allocated << c.classes.superior << c.classes.ownLevel;
  }
}

// The columns are receipts, Fs 1 slips, Fs 8 slips and Fs 9 slips. Receipts are 500 + 40 = 540.
// The quota not yet issued is 540 - 70 - 60 = 410, and the quota not yet spent is 60 - 25 = 35.
// Voucher 0002 is not listed, since slip 20002 already accounts for its 60.
TEST_F(Ledgers, ExtraBudgetLedgerOfSlipsAndPostings) {
  AddAccount("101", "0");
  AddAccount("102", "0");
  AddAccount("104", "0");
  AddAccount("103", "0");
  // These parameters tie the accounts to their roles. Account 109 at the end of the test has no
  // such entry, and its ledger comes back with 0 rows.
  AddParam(9136, 0, "", "101");
  AddParam(9136, 2, "", "102");
  AddParam(9136, 4, "", "104");
  AddParam(9136, 3, "", "103");
  Posting("102", "", "901", -1, 500, "0000", "");   // opening, no voucher number
  Posting("102", "", "901", -1, 40, "0305", "0001");  // an own voucher
  Posting("104", "", "901", -1, 60, "0306", "0002");  // made from the slip 20002
  Slip(1, "20001", "0102", "102", "", "901", 70);
  Slip(8, "20002", "0306", "102", "", "901", 60, "03", "0002");
  Slip(9, "20003", "0310", "102", "", "901", 25);
  std::vector<CIndicatorRecord> rows;
  qvind::BuildExtraBudgetLedger("102", "901", rows, db_);
  std::string got;
  // Amounts prefixes each row with its DH and a colon; both are cut off here so that the summary
  // text can label the row instead.
  for (const CIndicatorRecord& r : rows) got += (got.empty() ? "" : ";") + r.Mry + ":" + Amounts({r}).substr(r.DH.size() + 1);
  EXPECT_EQ(got,
            "  上年结余:500,0,0,0;拨款20001:0,70,0,0;凭证0001:40,0,0,0;拨款20002:0,0,60,0;拨款20003:0,0,0,25;"
            "  本年合计:540,70,60,25;  未下额度:410,0,0,0;  未支额度:0,0,35,0");

  Slip(1, "20004", "0402", "103", "", "902", 9);
  // The 40 posted on account 103 does not appear in the expected ledger, so the 9 of the slip
  // leaves -9 as the quota not issued.
  Posting("103", "", "902", -1, 40, "0305", "0003");
  rows.clear();
  qvind::BuildExtraBudgetLedger("103", "902", rows, db_);
  EXPECT_EQ(Amounts(rows), "20004:0,9,0,0;:0,9,0,0;:-9,0,0,0;:0,0,0,0");
  rows.clear();
  EXPECT_EQ(qvind::BuildExtraBudgetLedger("109", "902", rows, db_), 0);
}

// Only the absence of exceptions is checked here, not the figures. Ordinary documents come first
// so that the damaged rows meet valid ones in the same ledgers.
TEST_F(Ledgers, MutatedRowsRunEveryBuilder) {
  Doc("00001", 11, "财预", 1, "30101", 100, "901", "801");
  Doc("00002", 10, "财预", 2, "30101", 40, "901", "801", "0316", "30101", "00001");
  Posting("501", "30101", "901", 1, 30, "0320", "0007", "801");
  Slip(9, "10003", "0322", "501", "30101", "901", 25);
  // The rows are written by native SQL to get values past the insert helpers: nulls, quotes,
  // pattern characters, an embedded zero byte, an impossible date and amounts from -1e-9 to 1e300.
  db_.ExecNative(
      "INSERT INTO YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) VALUES"
      "(NULL,NULL,'00003',NULL,NULL,NULL,NULL,NULL,'x9',NULL,'3''*',NULL,NULL,NULL,'901','0',NULL,NULL),"
      "('2','99','00004','00001','30101','a*b''',-5,'x','99','9','30101','8'||char(0)||'1','6','','901','0',1,1e300),"
      "('20261399','13','00005','','','',0,'','-1','1','','801','6*','','9','0',2,-1e-9),"
      "('20260101','01','00006','','','',0,'','10','1','3','801','','','901','1',3,5)");
  db_.ExecNative(
      "INSERT INTO PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,Mk,Opno,LY,bz) VALUES"
      "('0',1,NULL,NULL,0,NULL,NULL,NULL,NULL,'501','30101',NULL,'','','901','4','101','0','0'),"
      "('0',2,7,1e308,0,'x','99','''','*','102','3*','','','','901','4','101','0','0')");
  db_.ExecNative(
      "INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) VALUES"
      "('z',NULL,NULL,NULL,NULL,NULL,'102','30101',NULL,'','','901',NULL,'','',NULL,'',NULL,NULL,0),"
      "('8','1','x','13',1,'''','102','3''','801','','','901',-1e300,'','','','','03','0007',0)");
  for (int group : {-1, 0, 3, 4, 5}) {
    // The prefixes cover no filter, an ordinary one, one with a quote and an asterisk, and a lone
    // opening bracket, which would be an unfinished pattern if it were not escaped.
    for (const std::string& prefix : {std::string(), std::string("3"), std::string("3'*"), std::string("[")}) {
      // The vector is not cleared between the calls below, so each builder is also handed the rows
      // left by the one before.
      std::vector<CIndicatorRecord> rows;
      for (qvind::LedgerKind kind :
           {qvind::LedgerKind::General, qvind::LedgerKind::Superior, qvind::LedgerKind::OwnLevel})
        for (bool flag : {false, true})
          EXPECT_NO_THROW(qvind::BuildIndicatorLedger(group, kind, prefix, prefix, rows, flag, db_));
      EXPECT_NO_THROW(qvind::BuildThreeColumnLedger(group, prefix, prefix, {true, true, true}, rows, db_));
      EXPECT_NO_THROW(qvind::BuildThreeColumnLedger(group, prefix, prefix, {false, false, false}, rows, db_));
    }
  }
  for (const std::string& unit : {std::string("901"), std::string("9"), std::string("'"), std::string()}) {
    std::vector<CIndicatorRecord> rows;
    EXPECT_NO_THROW(qvind::BuildUnitLedger(unit, {"01;;*", "", "'"}, rows, db_));
    EXPECT_NO_THROW(qvind::BuildUnitExpenditureLedger(unit, {true, true}, rows, db_));
    // The same database serves as both sides, so the statement reads the damaged rows in both
    // roles.
    EXPECT_NO_THROW(qvind::BuildReconciliationStatement(true, unit, rows, db_, db_));
    EXPECT_NO_THROW(qvind::BuildExtraBudgetLedger("102", unit, rows, db_));
  }
}

TEST_F(Ledgers, BuilderQueriesAgreeWithPlainSqlite) {
  // Rows of every kind, own and loaded, transfers, units and sub-units, two groups.
  const struct {
    const char* dh;
    int kind;
    const char* account;
    const char* unit;
    const char* mmdd;
  } docs[] = {{"00001", 0, "30101", "901", "0110"},  {"00002", 11, "30101", "902", "0210"},
              {"00003", 10, "30102", "90101", "0212"}, {"00004", 20, "40101", "901", "0213"},
              {"00005", 22, "30201", "91", "0214"},  {"00006", 0, "00101", "901", "0301"}};
  for (const auto& d : docs) Doc(d.dh, d.kind, "财预", std::stoi(d.dh), d.account, 10, d.unit, "801", d.mmdd);
  Doc("00008", 20, "财预", 8, "30101", 3, "902", "801", "0215", "30201");
  // With JC '1' this document leaves the ledgers that ask for JC='0', yet the unit ledger must
  // still list it, as its plain query has no JC condition.
  db_.ExecNative("UPDATE YsZb SET JC='1' WHERE DH='00004'");  // loaded from a lower unit
  // An own-level row with OP '9'. The own-level query excludes that value, so 00007 must be absent
  // there but present in the general ledger.
  db_.ExecNative("INSERT INTO YsZb(T,TT,DH,LB,OP,KNO0,KNO1,KNO4,JC,RN,MY,WNZ,WNO) "
                 "VALUES('20260214','02','00007','22','9','30101','','901','0',0,5,'',0)");
  Posting("501", "30101", "901", 1, 30, "0320", "0007", "801");
  Posting("501", "30102", "901", 1, 20, "0321", "0008", "801");
  // This posting has no budget account, so the voucher query, which wants one starting with 3 or
  // 4, must leave out 0009.
  Posting("502", "", "901", -1, 20, "0322", "0009");
  Slip(1, "10001", "0319", "502", "30101", "901", 30, "03", "0009");
  // Collects the document numbers as a sorted set without blanks or duplicates, the same shape
  // that DISTINCT and ORDER BY give on the SQL side. Row order and amounts are therefore not
  // compared here.
  const auto dhs = [](const std::vector<CIndicatorRecord>& rows) {
    std::set<std::string> set;
    for (const CIndicatorRecord& r : rows)
      if (!r.DH.empty()) set.insert(r.DH);
    std::string text;
    for (const std::string& dh : set) text += (text.empty() ? "" : ";") + dh;
    return text;
  };
  const auto native = [&](const std::string& sql) {
    return qvtest::NativeRows(db_, "SELECT DISTINCT trim(x) FROM (" + sql + ") ORDER BY 1");
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<CIndicatorRecord>&)> build;
    std::string sql;
  };
  // Each builder is paired with a handwritten query for the documents it should list. When a
  // builder's selection rule changes, the query beside it has to change too.
  const Case cases[] = {
      {"general", [&](auto& r) { qvind::BuildGeneralLedger(3, "", "", r, db_); },
       "SELECT DH x FROM YsZb WHERE JC='0' AND KNO0 LIKE '3%'"},
      {"own level with allocations",
       [&](auto& r) { qvind::BuildIndicatorLedger(-1, qvind::LedgerKind::OwnLevel, "", "", r, true, db_); },
       "SELECT DH x FROM YsZb WHERE JC='0' AND ((substr(KNO0,1,1)>='3' AND LB='22' AND OP<>'9') OR "
       "(substr(DK,1,1)>='3' AND LB='20'))"},
      {"superior by document",
       [&](auto& r) { qvind::BuildIndicatorLedger(3, qvind::LedgerKind::Superior, "301", "", r, true, db_); },
       "SELECT DH x FROM YsZb WHERE JC='0' AND KNO0 LIKE '301%' AND LB='11' AND OP<>'9'"},
      {"unit", [&](auto& r) { qvind::BuildUnitLedger("901", {}, r, db_); },
       "SELECT DH x FROM YsZb WHERE KNO4 LIKE '901%'"},
      {"unit expenditure, vouchers", [&](auto& r) { qvind::BuildUnitExpenditureLedger("901", {true, false}, r, db_); },
       "SELECT DH x FROM YsZb WHERE KNO4='901' AND substr(LB,2,1)='0' AND (JC='0' OR (JC='1' AND LB<>'11')) "
       "UNION SELECT Cer FROM PM WHERE substr(KNO0,1,1) IN ('3','4') AND KNO4='901' AND JC='0' AND bz='0'"},
      {"three-column, unit prefix",
       [&](auto& r) { qvind::BuildThreeColumnLedger(3, "", "901", {true, false, false}, r, db_); },
       "SELECT DH x FROM YsZb WHERE JC='0' AND KNO0 LIKE '3%' AND KNO4 LIKE '901%' AND LB IN ('00','20','10')"},
  };
  for (const Case& c : cases) {
    std::vector<CIndicatorRecord> rows;
    c.build(rows);
    EXPECT_EQ(dhs(rows), native(c.sql)) << c.name;
  }
}

}  // namespace
}  // namespace indtest
