#pragma once
// Expanding the lines of an entry template over the accounts and sub-account items
// their patterns match. A template line's account text is split at "\" (quotes protect
// a separator) into the account pattern and one item pattern per dimension; the
// patterns are those of the formula engine's fetch conditions.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "accounting/entry_template.h"

class CCaculateChild;
class CQvDatabase;
class CZwSubt;

namespace qvde {

/// The account pattern and the five item patterns (empty where none is given).
using TemplatePatterns = std::array<std::string, 6>;
/// (index of the account's first line in the expanded lines, number of its lines).
using ExpansionSpan = std::pair<int, int>;

/// More lines than this from one template line count as a pattern that failed.
inline constexpr int kMaxExpandedLines = 10000;

/// The six parts of a template line's account text.
[[nodiscard]] TemplatePatterns SplitTemplateAccount(const std::string& accountText);

/// Appends one copy of the line per account matching patterns[0] (readable, OP "0" or
/// "a", in code order) to accountLines with a span per account, and for every
/// multi-dimensional one its item lines (ExpandTemplateItems) to expanded. patterns[0]
/// holds the last account afterwards. Returns the number of matching accounts; 0 for a
/// blank or untranslatable pattern, and 0 with nothing appended when the line would
/// give more than kMaxExpandedLines lines.
int ExpandTemplateAccounts(std::vector<CEntryTemplateLine>& accountLines, std::vector<CEntryTemplateLine>& expanded,
                           std::vector<ExpansionSpan>& spans, TemplatePatterns& patterns,
                           const CEntryTemplateLine& line, CCaculateChild& evaluator, CQvDatabase& db);

/// Appends the lines of one multi-dimensional account: every choice of a lowest-level
/// item per dimension the account uses (matching its pattern) and, for the dimensions
/// the line flags, every code combination of the reviewed own postings (codes outside
/// the group of the account's dimension are dropped; one empty combination when there
/// is none). Each line's account text is the account code and "\" plus the code of each
/// of the five dimensions. Returns the number appended; 0 (nothing appended) when a
/// pattern cannot be translated or the lines would pass kMaxExpandedLines.
int ExpandTemplateItems(std::vector<CEntryTemplateLine>& expanded, const CZwSubt& account,
                        const TemplatePatterns& patterns, const CEntryTemplateLine& line, CCaculateChild& evaluator,
                        CQvDatabase& db);

}  // namespace qvde
