// Rows of the department budget table: writing, loading in detail and with totals, the
// parent and subtotal rows, counts, and the translation of budget formulas.

#include <cmath>
#include <cstdio>

#include "doubleentry/ck_km.h"
#include "indicator_fixture.h"
#include "row_text.h"

namespace indtest {
namespace {

// Passed to LoadTable and InsertParentRows, which take the way from an account to its parent as a
// function.
std::string Parent(const std::string& code) { return CCkKm::GetParentCode(code); }

// "account|item|bs1 marker|bd0" per row: "R" for a real row, "+" for an inserted one.
std::string Shown(const std::vector<CDeptBudgetRecord>& rows) {
  std::string out;
  for (const CDeptBudgetRecord& r : rows) {
    char value[32];
    // %g prints six significant digits, which hides the tiny binary error of sums such as 1.004 +
    // 3.
    std::snprintf(value, sizeof value, "%g", r.numbers[0]);
    out += r.texts[0] + "|" + r.texts[2] + "|" + (r.texts[1].empty() ? "+" : "R") + "|" + value + ";";
  }
  return out;
}

using RecordsTest = IndicatorTest;

TEST_F(RecordsTest, RowsWithoutAValueAreNotWrittenAndValuesKeepEveryDigit) {
  CDeptBudgetRecord zero = Row("901", 1, "30101", "", {});
  // Column 24 is the last one, so the check for a value must cover the whole array. The amount is
  // too small to count as one, and Insert reports false.
  zero.numbers[24] = 0.00000009;
  EXPECT_FALSE(zero.Insert(db_));
  // The item has a quote, both kinds of wildcard and a comment mark; it must be stored as plain
  // text.
  CDeptBudgetRecord row = Row("901", 1, "30101", "it's * %_ --", {0.1234567});
  row.numbers[24] = 12345678901.25;
  EXPECT_TRUE(row.Insert(db_));
  EXPECT_EQ(qvtest::NativeRows(db_, "Select DNO,bs2,bd0,bd24 From BmYs"), "901|it's * %_ --|0.1234567|12345678901.25");
  std::vector<CDeptBudgetRecord> loaded;
  ASSERT_EQ(CDeptBudgetRecord::LoadUnitRows(235, 1, "901", loaded, db_), 1);
  EXPECT_EQ(loaded[0], row);
}

TEST_F(RecordsTest, TotalsGiveParentsSubtotalsAndRoundedSums) {
  AddRows({Row("901", 1, "30101", "a", {1.004}, 1), Row("901", 1, "30101", "b", {2.004}, 2),
           Row("90101", 1, "30101", "a", {3}, 4), Row("901", 1, "30201", "", {10}, 3),
           Row("902", 1, "302", "", {100}, 1), Row("901", 2, "30102", "", {7}, 1)});
  std::vector<CDeptBudgetRecord> rows;
  // Unit 901 takes in 90101, so item a becomes 1.004 + 3 = 4.004; unit 902 and form 2 stay out.
  // For a subtotal each row is rounded to two places before adding: 4.00 + 2.00 = 6, where
  // rounding the plain sum 6.008 would give 6.01.
  ASSERT_EQ(CDeptBudgetRecord::LoadTable(true, 2, 235, 1, "901", rows, db_, Parent), 6);
  // 301 has no row of its own; 30101 has items and gets one subtotal before the first.
  EXPECT_EQ(Shown(rows), "301||+|6;30101||+|6;30101|a|R|4.004;30101|b|R|2.004;302||+|10;30201||R|10;");
  EXPECT_TRUE(rows[0].DNO.empty());

  rows.clear();
  // In detail the rows of 901 and 90101 stay apart and no parents are added. The plus sign here
  // only says that texts[1] is empty.
  ASSERT_EQ(CDeptBudgetRecord::LoadTable(false, 2, 235, 1, "901", rows, db_, Parent), 4);
  EXPECT_EQ(Shown(rows), "30101|a|+|1.004;30101|a|+|3;30101|b|+|2.004;30201||+|10;");

  // Two rows of one account and a parent present in the table.
  rows = {Row("", 1, "302", "", {1}), Row("", 1, "30201", "a", {2}), Row("", 1, "30201", "b", {3})};
  // Rows built by hand lack the mark that tells a real row from an inserted one, so it is set
  // before the next two calls.
  for (auto& r : rows) r.texts[1] = qvind::kRealRowMark;
  // The parent and subtotal rows have to exist before SumSubtotals can fill them. Account 302 is
  // already present, so it is not added again and keeps its own 1, while 30201 gets 2 + 3 = 5.
  CDeptBudgetRecord::InsertParentRows(rows, Parent);
  CDeptBudgetRecord::SumSubtotals(2, rows);
  EXPECT_EQ(Shown(rows), "302||R|1;30201||+|5;30201|a|R|2;30201|b|R|3;");
}

TEST_F(RecordsTest, CountsAndDeletesTakeUnitPrefixesOfDigitsOnly) {
  AddRows({Row("901", 1, "30101", "", {1}), Row("90101", 1, "30101", "", {1}), Row("902", 1, "30101", "", {1}),
           Row("901", 2, "30101", "", {1})});
  struct Case {
    int form;
    const char* prefix;
    long count;
  };
  // Form -1 stands for all forms and an empty prefix for all units. Prefix 901 also covers 90101,
  // which gives 2 rows in form 1 and 3 over all forms. A prefix with anything but digits matches
  // nothing.
  const Case cases[] = {{-1, "", 4}, {1, "", 3}, {1, "901", 2}, {-1, "901", 3}, {1, "90101", 1},
                        {1, "9*", 0}, {1, "9%", 0}, {1, "9_1", 0}, {1, "' Or ''='", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CDeptBudgetRecord::CountRows(235, c.form, c.prefix, db_), c.count) << c.form << " " << c.prefix;
  // A prefix with a wildcard must delete nothing, rather than every unit starting with 9.
  EXPECT_EQ(CDeptBudgetRecord::DeleteRows(235, 1, "9*", db_), 0);
  EXPECT_EQ(CDeptBudgetRecord::DeleteRows(235, 1, "901", db_), 2);
  std::vector<std::string> units;
  std::vector<int> forms;
  // The two lists run in parallel: form 1 belongs to unit 902 and form 2 to unit 901.
  EXPECT_EQ(CDeptBudgetRecord::ListFormsAndUnits(units, forms, db_), 2);
  EXPECT_EQ(forms, (std::vector<int>{1, 2}));
  EXPECT_EQ(units, (std::vector<std::string>{"902", "901"}));
}

TEST_F(RecordsTest, FormulaSumsByUnitAndAccount) {
  AddRows({Row("901", 1, "30101", "a", {1, 0, 0, 2}), Row("901", 1, "30101", "b", {3}), Row("90101", 2, "302", "", {0, 5}),
           Row("902", 1, "301", "", {0.0000001})});
  using Sum = CDeptBudgetRecord::UnitAccountSum;
  std::vector<Sum> sums;
  // For 901 the two rows give (1 + 2) + (3 + 0) = 6. The factor 2 applies to the form 2 term only,
  // so 90101 gets 5 * 2 = 10. Unit 902 holds 0.0000001, which counts as zero and is left out.
  EXPECT_TRUE(CDeptBudgetRecord::SumByUnitAndAccount("1:0;3+2:1*2", "", sums, db_));
  EXPECT_EQ(sums, (std::vector<Sum>{{"901", "30101", 6}, {"90101", "302", 10}}));
  sums.clear();
  // Unit 90101 has rows in form 2 only, so the formula is valid and yields no sums. An empty
  // formula likewise succeeds without a result, while a bad formula or prefix returns false.
  EXPECT_TRUE(CDeptBudgetRecord::SumByUnitAndAccount("1:0", "90101", sums, db_));
  EXPECT_TRUE(sums.empty());
  EXPECT_TRUE(CDeptBudgetRecord::SumByUnitAndAccount("", "", sums, db_));
  EXPECT_FALSE(CDeptBudgetRecord::SumByUnitAndAccount("1:0;x", "", sums, db_));
  EXPECT_FALSE(CDeptBudgetRecord::SumByUnitAndAccount("1:0", "9*", sums, db_));
  EXPECT_TRUE(sums.empty());
}

TEST(DeptBudgetFormula, TermsBecomeSumsOfColumnsAndAnythingElseFails) {
  struct Case {
    const char* formula;
    const char* translated;  // nullptr: fails
  };
  // A term is a form number, a colon and columns separated by semicolons; each column becomes bd
  // with its number. Columns run from 0 to 24, so 24 passes and 25 fails. Blanks and line ends are
  // dropped, and words, commas and quotes are refused, so nothing but arithmetic reaches the
  // query.
  const Case cases[] = {
      {"235:0;3+236:1", "iif(nForm=235,bd0+bd3,0)+iif(nForm=236,bd1,0)"},
      {" 235 : 0 ; 3 \r\n", "iif(nForm=235,bd0+bd3,0)"},
      {"(1:24-2:5)*0.5/2", "(iif(nForm=1,bd24,0)-iif(nForm=2,bd5,0))*0.5/2"},
      {":3", nullptr},
      {"x:3", nullptr},
      {"235:", nullptr},
      {"235:25", nullptr},
      {"235:0;;1", nullptr},
      {"235:0 Or 1=1", nullptr},
      {"235:0,bd1", nullptr},
      {"235:0+DNO", nullptr},
      {"235:0'", nullptr},
  };
  for (const Case& c : cases) {
    // The translation replaces the text in place, so every case works on its own copy.
    std::string text = c.formula;
    EXPECT_EQ(CDeptBudgetRecord::TranslateFormula(text), c.translated != nullptr) << c.formula;
    if (c.translated != nullptr) EXPECT_EQ(text, c.translated);
  }
}

}  // namespace
}  // namespace indtest
