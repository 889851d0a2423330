/*
 * Gathers the material of a budget report: grouped amounts, the items of its index columns and the
 * total rows set among the finished rows. QueryReportData passes each year file to QueryYearData,
 * which runs ReadTable per source table and appends to one vector, where the first key text keeps
 * year and source apart. The query conditions, BuildReportItemList and ReportTotals all derive
 * their groups from the same selection number, so they must change together.
 */
#include "treasury/budget_report_data.h"

#include <cmath>
#include <exception>

#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvtreasury {

namespace {

constexpr const char* kCodes = "Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO4)";

struct Condition {
  std::string text;
  qvdb::SqlParams params;
};

// "Where TT<=?" with the dimension filters, the selection's groups and the department.
Condition BaseCondition(const BudgetReportParams& p) {
  Condition c{"Where TT<=?", {p.month}};
  // Group digit and item code form one pattern: selection 5 is group 1, so item "02" searches for
  // "102*", and an empty item gives "1*", the whole group.
  if (p.SingleGroup() >= 0) {
    c.text += " And KNO0 Like ?";
    c.params.emplace_back(std::to_string(p.SingleGroup()) + WildcardPrefix(p.item));
  }
  if (!p.unit.empty()) {
    c.text += " And KNO4 Like ?";
    c.params.emplace_back("9" + WildcardPrefix(p.unit));
  }
  switch (p.selection) {
    case 1: c.text += " And Left(KNO0,1)>='0' And Left(KNO0,1)<='2'"; break;
    case 2: c.text += " And Left(KNO0,1)>='3' And Left(KNO0,1)<='4'"; break;
    case 3: c.text += " And Left(KNO0,1)>='3' And Left(KNO0,1)<='5'"; break;
    default: break;
  }
  if (!p.department.empty()) {
    c.text += " And KNO1 Like ?";
    c.params.emplace_back("8" + jetsql::LikeLiteral(p.department) + "*");
  }
  return c;
}

std::string JcCondition(const BudgetReportParams& p) {
  if (p.own == p.lower) return {};
  return p.own ? " And JC='0'" : " And JC='1'";
}

double Amount(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  // A null sum, or a value a damaged file cannot hold as a number, counts as nothing.
  return v == QV_Dbset::kNullDouble || !std::isfinite(v) ? 0.0 : v;
}

enum class Source { Postings, Indicators, Slips };

// Shapes each source to the same five sums and eight texts, with constants where a table supplies
// nothing, so that the loop below can read them all by position.
void ReadTable(Source source, const BudgetReportParams& p, int yearDigit, CQvDatabase& db,
               std::vector<qvde::PostingGroup>& rows) {
  const Condition base = BaseCondition(p);
  std::string amounts;
  std::string texts;
  std::string review;
  std::string group;
  std::string table;
  if (source == Source::Postings) {
    table = "PM";
    // The first sum is signed by f and alone takes in rows with an empty Cer. Then come the f=1
    // and f=-1 amounts of the month itself, and the same two cumulated. Rows of 100 (f=1) and 30
    // (f=-1) from an earlier month, both with a Cer, give 70, 0, 0, 100, 30.
    amounts =
        "Sum(f*my),Sum(iif(f=1 And Cer<>'' And TT=?,my,0)),Sum(iif(f=-1 And Cer<>'' And TT=?,my,0)),"
        "Sum(iif(f=1 And Cer<>'',my,0)),Sum(iif(f=-1 And Cer<>'',my,0))";
    texts = "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),'',Rtrim(KNO4),Rtrim(Jc),Rtrim(bz)";
    review = " And MK='4'";
    group = std::string("Rtrim(KNO),") + kCodes + ",Rtrim(Jc),Rtrim(bz)";
  } else {
    amounts = "Sum(my),Sum(iif(TT=?,my,0)),Sum(iif(TT=?,my,0)),Sum(my),Sum(my)";
    if (source == Source::Indicators) {
      table = "YsZb";
      texts = "'',Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),'',Rtrim(KNO4),Rtrim(Jc),lb+op";
      review = " And MK='4'";
      group = std::string(kCodes) + ",Rtrim(Jc),lb+op";
    } else {
      table = "YsMoney";
      texts = "Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),'',Rtrim(KNO4),'0',Rtrim(Fs)";
      review = " And OPNO1<>''";
      group = std::string("Rtrim(KNO),") + kCodes + ",Rtrim(Fs)";
    }
  }
  std::string sql = "Select " + amounts + "," + texts + " From " + table + " " + base.text;
  if (!p.unreviewed) sql += review;
  if (source != Source::Slips) sql += JcCondition(p);
  sql += " Group By " + group;
  // Markers are filled in textual order: the two TT=? of the select list come before those of the
  // Where clause. Each source's select list holds exactly two, so this line serves them all.
  qvdb::SqlParams params = {p.month, p.month};
  params.insert(params.end(), base.params.begin(), base.params.end());

  // The names are those Jet gives unnamed expressions, numbered from Expr1000 in select order.
  // Adding or moving a column means changing the counts, the names and the t[] positions below.
  QV_Dbset rs(0, 5, 8, &db);
  rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004"};
  rs.m_strNames = {"Expr1005", "Expr1006", "Expr1007", "Expr1008", "Expr1009", "Expr1010", "Expr1011", "Expr1012"};
  rs.Open(sql, params);
  const std::vector<int> indexDimensions = p.IndexDimensions();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::vector<std::string>& t = rs.m_strValues;
    qvde::PostingGroup g;
    int sourceDigit = 0;
    std::string account = t[0];
    std::string klass;
    if (source == Source::Postings) {
      klass = t[7];
    } else if (source == Source::Indicators) {
      sourceDigit = 1;
      account.clear();
      klass = IndicatorClassDigit(t[7]);
    } else {
      const int kind = TextToInt(t[7]);
      sourceDigit = kind < 8 ? 2 : kind - 5;
      klass = "0";
    }
    // With year digit 1, a slip of kind 9 on account 101 gets "14-101", since 9 - 5 is 4; an
    // indicator, having no account, gets just "11".
    g.texts[qvde::PostingGroup::kAccount] =
        std::to_string(yearDigit) + std::to_string(sourceDigit) + (account.empty() ? "" : "-" + account);
    for (std::size_t i = 1; i <= 5; ++i) g.texts[i] = i == 4 ? std::string() : t[i];
    // Dimension d sits in text d + 1, so dimension 4 checks text 5. The code put in is the one
    // BuildReportItemList gives its no-item entry, which lets these rows match it.
    for (int d : indexDimensions)
      if (g.texts[1 + static_cast<std::size_t>(d)].empty()) g.texts[1 + static_cast<std::size_t>(d)] = qvde::kNoItemCode;
    g.texts[qvde::PostingGroup::kJc] = t[6];
    g.texts[qvde::PostingGroup::kMark] = klass;
    for (int i = 0; i < 5; ++i) g.sums[static_cast<std::size_t>(i)] = Amount(rs, i);
    rows.push_back(std::move(g));
  }
}

