// Lookups over items and subtrees, group information and unit sub-reports.

#include <cmath>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/numbers.h"

namespace {

// Scales by a power of ten and rounds halves away from zero, so 12.346 at two decimals goes
// through 1234.6 and 1235 to 12.35.
double Round(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Walks the tree depth first and writes a bbinfo7 row for each child before going below it. A path
// is built from the children's own numbers without leading zeros: under path "1" and code "901",
// child "90102" leaves "02", which becomes 2 and gives "1\2".
void InsertSubReports(CQvDatabase& db, int reportNumber, const std::string& path, const std::string& code) {
  CCkKm parent;
  parent.KNO = code;
  std::vector<CCkKm> children;
  parent.SelectList(db, children, 2);
  for (const CCkKm& child : children) {
    const std::string number = std::to_string(TextToInt(child.KNO.substr(code.size()), 0));
    const std::string subPath = path.empty() ? number : path + "\\" + number;
    // Skipping here also skips the recursion, so nothing below an item whose path exceeds 15
    // characters is inserted either.
    if (subPath.size() > 15) continue;
    db.Execute("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')", {reportNumber, subPath, child.NA});
    InsertSubReports(db, reportNumber, subPath, child.KNO);
  }
}

}  // namespace

// Returns one past the largest number used among the children. When no child can be numbered, the
// result is KNO unchanged, so a caller must check that the result is longer than the parent, as
// PasteOne does.
std::string CCkKm::NextChildCode(CQvDatabase& db) const {
  if (KNO.empty()) return {};
  if (!qvde::IsItemCode(KNO)) return KNO;
  const qvde::SubAccountLevels& levels = qvde::CurrentLevels();
  const int group = qvde::GroupOf(KNO);
  const int length = static_cast<int>(KNO.size());
  int below = -1;
  // A single digit is a bare group whose children sit at level 0. A longer code must end exactly
  // at a level boundary; the last level is left out of the search because nothing lies below it.
  if (length == 1) {
    below = 0;
  } else {
    for (int n = 0; n < qvde::kLevelCount - 1; ++n)
      if (length == levels.FullLength(group, n)) {
        below = n + 1;
        break;
      }
  }
  if (below < 0 || levels.Length(group, below) <= 0) return KNO;
  const qvde::SqlClause children = GetWhereClause(2);
  // Mid counts from 1, so the child's own digits start one past the parent's length. For "901"
  // that is 4: child "90102" yields 2, and the next number is 3. This parameter goes first because
  // its placeholder precedes those of the where clause.
  qvdb::SqlParams params{static_cast<long>(length) + 1};
  params.insert(params.end(), children.params.begin(), children.params.end());
  const long largest =
      SqlLong(&db, "Select iif(Count(*)>0,Max(val(Mid(RTrim(KNO),?))),0) From PRG " + children.text, params);
  std::string number;
  FormatIntFixed(static_cast<int>(largest + 1), number, levels.Length(group, below), true);
  return KNO + number;
}

// Falls back to the length of KNO itself when the subtree query matches no row. That fallback is
// the first parameter, ahead of those of the where clause.
int CCkKm::GetMaxCodeLength(CQvDatabase& db) const {
  const qvde::SqlClause subtree = GetWhereClause(1);
  qvdb::SqlParams params{static_cast<long>(KNO.size())};
  params.insert(params.end(), subtree.params.begin(), subtree.params.end());
  return static_cast<int>(SqlLong(&db, "Select iif(Count(*)>0,Max(Len(RTrim(KNO))),?) From PRG " + subtree.text, params));
}

// Limits the subtree by code length, taking the full length of the given level as the maximum. An
// item leaves itself out of its list, while a bare group digit adds no such condition. An empty
// KNO runs no query and returns the present size of the list.
int CCkKm::SelectSubtree(CQvDatabase& db, std::vector<CCkKm>& items, int level) {
  if (KNO.empty()) return static_cast<int>(items.size());
  qvde::SqlClause where = GetWhereClause(1);
  where.text += " And Len(RTrim(KNO))<=?";
  where.params.emplace_back(static_cast<long>(qvde::CurrentLevels().FullLength(qvde::GroupOf(KNO), level)));
  if (KNO.size() > 1) {
    where.text += " And KNO<>?";
    where.params.emplace_back(KNO);
  }
  CCkKm reader(*this);
  return reader.SelectList(db, items, 1, where);
}

// Returns 0 when the group has no leaf, 1 when it has exactly one, which is then copied into this
// object, and 2 when there are several. In the cases 0 and 2 KNO is left holding just the group
// digit.
int CCkKm::FindGroupLeaf(int group, CQvDatabase& db) {
  KNO = std::to_string(group);
  std::vector<CCkKm> items;
  CCkKm reader(*this);
  reader.SelectList(db, items, 1);
  std::vector<const CCkKm*> leaves;
  // An item is a leaf when the next code does not begin with its own. This needs the list in code
  // order: with 901, 90101, 902 the first is passed over and the other two are leaves.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (i + 1 == items.size() || !items[i + 1].KNO.starts_with(items[i].KNO)) leaves.push_back(&items[i]);
  if (leaves.empty()) return 0;
  if (leaves.size() > 1) return 2;
  *this = *leaves.front();
  return 1;
}

// Appends to the list without clearing it, so the returned size includes whatever the caller had
// in it. KNO is overwritten with the given code.
int CCkKm::SelectLeafItems(const std::string& code, std::vector<CCkKm>& items, CQvDatabase& db) {
  KNO = code;
  std::vector<CCkKm> all;
  CCkKm reader(*this);
  reader.SelectList(db, all, 1);
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all.size() < 2 || i + 1 == all.size() || !all[i + 1].KNO.starts_with(all[i].KNO)) items.push_back(all[i]);
  return static_cast<int>(items.size());
}

