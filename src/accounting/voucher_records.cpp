/*
 * Resets and compares the two voucher records, heads exactly and lines with a tolerance.
 */
#include "accounting/voucher_records.h"

#include <cmath>

void CVoucherHead::Clear() {
  T.clear();
  TT.clear();
  CER.clear();
  OPP.clear();
  OPN.clear();
  PN = 0;
  LY = "0";
  MK = "0";
  bz = "0";
}

bool CVoucherHead::operator!=(const CVoucherHead& o) const {
  return T != o.T || TT != o.TT || CER != o.CER || OPP != o.OPP || OPN != o.OPN || LY != o.LY || MK != o.MK ||
         bz != o.bz || PN != o.PN;
}

void CVoucherLine::Clear() { *this = CVoucherLine(); }

// Amounts 100 and 100.0000001 count as equal. The negated comparison makes a NaN amount or
// quantity count as different.
bool CVoucherLine::operator!=(const CVoucherLine& o) const {
  return MRY != o.MRY || KNO != o.KNO || OPNO != o.OPNO || extra != o.extra || F != o.F ||
         !(std::fabs(MY - o.MY) < 1e-6) || !(std::fabs(NU - o.NU) < 1e-6);
}
