#pragma once
// A voucher of two lines as tests store it: the first line's account debited, the
// second's credited, with one amount and one summary.

#include <string>
#include <vector>

#include "accounting/voucher_records.h"

namespace qvtest {

struct TwoLineVoucher {
  CVoucherHead head;
  std::vector<CVoucherLine> lines;
};

/// Dated `date` ("yyyymmdd"), in the business month of its calendar month, numbered
/// `number` and made by operator `maker`.
inline TwoLineVoucher MakeTwoLineVoucher(const std::string& date, const std::string& number, const std::string& maker,
                                         const std::string& summary, const std::string& debited,
                                         const std::string& credited, double amount) {
  TwoLineVoucher v;
  v.head.T = date;
  v.head.TT = date.substr(4, 2);
  v.head.CER = number;
  v.head.OPP = maker;
  v.lines.resize(2);
  for (int i = 0; i < 2; ++i) {
    v.lines[i].MRY = summary;
    v.lines[i].KNO = i == 0 ? debited : credited;
    v.lines[i].F = i == 0 ? 1 : -1;
    v.lines[i].MY = amount;
  }
  return v;
}

}  // namespace qvtest
