#include "formula/formula_numbers.h"

#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace formula;

TEST(FormulaNumbers, Reading) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"", 0},        {"abc", 0},        {"12ab", 12},    {" \t12.5", 12.5}, {"-3", -3},
      {"+3", 3},      {".5", 0.5},       {"5.", 5},       {".", 0},          {"-.", 0},
      {"1e3", 1000},  {"1.5E-2", 0.015}, {"inf", 0},      {"nan", 0},        {"0x10", 0},
      {"007", 7},     {"1.2.3", 1.2},    {"0.1", 0.1},    {"123456789012345678", 123456789012345678.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(ReadNumber("1" + std::string(400, '0'))));

  EXPECT_EQ(ReadInt(" 12.9"), 12);
  EXPECT_EQ(ReadInt("-7x"), -7);
  EXPECT_EQ(ReadInt("x"), 0);
  EXPECT_EQ(ReadInt("99999999999"), 2147483647);

}

TEST(FormulaNumbers, Formatting) {
  struct Case {
    double value;
    int minDec, maxDec;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 6, ""},           {2.0 / 3, 0, 6, "0.666667"}, {-2.5, 0, 0, "-3"},
      {2.675, 2, 2, "2.68"},   {-2.675, 2, 2, "-2.68"},     {12.5, 0, 6, "12.5"},
      {3, 2, 6, "3.00"},       {0.00000005, 2, 2, ""},      {1e-7, 0, 7, ""},
      {2e-7, 0, 7, "0.0000002"}, {1234567.891, 2, 2, "1234567.89"}, {-0.0, 0, 6, ""},
      // Millions: the nudge alone is lost in the addition there.
      {3000000.005, 2, 2, "3000000.01"}, {-2345678.125, 2, 2, "-2345678.13"},
      {4194304.5, 0, 0, "4194305"}, {1e15, 2, 2, "1000000000000000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDecimals(c.value, c.minDec, c.maxDec), c.text) << c.value;
  EXPECT_EQ(FormatFixed6(0), "0.000000");
  EXPECT_EQ(FormatFixed6(-1.5), "-1.500000");
}

// The quick paths for reading and formatting give exactly what the C conversions and
// the program's general number helpers give.
TEST(FormulaNumbers, AgreesWithTheCConversions) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digits(0, 9), length(1, 12), place(0, 12);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int n = length(random);
    const int point = place(random);
    for (int k = 0; k < n; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + digits(random));
    }
    ASSERT_EQ(ReadNumber(text), std::strtod(text.c_str(), nullptr)) << text;

    const double value = std::strtod(text.c_str(), nullptr) * ((i % 2) ? -1 : 1) / 7.0;
    for (int decimals : {0, 2, 6}) {
      // The defining steps: print the nudged value, read it back, print its magnitude.
      char buf[128];
      double nudged = value + (value >= 0 ? 1e-10 : -1e-10);
      const double step = std::nextafter(value, value >= 0 ? HUGE_VAL : -HUGE_VAL);
      if (nudged == value && std::fabs(step - value) <= std::pow(10.0, -decimals - 3)) nudged = step;
      std::snprintf(buf, sizeof buf, "%.*f", decimals, nudged);
      const double rounded = std::strtod(buf, nullptr);
      std::string expected;
      if (std::fabs(rounded) > 1e-7) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(rounded));
        expected = buf;
        if (decimals > 0) {
          while (expected.back() == '0') expected.pop_back();
          if (expected.back() == '.') expected.pop_back();
        }
        if (rounded < 0) expected = "-" + expected;
      }
      ASSERT_EQ(FormatDecimals(value, 0, decimals), expected) << value << " " << decimals;
    }
    ASSERT_EQ(NumberText(value), FormatPlainNumber(value)) << value;
  }
}

}  // namespace

