/*
 * Checks how numbers are rounded, formatted, parsed and put into words, mostly through tables of
 * inputs and wanted results. The later tests instead draw many pseudo-random values and compare
 * the fast formatting paths with slower reference versions built on printf. Rounding ties them
 * together: figures, plain texts and amounts in words must agree on halves such as 2.675, which
 * binary cannot hold exactly.
 */
#include "foundation/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "foundation/text_helpers.h"
#include "scoped_globals.h"

// The double nearest 2.675 lies slightly below the half, so printing it directly gives 2.67; the
// nudge before rounding is what yields 2.68. A negative number of decimals leaves the value
// unrounded, as 1.23456 with -1 shows.
TEST(Numbers, RoundToHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    double want;
  } cases[] = {
      {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {1.005, 2, 1.01}, {0.5, 0, 1.0},
      {-0.5, 0, -1.0},  {1.23456, -1, 1.23456}, {123.4, 0, 123.0},
      // Amounts of millions, where the nudge alone is lost in the addition.
      {3000000.005, 2, 3000000.01}, {-3000000.005, 2, -3000000.01}, {2345678.125, 2, 2345678.13},
      {9999999.995, 2, 10000000.0}, {3000000.004, 2, 3000000.0}, {4194304.5, 0, 4194305.0},
      // Many decimals: the nudge never shows in the digits kept.
      {1.0, 10, 1.0}, {-1.0, 12, -1.0}, {0.1, 15, 0.1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundTo(c.value, c.decimals), c.want) << c.value;
}

// Width 0 sets no limit and no padding. Otherwise the text is fitted in stages: -1234.5 needs nine
// characters as "-1,234.50", so width 10 pads it on the left, width 8 drops the separator and
// width 7 leaves only asterisks. A zero is blank over the full width unless showZero is set. An
// amount with a prefix is not padded, though a hidden zero still fills the width.
TEST(Numbers, FormatNumber) {
  struct Case {
    double value;
    int width, minDec, maxDec;
    bool showZero;
    std::string prefix, want;
  } cases[] = {
      {1234567.891, 0, 2, 2, false, "", "1,234,567.89"},
      {-1234.5, 10, 2, 2, false, "", " -1,234.50"},
      {-1234.5, 8, 2, 2, false, "", "-1234.50"},  // no room for the separator
      {-1234.5, 7, 2, 2, false, "", "*******"},
      {1234.5, 7, 2, 2, false, "", "1234.50"},
      {0, 5, 2, 2, false, "", "     "},
      {0, 5, 2, 2, true, "", " 0.00"},
      {0, 0, 2, 2, true, "", "0.00"},
      {-0.00000001, 0, 2, 2, true, "", "0.00"},
      {0.00000005, 0, 2, 2, false, "", ""},
      {0.004, 0, 2, 2, false, "", ""},  // rounds to zero
      {12.5, 0, 0, 6, false, "", "12.5"},
      {3, 0, 0, 6, false, "", "3"},
      {3, 0, 2, 6, false, "", "3.00"},
      {-999.999, 0, 2, 2, false, "", "-1,000.00"},
      {123456, 0, 0, 0, false, "", "123,456"},
      {100, -6, 0, 0, false, "", "   100"},  // a negative width counts as its size
      {1234.5, 12, 2, 2, false, "￥", "￥1,234.50"},
      {0, 12, 2, 2, false, "￥", "            "},
      {1e15, 0, 2, 2, false, "", "1,000,000,000,000,000.00"},
      {5000000.015, 0, 2, 2, false, "", "5,000,000.02"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.width, c.minDec, c.maxDec, c.showZero, c.prefix), c.want)
        << c.value << " w" << c.width;
  EXPECT_EQ(FormatIntAsNumber(-1234, 0, 0, 2), "-1,234");
  // Plain texts carry no separators and by default at most six decimals, so the seventh decimal of
  // -0.1234567 is rounded away.
  EXPECT_EQ(FormatPlainNumber(1234567.125), "1234567.125");
  EXPECT_EQ(FormatPlainNumber(0), "");
  EXPECT_EQ(FormatPlainNumber(-0.0, 2, 2), "");  // a negative zero shows nothing either
  EXPECT_EQ(FormatPlainNumber(-0.1234567), "-0.123457");
}

// Half-typed input such as "-" or "." has to pass, since it can still become a number. A limit of
// -1 means none, and maxInt 0 does not restrict the integer digits either. Leading and trailing
// zeros are not counted, so "00012.500" fits two and two, but with maxDec 0 even a bare point is
// refused.
TEST(Numbers, NumberTexts) {
  struct Case {
    std::string text;
    int maxInt, maxDec;
    bool ok;
  } cases[] = {
      {"", -1, -1, true},       {"-", -1, -1, true},       {".", -1, -1, true},        {"-.", -1, -1, true},
      {"12.5", -1, -1, true},   {"-0.5", -1, -1, true},    {"1e5", -1, -1, false},     {"+1", -1, -1, false},
      {" 1", -1, -1, false},    {"1,000", -1, -1, false},  {"1-", -1, -1, false},      {"1.2.3", -1, -1, false},
      {"00012.500", 2, 2, true}, {"123", 2, 2, false},     {"1.5", 2, 0, false},       {"1.555", 2, 2, false},
      {"0.55", 0, 2, true},     {"123456", 0, -1, true},   {"1.", 2, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumberText(c.text, c.maxInt, c.maxDec), c.ok) << c.text;
}

// The default is used only for empty or blank text; text that cannot be read gives 0, so "-" with
// default 3 is 0. A leading blank or a grouping comma also makes the result 0 rather than a
// partial number. Decimals are cut off, not rounded (-7.9 gives -7), and a whole number too large
// is held at 2147483647.
TEST(Numbers, Parsers) {
  struct Case {
    std::string text;
    int def, wantInt;
    double wantDouble;
  } cases[] = {
      {" 12 ", 5, 0, 0.0},    {"   ", 5, 5, 0.0},       {"-7.9", 0, -7, -7.9},   {"1,000", 0, 0, 0.0},
      {"12.9", 0, 12, 12.9},  {"", 3, 3, 0.0},          {"-", 3, 0, 0.0},        {".5", 0, 0, 0.5},
      {"abc", 3, 0, 0.0},     {"99999999999", 0, 2147483647, 99999999999.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.text, c.def), c.wantInt) << c.text;
    EXPECT_EQ(TextToLong(c.text, c.def), c.wantInt) << c.text;
    EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.wantDouble) << c.text;
  }
}

