/*
 * Formats balances and prices by rounding to the maximum decimals first and then cutting zeros
 * from the end.
 */
#include "accounting/chart_texts.h"

#include <cmath>

#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvacc {

std::string TrimmedDecimals(double value, int minDec, int maxDec) {
  std::string text = FormatString("%.*f", maxDec, NudgedForRounding(value, maxDec));
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  std::size_t keep = text.size();
  while (keep > point + 1 + static_cast<std::size_t>(minDec) && text[keep - 1] == '0') --keep;
  if (keep == point + 1) --keep;  // no decimals left: no point either
  text.resize(keep);
  // With 0 to 2 decimals, -0.001 prints as "-0.00" and is cut to "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string AccountPriceText(double quantity, double amount) {
  // The product is positive only when both signs agree, so no negative price appears.
  if (std::fabs(quantity) > 0.00001 && amount * quantity > 0.00001) return TrimmedDecimals(amount / quantity, 2, 4);
  return std::string();
}

}  // namespace qvacc
