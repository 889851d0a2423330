/*
 * Turns one entry template line into concrete lines by matching its patterns against the accounts,
 * items and postings in the database. The split account text feeds ExpandTemplateAccounts, which
 * picks accounts by the first part and hands each multi-dimensional one to ExpandTemplateItems
 * together with the other five parts. Both append to vectors the caller owns, and a span ties each
 * copied account line to its range in the expanded lines.
 */
#include "doubleentry/template_expansion.h"

#include <strings.h>

#include <algorithm>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/text_helpers.h"
#include "formula/caculate_child.h"

namespace qvde {
namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

TemplatePatterns SplitTemplateAccount(const std::string& accountText) {
  TemplatePatterns parts;
  const int count = CountTextFields(accountText, '\\', '"');
  // Parts after the sixth are ignored. A part not given stays empty, which later means no
  // restriction for an item but no match at all for the account.
  for (int i = 0; i < count && i < 6; ++i) parts[static_cast<std::size_t>(i)] = GetTextField(accountText, i, '\\', '"');
  return parts;
}

int ExpandTemplateAccounts(std::vector<CEntryTemplateLine>& accountLines, std::vector<CEntryTemplateLine>& expanded,
                           std::vector<ExpansionSpan>& spans, TemplatePatterns& patterns,
                           const CEntryTemplateLine& line, CCaculateChild& evaluator, CQvDatabase& db) {
  if (IsBlank(patterns[0])) return 0;
  std::string condition = patterns[0];
  if (!evaluator.BuildPatternCondition(condition, "KNO", "-")) return 0;
  // The codes are collected first so that the record set is gone before the loop runs further
  // queries on the same database.
  std::vector<std::string> candidates;
  {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"KNO"};
    rs.Open("Select Distinct KNO From Subt Where " + condition + " Order By KNO");
    for (; !rs.IsEOF(); rs.MoveNext()) candidates.push_back(rs.m_strValues[0]);
  }
  const std::size_t accountsBefore = accountLines.size(), expandedBefore = expanded.size(), spansBefore = spans.size();
  for (const std::string& code : candidates) {
    CZwSubt account(CZwSubt::kAccounts);
    account.KNO() = code;
    if (account.Load(&db, 0, true) != 1) continue;
    const bool multi = strcasecmp(account.OP().c_str(), "a") == 0;
    if (!multi && account.OP() != "0") continue;
    CEntryTemplateLine copy = line;
    copy.KNO = code;
    accountLines.push_back(copy);
    // The start index is taken before any item lines are added; an account with OP "0" keeps the
    // count 0.
    spans.emplace_back(static_cast<int>(expanded.size()), 0);
    patterns[0] = code;
    if (multi) spans.back().second = ExpandTemplateItems(expanded, account, patterns, line, evaluator, db);
    // ExpandTemplateItems limits one account only, so the sum is checked here: two accounts with
    // 6000 lines each pass singly, but together exceed 10000, and all that this call appended is
    // cut off again.
    if (expanded.size() - expandedBefore > static_cast<std::size_t>(kMaxExpandedLines)) {
      accountLines.resize(accountsBefore);
      expanded.resize(expandedBefore);
      spans.resize(spansBefore);
      return 0;
    }
  }
  return static_cast<int>(candidates.size());
}