TEST(Numbers, IgnoreTheUserLocale) {
  // The program runs in the user's locale (setlocale(LC_ALL, "")), whose decimal mark may
  // be a comma; the numbers it stores, types and prints keep their point.
  ScopedCommaLocale comma;
  // Without a comma locale in force the checks below would pass without proving anything, so the
  // test stops here.
  ASSERT_TRUE(comma.Installed());
  EXPECT_EQ(FormatNumber(1234.5, 0, 2, 2), "1,234.50");
  EXPECT_DOUBLE_EQ(TextToDouble("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
  EXPECT_EQ(FormatString("%.2f|%g|%lf", 2.5, 0.125, 1.5), "2.50|0.125|1.500000");
  EXPECT_DOUBLE_EQ(ValueAsPrinted(2.675, 2), 2.67);  // printf's rounding of the binary value
  EXPECT_DOUBLE_EQ(ValueAsPrinted(1234.5, 2), 1234.5);

  // strtod's reading: what it reads and where it stops.
  struct Case {
    const char* text;
    double value;
    // Bytes read from the start of the text, leading blank included: " -1.5e2x" uses 7, and "3,5"
    // stops after 1 because the comma is no decimal mark. Unreadable text uses 0, leaving the end
    // pointer at the start.
    std::size_t used;
  } cases[] = {
      {"2.675", 2.675, 5}, {" -1.5e2x", -150, 7}, {"3,5", 3, 1}, {"0x1p3", 8, 5}, {"abc", 0, 0}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(StrToDoubleC(c.text, &end), c.value) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used) << c.text;
  }
}

TEST(Numbers, SignsAndFixedIntegers) {
  // Values very close to zero have no sign: 1e-8 counts as zero, while -2e-7 is already negative.
  EXPECT_EQ(SignOf(1e-8), 0);
  EXPECT_EQ(SignOf(-2e-7), -1);
  EXPECT_EQ(SignOf(0.5), 1);
  EXPECT_EQ(SignOfInt(-3), -1);
  EXPECT_EQ(AbsInt(-3), 3);

  // The result tells whether the number fitted, but the text is written either way: 2024 in width
  // 2 fails and leaves the low digits "24", and -5 fails and leaves "005". Zero is accepted only
  // with keepZero; otherwise the text is emptied.
  struct Case {
    int value, width;
    bool keepZero, ok;
    std::string want;
  } cases[] = {
      {7, 2, false, true, "07"},  {2024, 2, false, false, "24"}, {0, 3, true, true, "000"},
      {0, 3, false, false, ""},   {-5, 3, true, false, "005"},   {123, 3, false, true, "123"},
  };
  for (const auto& c : cases) {
    // The leftover text shows that the output is replaced even when the call fails.
    std::string out = "junk";
    EXPECT_EQ(FormatIntFixed(c.value, out, c.width, c.keepZero), c.ok) << c.value;
    EXPECT_EQ(out, c.want);
  }
  std::string text = "5";
  EXPECT_TRUE(ReformatIntText(text, 3, true));
  EXPECT_EQ(text, "005");
  // Text that is no number is cleared as well as refused, so the caller's original is gone after a
  // failure.
  text = "x";
  EXPECT_FALSE(ReformatIntText(text, 2, false));
  EXPECT_EQ(text, "");
  EXPECT_EQ(IntToFixedText(9, 4), "0009");
  EXPECT_EQ(MakeNumberFormat(0), "#,##0");
  EXPECT_EQ(MakeNumberFormat(2), "#,##0.00");
  // Digits are converted one by one without place words, as years are written.
  EXPECT_EQ(IntToChineseDigits(2024), "二○二四");
  EXPECT_EQ(IntToChineseDigits(-10), "-一○");
}

// A run of skipped places inside the number is bridged by one 零, as in 1005, while trailing empty
// places add none, as in 20000. An amount without 分 closes with 整, and one that rounds to nothing
// reads 零元整. Above the range that can be worded the text is empty: 20000000000000 still works,
// 1e16 does not.
TEST(Numbers, AmountInWords) {
  struct Case {
    double amount;
    std::string want;
  } cases[] = {
      {1005, "壹仟零伍元整"},
      {10.05, "壹拾元零伍分"},
      {0.5, "伍角整"},
      {20000, "贰万元整"},
      {100000000, "壹亿元整"},
      {-3.2, "负叁元贰角整"},
      {-0.007, "壹分"},
      {0.004, "零元整"},
      {0, "零元整"},
      {-0.001, "零元整"},
      {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
      {100010001, "壹亿零壹万零壹元整"},
      {300000005, "叁亿零伍元整"},
      {10.5, "壹拾元零伍角整"},
      {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      {1e12, "壹万亿元整"},
      {20000000000000, "贰拾万亿元整"},
      {1e16, ""},
      {100000.01, "壹拾万元零壹分"},
      {1000010, "壹佰万零壹拾元整"},
      {0.05, "伍分"},
      // Halves of a cent round as the figures do: the words match the amount shown.
      {2.675, "贰元陆角捌分"},
      {0.125, "壹角叁分"},
      {3000000.005, "叁佰万元零壹分"},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.amount), c.want) << c.amount;
}

// Fixed-point texts are made with std::to_chars instead of printf; both must give the
// same digits for every value and number of decimals the program formats.
TEST(Numbers, FixedTextsAreThoseOfPrintf) {
  // The fixed seed gives the same number sequence on each run, so a failing value can be met
  // again.
  std::mt19937_64 random(42);
  const double fixed[] = {0.0, -0.0, 0.125, 0.375, 2.5, -2.5, 1e15 + 0.5, 123456789.005, 1e300, -7e-12};
  for (int i = 0; i < 50000; ++i) {
    // The listed edge values come first; the rest are whole numbers up to a million either way,
    // scaled by powers of two from -40 to 39. Such scaling is exact, so genuine binary halves
    // occur among them.
    const double value = i < 10 ? fixed[i]
                                : std::ldexp(static_cast<double>(random() % 2000001) - 1e6,
                                             static_cast<int>(random() % 80) - 40);
    const int decimals = static_cast<int>(random() % 12);
    // 1e300 prints 301 integer digits, and with a point and up to 11 decimals it still fits.
    char printed[512];
    std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
    char converted[512];
    const auto result = std::to_chars(converted, converted + sizeof converted, value, std::chars_format::fixed, decimals);
    ASSERT_EQ(result.ec, std::errc());
    // to_chars writes no terminating zero, so the string has to be bounded by the returned
    // pointer.
    ASSERT_EQ(std::string(converted, result.ptr), printed) << value << " " << decimals;
  }
  EXPECT_EQ(FormatNumber(2.675, 0, 0, 2), "2.68");
  EXPECT_EQ(FormatNumber(-1234567.125, 0, 2, 2), "-1,234,567.13");
}

// The rounded value is printed, read back and printed again; a print of at most 15
// significant digits is taken as the later prints at once. The texts equal those of the
// three prints.
TEST(Numbers, FormatNumberPrintsAsThreeRoundTrips) {
  auto reference = [](double value, int minDec, int maxDec) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", maxDec, RoundTo(value, maxDec));
    // The sign test must see the rounded figure, not the input: 0.004 with two decimals prints as
    // "0.00", reads back as 0 and so gives an empty text.
    value = TextToDouble(text);
    if (SignOf(value) == 0) return std::string();
    std::snprintf(text, sizeof text, "%.*f", maxDec, std::fabs(value));
    std::string digits = text;
    const std::size_t point = digits.find('.');
    // Only decimals may be trimmed. With maxDec 0 there is no point, and dropping zeros would turn
    // 100 into 1.
    if (point != std::string::npos) {
      while (digits.size() - point - 1 > static_cast<std::size_t>(minDec) && digits.back() == '0') digits.pop_back();
      if (digits.back() == '.') digits.pop_back();
    }
    // The position found before trimming still holds, because trimming never removes anything
    // ahead of the point.
    const int intDigits = static_cast<int>(point == std::string::npos ? digits.size() : point);
    std::string grouped = value < 0 ? "-" : "";
    for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
      // A comma goes before a digit when the integer digits left are a multiple of three: 1234567
      // gets one at i = 1 (six left) and at i = 4 (three left). The bounds keep it off the front
      // of 123456 and out of the decimals.
      if (i > 0 && i < intDigits && (intDigits - i) % 3 == 0) grouped += ',';
      grouped += digits[static_cast<std::size_t>(i)];
    }
    return grouped;
  };
  std::mt19937_64 random(7);
  const double fixed[] = {0.0, -0.0, 2.675, 1e15 + 0.5, 123456789012345.678, 9999999999999.995, -0.0049999, 1e22};
  for (int i = 0; i < 100000; ++i) {
    // Magnitudes run from tiny fractions to about 5.6e20, so prints fall on both sides of the
    // 15-digit limit.
    const double value = i < 8 ? fixed[i]
                               : std::ldexp(static_cast<double>(random() % 2000001) - 1e6,
                                            static_cast<int>(random() % 90) - 40);
    const int maxDec = static_cast<int>(random() % 7);
    // Drawn from 0 to maxDec, so the minimum never exceeds the maximum.
    const int minDec = static_cast<int>(random() % (maxDec + 1));
    ASSERT_EQ(FormatNumber(value, 0, minDec, maxDec), reference(value, minDec, maxDec)) << value << " " << maxDec;
  }
}

