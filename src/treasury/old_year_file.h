#pragma once
// Year files of the 4.2 extra-budgetary program: budget items (YsXm), budget accounts
// (YsSubt), departments (YsDep), units (YsDw), bank accounts and slips in their old
// layouts (YsBank, YsMoney) and postings (YsSheet). Opened in the extra-budgetary form
// such a file is turned into the current layout completely or not at all:
//
// - Read reads every old row into memory and checks it first (tables, columns, codes);
//   a refusal names the table (and the code) and nothing has been written.
// - Convert writes the current layout in one transaction (immediate when it is the
//   outermost; CZysDataType::ConvertOldData takes the lock before Read): level lengths,
//   multi-dimensional accounts and budget-group links, sub-account items, bank
//   accounts, slips and postings, and drops the old tables. Any failure (a text too long
//   for its new column, an engine error) rolls everything back and raises
//   CQvDbException naming the table; the old file stays as it was and converts when it
//   is opened again.
//
// Every value read from the old file reaches SQL bound.

#include <array>
#include <string>
#include <vector>

class CQvDatabase;

namespace qvtreasury {

/// The message shown before a 4.2 file is converted.
inline constexpr const char* kOldFileUpgradeText = "数据数据升级4.2 ---> 4.6！";

class COldYearFile {
 public:
  /// One row of YsXm.
  struct Item {
    std::string code;     ///< KNO, "402" ...; first "5" an expenditure item, "6" a further item
    std::string account;  ///< KKO, the linked accounting account
    bool byAccount = false;  ///< BK "1"
    bool byUnit = false;     ///< BD "1"
  };
  /// A sub-account item made from YsSubt, YsDep or YsDw.
  struct NewItem {
    std::string code;
    std::string name;
    std::string path;
    std::string table;  ///< where it came from (for messages)
  };
  /// One row of the new YsBank.
  struct Bank {
    std::array<std::string, 9> texts;  ///< KNO, DNO, Na, BkNo, BkHa, BkNa, BkAdr, Fs, KKO
  };
  /// One row of the new YsMoney.
  struct Slip {
    std::string Fs, DH, T, TT, Mry, KNO, KNO0, KNO1, KNO4, MNO0, MNO1, OPNO0, KTT, Cer;
    double My = 0;
    long PR = 0;
  };
  /// One row appended to PM.
  struct Posting {
    std::string T, Cer, Mry, KNO, KNO0, KNO1, KNO4, Mk, TT, JC;
    long RN = 0;
    long F = 0;
    double My = 0;
  };

  /// Whether the file holds the table that marks a 4.2 file (YsXm).
  [[nodiscard]] static bool IsOldFile(CQvDatabase& db);

  /// Reads and checks the old tables. "" when the file can be converted, otherwise the
  /// refusal naming the table (and the code): a missing table or column, a NULL code, a
  /// code with other characters than letters and digits (digits only where it becomes a
  /// sub-account item), a level length that is no length, an amount that is no finite
  /// number. Engine errors while reading are refusals naming the table too.
  [[nodiscard]] std::string Read(CQvDatabase& db);

  /// Writes the current layout from what Read found, in one transaction (see the file
  /// comment). Raises CQvDbException naming the table on any failure, with
  /// nothing changed. Read must have answered "".
  void Convert(CQvDatabase& db) const;

  [[nodiscard]] const std::array<int, 5>& LevelLengths() const { return lengths_; }
  [[nodiscard]] const std::vector<Item>& Items() const { return items_; }
  [[nodiscard]] const std::vector<NewItem>& NewItems() const { return newItems_; }
  [[nodiscard]] const std::vector<Bank>& Banks() const { return banks_; }
  [[nodiscard]] const std::vector<Slip>& Slips() const { return slips_; }
  [[nodiscard]] const std::vector<Posting>& Postings() const { return postings_; }

 private:
  std::array<int, 5> lengths_{2, 2, 2, 2, 2};
  std::vector<Item> items_;
  std::vector<NewItem> newItems_;
  std::vector<Bank> banks_;
  std::vector<Slip> slips_;
  std::vector<Posting> postings_;
};

/// A unit code of the 4.2 program in the current form: "0…" becomes "91…", "1…"
/// becomes "92…" (the first character dropped); any other code is kept.
[[nodiscard]] std::string CurrentUnitCode(const std::string& oldCode);

}  // namespace qvtreasury