// A text in the plain number form is what reading and printing it gives (as the report's
// get() prints a cell's number, and as an opened document prints the numbers of a column
// with up to six decimals), so it may be taken as it is.
TEST(FormulaNumbers, PlainNumberFormReadsBackToItself) {
  for (const char* text : {"0", "-0", "00.5", ".5", "1.", "1.50", "1.1234567", "1e5", "12,3", "", "-", "0.0"})
    EXPECT_FALSE(IsPlainNumberForm(text)) << text;
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const int wholeDigits = 1 + static_cast<int>(random() % 12);
    text += static_cast<char>('0' + (wholeDigits == 1 ? random() % 10 : 1 + random() % 9));
    for (int d = 1; d < wholeDigits; ++d) text += static_cast<char>('0' + random() % 10);
    const int decimals = static_cast<int>(random() % 7);
    if (decimals > 0) {
      text += '.';
      for (int d = 1; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
      text += static_cast<char>('1' + random() % 9);
    }
    if (!IsPlainNumberForm(text)) continue;
    for (int maxDec = decimals; maxDec <= 6; ++maxDec) ASSERT_EQ(FormatPlainNumber(ReadNumber(text), 0, maxDec), text);
    ASSERT_EQ(NumberText(ReadNumber(text)), text);
  }
}

// The numbers the operation texts read back as, worked out without the texts: equal to
// reading the texts, also at halves, ties of the plain print and beyond six decimals.
TEST(FormulaNumbers, ValuesAreThoseOfTheirTexts) {
  std::mt19937_64 random(5);
  const double fixed[] = {0.125, -0.0000005, 2.675, -2.675, 1e-7, 0.0, -0.0, 1e300, 123456789.0000005, 4503599627.370497};
  for (int i = 0; i < 100000; ++i) {
    double value = 0;
    if (i < 10) {
      value = fixed[i];
    } else if (i % 2) {
      const int places = static_cast<int>(random() % 8);
      value = (static_cast<double>(random() % 2000000001) - 1e9 + 0.5) / std::pow(10.0, places);
      if (i % 3 == 0) value = std::nextafter(value, HUGE_VAL);
    } else {
      value = std::ldexp(static_cast<double>(random() % 2000001) - 1e6, static_cast<int>(random() % 80) - 40);
    }
    ASSERT_EQ(NumberValue(value), ReadNumber(NumberText(value))) << value;
    char printed[512];
    std::snprintf(printed, sizeof printed, "%.6f", value);
    const double fixed6 = Fixed6Value(value);
    ASSERT_EQ(fixed6, ReadNumber(printed)) << value;
    ASSERT_EQ(std::signbit(fixed6), std::signbit(ReadNumber(printed))) << value;
    const int least = static_cast<int>(random() % 12) - 2;
    const int most = static_cast<int>(random() % 12) - 2;
    ASSERT_EQ(DecimalsValue(value, least, most), ReadNumber(FormatDecimals(value, least, most)))
        << value << " " << least << " " << most;
  }
}

