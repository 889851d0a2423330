#pragma once
// The two value records that carry vouchers between the voucher store, the voucher
// generators and the voucher windows: a head as kept in a row of CERDIR and an entry
// line as kept in a row of P0 (or of PM, read with its sub-account codes).

#include <cstdint>
#include <string>
#include <vector>

#include "shell/database.h"

class CVoucherLine;

/// One voucher head (a CERDIR row).
class CVoucherHead {
 public:
  CVoucherHead() { Clear(); }

  /// Empties date, month, number, maker and reviewer, sets PN to 0 and LY, MK, bz to "0".
  void Clear();
  /// True when any text differs byte for byte (case counts) or PN differs.
  bool operator!=(const CVoucherHead& other) const;
  bool operator==(const CVoucherHead& other) const { return !(*this != other); }
  /// Appends the P0 lines of the voucher (month, number) in line order; the count. Uses
  /// none of the head's fields (voucher_store.h).
  int LoadLines(const std::string& month, const std::string& number, std::vector<CVoucherLine>& lines,
                CQvDatabase& db) const;

  std::string T;    ///< voucher date "yyyymmdd"
  std::string TT;   ///< business month "01".."12"
  std::string CER;  ///< voucher number: class code and zero-padded serial, four GBK bytes
  std::string OPP;  ///< maker
  std::string OPN;  ///< reviewer, empty while not reviewed
  std::int32_t PN = 0;  ///< attachments
  std::string LY;   ///< source mark, copied to every line
  std::string MK;   ///< "0" entered, "4" reviewed; copied to every line
  std::string bz;   ///< fetch flag "0".."9"; copied to every line
};

/// One entry line (a P0 row, or a PM row with its sub-account codes).
class CVoucherLine {
 public:
  CVoucherLine() = default;

  /// Empties the texts and sets F, MY and NU to 0 (a direction that is neither side).
  void Clear();
  /// True when a text or the direction differs, or an amount or a quantity differs by
  /// 1e-6 or more.
  bool operator!=(const CVoucherLine& other) const;
  bool operator==(const CVoucherLine& other) const { return !(*this != other); }

  std::string MRY;  ///< summary
  /// Account code; read from PM with its sub-accounts, the code followed by KNO0 to
  /// KNO4, each after a backslash.
  std::string KNO;
  std::int32_t F = 0;  ///< 1 debit, -1 credit
  double MY = 0;       ///< amount, unsigned
  double NU = 0;       ///< quantity or foreign-currency amount
  std::string OPNO;    ///< operator stored with the line (read only; the store writes the maker)
  std::string extra;   ///< a further text nobody fills; copied and compared like the others
};