int ExpandTemplateItems(std::vector<CEntryTemplateLine>& expanded, const CZwSubt& account,
                        const TemplatePatterns& patterns, const CEntryTemplateLine& line, CCaculateChild& evaluator,
                        CQvDatabase& db) {
  // A used dimension takes its codes from postings when flagged and from the item list when not;
  // an unused one stays empty whatever the line says.
  std::array<bool, 5> uses{}, flagged{};
  for (int i = 0; i < 5; ++i) {
    uses[i] = !account.K(i).empty();
    flagged[i] = uses[i] && line.used[static_cast<std::size_t>(i)] != 0;
  }
  // Combinations of the reviewed own postings for the flagged dimensions.
  std::vector<std::array<std::string, 5>> combinations;
  {
    std::string select, where = "Where Mk='4' And Jc='0'";
    for (int i = 0; i < 5; ++i) {
      const std::string column = "Rtrim(KNO" + std::to_string(i) + ")";
      // Unflagged dimensions select '' so that the five columns keep their positions: flags on 0
      // and 2 give Rtrim(KNO0),'',Rtrim(KNO2),'',''.
      select += (i > 0 ? "," : "") + (flagged[i] ? column : std::string("''"));
      const std::string& pattern = patterns[static_cast<std::size_t>(i) + 1];
      if (flagged[i] && !IsBlank(pattern)) {
        std::string condition = pattern;
        if (!evaluator.BuildPatternCondition(condition, column, "")) return 0;
        where += " And " + condition;
      }
    }
    QV_Dbset rs(0, 0, 5, &db);
    rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004"};
    rs.Open("Select Distinct " + select + " From PM " + where);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::array<std::string, 5> row;
      bool keep = true;
      for (int i = 0; i < 5; ++i) {
        if (!uses[i]) continue;
        row[i] = rs.m_strValues[i];
        // A flagged dimension needs a code of the account's own group there.
        if (flagged[i] && (row[i].empty() || row[i].compare(0, 1, account.K(i)) != 0)) keep = false;
      }
      if (keep) combinations.push_back(row);
    }
  }
  // Lowest-level items per dimension the line does not flag.
  std::array<std::vector<std::string>, 5> lists;
  for (int i = 0; i < 5; ++i) {
    if (!uses[i] || flagged[i]) {
      // One empty entry is a neutral factor in the product below, whereas a used dimension without
      // any matching item has an empty list and makes the total 0.
      lists[i] = {""};
      continue;
    }
    std::string where = "Where KNO Like ?";
    const std::string& pattern = patterns[static_cast<std::size_t>(i) + 1];
    if (!IsBlank(pattern)) {
      std::string condition = pattern;
      if (!evaluator.BuildPatternCondition(condition, "KNO", "")) return 0;
      where += " And " + condition;
    }
    std::vector<CCkKm> items;
    CCkKm reader;
    reader.SelectList(db, items, 1, SqlClause{where, {account.K(i).substr(0, 1) + "*"}}, "Order By KNO");
    for (const CCkKm& item : items) {
      CCkKm probe(item.KNO, "");
      if (probe.Select(db, 1) == 1) lists[i].push_back(item.KNO);
    }
  }
  // Combinations that repeat after the unused dimensions were emptied count once.
  std::sort(combinations.begin(), combinations.end());
  combinations.erase(std::unique(combinations.begin(), combinations.end()), combinations.end());
  if (combinations.empty()) combinations.push_back({});
  long long total = static_cast<long long>(combinations.size());
  for (const auto& list : lists) total *= static_cast<long long>(list.size());
  if (total > kMaxExpandedLines) return 0;

  std::array<std::size_t, 5> at{};
  const std::size_t before = expanded.size();
  // A positive total proves that no list is empty, which the indexing and the wrap test below
  // depend on.
  if (total > 0) {
    for (;;) {
      for (const auto& combination : combinations) {
        CEntryTemplateLine copy = line;
        copy.KNO = account.KNO();
        for (int i = 0; i < 5; ++i) {
          // The separator is written for unused dimensions too, so positions survive: account 1131
          // using only dimension 1 with item 2001 gives 1131\\2001\\\.
          copy.KNO += "\\";
          if (uses[i]) copy.KNO += flagged[i] ? combination[i] : lists[i][at[i]];
        }
        expanded.push_back(std::move(copy));
      }
      // Counts like an odometer with the last dimension fastest: with list sizes 1, 2, 1, 1, 3 the
      // third step wraps at[4] to 0, carries through positions 3 and 2 and sets at[1] to 1. i
      // falls below 0 once all positions have wrapped.
      int i = 4;
      while (i >= 0 && ++at[i] == lists[i].size()) at[i--] = 0;
      if (i < 0) break;
    }
  }
  return static_cast<int>(expanded.size() - before);
}

}  // namespace qvde
