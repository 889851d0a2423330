#include "books/amount_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace qvbooks {

void AppendAmount(std::string& text, double value) {
  // Most amounts are printed from k, the whole number nearest to value × 100. Below 2^40
  // the product, a double, is within 2^-14 of the exact one; when it lies less than 0.49
  // from k, the exact one lies less than a half from k, so k is what "%.2f" rounds to.
  // The rest (a product near a half, a very large value, not a number) takes the
  // standard's shortest-exact formatter, which gives printf's digits.
  const double hundredths = value * 100;
  if (std::fabs(hundredths) < 1099511627776.0) {  // 2^40
    const double nearest = std::nearbyint(hundredths);
    if (std::fabs(hundredths - nearest) < 0.49) {
      const auto k = static_cast<std::int64_t>(nearest);
      auto units = static_cast<std::uint64_t>(k < 0 ? -k : k);
      char digits[24];
      char* const end = digits + sizeof digits;
      char* p = end;
      *--p = static_cast<char>('0' + units % 10);
      units /= 10;
      *--p = static_cast<char>('0' + units % 10);
      units /= 10;
      *--p = '.';
      do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
      } while (units != 0);
      if (k < 0) *--p = '-';
      text.append(p, static_cast<std::size_t>(end - p));
      return;
    }
  }
  char buffer[400];  // the longest "%.2f" of a double: 309 digits, a sign, ".00"
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  const std::string_view printed(buffer, static_cast<std::size_t>(r.ptr - buffer));
  text += printed == "-0.00" ? std::string_view("0.00") : printed;
}

}  // namespace qvbooks
