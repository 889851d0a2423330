#pragma once
// What the accounting fetch functions read of the voucher being generated: its date, a
// context text and six further texts, and the running debit and credit totals of the
// lines generated so far. The voucher dialogs set it on their evaluator; nested
// evaluators get a copy (CCaculateChild::CopyContext).

#include <array>
#include <string>

#include "formula/formula_file_context.h"

namespace formula {

struct VoucherContext {
  /// The voucher's date; year 0 means none was set (the reference date stands in).
  CalendarDate date{0, 0, 0};
  std::string text;
  std::array<std::string, 6> texts;
  double debitTotal = 0;
  double creditTotal = 0;
};

}  // namespace formula
