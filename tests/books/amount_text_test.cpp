// Amounts printed as "%.2f" prints them: the quick path from the hundredths never gives
// other digits than the standard's exact formatter, near a half of a cent above all.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "books/amount_text.h"

namespace {

std::string Amount(double value) {
  char text[qvbooks::kAmountRoom];
  return std::string(text, qvbooks::WriteAmount(text, value));
}

// What the exact formatter prints, "-0.00" made "0.00".
std::string Exact(double value) {
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  const std::string text(buffer, r.ptr);
  return text == "-0.00" ? "0.00" : text;
}

TEST(AmountText, PrintsAsPrintfDoes) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.00"},
      {-0.0, "0.00"},
      {-0.004, "0.00"},            // a negative amount below half a cent
      {-0.005, "-0.01"},           // just above half a cent in binary
      {0.015, "0.01"},             // just below half a cent in binary
      {1.005, "1.00"},
      {2.675, "2.67"},
      {125.5, "125.50"},
      {-25.5, "-25.50"},
      {0.125, "0.12"},             // an exact half: to even
      {0.375, "0.38"},
      {123456789.125, "123456789.12"},
      {-99999999999.99, "-99999999999.99"},
      {1e15, "1000000000000000.00"},  // beyond the quick path
      {12345678901234.56, "12345678901234.56"},
  };
  for (const auto& c : cases) EXPECT_EQ(Amount(c.value), c.text) << c.value;
  EXPECT_EQ(Amount(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(Amount(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(Amount(std::nan("")), "nan");
  // Written where it is told, its end returned.
  char text[2 + qvbooks::kAmountRoom] = "a\t";
  EXPECT_EQ(std::string(text, qvbooks::WriteAmount(text + 2, 7)), "a\t7.00");
}

// Amounts as the books make them (cents, sums of cents, halves of a cent, near-halves a
// few ulps away) and any doubles of every size: the same digits as the exact formatter.
TEST(AmountText, AgreesWithTheExactFormatter) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<long long> cents(-10'000'000'000'000, 10'000'000'000'000);
  std::uniform_int_distribution<int> exponent(-8, 60);
  std::uniform_int_distribution<int> ulps(-3, 3);
  std::uniform_real_distribution<double> unit(0.5, 1.0);
  long checked = 0;
  int differ = 0;
  const auto check = [&](double value) {
    ++checked;
    if (Amount(value) != Exact(value) && ++differ <= 5)
      ADD_FAILURE() << "value " << value << ": " << Amount(value) << " vs " << Exact(value);
  };
  for (int i = 0; i < 200'000; ++i) {
    const long long c = cents(random) >> (i % 40);
    check(static_cast<double>(c) / 100);
    double sum = 0;
    for (int j = 0; j < 1 + i % 7; ++j) sum += static_cast<double>(cents(random) >> (40 + i % 20)) / 100;
    check(sum);
    // A half of a cent and the doubles a few steps on either side of it.
    double half = (static_cast<double>(c >> 8) + 0.5) / 100;
    for (int s = ulps(random); s != 0; s += s > 0 ? -1 : 1)
      half = std::nextafter(half, s > 0 ? HUGE_VAL : -HUGE_VAL);
    check(half);
    check(std::ldexp(unit(random), exponent(random)) * (i % 2 == 0 ? 1 : -1));
  }
  EXPECT_EQ(differ, 0) << "of " << checked;
}

}  // namespace