// Plain numbers are formatted from the rounded whole number of the last decimal when the
// rounding is certain; the texts are those of the defining prints: the nudged value
// printed, read back for the sign test, its digits with trailing zeros dropped.
TEST(Numbers, PlainNumbersAreThoseOfPrintf) {
  // Returns false when the value lies outside the path being checked; an empty text with true is a
  // real expectation, namely that nothing is shown.
  auto reference = [](double value, int minDec, int maxDec, std::string& text) {
    char printed[512];
    std::snprintf(printed, sizeof printed, "%.*f", maxDec, NudgedForRounding(value, maxDec));
    std::string digits = printed;
    int significant = 0;
    // Zeros count only after the first other digit: "0.0125" has three significant digits,
    // "100.50" has five.
    for (const char c : digits)
      if (c >= '0' && c <= '9' && (significant > 0 || c != '0')) ++significant;
    if (significant > 15) return false;  // the general path, not the one checked here
    const double rounded = std::strtod(printed, nullptr);
    text.clear();
    if (value == 0 || SignOf(rounded) == 0) return true;
    if (digits[0] == '-') digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    if (point != std::string::npos) {
      while (digits.size() - point - 1 > static_cast<std::size_t>(minDec) && digits.back() == '0') digits.pop_back();
      if (digits.back() == '.') digits.pop_back();
    }
    text = rounded < 0 ? "-" + digits : digits;
    return true;
  };
  std::mt19937_64 random(2026);
  // Halves at every place (ties before the nudge), values just beside them, millions.
  const double fixed[] = {0.125, -0.125, 2.675, 1.005, 0.0000005, 4194304.5, 3000000.005, 1e-8, 2e-7, 99999999999.995};
  for (int i = 0; i < 200000; ++i) {
    double value = 0;
    if (i < 10) {
      value = fixed[i];
    } else if (i % 3 == 0) {
      const int places = static_cast<int>(random() % 7);
      // A whole number plus a half, divided by a power of ten, lands on a rounding tie: 267.5 with
      // places 2 gives 2.675.
      value = (static_cast<double>(random() % 2000000001) - 1e9 + 0.5) / PowerOfTen(places);
      if (i % 2) value = std::nextafter(value, (i % 4) ? HUGE_VAL : -HUGE_VAL);
    } else {
      value = std::ldexp(static_cast<double>(random() % 2000001) - 1e6, static_cast<int>(random() % 70) - 40);
    }
    const int maxDec = static_cast<int>(random() % 10);
    const int minDec = static_cast<int>(random() % (maxDec + 1));
    std::string expected;
    // Values outside the checked path are passed over, not counted as failures.
    if (!reference(value, minDec, maxDec, expected)) continue;
    ASSERT_EQ(FormatPlainNumber(value, minDec, maxDec), expected) << value << " " << minDec << " " << maxDec;
  }
  std::int64_t scaled = 0;
  // The scaled result is the value in units of its last decimal: 2.675 at two decimals becomes 268
  // hundredths. False means the whole number could not be settled, as for 1e300, which no 64-bit
  // integer holds.
  EXPECT_TRUE(ScaledRounding(2.675, 2, true, scaled));
  EXPECT_EQ(scaled, 268);
  EXPECT_FALSE(ScaledRounding(0.125, 2, false, scaled));  // a true half: printing decides
  EXPECT_FALSE(ScaledRounding(1e300, 2, true, scaled));
  // The way back places the point again, filling with zeros where digits are missing, and trims
  // trailing zeros down to the minimum of decimals: 1200 hundredths keep one as "12.0", 100 keep
  // none.
  EXPECT_EQ(ScaledText(-5, 2, 0), "-0.05");
  EXPECT_EQ(ScaledText(1200, 2, 1), "12.0");
  EXPECT_EQ(ScaledText(100, 2, 0), "1");
}