// Joins the names along the code's path with slashes, such as "A/B/C". The return value is the
// count from Select, not the number of names, and 0 leaves text and names empty even though codes
// may already be filled.
int CCkKm::GetFullName(CQvDatabase& db, std::string& text, std::vector<std::string>& codes,
                       std::vector<std::string>& names) {
  text.clear();
  names.clear();
  if (qvde::SplitCodeLevels(codes, KNO) == 0) return 0;
  const int count = Select(db, 1);
  if (count == 0) return 0;
  qvde::SqlClause where{"Where ", {}};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    where.text += (i ? " Or KNO=?" : "KNO=?");
    where.params.emplace_back(codes[i]);
  }
  std::vector<CCkKm> path;
  CCkKm reader;
  reader.SelectList(db, path, 0, where);
  for (const CCkKm& item : path) {
    names.push_back(item.NA);
    text += (text.empty() ? "" : "/") + item.NA;
  }
  return count;
}

// Rolls the opening postings of one account up to the direct children of KNO, with n naming the PM
// field that holds the items. Amounts and quantities run parallel to children. An early return of
// 0 empties children but leaves both of them and the flag as the caller passed them.
int CCkKm::SumOpeningBalances(const std::string& account, const std::vector<std::string>& dimensionCodes, int n,
                              CQvDatabase& db, std::vector<CCkKm>& children, std::vector<double>& amounts,
                              std::vector<double>& quantities, bool& quantityFlag) {
  children.clear();
  if (n < 0 || n > 4 || qvde::CurrentLevels().CodeLevel(KNO) < -1 || !qvde::IsItemCode(KNO)) return 0;
  CCkKm reader(*this);
  reader.SelectList(db, children, 2);
  if (children.empty()) return 0;
  amounts.assign(children.size(), 0.0);
  quantities.assign(children.size(), 0.0);
  quantityFlag = false;
  int method = 0;
  std::string name;
  LoadGroupInfo(qvde::GroupOf(KNO), method, name, db);

  const std::string own = "KNO" + std::to_string(n);
  std::string sql = "Select Sum(f*my),Sum(f*nu),Rtrim(" + own + ") From PM Where JC='0' And Cer='' And KNO=?";
  qvdb::SqlParams params{account};
  // Other dimensions are matched by exact code. An empty code or a bare group digit sets no
  // condition, and dimension n is passed over because its own prefix condition follows.
  for (int d = 0; d < 5; ++d)
    if (d != n && d < static_cast<int>(dimensionCodes.size()) && dimensionCodes[d].size() > 1) {
      sql += " And KNO" + std::to_string(d) + "=?";
      params.emplace_back(dimensionCodes[d]);
    }
  // A bare group digit adds no prefix condition here; postings that belong to no child are dropped
  // by the prefix match in the loop below.
  if (KNO.size() > 1) {
    sql += " And " + own + " Like ?";
    params.emplace_back(KNO + "*");
  }
  sql += " Group By Rtrim(" + own + ")";
  QV_Dbset rs(0, 2, 1, &db);
  rs.m_dNames = {"Expr1000", "Expr1001"};
  rs.m_strNames = {"Expr1002"};
  rs.Open(sql, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& code = rs.m_strValues[0];
    const double amount = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0.0 : rs.m_dValues[0];
    const double quantity = rs.m_dValues[1] == QV_Dbset::kNullDouble ? 0.0 : rs.m_dValues[1];
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Each posting code counts for the child it starts with: 10.00 on 90101 and 2.50 on 9010103
      // both go to child 90101, making 12.50.
      if (!code.starts_with(children[i].KNO)) continue;
      // Rounding the running sum before each addition keeps binary fractions from piling up over
      // many postings.
      amounts[i] = Round(amounts[i], 2) + amount;
      quantities[i] = Round(quantities[i], 4) + quantity;
      // Records that a posting sits on a child itself rather than on something below it; the flag
      // survives only when the group's method is 1.
      if (code == children[i].KNO) quantityFlag = true;
    }
  }
  if (method != 1) quantityFlag = false;
  return static_cast<int>(children.size());
}