// The inline roundings of the calculation's programs (and of FormatPlainNumber) against the
// general forms, bit for bit: cents and other decimals, halves of the last decimal and the doubles beside them,
// values where the nudge vanishes in the addition (from about two million), up to and
// beyond 1e9, negatives, zeros of both signs and values that are not finite.
TEST(FormulaNumbers, InlineRoundingsGiveTheGeneralFormsBits) {
  std::mt19937_64 random(20261216);
  auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
  std::vector<double> values = {0.0, -0.0, 0.5e-6, -0.5e-6, 2.675, -2.675, 1.005, 3000000.005, -3000000.005,
                                999999999.9999995, 1e9, -1e9, 1e15, HUGE_VAL, -HUGE_VAL, std::nan("")};
  for (int i = 0; i < 40000; ++i) {
    const int decimals = static_cast<int>(random() % 7);
    const double unit = std::pow(10.0, decimals);
    double value = 0;
    switch (i % 5) {
      case 0:  // a half of the last decimal, at every magnitude up to 1e9
        value = (static_cast<double>(random() % 2000000000000ULL) + 0.5) / unit * (random() % 2 ? 1 : -1);
        break;
      case 1:  // cents and amounts as a report holds them
        value = static_cast<double>(static_cast<std::int64_t>(random() % 20000000000ULL) - 10000000000LL) / 100;
        break;
      case 2:  // where the nudge vanishes and one step to the next double takes its place
        value = std::ldexp(1.0 + static_cast<double>(random() % 1000000) / 1e6, 20 + static_cast<int>(random() % 11)) +
                static_cast<double>(random() % 1000) / 1000;
        break;
      case 3:  // any double of a wide range of sizes
        value = std::ldexp(static_cast<double>(random() % 2000001) - 1e6, static_cast<int>(random() % 70) - 40);
        break;
      default:  // a product or quotient as a formula makes it
        value = (static_cast<double>(random() % 100000) / 100) * 1.17 / (1 + static_cast<double>(random() % 7));
        break;
    }
    values.push_back(value);
    for (int side : {-1, 1}) values.push_back(std::nextafter(value, side * HUGE_VAL));
  }
  for (const double value : values) {
    for (int decimals = 0; decimals <= 6; ++decimals)
      for (const bool nudge : {false, true}) {
        std::int64_t quick = 0;
        std::int64_t general = 0;
        if (ScaledRoundingQuick(value, decimals, nudge, quick)) {
          ASSERT_TRUE(ScaledRounding(value, decimals, nudge, general)) << std::hexfloat << value;
          ASSERT_EQ(quick, general) << std::hexfloat << value << " " << decimals << " " << nudge;
        }
      }
    ASSERT_TRUE(same(NumberValue(value), NumberValueGeneral(value))) << std::hexfloat << value;
    ASSERT_TRUE(same(Fixed6Value(value), Fixed6ValueGeneral(value))) << std::hexfloat << value;
    for (int least = -1; least <= 3; ++least)
      for (int most = -1; most <= 8; ++most)
        ASSERT_TRUE(same(DecimalsValue(value, least, most), DecimalsValueGeneral(value, least, most)))
            << std::hexfloat << value << " " << least << " " << most;
  }
}

// One pass over a cell's text gives what IsPlainNumberForm and ReadNumber give, and the
// number in whole millionths.
TEST(FormulaNumbers, PlainNumberFormReadInOnePass) {
  std::mt19937_64 random(88);
  const std::string alphabet = "0123456789.-0123456789 e+,";
  std::vector<std::string> texts = {"", "-", "0", "-0", "0.5", "-0.5", "00.5", ".5", "5.", "1.50", "123456789.123456",
                                    "1234567890", "1.1234567", "1..2", "1.2.3", "--1", "1-", "1e5", " 1", "0.0",
                                    "999999999.999999", "-999999999.999999"};
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 18);
    for (int k = 0; k < length; ++k) text += alphabet[random() % (i % 2 ? 12 : alphabet.size())];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double value = -1;
    const bool plain = ReadPlainNumberForm(text, value);
    ASSERT_EQ(plain, IsPlainNumberForm(text)) << text;
    if (plain) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(ReadNumber(text))) << text;
      // The same number in whole millionths: the digits with six decimals, and the double
      // that number divided by 1e6 gives.
      std::int64_t millionths = 0;
      ASSERT_TRUE(ReadPlainNumberForm(text, value, millionths));
      const std::size_t point = text.find('.');
      std::string digits = point == std::string::npos ? text : text.substr(0, point) + text.substr(point + 1);
      digits.append(6 - (point == std::string::npos ? 0 : text.size() - point - 1), '0');
      ASSERT_EQ(millionths, std::stoll(digits)) << text;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(millionths) / 1e6), std::bit_cast<std::uint64_t>(value))
          << text;
    }
  }
}

