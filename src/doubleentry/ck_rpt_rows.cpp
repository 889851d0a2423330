/*
 * Turns the table's remembered texts into options, and the options into nested rows.
 * FromParameters reads and bounds the options, and Positions reduces them to the outline column of
 * each output position. ListPositionItems supplies one item list per position and
 * QueryRptPostingGroups the posting groups; BuildItemRows nests the lists, testing items against
 * the groups through HasPostings. KeepRows comes last, once it is known which rows got a number.
 * Apart from the two functions that take a database, everything works on its arguments alone, so
 * positions, lists and groups must come from the same options.
 */
#include "doubleentry/ck_rpt_rows.h"

#include <algorithm>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvde {

namespace {

constexpr std::size_t kParameterCount = 33;

// Blank text, foreign characters and numbers outside low..high all give `def`, so a damaged text
// costs one option and not the whole list. With the range 0..5 and the default 3, " 4 " reads as
// 4, while "7" and "x" read as 3.
int Read(const std::string& text, int low, int high, int def) {
  const std::string t = TrimChars(text, " ");
  if (t.empty() || t.find_first_not_of("-0123456789") != std::string::npos) return def;
  const int v = TextToInt(t, def);
  return v < low || v > high ? def : v;
}

// The text comparison alone would let "0:" through, since it sorts between "01" and "12"; the
// digit test shuts it out.
bool IsMonth(const std::string& m) {
  return m.size() == 2 && m >= "01" && m <= "12" && m.find_first_not_of("0123456789") == std::string::npos;
}

bool Begins(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

}  // namespace

// The places in the list are fixed: 0 month, 1 account, 2 to 6 codes, 7 to 12 order, 13 to 17
// group, 18 to 22 level, 23 to 28 remove-empty, then own, loaded, unit and unreviewed.
// ToParameters writes the same sequence, so a new option means changing both functions and
// kParameterCount together.
RptOptions RptOptions::FromParameters(const std::vector<std::string>& t, const std::string& defaultMonth) {
  RptOptions o;
  o.month = IsMonth(defaultMonth) ? defaultMonth : "01";
  if (t.size() != kParameterCount) return o;
  if (IsMonth(TrimChars(t[0], " "))) o.month = TrimChars(t[0], " ");
  o.account = TrimChars(t[1], " ");
  if (o.account.find_first_not_of("0123456789-") != std::string::npos) o.account.clear();
  for (std::size_t d = 0; d < 5; ++d) {
    const std::string code = TrimChars(t[2 + d], " ");
    // Wildcards are admitted because the code becomes part of a Like pattern in
    // QueryRptPostingGroups. Any other foreign character empties the code, which then stands for
    // the whole group.
    o.codes[d] = code.find_first_not_of("0123456789?*") == std::string::npos ? code : std::string();
  }
  const RptOptions defaults;
  for (std::size_t c = 0; c < 6; ++c) o.order[c] = Read(t[7 + c], -1, 5, defaults.order[c]);
  for (std::size_t d = 0; d < 5; ++d) o.group[d] = Read(t[13 + d], -1, 9, defaults.group[d]);
  for (std::size_t d = 0; d < 5; ++d) o.level[d] = Read(t[18 + d], 0, 5, defaults.level[d]);
  for (std::size_t c = 0; c < 6; ++c) o.removeEmpty[c] = Read(t[23 + c], 0, 1, 1);
  o.own = Read(t[29], 0, 1, 1) != 0;
  o.loaded = Read(t[30], 0, 1, 0) != 0;
  // Two clear scopes would put no JC condition on the postings, exactly as two set ones do, so the
  // own records are switched on.
  if (!o.own && !o.loaded) o.own = true;
  o.unit = Read(t[31], 0, 6, 0);
  o.unreviewed = Read(t[32], 0, 1, 0) != 0;
  return o;
}

std::vector<std::string> RptOptions::ToParameters() const {
  std::vector<std::string> t;
  t.push_back(month);
  t.push_back(account);
  for (const std::string& c : codes) t.push_back(c);
  for (int v : order) t.push_back(std::to_string(v));
  for (int v : group) t.push_back(std::to_string(v));
  for (int v : level) t.push_back(std::to_string(v));
  for (int v : removeEmpty) t.push_back(std::to_string(v));
  t.push_back(own ? "1" : "0");
  t.push_back(loaded ? "1" : "0");
  t.push_back(std::to_string(unit));
  t.push_back(unreviewed ? "1" : "0");
  return t;
}

// Sorting (order, column) pairs closes gaps in the order numbers: order {4, -1, 0, -1, -1, 2}
// gives the pairs (0,2), (2,5), (4,0) and so the positions {2, 5, 0, -1, -1, -1}. The unused
// positions stand at the end, which lets RowBuilder stop at the first -1.
std::array<int, 6> RptOptions::Positions() const {
  std::vector<std::pair<int, int>> ordered;
  for (int c = 0; c < 6; ++c)
    if (order[static_cast<std::size_t>(c)] >= 0) ordered.emplace_back(order[static_cast<std::size_t>(c)], c);
  std::stable_sort(ordered.begin(), ordered.end());
  std::array<int, 6> positions{-1, -1, -1, -1, -1, -1};
  for (std::size_t p = 0; p < ordered.size(); ++p) positions[p] = ordered[p].second;
  return positions;
}

std::string UnitText(int unit) {
  static const char* const texts[] = {"分", "元", "百元", "千元", "万元", "百万元", "亿元"};
  return unit >= 0 && unit <= 6 ? texts[unit] : "";
}

std::string UnitHeading(int unit) { return unit == 0 ? "元" : UnitText(unit); }

// The first fault found decides the message. The duplicate test covers all six columns, but the
// last test counts dimensions only: a table with just the account as output is refused.
std::string CheckRptOptions(const RptOptions& o) {
  for (int d = 0; d < 5; ++d)
    if (o.order[static_cast<std::size_t>(d)] >= 0 &&
        (o.level[static_cast<std::size_t>(d)] < 0 || o.level[static_cast<std::size_t>(d)] > 5))
      return FormatString("科目%d未选择输出级次!", d + 1);
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      if (o.order[static_cast<std::size_t>(a)] >= 0 && o.order[static_cast<std::size_t>(a)] == o.order[static_cast<std::size_t>(b)])
        return "栏输出次序重复!";
  for (int d = 0; d < 5; ++d)
    if (o.order[static_cast<std::size_t>(d)] >= 0) return {};
  return "应至少选择一个输出栏！";
}

void KeepOneScope(bool& own, bool& loaded, bool previousOwn, bool previousLoaded) {
  if (own || loaded) return;
  own = previousOwn;
  loaded = previousLoaded;
  if (!own && !loaded) own = true;
}

RptControlStates ApplyPostingMarks(const std::string& account, const std::array<std::string, 5>& marks,
                                   RptOptions& options) {
  RptControlStates states;
  // An empty account mark is taken as the sign that there are no postings; the dimension marks are
  // then not evaluated.
  const bool anyPosting = !account.empty();
  states.accountCode = account == "=";
  if (anyPosting && account != "=") options.account = account;
  states.orderList[kAccountColumn] = anyPosting;
  if (!anyPosting) options.order[kAccountColumn] = -1;
  for (std::size_t d = 0; d < 5; ++d) {
    const std::string& mark = marks[d];
    if (!anyPosting) {
      states.groupList[d] = true;
      states.orderList[d] = true;
      continue;
    }
    states.groupList[d] = mark == "=" || (d == 4 && mark.empty());
    states.orderList[d] = !mark.empty();
    // The order has to be cleared as well, because Positions looks at the order alone and would
    // still give this dimension an output position.
    if (mark.empty()) {
      options.group[d] = -1;
      options.codes[d].clear();
      options.order[d] = -1;
    } else if (mark != "=" && mark.size() == 1 && mark[0] >= '0' && mark[0] <= '9') {
      // A single digit fixes the group and leaves its list closed, while "=" keeps the stored
      // group for the person to change: the marks "2" and "=" for the first two dimensions set
      // group[0] to 2 and leave group[1] alone.
      options.group[d] = mark[0] - '0';
    }
  }
  return states;
}

// BuildItemRows recognises a parent by the item directly after it, so sub-items have to follow
// their parent in the list.
std::vector<RptItem> ListPositionItems(int column, const RptOptions& options, CQvDatabase& db) {
  std::vector<RptItem> out;
  if (column == kAccountColumn) {
    CZwSubt chart(CZwSubt::kAccounts);
    std::vector<CZwSubt> accounts;
    (void)chart.ListMultiDimAccounts(&db, accounts);
    for (const CZwSubt& a : accounts) out.push_back({a.KNO(), a.NA()});
    return out;
  }
  if (column < 0 || column > 4) return out;
  const std::size_t d = static_cast<std::size_t>(column);
  const int group = options.group[d];
  const int level = options.level[d];
  // The count runs over the whole of PM and not just the report month, so "--" can be listed for a
  // month in which it has no postings; with remove-empty, BuildItemRows then skips it.
  if (group < 0 && SqlLong(&db, "Select Count(*) From PM Where KNO" + std::to_string(d) + "='' Or KNO" +
                                    std::to_string(d) + " Is Null") > 0)
    out.push_back({kNoItemCode, kNoItemName});
  CCkKm any;
  std::vector<CCkKm> items;
  if (group >= 0) {
    // The 1 is the group digit in front of the code. With a fixed group one limit holds for all
    // its items, so the database can apply it.
    const int limit = 1 + GetSubAccountCodeLength(group, level);
    (void)any.SelectList(db, items, 0, SqlClause{"Where KNO Like ? And Len(Rtrim(KNO))<=?", {std::to_string(group) + "*", limit}});
  } else {
    (void)any.SelectList(db, items, 0, SqlClause{"Where 1=1", {}});
    if (level >= 0)
      items.erase(std::remove_if(items.begin(), items.end(),
                                 [level](const CCkKm& item) {
                                   // Without a fixed group the permitted length depends on the
                                   // item's own group, hence the test item by item. Codes for
                                   // which GroupOf finds no group are dropped.
                                   const int g = GroupOf(item.KNO);
                                   return g < 0 || static_cast<int>(item.KNO.size()) > 1 + GetSubAccountCodeLength(g, level);
                                 }),
                  items.end());
  }
  for (const CCkKm& item : items) out.push_back({item.KNO, item.NA});
  return out;
}

std::vector<PostingGroup> QueryRptPostingGroups(const RptOptions& options, CQvDatabase& db) {
  SqlClause extra;
  if (options.own != options.loaded) extra.text += options.own ? " And JC='0'" : " And JC='1'";
  for (std::size_t d = 0; d < 5; ++d) {
    if (options.group[d] < 0) continue;
    // Group 2 with the code "01" gives the pattern "201*", which takes the item and its sub-items;
    // an empty code gives "2*", the whole group.
    extra.text += " And KNO" + std::to_string(d) + " Like ?";
    extra.params.emplace_back(std::to_string(options.group[d]) + options.codes[d] + "*");
  }
  if (!options.account.empty()) {
    // Account 1002 takes 1002 itself and 1002-01, but not 10021, which a plain "1002*" would bring
    // in.
    extra.text += " And (Rtrim(KNO)=? Or KNO Like ?)";
    extra.params.emplace_back(options.account);
    extra.params.emplace_back(jetsql::LikeLiteral(options.account) + "-*");
  }
  std::vector<PostingGroup> groups = LoadPostingGroups(options.month, options.unreviewed, db, extra);
  for (PostingGroup& g : groups)
    for (std::size_t d = 0; d < 5; ++d)
      if (options.order[d] >= 0 && g.texts[1 + d].empty()) g.texts[1 + d] = kNoItemCode;
  return groups;
}

// One group that agrees at every keyed position is enough. Dimension codes match by prefix, so a
// parent item also finds the postings of its sub-items, whereas accounts must be equal.
bool HasPostings(const std::array<std::string, 6>& keys, const std::array<int, 6>& positions,
                 const std::vector<PostingGroup>& groups) {
  for (const PostingGroup& g : groups) {
    bool all = true;
    for (std::size_t p = 0; p < 6 && all; ++p) {
      if (keys[p].empty() || positions[p] < 0) continue;
      all = positions[p] == kAccountColumn ? g.texts[PostingGroup::kAccount] == keys[p]
                                           : Begins(g.texts[1 + static_cast<std::size_t>(positions[p])], keys[p]);
    }
    if (all) return true;
  }
  return false;
}

namespace {

// Walks the positions depth first, with `keys` and `levels` as the current path. The references
// point at the arguments of BuildItemRows, so a builder must not outlive that call.
struct RowBuilder {
  const std::array<int, 6>& positions;
  const std::array<std::vector<RptItem>, 6>& lists;
  const RptOptions& options;
  const std::vector<PostingGroup>& groups;
  std::size_t maxRows;
  std::vector<RptRow> rows;
  std::array<std::string, 6> keys;
  std::array<int, 6> levels{};