bool Begins(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string IndicatorClassDigit(const std::string& lbop) {
  if (lbop == "000") return "0";
  if (lbop == "110" || lbop == "111") return "1";
  if (lbop == "220") return "2";
  if (lbop == "119") return "5";
  if (lbop == "229") return "6";
  if (lbop == "001") return "7";
  if (lbop == "221") return "8";
  if (Begins(lbop, "10")) return "3";
  if (Begins(lbop, "20")) return "4";
  return {};
}

void QueryYearData(const BudgetReportParams& params, bool extraBudgetary, int yearDigit, CQvDatabase& db,
                   std::vector<qvde::PostingGroup>& rows) {
  ReadTable(Source::Postings, params, yearDigit, db, rows);
  if (!extraBudgetary) ReadTable(Source::Indicators, params, yearDigit, db, rows);
  ReadTable(Source::Slips, params, yearDigit, db, rows);
}

std::vector<qvde::PostingGroup> QueryReportData(const BudgetReportParams& params, bool extraBudgetary,
                                                CQvDatabase& db, const std::string& previousPath) {
  std::vector<qvde::PostingGroup> rows;
  QueryYearData(params, extraBudgetary, 0, db, rows);
  if (previousPath.empty()) return rows;
  // Last year's figures are a comparison only: a file that cannot be read adds nothing.
  std::vector<qvde::PostingGroup> previous;
  // Last year's rows gather in their own vector: if a later table fails after an earlier one was
  // read, the partial set is dropped instead of entering the result.
  try {
    CQvDatabase last;
    if (!OpenDatabaseReadOnly(&last, previousPath)) return rows;
    QueryYearData(params, extraBudgetary, 1, last, previous);
  } catch (const std::exception&) {
    return rows;
  }
  rows.insert(rows.end(), previous.begin(), previous.end());
  return rows;
}

std::vector<qvde::RptItem> BuildReportItemList(int dimension, const BudgetReportParams& params, CQvDatabase& db) {
  std::vector<qvde::RptItem> out;
  qvde::SqlClause where;
  bool filtered = false;
  if (dimension == 0 && params.SingleGroup() >= 0) {
    const int group = params.SingleGroup();
    filtered = true;
    where.text = "Where Rtrim(KNO) Like ? And Len(Rtrim(KNO))<=?";
    where.params = {std::to_string(group) + WildcardPrefix(params.item),
                    static_cast<std::int64_t>(qvde::GetSubAccountCodeLength(group, params.level) + 1)};
  } else if (dimension == 0) {
    // The bounds follow the ranges in BaseCondition. The 1 added to each length limit allows for
    // the group digit in front of the code.
    int first = 0;
    int last = 5;
    if (params.selection == 1) last = 2;
    if (params.selection == 2) first = 3, last = 4;
    if (params.selection == 3) first = 3;
    where.text = "Where ";
    for (int g = first; g <= last; ++g) {
      if (g > first) where.text += " Or ";
      where.text += "(Left(KNO,1)=? And Len(Rtrim(KNO))<=?)";
      where.params.emplace_back(std::to_string(g));
      where.params.emplace_back(static_cast<std::int64_t>(qvde::GetSubAccountCodeLength(g, params.level) + 1));
    }
  } else if (dimension == 4 && !params.unit.empty()) {
    filtered = true;
    where.text = "Where Rtrim(KNO) Like ?";
    where.params = {"9" + WildcardPrefix(params.unit)};
  } else if (dimension == 4) {
    where.text = "Where Left(KNO,1)='9'";
  } else {
    return out;
  }
  // Rows that ReadTable marked with kNoItemCode need an item to land on. The count covers PM as a
  // whole, whatever the month or department.
  if (!filtered &&
      SqlLong(&db, "Select Count(*) From PM Where KNO" + std::to_string(dimension) + "=''") > 0)
    out.push_back({qvde::kNoItemCode, qvde::kNoItemName});
  CCkKm finder;
  std::vector<CCkKm> items;
  finder.SelectList(db, items, 1, where);
  for (const CCkKm& item : items) out.push_back({item.KNO, item.NA});
  return out;
}

std::vector<ReportTotal> ReportTotals(const BudgetReportParams& params, bool extraBudgetary,
                                      const std::string& fiscalIncome) {
  static const char* const names[] = {"一般预算收入合计", "基金预算收入合计", "上划收入合计",
                                      "一般预算支出合计", "基金预算支出合计", "其他项目合计"};
  const ReportTotal grand{"", "合    计"};
  auto group = [](int g) { return ReportTotal{std::to_string(g), names[g]}; };
  if (params.selection == 0) return {};
  if (extraBudgetary) return {grand};
  switch (params.selection) {
    case 1: {
      std::vector<ReportTotal> totals = {group(0), group(1), group(2), grand};
      if (!fiscalIncome.empty()) totals.push_back({fiscalIncome, "其中：地方财政收入"});
      return totals;
    }
    // Selection 2 reads only groups 3 and 4 yet lists group 5 too; InsertTotalRows leaves out a
    // group total that finds no row.
    case 2:
    case 3: return {group(3), group(4), group(5), grand};
    // Selections 4 to 9 end here as groups 0 to 5. The lookup in names relies on selection staying
    // within 0 to 9, as FromParameters ensures.
    default: return params.SingleGroup() <= 5 ? std::vector<ReportTotal>{group(params.SingleGroup())}
                                              : std::vector<ReportTotal>{};
  }
}

std::vector<qvde::RptRow> InsertTotalRows(const std::vector<qvde::RptRow>& rows,
                                          const std::vector<ReportTotal>& totals, std::vector<bool>* isTotal) {
  std::vector<qvde::RptRow> out = rows;
  std::vector<bool> flags(rows.size(), false);
  auto make = [](const ReportTotal& t) {
    qvde::RptRow row;
    row.keys[0] = t.code;
    row.name = FormatString("%*s%s", 4, "", t.name.c_str());
    return row;
  };
  std::vector<qvde::RptRow> tail;
  for (const ReportTotal& t : totals) {
    // One-character codes are group digits; the grand total's empty code and a longer item code go
    // to the tail in the order given.
    if (t.code.size() != 1) {
      tail.push_back(make(t));
      continue;
    }
    // The value out.size() stands for "not found". The scan starts afresh for each total because
    // insertions shift the rows: with first keys 01, 02, 11, total 0 goes in at index 2, then
    // total 1 finds 11 at index 3 and goes in at 4.
    std::size_t last = out.size();
    for (std::size_t r = 0; r < out.size(); ++r)
      if (Begins(out[r].keys[0], t.code)) last = r;
    if (last == out.size()) continue;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(last + 1), make(t));
    flags.insert(flags.begin() + static_cast<std::ptrdiff_t>(last + 1), true);
  }
  out.insert(out.end(), tail.begin(), tail.end());
  flags.insert(flags.end(), tail.size(), true);
  if (isTotal != nullptr) *isTotal = std::move(flags);
  return out;
}

}  // namespace qvtreasury
