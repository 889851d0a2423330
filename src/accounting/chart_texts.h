#pragma once
// The number texts of the chart's balance columns and of the account edit's fields:
// plain (no thousands separators), in the C locale.

#include <string>

namespace qvacc {

/// The value with minDec to maxDec decimals: rounded to maxDec, trailing zeros dropped
/// down to minDec.
[[nodiscard]] std::string TrimmedDecimals(double value, int minDec, int maxDec);
/// The unit price amount ÷ quantity with 2 to 4 decimals, when the absolute quantity
/// exceeds 0.00001 and amount × quantity exceeds 0.00001; else "".
[[nodiscard]] std::string AccountPriceText(double quantity, double amount);

}  // namespace qvacc