  // Each call owns the slot `pos`: it overwrites it item by item and clears it at the end, so rows
  // added afterwards at a shallower position have empty deeper keys.
  void Add(std::size_t pos) {
    if (pos >= 6 || positions[pos] < 0) return;
    const int column = positions[pos];
    const std::vector<RptItem>& list = lists[pos];
    for (std::size_t i = 0; i < list.size() && rows.size() < maxRows; ++i) {
      const RptItem& item = list[i];
      keys[pos] = item.code;
      levels[pos] = column != kAccountColumn && item.code != kNoItemCode
                        ? std::max(0, GetSubAccountCodeLevel(item.code))
                        : 0;
      // Skipping a parent orphans nothing: by the prefix match, a parent without postings has no
      // sub-item with postings either.
      if (options.removeEmpty[static_cast<std::size_t>(column)] && !HasPostings(keys, positions, groups)) continue;
      RptRow row;
      row.keys = keys;
      row.levels = levels;
      row.depth = static_cast<int>(pos);
      int indent = static_cast<int>(pos);
      // A level 1 item at position 1 under a level 0 item gives 1 + 0 + 1 = 2, so four blanks go
      // before the name.
      for (std::size_t p = 0; p < 5; ++p) indent += levels[p];
      row.name = std::string(static_cast<std::size_t>(2 * indent), ' ') + item.name;
      rows.push_back(std::move(row));
      const bool hasChildren = column != kAccountColumn && i + 1 < list.size() && item.code != kNoItemCode &&
                               list[i + 1].code.size() > item.code.size() && Begins(list[i + 1].code, item.code);
      // With the list "2", "201", "202" the next position's rows come under "201" and "202" and
      // are not repeated under "2".
      if (!hasChildren) Add(pos + 1);
    }
    keys[pos].clear();
    levels[pos] = 0;
  }
};

}  // namespace

std::vector<RptRow> BuildItemRows(const std::array<int, 6>& positions, const std::array<std::vector<RptItem>, 6>& lists,
                                  const RptOptions& options, const std::vector<PostingGroup>& groups,
                                  std::size_t maxRows) {
  RowBuilder b{positions, lists, options, groups, maxRows, {}, {}, {}};
  b.Add(0);
  return std::move(b.rows);
}

// Prefixes cover both kinds of nesting: under the keys {"201", ""} lie {"20101", ""} as well as
// {"201", "305"}. A row without keys has nothing under it.
bool LiesUnder(const RptRow& later, const RptRow& row) {
  bool any = false;
  for (std::size_t p = 0; p < 6; ++p) {
    if (row.keys[p].empty()) continue;
    any = true;
    if (!Begins(later.keys[p], row.keys[p])) return false;
  }
  return any;
}

std::vector<bool> KeepRows(const std::vector<RptRow>& rows, const std::vector<bool>& hasNumber,
                           const std::array<int, 6>& positions, const RptOptions& options) {
  std::vector<bool> keep(rows.size(), true);
  std::size_t next = rows.size();  // the next kept row
  // Going backwards settles the rows below a parent before the parent itself. Sub-rows directly
  // follow their parent, so a look at the next kept row is enough: a parent without a number stays
  // when a child was kept, and may go once its children have gone.
  for (std::size_t r = rows.size(); r-- > 0;) {
    const RptRow& row = rows[r];
    bool keyed = false;
    for (const std::string& k : row.keys) keyed = keyed || !k.empty();
    const int column = keyed ? positions[static_cast<std::size_t>(row.depth)] : -1;
    const bool removable =
        !keyed || (column >= 0 && options.removeEmpty[static_cast<std::size_t>(column)] != 0);
    const bool number = r < hasNumber.size() && hasNumber[r];
    const bool parent = next < rows.size() && LiesUnder(rows[next], row);
    if (!number && !parent && removable) {
      keep[r] = false;
      continue;
    }
    next = r;
  }
  return keep;
}

}  // namespace qvde
