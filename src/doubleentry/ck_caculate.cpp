/*
 * Evaluates the amount functions of formulas from posting sums held in memory. LoadPostingGroups
 * reads the sums in one query, grouped by account, item codes, JC and bz, and PostingGroupIndex
 * sorts the groups by code for prefix searches. CCkCaculate::CallFunction filters the groups by
 * row keys and function arguments and adds up the wanted balance or turnover. The index stores
 * positions in the group vector, so it must be built from the same vector and again whenever that
 * changes.
 */
#include "doubleentry/ck_caculate.h"

#include <algorithm>

#include "doubleentry/postings.h"
#include "formula/caculate_child.h"
#include "foundation/code_text.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

constexpr std::size_t kMaxParts = 8;
constexpr std::size_t kMaxElements = 10000;  // more elements in one part are dropped

// The null marker is turned into 0 so that it cannot enter the totals as a number.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

// An empty prefix matches every text; a text shorter than the prefix does not match.
bool Begins(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The parts of the first argument (separated by "\" outside double quotes), each split
// at ";" into trimmed elements without quotes; empty elements dropped. False for more
// than eight parts.
bool SplitParts(const std::string& text, std::vector<std::vector<std::string>>& parts) {
  // Quotes are dropped while scanning and protect only the backslash. A semicolon inside quotes
  // still separates elements, because the split below no longer sees the quotes.
  std::vector<std::string> raw(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == '\\' && !quoted) {
      raw.emplace_back();
      if (raw.size() > kMaxParts) return false;
      continue;
    }
    raw.back() += c;
  }
  for (const std::string& part : raw) {
    std::vector<std::string> elements;
    std::size_t start = 0;
    // The bound includes part.size() so that the last element is handled too; start then moves
    // past the end and the loop stops.
    while (start <= part.size() && elements.size() < kMaxElements) {
      const std::size_t end = std::min(part.find(';', start), part.size());
      std::string e = TrimChars(part.substr(start, end - start), " \n\t\r");
      if (!e.empty()) elements.push_back(std::move(e));
      start = end + 1;
    }
    parts.push_back(std::move(elements));
  }
  return true;
}

// The second pattern adds the sub-accounts: "1001" takes "1001" and "1001-02" but not "10012".
bool AccountMatches(const std::string& account, const std::vector<std::string>& patterns) {
  for (const std::string& p : patterns)
    if (MatchPattern(account, p) || MatchPattern(account, p + "-*")) return true;
  return false;
}

// An empty list matches nothing, so the caller skips empty parts before asking.
bool AnyPrefix(const std::string& code, const std::vector<std::string>& prefixes) {
  for (const std::string& p : prefixes)
    if (Begins(code, p)) return true;
  return false;
}

}  // namespace

namespace qvde {

std::vector<PostingGroup> LoadPostingGroups(const std::string& month, bool includeUnreviewed, CQvDatabase& db,
                                            const SqlClause& extra) {
  std::vector<PostingGroup> groups;
  QV_Dbset rs(0, 10, 8, &db);
  rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004",
                 "Expr1005", "Expr1006", "Expr1007", "Expr1008", "Expr1009"};
  rs.m_strNames = {"KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "JC", "bz"};
  // Amounts come first and quantities second, five sums each, which is why CallFunction uses
  // offsets 0 and 5.
  const std::string sums[2] = {"MY", "NU"};
  std::string select = "Select ";
  // For each column: signed balance, the month's debit and credit, then debit and credit up to the
  // month. Rows with an empty CER count in the balance but not in the turnovers.
  for (const std::string& s : sums)
    select += "Sum(F*" + s + "),Sum(" + s + "*iif(F>0 And TT=? And CER<>'',1,0)),Sum(" + s +
              "*iif(F<0 And TT=? And CER<>'',1,0)),Sum(" + s + "*iif(F>0 And CER<>'',1,0)),Sum(" + s +
              "*iif(F<0 And CER<>'',1,0)),";
  // Values are bound in the order of their marks: two per block of sums makes four, the fifth is
  // the TT limit. The parameters of the extra clause follow because its text comes after that
  // limit.
  qvdb::SqlParams params = {month, month, month, month, month};
  for (const qvdb::SqlValue& v : extra.params) params.push_back(v);
  rs.Open(select + "KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,bz From PM Where TT<=?" +
              std::string(includeUnreviewed ? "" : " And Mk='4'") + extra.text +
              " Group By KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,bz",
          params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    PostingGroup g;
    // Trimmed because accounts are later compared for equality with the row keys.
    for (std::size_t i = 0; i < 8; ++i) g.texts[i] = TrimChars(rs.m_strValues[i], " ");
    for (int i = 0; i < 10; ++i) g.sums[static_cast<std::size_t>(i)] = Value(rs, i);
    groups.push_back(std::move(g));
  }
  return groups;
}

// Builds one list of text and position for each of the six code columns; JC and bz are not
// indexed.
PostingGroupIndex::PostingGroupIndex(const std::vector<PostingGroup>& groups) {
  for (std::size_t c = 0; c < 6; ++c) {
    auto& list = sorted_[c];
    list.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) list.emplace_back(groups[i].texts[c], static_cast<int>(i));
    std::sort(list.begin(), list.end());
  }
}

