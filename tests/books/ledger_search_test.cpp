// The ledger record search and the balances table's conditions on the books' year file.

#include "books/account_range.h"
#include "books/ledger_format.h"
#include "books/ledger_search.h"
#include "books_fixture.h"

using namespace qvbooks;

namespace bookstest {

using LedgerSearch = BooksTest;

// The count and the listing must keep the same conditions and bound values, or the number found
// would not match the lines shown. Values are bound in the order of their question marks, so a new
// condition has to add its text and its value at the same place in both.
TEST_F(LedgerSearch, SearchCountSqlIsBuiltFromItsPiecesWithBoundValues) {
  LedgerSearchInput input;
  input.startMonth = "1";
  input.endMonth = "3";
  // The blank inside the summary is taken out before binding, so "房 租" is searched for as "房租".
  input.summary = "房 租";
  input.account = "1002";
  const BoundSql count = BuildSearchCountSql(input, "P0");
  EXPECT_EQ(count.text,
            "Select Count(*) From P0 Where Val(TT)>=? And Val(TT)<=? And MK='4' And Instr(1,MRY,?,0)>0 And "
            "(KNO=? Or KNO Like ?)");
  // Months are bound as the numbers 1 and 3 because the SQL compares them with Val(TT). The
  // account takes two values: "1002" for itself and "1002-*" for its sub-accounts; the hyphen
  // keeps a code such as 10021 out.
  EXPECT_EQ(count.params, (qvdb::SqlParams{1, 3, "房租", "1002", "1002-*"}));
  const BoundSql search = BuildSearchSql(input, "P0");
  EXPECT_EQ(search.text,
            "Select F,MY,Rtrim(T),Rtrim(CER),Rtrim(KNO),Rtrim(MRY) From P0 Where Val(TT)>=? And Val(TT)<=? And "
            "MK='4' And Instr(1,MRY,?,0)>0 And (KNO=? Or KNO Like ?) Order By TT,CER");
  EXPECT_EQ(search.params, count.params);
  // Wildcards typed into the account match only themselves; the quote reaches no SQL.
  input.account = "10*'2";
  input.summary.clear();
  // The equality takes the account as typed; in the Like pattern the typed star becomes [*], while
  // the star after the hyphen stays a wildcard. The cleared summary leaves no value behind, so
  // four remain.
  EXPECT_EQ(BuildSearchCountSql(input, "P0").params, (qvdb::SqlParams{1, 3, "10*'2", "10[*]'2-*"}));
  input.byAccount = true;
  EXPECT_NE(BuildSearchSql(input, "PX").text.find("Rtrim(DZ)"), std::string::npos);
  EXPECT_NE(BuildSearchSql(input, "PX").text.find("Order By KNO,TT,DZ"), std::string::npos);
}

// Each refused row expects its message together with the field to go back to; an empty message
// with focus 0 means accepted. A reversed pair is blamed on its second field: 200 to 100 on the
// upper amount, months 3 to 2 on the end month.
TEST_F(LedgerSearch, SearchChecks) {
  struct Case {
    const char* account;
    const char* lower;
    const char* upper;
    const char* start;
    const char* end;
    const char* message;
    int focus;
  } cases[] = {
      {"9999", "", "", "1", "12", "给定的科代码不存在，请重输!", searchfield::kAccount},
      {"1002", "1-2", "", "1", "12", "非法的金额，请重输!", searchfield::kLower},
      {"1002", "", "abc", "1", "12", "非法的金额，请重输!", searchfield::kUpper},
      {"1002", "200", "100", "1", "12", "后一个金额应不小于前一个金额", searchfield::kUpper},
      {"1002", "", "", "1a", "12", "起始月份不合理，请重输!", searchfield::kStartMonth},
      {"1002", "", "", "0", "12", "起始月份不合理，请重输!", searchfield::kStartMonth},
      {"1002", "", "", "3", "99", "终止月份不合理，请重输!", searchfield::kEndMonth},
      {"1002", "", "", "3", "2", "终止月份不合理，请重输!", searchfield::kEndMonth},
      {"1002", "5000", "", "1", "12", "没有满足条件的记录", searchfield::kSummary},
      {"1002", "120", "", "1", "12", "", 0},
      {"1002", "100", "130", "01", "12", "", 0},
  };
  for (const Case& c : cases) {
    LedgerSearchInput input;
    input.account = c.account;
    input.lower = c.lower;
    input.upper = c.upper;
    input.startMonth = c.start;
    input.endMonth = c.end;
    // Validation also looks into the tables: 5000 is a well-formed amount but is refused because
    // no line of 1002 meets it, whereas 120 finds one.
    const SearchVerdict verdict = ValidateLedgerSearch(input, "P0", "Subt", db_);
    EXPECT_EQ(verdict.message, c.message) << c.account << " " << c.lower << " " << c.start << "-" << c.end;
    EXPECT_EQ(verdict.focus, c.focus) << c.message;
  }
}

TEST_F(LedgerSearch, SearchFindsSignedLinesByTheirAmountAndDirection) {
  // A carried line with a negative amount on the debit side is a credit of 100.
  Line("04", "20260405", "0009", 1, "1001", 1, -100, 0, "4", "0", "利息结转");
  LedgerSearchInput input;
  input.startMonth = "4";
  input.endMonth = "4";
  input.lower = "100";
  input.direction = 2;
  ASSERT_TRUE(ValidateLedgerSearch(input, "P0", "Subt", db_).Accepted());
  std::vector<LedgerSearchRecord> found = QuerySearchRecords(BuildSearchSql(input, "P0"), "Subt", db_);
  ASSERT_EQ(found.size(), 1u);  // one line: no totals
  // Direction comes from the sign of F times MY: 1 * -100 = -100 gives -1, and the amount is shown
  // without its sign as 100.
  EXPECT_EQ(found[0].direction, -1);
  EXPECT_EQ(SearchDirectionText(found[0].direction), "贷");
  EXPECT_DOUBLE_EQ(found[0].amount, 100);
  EXPECT_EQ(found[0].voucher, "0009");
  EXPECT_EQ(found[0].accountName, "科目1001");
  EXPECT_EQ(found[0].month, "04");
  // The line's F is 1, yet a debit search must not find it, since the filter also goes by the
  // signed amount.
  input.direction = 1;
  EXPECT_EQ(ValidateLedgerSearch(input, "P0", "Subt", db_).message, "没有满足条件的记录");

  // Two lines: a totals record with the net direction and amount.
  LedgerSearchInput both;
  // Months are left at their defaults, which the condition text below shows as 1 to 12.
  both.account = "1002";
  found = QuerySearchRecords(BuildSearchSql(both, "P0"), "Subt", db_);
  ASSERT_EQ(found.size(), 5u);  // two opening lines, +120 and the credit of 80
  EXPECT_EQ(found[4].summary, "  合      计");
  EXPECT_EQ(found[4].voucher, "");
  EXPECT_EQ(found[4].direction, 1);
  EXPECT_DOUBLE_EQ(found[4].amount, 490);  // 500 - 50 + 120 - 80
  EXPECT_EQ(SearchConditionText(both, "2026", "科目1002"), "账户：科目1002  2026 年 1 月 至 12 月");
  input.summary = "利 息";
  // Equal start and end months are written as one month, and a lower amount without an upper one
  // as an equality. The direction is still the 1 set above, hence 借方; an empty account name leaves
  // out the 账户 label.
  EXPECT_EQ(SearchConditionText(input, "2026", ""), "  2026 年 4 月 限制金额 = 100.00(借方) 摘要包含“利息”");
}

// The start is checked before the end, and a day against its own month, so February 31 and April
// 31 are refused on the day. 1989 fails as a year, while December 2025 is a valid date that fails
// for lying outside the open year.
TEST_F(LedgerSearch, AccountRangeChecks) {
  struct Case {
    AccountRangeInput input;
    const char* message;
    int focus;
    // Dates come back as eight digits, with "1" and "5" padded to 0105; a refusal leaves both
    // empty. For closing balances the start fields are not checked, so "bad" passes and the start
    // takes the end date.
    const char* start;
    const char* end;
  } cases[] = {
      {{"1989", "01", "01", "2026", "03", "31", "", false}, "起始年度不合理，请重输！", rangefield::kStartYear, "", ""},
      {{"0000", "01", "01", "2026", "03", "31", "", false}, "起始年度不合理，请重输！", rangefield::kStartYear, "", ""},
      {{"2026", "1a", "01", "2026", "03", "31", "", false}, "起始月份不合理，请重输！", rangefield::kStartMonth, "", ""},
      {{"2026", "02", "31", "2026", "03", "31", "", false}, "起始日不合理，请重输！", rangefield::kStartDay, "", ""},
      {{"2026", "02", "x", "2026", "03", "31", "", false}, "起始日不合理，请重输！", rangefield::kStartDay, "", ""},
      {{"2026", "01", "01", "20a6", "03", "31", "", false}, "终止年度不合理，请重输！", rangefield::kEndYear, "", ""},
      {{"2026", "01", "01", "2026", "99", "31", "", false}, "终止月份不合理，请重输！", rangefield::kEndMonth, "", ""},
      {{"2026", "01", "01", "2026", "04", "31", "", false}, "终止日不合理，请重输！", rangefield::kEndDay, "", ""},
      {{"2025", "12", "01", "2026", "03", "31", "", false}, "输入时间已不在当前会计年度内，请重输！",
       rangefield::kStartYear, "", ""},
      {{"2026", "04", "01", "2026", "03", "31", "", false}, "起始时间大于终止时间，请重输！", rangefield::kStartYear, "",
       ""},
      {{"2026", "1", "5", "2026", "3", "31", "", false}, "", 0, "20260105", "20260331"},
      {{"bad", "", "", "2026", "03", "31", "", true}, "", 0, "20260331", "20260331"},  // closing only
      {{"2026", "01", "01", "2026", "03", "31", "1001", false}, "科目“1001”不存在或没有子科目，请重输！",
       rangefield::kAccount, "", ""},
      {{"2026", "01", "01", "2026", "03", "31", "1002", false}, "", 0, "20260101", "20260331"},
  };
  for (const Case& c : cases) {
    const AccountRangeVerdict v = ValidateAccountRange(c.input, "20260101", "20261231", "Subt", db_);
    EXPECT_EQ(v.message, c.message) << c.input.startYear << c.input.startMonth << c.input.startDay;
    EXPECT_EQ(v.focus, c.focus) << c.message;
    EXPECT_EQ(v.startDate, c.start) << c.message;
    EXPECT_EQ(v.endDate, c.end) << c.message;
  }
  EXPECT_EQ(DateInYear("20250315", 2026, "x"), "20260315");  // a stored period moves into the open year
  // Text that is not exactly eight digits gives back the fallback unchanged; "2025031" is one
  // digit short.
  for (const char* damaged : {"", "abc", "-5", "2025031", "2025a315"}) EXPECT_EQ(DateInYear(damaged, 2026, "x"), "x");
}

TEST_F(LedgerSearch, BalanceFigures) {
  // A credit balance of 100.50: 贷 and 100.5.
  BalanceFigures f = ComputeBalanceFigures(20, 0, 120.5, 0, -100.5, 0, true, true);
  EXPECT_EQ(f.closingDirection, -1);
  EXPECT_EQ(BalanceDirectionText(f.closingDirection), "贷");
  // Index 3 holds the closing amount without its sign; the direction carries the sign instead, and
  // the trailing zero of 100.50 is dropped.
  EXPECT_EQ(LedgerNumber(f.amount[3], 0, 2), "100.5");
  EXPECT_DOUBLE_EQ(f.closingSigned, -100.5);
  // The opening balance is worked back from the closing one: -100.5 - 20 + 120.5 = 0, which has no
  // direction and so an empty text.
  EXPECT_DOUBLE_EQ(f.openingSigned, 0);
  EXPECT_EQ(f.openingDirection, 0);
  EXPECT_EQ(BalanceDirectionText(f.openingDirection), "");
  // Zero amount with a quantity: the direction comes from the quantity.
  f = ComputeBalanceFigures(0, 0, 0, 0, 0, 3, true, true);
  EXPECT_EQ(f.closingDirection, 1);
  // A negligible quantity gives price 0; a negative price is shown as 0; direction hidden: 1.
  f = ComputeBalanceFigures(50, 0.000001, 0, 0, 50, -5, false, false);
  // Dividing 50 by 0.000001 would give a price of 50,000,000, so such a quantity counts as none.
  EXPECT_DOUBLE_EQ(f.price[1], 0);
  // Here 50 / -5 = -10, which is replaced by 0.
  EXPECT_DOUBLE_EQ(f.price[3], 0);
  EXPECT_EQ(f.closingDirection, 1);
  // The totals line of balances that cancel out: no direction, 0.
  EXPECT_EQ(TotalsDirection(100.5 - 100.5, 0), 0);
  // An amount this small counts as zero, so the quantity of -2 decides the direction.
  EXPECT_EQ(TotalsDirection(0.0000001, -2), -1);
  // A real amount outweighs the quantity, even when their signs differ.
  EXPECT_EQ(TotalsDirection(-3, 5), -1);
}

}  // namespace bookstest
