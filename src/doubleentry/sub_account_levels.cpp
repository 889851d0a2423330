/*
 * Turns per-group level lengths into code arithmetic: the level of a code, its parent and its
 * prefixes. The lengths sit as text in rows keyed group x 6 + level and are looked up on each
 * call, so a changed row takes effect at once. Rows must be in place, as after SetDefaults, before
 * Apply or SetLength has an effect, since both only overwrite rows already there.
 */
#include "doubleentry/sub_account_levels.h"

#include <algorithm>

#include "foundation/numbers.h"

namespace qvde {

int GroupOf(std::string_view code) {
  if (code.empty() || code[0] < '0' || code[0] > '9') return -1;
  return code[0] - '0';
}

bool IsItemCode(std::string_view code) {
  if (code.empty() || code.size() > static_cast<std::size_t>(kMaxCodeLength)) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

SubAccountLevels SubAccountLevels::Defaults() {
  SubAccountLevels levels;
  levels.SetDefaults();
  return levels;
}

void SubAccountLevels::SetDefaults() {
  rows_.resize(kLevelRows);
  // Row 8 is group 1, level 2 and gets "2"; row 9 is group 1, level 3 and gets "0".
  for (int i = 0; i < kLevelRows; ++i) rows_[i].Set(kLevelLengthCode, i, "", i % kLevelCount <= 2 ? "2" : "0");
}

void SubAccountLevels::Apply(const std::vector<CSysParam>& stored) {
  for (const CSysParam& row : stored) {
    if (row.m_nCsN < 0 || row.m_nCsN >= kLevelRows) continue;
    for (CSysParam& own : rows_)
      if (own.m_nCsN == row.m_nCsN) {
        own = row;
        break;
      }
  }
}

void SubAccountLevels::SetLength(int group, int level, int length) {
  if (group < 0 || group >= kGroupCount || level < 0 || level >= kLevelCount) return;
  const int key = group * kLevelCount + level;
  for (CSysParam& row : rows_)
    if (row.m_nCsN == key) {
      row.m_strCsVal = std::to_string(length);
      return;
    }
}

int SubAccountLevels::LengthByKey(int key) const {
  for (const CSysParam& row : rows_)
    if (row.m_nCsN == key) return std::clamp(TextToInt(row.m_strCsVal, 0), 0, kMaxLevelLength);
  return 0;
}

int SubAccountLevels::Length(int group, int level) const {
  if (group < 0 || group >= kGroupCount || level < 0 || level >= kLevelCount) return 0;
  return LengthByKey(group * kLevelCount + level);
}

int SubAccountLevels::CodeLength(int group, int level) const {
  int sum = 0;
  for (int n = 0; n <= std::min(level, kLevelCount - 1); ++n) sum += Length(group, n);
  return sum;
}

int SubAccountLevels::CodeLevel(std::string_view code) const {
  if (code.empty()) return -2;
  if (code.size() == 1) return -1;
  const int group = GroupOf(code);
  if (group < 0) return -3;
  // The lowest level has to win: a level of length 0 has the same full length as the one above it,
  // so with the defaults a 7-digit code fits levels 2 to 5 and is reported as 2.
  for (int n = 0; n < kLevelCount; ++n)
    if (static_cast<int>(code.size()) == FullLength(group, n)) return n;
  return -3;
}

std::string SubAccountLevels::ParentCode(std::string_view code) const {
  const int level = CodeLevel(code);
  if (level < 0) return {};
  if (level == 0) return std::string(code.substr(0, 1));
  // With the default lengths "30102" is level 1 and is cut to "301".
  return std::string(code.substr(0, static_cast<std::size_t>(FullLength(GroupOf(code), level - 1))));
}

int SubAccountLevels::SplitCodeLevels(std::vector<std::string>& prefixes, std::string_view code) const {
  prefixes.clear();
  if (code.empty()) return 0;
  const int group = GroupOf(code);
  // With the defaults "30102" gives "301" and "30102". A code longer than its group's longest
  // never reaches the break, so levels of length 0 repeat the last prefix. A code without a
  // leading digit is cut by group 0's lengths.
  for (int n = 0; n < kLevelCount; ++n) {
    const auto cut = std::min(code.size(), static_cast<std::size_t>(FullLength(group < 0 ? 0 : group, n)));
    prefixes.emplace_back(code.substr(0, cut));
    if (cut >= code.size()) break;
  }
  return static_cast<int>(prefixes.size());
}

bool SubAccountLevels::SameFirstRows(const SubAccountLevels& other) const {
  if (rows_.size() < static_cast<std::size_t>(kLevelRows) || other.rows_.size() < static_cast<std::size_t>(kLevelRows))
    return false;
  return std::equal(rows_.begin(), rows_.begin() + kLevelRows, other.rows_.begin());
}

}  // namespace qvde
