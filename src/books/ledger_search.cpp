/*
 * Turns the search form of a ledger into bound SQL and reads the matching voucher lines back as
 * display records. ValidateLedgerSearch runs first and stops at the first problem, naming the
 * field to correct. BuildSearchSql then gives the statement whose column order QuerySearchRecords
 * relies on. The count and the listing share one condition builder, so both select the same lines.
 * SearchConditionText puts the same input into words for a heading and repeats the builder's
 * choice of amount cases, so the two must change together.
 */
#include "books/ledger_search.h"

#include <cmath>
#include <map>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvbooks {

namespace {

bool Given(const std::string& text) { return !TrimChars(text, " ").empty(); }
// Rounded to two decimals, so the small tolerances used with it below only absorb floating-point
// noise and act as a comparison to the cent.
double Amount(const std::string& text) { return RoundTo(TextToDouble(TrimChars(text, " ")), 2); }
std::string Fixed2(double value) { return FormatString("%.2lf", value); }

// The pieces after the table: the conditions and their bound values.
BoundSql WherePart(const LedgerSearchInput& input, const std::string& table) {
  // Parameters are bound by position: each value must be appended in the order its "?" appears in
  // the text. The callers put their Select list in front without any "?", which keeps the
  // positions valid.
  BoundSql where;
  where.text = " From " + table + " Where Val(TT)>=? And Val(TT)<=? And MK='4'";
  where.params = {SearchMonth(input.startMonth), SearchMonth(input.endMonth)};
  if (input.direction == 1) where.text += " And F*MY>0";
  if (input.direction == 2) where.text += " And F*MY<0";
  const std::string summary = RemoveChars(input.summary, " ");
  if (!summary.empty()) {
    where.text += " And Instr(1,MRY,?,0)>0";
    where.params.emplace_back(summary);
  }
  const std::string account = TrimChars(input.account, " ");
  // Matches the account itself and those below it: 1001 finds 1001 and 1001-02 but not 10011,
  // because the pattern requires the "-".
  if (!account.empty()) {
    where.text += " And (KNO=? Or KNO Like ?)";
    where.params.emplace_back(account);
    where.params.emplace_back(jetsql::LikeLiteral(account) + "-*");
  }
  const double lower = Given(input.lower) ? Amount(input.lower) : 0;
  const double upper = Given(input.upper) ? Amount(input.upper) : 0;
  // A blank limit and a typed 0 both become 0, so Given must tell them apart. Typing 0 and 500
  // searches the range 0 to 500; typing 500 in just one field, or in both, searches for exactly
  // 500. When both come to 0 no amount condition is added.
  if (Given(input.lower) && Given(input.upper) && std::fabs(lower - upper) > 0.00001) {
    where.text += " And Abs(MY)-?>=-0.000001 And Abs(MY)-?<=0.000001";
    where.params.emplace_back(lower);
    where.params.emplace_back(upper);
  } else if (std::fabs(lower) > 0.00001) {
    where.text += " And Abs(Abs(MY)-?)<0.00001";
    where.params.emplace_back(lower);
  } else if (std::fabs(upper) > 0.00001) {
    where.text += " And Abs(Abs(MY)-?)<0.00001";
    where.params.emplace_back(upper);
  }
  return where;
}

// The comparison is case-sensitive, so the table must be spelled "PX" as LedgerTableIn returns it.
std::string VoucherColumn(const std::string& table) { return table == "PX" ? "DZ" : "CER"; }

}  // namespace

// Returns 1 to 12, or 0 for anything else. At most two characters, all digits, reach stoi, so it
// can neither throw nor overflow; "3" and "03" both give 3.
int SearchMonth(const std::string& text) {
  const std::string t = TrimChars(text, " ");
  if (t.empty() || t.size() > 2) return 0;
  for (char c : t)
    if (c < '0' || c > '9') return 0;
  const int month = std::stoi(t);
  return month >= 1 && month <= 12 ? month : 0;
}

SearchVerdict CheckSearchInput(const LedgerSearchInput& input) {
  auto isAmount = [](const std::string& text) {
    const std::string t = TrimChars(text, " ");
    // A lone sign or point holds no digit, so it is refused separately from the number check.
    return IsNumberText(t, 0, -1) && t != "-" && t != "." && t != "-.";
  };
  if (Given(input.lower) && !isAmount(input.lower)) return {"非法的金额，请重输!", searchfield::kLower};
  if (Given(input.upper) && !isAmount(input.upper)) return {"非法的金额，请重输!", searchfield::kUpper};
  const double lower = Given(input.lower) ? Amount(input.lower) : 0;
  const double upper = Given(input.upper) ? Amount(input.upper) : 0;
  if (std::fabs(lower) > 0.00001 && std::fabs(upper) > 0.00001 && lower - upper > 0.00001)
    return {"后一个金额应不小于前一个金额", searchfield::kUpper};
  const int first = SearchMonth(input.startMonth);
  if (first == 0) return {"起始月份不合理，请重输!", searchfield::kStartMonth};
  const int last = SearchMonth(input.endMonth);
  if (last == 0 || last < first) return {"终止月份不合理，请重输!", searchfield::kEndMonth};
  return {};
}

BoundSql BuildSearchCountSql(const LedgerSearchInput& input, const std::string& table) {
  BoundSql where = WherePart(input, table);
  where.text = "Select Count(*)" + where.text;
  return where;
}

