#include "books/amount_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qvbooks {

char* WriteAmount(char* out, double value) {
  // Most amounts are printed from k, the whole number nearest to value × 100. Below 2^40
  // the product, a double, is within 2^-14 of the exact one; when it lies less than 0.49
  // from k, the exact one lies less than a half from k, so k is what "%.2f" rounds to
  // (a k that is not the nearest fails the test and takes the exact path).
  // The rest (a product near a half, a very large value, not a number) takes the
  // standard's shortest-exact formatter, which gives printf's digits.
  if (value == 0) {  // either zero: most figures of an account-month with no lines
    std::memcpy(out, "0.00", 4);
    return out + 4;
  }
  const double hundredths = value * 100;
  if (std::fabs(hundredths) < 1099511627776.0) {  // 2^40
    const auto k = static_cast<std::int64_t>(hundredths + (hundredths < 0 ? -0.5 : 0.5));
    if (std::fabs(hundredths - static_cast<double>(k)) < 0.49) {
      static constexpr char kPairs[] =
          "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
          "8081828384858687888990919293949596979899";
      auto units = static_cast<std::uint64_t>(k < 0 ? -k : k);
      // Written from the back of the first 24 places; 24 places copied whatever the
      // length (one move of fixed size), so the buffer has 24 more.
      char digits[48] = {};
      char* const end = digits + 24;
      char* p = end - 3;
      p[1] = kPairs[units % 100 * 2];
      p[2] = kPairs[units % 100 * 2 + 1];
      p[0] = '.';
      units /= 100;
      while (units >= 100) {
        p -= 2;
        p[0] = kPairs[units % 100 * 2];
        p[1] = kPairs[units % 100 * 2 + 1];
        units /= 100;
      }
      if (units >= 10) {
        p -= 2;
        p[0] = kPairs[units * 2];
        p[1] = kPairs[units * 2 + 1];
      } else {
        *--p = static_cast<char>('0' + units);
      }
      if (k < 0) *--p = '-';
      std::memcpy(out, p, 24);
      return out + (end - p);
    }
  }
  const std::to_chars_result r = std::to_chars(out, out + kAmountRoom, value, std::chars_format::fixed, 2);
  if (std::string_view(out, static_cast<std::size_t>(r.ptr - out)) == "-0.00") {
    std::memcpy(out, "0.00", 4);
    return out + 4;
  }
  return r.ptr;
}

}  // namespace qvbooks