void PostingGroupIndex::Find(int column, const std::string& prefix, bool exact, std::vector<int>& out) const {
  if (column < 0 || column > 5) return;
  const auto& list = sorted_[static_cast<std::size_t>(column)];
  // Positions start at 0, so the pair with -1 lands before the first entry of that text. Entries
  // sharing a prefix are adjacent in sorted order, so the walk can stop at the first mismatch.
  auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(prefix, -1));
  for (; it != list.end() && Begins(it->first, prefix); ++it)
    if (!exact || it->first == prefix) out.push_back(it->second);
}

}  // namespace qvde

CCkCaculate::CCkCaculate() = default;

std::unique_ptr<CCaculate> CCkCaculate::CreateObject() const { return std::make_unique<CCkCaculate>(); }

// Passes the loaded groups, the index and the row filter on, so the other evaluator need not query
// again. An evaluator of another type receives only the base's state.
void CCkCaculate::CopyContext(CCaculate& to) const {
  CCaculate::CopyContext(to);
  if (auto* other = dynamic_cast<CCkCaculate*>(&to)) {
    other->nMode = nMode;
    other->groups = groups;
    other->index = index;
    other->rowKeys = rowKeys;
    other->keyColumns = keyColumns;
  }
}

double CCkCaculate::ScaleByUnit(double amount, int unit, int decimals) {
  // Units 2 to 6 select a divisor; any other unit leaves the amount undivided. With unit 4 and two
  // decimals, 123456 becomes 12.35.
  static const double divisors[] = {1, 1, 100, 1000, 10000, 1000000, 100000000};
  const double divisor = unit >= 2 && unit <= 6 ? divisors[unit] : 1;
  return RoundTo(amount / divisor, decimals);
}