BoundSql BuildSearchSql(const LedgerSearchInput& input, const std::string& table) {
  BoundSql where = WherePart(input, table);
  const std::string voucher = VoucherColumn(table);
  where.text = "Select F,MY,Rtrim(T),Rtrim(" + voucher + "),Rtrim(KNO),Rtrim(MRY)" + where.text + " Order By " +
               (input.byAccount ? "KNO,TT," : "TT,") + voucher;
  return where;
}

// The account is checked before the other fields, and the count runs last because its conditions
// need months and amounts that have passed CheckSearchInput.
SearchVerdict ValidateLedgerSearch(const LedgerSearchInput& input, const std::string& table,
                                   const std::string& chart, CQvDatabase& db) {
  const std::string account = TrimChars(input.account, " ");
  if (!account.empty() &&
      SqlLong(&db, "Select Count(*) From " + chart + " Where KNO=? Or KNO Like ?",
              {account, jetsql::LikeLiteral(account) + "-*"}) <= 0)
    return {"给定的科代码不存在，请重输!", searchfield::kAccount};
  SearchVerdict verdict = CheckSearchInput(input);
  if (!verdict.Accepted()) return verdict;
  const BoundSql count = BuildSearchCountSql(input, table);
  if (SqlLong(&db, count.text, count.params) <= 0) return {"没有满足条件的记录", searchfield::kSummary};
  return {};
}

std::string SearchConditionText(const LedgerSearchInput& input, const std::string& year,
                                const std::string& accountName) {
  std::string text;
  if (Given(input.account)) text += "账户：" + accountName;
  const int first = SearchMonth(input.startMonth);
  const int last = SearchMonth(input.endMonth);
  if (first == last)
    text += FormatString("  %s 年 %d 月", year.c_str(), first);
  else
    text += FormatString("  %s 年 %d 月 至 %d 月", year.c_str(), first, last);
  const double lower = Given(input.lower) ? Amount(input.lower) : 0;
  const double upper = Given(input.upper) ? Amount(input.upper) : 0;
  if (Given(input.lower) && Given(input.upper) && std::fabs(lower - upper) > 0.00001)
    text += " 金额在[" + Fixed2(lower) + " ～ " + Fixed2(upper) + "]内";
  else if (std::fabs(lower) > 0.00001)
    text += " 限制金额 = " + Fixed2(lower);
  else if (std::fabs(upper) > 0.00001)
    text += " 限制金额 = " + Fixed2(upper);
  if (input.direction == 1) text += "(借方)";
  if (input.direction == 2) text += "(贷方)";
  const std::string summary = RemoveChars(input.summary, " ");
  if (!summary.empty()) text += " 摘要包含“" + summary + "”";
  return text;
}

// Expects the statement of BuildSearchSql, as the columns are bound by name and those names depend
// on their position.
std::vector<LedgerSearchRecord> QuerySearchRecords(const BoundSql& sql, const std::string& chart, CQvDatabase& db) {
  std::vector<LedgerSearchRecord> records;
  QV_Dbset rs(1, 1, 4, &db);
  rs.m_lNames[0] = "F";
  rs.m_dNames[0] = "MY";
  // Jet names an unnamed expression after its column position: F and MY take 0 and 1, so the four
  // Rtrim columns are Expr1002 to Expr1005.
  for (int i = 0; i < 4; ++i) rs.m_strNames[static_cast<std::size_t>(i)] = "Expr100" + std::to_string(i + 2);
  rs.Open(sql.text, sql.params);
  double net = 0;
  while (!rs.IsEOF()) {
    LedgerSearchRecord r;
    const std::string& date = rs.m_strValues[0];
    r.year = date.substr(0, std::min<std::size_t>(4, date.size()));
    r.month = date.size() >= 6 ? date.substr(4, 2) : "";
    r.day = date.size() >= 8 ? date.substr(6, 2) : "";
    r.voucher = rs.m_strValues[1];
    r.account = rs.m_strValues[2];
    r.summary = rs.m_strValues[3];
    // NULL arrives as a sentinel number and must become 0 before the multiplication, or it would
    // distort the net.
    const int f = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    const double my = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0 : rs.m_dValues[0];
    const double signedAmount = f * my;
    // The side follows the sign of F*MY while the amount is shown unsigned: F=1 with MY=-50 is
    // listed as a credit of 50.
    r.direction = signedAmount > 0.00001 ? 1 : (signedAmount < -0.00001 ? -1 : 0);
    r.amount = std::fabs(my);
    net += signedAmount;
    records.push_back(std::move(r));
    rs.MoveNext();
  }
  rs.Close();
  // Each distinct account is looked up once, and an empty name is remembered too.
  std::map<std::string, std::string> names;
  for (LedgerSearchRecord& r : records) {
    auto found = names.find(r.account);
    if (found == names.end())
      found = names.emplace(r.account, SqlString(&db, "Select Rtrim(NA) From " + chart + " Where KNO=?", {r.account}))
                  .first;
    r.accountName = found->second;
  }
  // The total is a net, not a sum of the amounts shown: a debit of 100 and a credit of 30 give a
  // debit of 70. It is appended after the name lookup because it has no account.
  if (records.size() > 1) {
    LedgerSearchRecord total;
    total.summary = "  合      计";
    total.direction = net > 0.00001 ? 1 : (net < -0.00001 ? -1 : 0);
    total.amount = std::fabs(net);
    records.push_back(std::move(total));
  }
  return records;
}

// Takes the sign used in the records (1, 0, -1), not the form's direction filter, where 2 means
// credit.
std::string SearchDirectionText(int direction) {
  if (direction > 0) return "借";
  if (direction < 0) return "贷";
  return "平";
}

}  // namespace qvbooks