// One transaction spans the whole recursion, which is why the helper opens none of its own.
void CCkKm::InsertUnitSubReports(CQvDatabase& db, int reportNumber, const std::string& path, const std::string& code) {
  ScopedTransaction trans(db);
  InsertSubReports(db, reportNumber, path, code);
  trans.Commit();
}

// Reads what SaveSubAccountGroup stores: the method as text in the value field, the group's name
// in the name field. Without a stored row the method is 0 and the name empty, except for group 9,
// which has a built-in name.
void CCkKm::LoadGroupInfo(int group, int& method, std::string& name, CQvDatabase& db) {
  method = 0;
  name.clear();
  CSysParam reader(&db);
  CSysParam row;
  if (reader.Load(qvde::kGroupInfoCode, group, &row) > 0) {
    method = TextToInt(row.m_strCsVal, 0);
    name = row.m_strCsNa;
  } else if (group == 9) {
    name = "单位";
  }
}

namespace qvde {

bool IsLeafUnitItem(const std::string& code, CQvDatabase& db) {
  return code.starts_with("9") && IsLowestLevelItem(code, db);
}

bool IsLowestLevelItem(const std::string& code, CQvDatabase& db) {
  if (!IsItemCode(code)) return false;
  // The first count proves the item itself exists. The prefix count alone would also be 1 for a
  // missing code with a single longer code under it.
  return SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {code}) == 1 &&
         SqlLong(&db, "Select Count(*) From PRG Where KNO Like ?", {code + "*"}) == 1;
}

void SaveSubAccountGroup(int group, int method, const std::string& name, CQvDatabase& db) {
  ScopedTransaction trans(db);
  CSysParam writer(&db);
  // Deleting first lets the same call serve new and existing groups without leaving two rows for
  // one group.
  writer.Delete(kGroupInfoCode, group);
  CSysParam row;
  row.Set(kGroupInfoCode, group, name, std::to_string(method));
  writer.Insert(row);
  trans.Commit();
}

}  // namespace qvde

namespace qvde {

std::vector<std::string> GroupComboEntries(CQvDatabase& db) {
  std::vector<std::string> captions;
  qvacc::LoadSubAccountGroupNames(captions, &db);
  return captions;
}

// The first nine captions are offered in each of the first four lists and later ones only in the
// fifth. Ten captions thus give four lists of nine and one list of one.
std::vector<std::vector<std::string>> DimensionComboEntries(CQvDatabase& db) {
  const std::vector<std::string> captions = GroupComboEntries(db);
  std::vector<std::vector<std::string>> combos(5);
  for (std::size_t g = 0; g < captions.size(); ++g) {
    if (g < 9) {
      for (int d = 0; d < 4; ++d) combos[d].push_back(captions[g]);
    } else {
      combos[4].push_back(captions[g]);
    }
  }
  return combos;
}

}  // namespace qvde
