#pragma once
// The level structure of the sub-account item codes. Every item code is the digit of its
// group (0 to 9) followed by up to six level parts; each part is exactly as long as its
// level's length in the group's structure. The structure is a table of 60 SysCsTab rows
// of code 9150 (CsN = group x 6 + level, CsVal the length as decimal text); a level of
// length 0 does not exist. The double-entry descriptor owns the table of the open year
// file; the code arithmetic here works on any table it is given.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/db/sys_param.h"

namespace qvde {

inline constexpr int kGroupCount = 10;
inline constexpr int kLevelCount = 6;
inline constexpr int kLevelRows = kGroupCount * kLevelCount;
/// SysCsTab code of the stored level lengths.
inline constexpr int kLevelLengthCode = 9150;
/// SysCsTab code of the group names and accounting methods.
inline constexpr int kGroupInfoCode = 9011;
/// Width of an item code (the column KNO of PRG), group digit included.
inline constexpr int kMaxCodeLength = 16;
/// A stored length above this is read as this (no level of a real code is longer).
inline constexpr int kMaxLevelLength = 99;

/// The group digit of a code; -1 for an empty code or one that does not begin with a digit.
[[nodiscard]] int GroupOf(std::string_view code);

/// Whether a text is an item code as the checks of the items accept it: 1 to 16 ASCII
/// digits. Every statement that matches codes with Like takes its pattern only from such
/// a code.
[[nodiscard]] bool IsItemCode(std::string_view code);

class SubAccountLevels {
 public:
  /// No rows: every length reads 0 until defaults or stored rows are applied.
  SubAccountLevels() = default;

  /// Exactly 60 rows: Cs 9150, CsN its index, CsNa empty, CsVal "2" for levels 0 to 2
  /// and "0" for levels 3 to 5.
  [[nodiscard]] static SubAccountLevels Defaults();
  void SetDefaults();

  /// The rows in CsN order (a table read from elsewhere may hold any number).
  [[nodiscard]] const std::vector<CSysParam>& Rows() const { return rows_; }
  [[nodiscard]] std::vector<CSysParam>& Rows() { return rows_; }

  /// Each stored row replaces the row with the same CsN; rows with other numbers (60 and
  /// above, negative) are ignored.
  void Apply(const std::vector<CSysParam>& stored);
  /// Sets the length of one level ("%d"); nothing for a group or level out of range.
  void SetLength(int group, int level, int length);

  /// The length of the first row whose CsN is the key: its CsVal read as a whole number,
  /// negative counted as 0 and more than 99 as 99; 0 when no row has the key.
  [[nodiscard]] int LengthByKey(int key) const;
  /// LengthByKey(group x 6 + level); 0 for a group or level out of range.
  [[nodiscard]] int Length(int group, int level) const;
  /// The summed lengths of levels 0 to `level` of the group, group digit not counted; 0
  /// for a negative level; levels above 5 count as 5.
  [[nodiscard]] int CodeLength(int group, int level) const;
  /// The full length of a code of that level: 1 + CodeLength.
  [[nodiscard]] int FullLength(int group, int level) const { return 1 + CodeLength(group, level); }
  /// The full length of the group's longest code: FullLength(group, 5).
  [[nodiscard]] int GroupCodeLength(int group) const { return FullLength(group, kLevelCount - 1); }

  /// -2 for the empty code, -1 for the group digit alone; otherwise the first level n
  /// (0 to 5) whose full length is the code's length; -3 when none fits (also for a code
  /// that does not begin with a digit).
  [[nodiscard]] int CodeLevel(std::string_view code) const;
  /// The code of the level above: empty for a code of one character or less, the group
  /// digit for a level-0 code, the code cut to the full length of level n - 1 for a code
  /// of level n; empty when no level fits.
  [[nodiscard]] std::string ParentCode(std::string_view code) const;
  /// Empties `prefixes`; for a non-empty code appends the code cut to the full length of
  /// level 0, 1, ... 5, stopping after the first cut at least as long as the code.
  /// Returns the number of prefixes.
  int SplitCodeLevels(std::vector<std::string>& prefixes, std::string_view code) const;

  /// True when this table has at least 60 rows and its first 60 equal the other's
  /// first 60 (Cs, CsN, CsNa, CsVal).
  [[nodiscard]] bool SameFirstRows(const SubAccountLevels& other) const;
  [[nodiscard]] bool operator==(const SubAccountLevels& other) const { return rows_ == other.rows_; }

 private:
  std::vector<CSysParam> rows_;
};

}  // namespace qvde