bool CCkCaculate::CallFunction(const std::string& name, const std::string& arguments, std::string& value, int& type) {
  std::string letters = name;
  std::string marks;
  if (!CCaculateChild::SplitCodeDigits(letters, marks)) return Fail(calc_error::kFunction);
  const int lower = CCaculateChild::CheckAmountCode(letters);
  // Names that are no amount code, those beginning with "t" and, in mode 0, those for which the
  // check gives 0 are left to the base evaluator.
  if (lower < 0 || letters[0] == 't' || (nMode == 0 && lower == 0))
    return CCaculate::CallFunction(name, arguments, value, type);
  if (!CheckArgCountRange(arguments, 0, 2)) return false;
  std::vector<std::vector<std::string>> parts;
  if (CountArguments(arguments) >= 1 && !SplitParts(GetArgument(arguments, 0), parts))
    return Fail(calc_error::kTooManyArgs);
  // A second argument of 1, quoted or not, selects the turnovers up to the month instead of the
  // month's own.
  const bool year = CountArguments(arguments) >= 2 && TrimChars(GetArgument(arguments, 1), " \t\r\n\"") == "1";
  const std::size_t base = lower == 1 ? 0 : 5;
  const int w = letters.size() > 1 && letters[1] == 'd' ? -1 : 1;

  // The row's keys, split once.
  std::array<std::vector<std::string>, 6> keys;
  // Unlike SplitParts, this neither trims the elements nor drops empty ones.
  for (std::size_t p = 0; p < 6; ++p) {
    if (rowKeys[p].empty() || keyColumns[p] < 0 || keyColumns[p] > 5) continue;
    std::size_t start = 0;
    while (start <= rowKeys[p].size()) {
      const std::size_t end = std::min(rowKeys[p].find(';', start), rowKeys[p].size());
      keys[p].push_back(rowKeys[p].substr(start, end - start));
      start = end + 1;
    }
  }

  // The groups to look at: with the index, those of the narrowest row key or literal
  // argument part; otherwise all.
  std::vector<int> candidates;
  bool narrowed = false;
  if (index != nullptr && groups != nullptr) {
    // Keeps the shortest list found so far. One condition is enough for narrowing, because the
    // loop below tests every condition again on each candidate.
    auto consider = [&](int column, const std::vector<std::string>& elements, bool exact) {
      std::vector<int> found;
      for (const std::string& e : elements) index->Find(column, e, exact, found);
      if (!narrowed || found.size() < candidates.size()) {
        candidates = std::move(found);
        narrowed = true;
      }
    };
    for (std::size_t p = 0; p < 6; ++p)
      if (!keys[p].empty()) consider(keyColumns[p], keys[p], keyColumns[p] == 0);
    for (std::size_t part = 1; part < parts.size() && part <= 5; ++part)
      if (!parts[part].empty()) consider(static_cast<int>(part), parts[part], false);
    if (!parts.empty() && !parts[0].empty()) {
      bool literal = true;
      // Wildcards cannot be searched by prefix. A literal "1001" may also find "10012" here, which
      // AccountMatches rejects later.
      for (const std::string& e : parts[0]) literal = literal && e.find_first_of("?*[#") == std::string::npos;
      if (literal) consider(0, parts[0], false);
    }
    if (narrowed) {
      // Overlapping elements such as "1" and "12" find the same group twice, and without this it
      // would be added twice. Sorting also restores the order of a full scan.
      std::sort(candidates.begin(), candidates.end());
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
  }

  double total = 0;
  if (groups != nullptr) {
    const std::size_t count = narrowed ? candidates.size() : groups->size();
    for (std::size_t n = 0; n < count; ++n) {
      const qvde::PostingGroup& g = (*groups)[narrowed ? static_cast<std::size_t>(candidates[n]) : n];
      bool keep = true;
      // Each non-empty key must match, by any one of its elements: accounts by equality, item
      // codes by prefix.
      for (std::size_t p = 0; p < 6 && keep; ++p) {
        if (keys[p].empty()) continue;
        const std::string& text = g.texts[static_cast<std::size_t>(keyColumns[p])];
        bool any = false;
        for (const std::string& k : keys[p])
          if (keyColumns[p] == 0 ? text == k : Begins(text, k)) any = true;
        keep = any;
      }
      // Part 0 filters the account, parts 1 to 5 the item codes of the same column number, and
      // part 6 the JC text.
      for (std::size_t part = 0; part < parts.size() && part < 7 && keep; ++part) {
        if (parts[part].empty()) continue;
        if (part == 0)
          keep = AccountMatches(g.texts[qvde::PostingGroup::kAccount], parts[part]);
        else if (part <= 5)
          keep = AnyPrefix(g.texts[part], parts[part]);
        else
          keep = AnyPrefix(g.texts[qvde::PostingGroup::kJc], parts[part]);
      }
      if (!keep) continue;
      if (!marks.empty() && marks.find(g.texts[qvde::PostingGroup::kMark]) == std::string::npos) continue;
      const double balance = g.sums[base + qvde::PostingGroup::kBalance];
      const double debit = g.sums[base + (year ? qvde::PostingGroup::kYearDebit : qvde::PostingGroup::kMonthDebit)];
      const double credit = g.sums[base + (year ? qvde::PostingGroup::kYearCredit : qvde::PostingGroup::kMonthCredit)];
      // The opening balance is found by taking the turnover back out: balance 500, debit 200 and
      // credit 50 give 350. The factor w turns the sign for credit-side functions.
      double v = 0;
      if (letters[0] == 'y')
        v = (letters[2] == 'c' ? balance - debit + credit : balance) * w;
      else if (letters[0] == 'f')
        v = w > 0 ? debit : credit;
      else
        v = (debit - credit) * w;
      // Each group is scaled and rounded before it is added, so the grouping affects the result.
      // With unit 4 and two decimals, two groups of 40 give 0.00, while one group of 80 gives
      // 0.01.
      total = RoundTo(total + ScaleByUnit(v, nUnit, nDecimals), nDecimals);
    }
  }
  // Thousands separators are removed so that the result is a plain number text.
  value = ReplaceText(FormatNumber(total, 0, 0, nDecimals), ",", "");
  type = kTypeNumber;
  return true;
}
