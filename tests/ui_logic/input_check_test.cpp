/*
 * Checks which texts an edit field accepts under a mask, a length limit and a decimal limit.
 * SetMask sets the rules, Accepts judges a whole text against them, and AfterChange answers with
 * the text the field should hold, remembering the last one that passed. A replacement check can be
 * installed for the whole process, so the test that does so must remove it again.
 */
#include <gtest/gtest.h>

#include "ui/logic/input_check.h"

using qvui::ValidEditFilter;

TEST(ValidEditFilter, StringLimitCountsGbkBytes) {
  ValidEditFilter f;
  f.SetMask("STRING", 10, -1);
  EXPECT_TRUE(f.Accepts("0123456789"));
  EXPECT_FALSE(f.Accepts("0123456789a"));
  EXPECT_TRUE(f.Accepts("预算预算ab"));   // 10 bytes
  EXPECT_FALSE(f.Accepts("预算预算abc"));  // 11 bytes
  // Four Chinese characters and a letter take 9 bytes, and the next character needs two, which
  // makes 11.
  EXPECT_FALSE(f.Accepts("预算预算a预"));  // a Chinese character cannot half fit
}

TEST(ValidEditFilter, MdbStringRefusesSqlCharacters) {
  ValidEditFilter f;
  f.SetMask("MDBSTRING", -1, -1);
  // The rewritten mask lists the refused characters after NOT.
  EXPECT_EQ(f.Mask(), "STRING NOT |[]'");
  for (const char* bad : {"'", "a|b", "[x", "x]", "O'Brien"}) EXPECT_FALSE(f.Accepts(bad)) << bad;
  EXPECT_TRUE(f.Accepts("收到货款 2024"));
  // Only the exact word is rewritten.
  f.SetMask("MDBSTRING DIGIT", -1, -1);
  EXPECT_EQ(f.Mask(), "MDBSTRING DIGIT");
}

TEST(ValidEditFilter, EmptyMaskAcceptsEverything) {
  ValidEditFilter f;
  EXPECT_TRUE(f.Accepts("'|[]"));
}

TEST(ValidEditFilter, NumberDigitsAndPoint) {
  ValidEditFilter f;
  f.SetMask("NUMBER", 4, 0);
  EXPECT_TRUE(f.Accepts("1234"));
  EXPECT_FALSE(f.Accepts("12345"));
  // With 0 decimals the point itself is refused, even with no digit behind it.
  EXPECT_FALSE(f.Accepts("12."));
  f.SetMask("DOUBLE", 0, 2);
  // A first limit of 0 does not bound the digits for DOUBLE, and the thousands comma is allowed.
  EXPECT_TRUE(f.Accepts("1,234.5"));
  EXPECT_FALSE(f.Accepts("1.234"));
  EXPECT_FALSE(f.Accepts("1a"));
}

TEST(ValidEditFilter, CharacterClasses) {
  ValidEditFilter f;
  f.SetMask("STRING DIGIT", 4, -1);
  EXPECT_TRUE(f.Accepts("0123"));
  EXPECT_FALSE(f.Accepts("12a"));
  EXPECT_FALSE(f.Accepts("12345"));
  f.SetMask("STRING CHAR", -1, -1);
  EXPECT_FALSE(f.Accepts("预"));
}

TEST(ValidEditFilter, RefusedChangeRevertsToLastAccepted) {
  ValidEditFilter f;
  f.SetMask("STRING", 10, -1);
  // A value set from code that does not fit reverts to the (still empty) last text.
  EXPECT_EQ(f.AfterChange("abcdefghijkl"), "");
  EXPECT_EQ(f.AfterChange("abc"), "abc");
  // The whole change is refused, not cut to the 10 bytes that would fit.
  EXPECT_EQ(f.AfterChange("abc123456789"), "abc");  // a pasted 12-byte text
  EXPECT_EQ(f.LastAccepted(), "abc");
}

TEST(ValidEditFilter, InstalledCheckIsUsed) {
  qvui::SetDataTypeCheck([](const std::string& text, const std::string&, std::size_t, const std::string&, int, int) {
    return text != "no";
  });
  ValidEditFilter f;
  f.SetMask("ANY", -1, -1);
  EXPECT_FALSE(f.Accepts("no"));
  // Accepting the same text again shows that the refusal came from the installed check, not from
  // the mask.
  qvui::SetDataTypeCheck(nullptr);
  EXPECT_TRUE(f.Accepts("no"));
}

TEST(NumberText, CalculatorStart) {
  EXPECT_EQ(qvui::CalculatorStartText("1,234.50"), "1234.5");
  // Text that is no number starts the calculator empty.
  EXPECT_EQ(qvui::CalculatorStartText("abc"), "");
  EXPECT_EQ(qvui::CalculatorStartText("-12"), "-12");
}
