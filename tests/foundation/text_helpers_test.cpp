/*
 * Pins down the edge cases of the text helpers, mostly as small tables of input and expected
 * result. The literals are UTF-8, but formatting measures widths in GBK bytes, and the double-byte
 * tests feed raw GBK bytes instead. Several helpers answer an odd index or an empty text with a
 * plain value rather than an error, so callers depend on the exact results fixed here.
 */
#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, FormatStringUsesTheCLocale) {
  EXPECT_EQ(FormatString("%s-%d-%c", "年", 7, 'x'), "年-7-x");
  // Both stars take their numbers from the arguments: "1234.50" has 7 characters, so width 8 puts
  // one space before it.
  EXPECT_EQ(FormatString("%*.*lf|%-3s|", 8, 2, 1234.5, "a"), " 1234.50|a  |");
  EXPECT_EQ(FormatString("%s", std::string(1000, 'z').c_str()).size(), 1000u);
}

// Texts are padded and cut by GBK bytes, so Chinese names line up in fixed columns.
TEST(TextHelpers, FormatStringPadsTextsByGbkBytes) {
  // 年 takes 2 bytes in GBK and 3 in UTF-8: width 6 adds 4 spaces, where counting UTF-8 bytes would
  // add 3.
  EXPECT_EQ(FormatString("%-6s|", "年"), "年    |");
  EXPECT_EQ(FormatString("%6s|", "预算"), "  预算|");
  EXPECT_EQ(FormatString("%*s|%-*s|", 5, "表", 5, "ab"), "   表|ab   |");
  EXPECT_EQ(FormatString("%*s|", -4, "年"), "年  |");
  // A precision never splits a character: 3 bytes hold 预 and half of 算, so the half is dropped,
  // while 4 bytes hold both.
  EXPECT_EQ(FormatString("%.3s|%.4s|", "预算表", "预算表"), "预|预算|");
  EXPECT_EQ(FormatString("%-5.3s|", "预算表"), "预   |");
  EXPECT_EQ(FormatString("%2s", "预算表"), "预算表");
  // 2.25 is exact in binary, so one decimal is a tie and goes to the even digit, 2.2.
  EXPECT_EQ(FormatString("%05d %x %lld %zu %5.1f%% %c", 42, 255u, -5LL, std::size_t{7}, 2.25, 'z'),
            "00042 ff -5 7   2.2% z");
}

TEST(TextHelpers, ReplaceAndTrim) {
  struct Case {
    std::string text, search, repl, want;
  } replaceCases[] = {
      {"aaa", "aa", "b", "ba"}, {"a,b,,c", ",", ";", "a;b;;c"}, {"预算表", "算", "决算", "预决算表"},
      {"abc", "", "x", "abc"},  {"abc", "abc", "", ""},
  };
  // Matches are taken from the left without overlap, so "aaa" gives "ba". Inserted text is not
  // searched again, or 算 replaced by 决算 would never end, and an empty search text changes nothing.
  for (const auto& c : replaceCases) EXPECT_EQ(ReplaceText(c.text, c.search, c.repl), c.want) << c.text;

  EXPECT_EQ(TrimTrailingChars("C:\\a\\", "/\\"), "C:\\a");
  // Characters of the set are tried in their order, and each takes its whole run at the end, here
  // both slashes.
  EXPECT_EQ(TrimTrailingChars("/home/x//", "/\\"), "/home/x");
  EXPECT_EQ(TrimTrailingChars("line\r\n", "\r\n"), "line\r");  // CR was taken before the LF went
  EXPECT_EQ(TrimTrailingChars("预算。。", "。"), "预算");
  EXPECT_EQ(TrimChars(" \t a b \n", std::string(kBlankSet)), "a b");
  EXPECT_EQ(TrimChars("**预*算**", "*"), "预*算");
  EXPECT_EQ(RemoveChars("1,234,567.8", ","), "1234567.8");
  EXPECT_EQ(RemoveChars("预a算b", "ab"), "预算");
  EXPECT_EQ(CutAtBlank("abc def"), "abc");
  EXPECT_EQ(CutAtBlank("abc\tdef"), "abc");
  EXPECT_EQ(CutAtBlank("abc"), "abc");
  EXPECT_EQ(TextBeforeLast("a/b/c", '/'), "a/b");
  // Without the separator the result is empty, unlike CutAtBlank, which returns the whole text
  // when it finds no blank.
  EXPECT_EQ(TextBeforeLast("abc", '/'), "");
}

TEST(TextHelpers, TrimTextModes) {
  struct Case {
    std::string text;
    // As the cases show, 1 strips leading blanks, 2 trailing ones, 3 removes spaces even inside
    // the text but leaves the tab, and 7 changes nothing.
    int mode;
    std::string want;
    // The return value tells whether the text held nothing but blanks, even where the mode left
    // them in place, as with " \n" and 7.
    bool blank;
  } cases[] = {
      {" a b\t", 3, "ab\t", false}, {"  ", 2, "", true},       {" \t x ", 1, "x ", false},
      {" x \n", 2, " x", false},    {" \n", 7, " \n", true},    {"", 1, "", true},
  };
  for (auto c : cases) {
    EXPECT_EQ(TrimText(c.text, c.mode), c.blank) << c.want;
    EXPECT_EQ(c.text, c.want);
  }
}

TEST(TextHelpers, DbcsBytesAtFileBoundaries) {
  const std::string one = "\xD4\xA4";  // one two-byte character in GBK
  // Kinds are 0 for a single byte, 1 for a lead byte, 2 for a trail byte and -1 for a position
  // outside the text.
  EXPECT_EQ(GetDbcsByteKind(one, 0), 1);
  EXPECT_EQ(GetDbcsByteKind(one, 1), 2);
  EXPECT_EQ(GetDbcsByteKind(one, 2), -1);
  EXPECT_EQ(GetDbcsByteKind(one, -1), -1);
  EXPECT_EQ(GetDbcsByteKind("a" + one + "b", 3), 0);
  // A trail byte in the ASCII range still belongs to its lead byte.
  EXPECT_EQ(GetDbcsByteKind("\x81\x40" "a", 1), 2);
  EXPECT_EQ(CutDbcsText("ab\xD4"), "ab");
  EXPECT_EQ(CutDbcsText("ab" + one), "ab" + one);
  // The last byte alone cannot decide the cut, since a trail byte such as A4 also lies in the lead
  // range. Pairs must be counted from the start: D4 A4 is whole, the last D4 is a lead without its
  // trail.
  EXPECT_EQ(CutDbcsText("\xD4\xA4\xD4"), one);
}

TEST(TextHelpers, ListsAndSets) {
  EXPECT_TRUE(IsInList(3, {1, 2, 3}));
  EXPECT_FALSE(IsInList(4, {1, 2, 3}));
  EXPECT_FALSE(IsInList(4, {}));
  EXPECT_TRUE(IsStringInList("bmd", {"mdb", "bmd"}));
  EXPECT_FALSE(IsStringInList("BMD", {"mdb", "bmd"}));
  // An empty text passes, so a caller that needs a number must check for emptiness itself.
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_TRUE(IsAllLetters("AbZ"));
  EXPECT_FALSE(IsAllLetters("A1"));
  EXPECT_FALSE(IsAllLetters("预"));
  EXPECT_TRUE(IsAllInSet("0.-1", "-.0123456789"));
  EXPECT_FALSE(IsAllInSet("0x", "-.0123456789"));
  EXPECT_TRUE(IsAllInSet("预算", "预算表"));
  EXPECT_EQ(MinInt(3, -2), -2);
  EXPECT_EQ(MaxInt(3, -2), 3);
}

TEST(TextHelpers, FieldsOfSeparatedTexts) {
  struct Case {
    std::string text;
    // A negative index gives the first field and one past the end gives "", the same as an empty
    // field; CountTextFields tells those two apart.
    int index;
    char sep, quote;
    std::string want;
  } cases[] = {
      {"a,b,c", 1, ',', 0, "b"},        {"a,b,c", 3, ',', 0, ""},       {"a,b,c", -2, ',', 0, "a"},
      {"a,b,c", 2, ',', 0, "c"},        {"a,,c", 1, ',', 0, ""},        {"x,#a,b#,y", 1, ',', '#', "#a,b#"},
      {"x,#a,b#,y", 2, ',', '#', "y"},  {"预算,决算", 1, ',', 0, "决算"}, {"", 0, ',', 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetTextField(c.text, c.index, c.sep, c.quote), c.want) << c.text;
  // Between two quote marks the comma does not separate, so there are 3 fields; with 0 for no
  // quote mark there are 4.
  EXPECT_EQ(CountTextFields("x,#a,b#,y", ',', '#'), 3);
  EXPECT_EQ(CountTextFields("x,#a,b#,y", ',', 0), 4);
  EXPECT_EQ(CountTextFields("", ','), 1);
}

TEST(TextHelpers, ClipboardBlocks) {
  struct Case {
    std::string text;
    int rows, cols;
  } cases[] = {
      {"1\t2\r\n3\t4\r\n", 2, 2}, {"5", 1, 1}, {"a\tb\tc", 1, 3}, {"1\n\r2\r3", 2, 1}, {"", 1, 1},
  };
  for (const auto& c : cases) {
    // Neither value is a possible count, so a result left unset would fail the checks.
    int rows = -1, cols = -1;
    CountTextRowsCols(c.text, rows, cols);
    EXPECT_EQ(rows, c.rows) << c.text;
    EXPECT_EQ(cols, c.cols) << c.text;
  }
  EXPECT_EQ(GetTextCell("1\t2\r\n3\t4\r\n", 1, 1), "4");
  EXPECT_EQ(GetTextCell("1\t2\r\n3\t 4 \r\n", 1, 1), " 4 ");
  EXPECT_EQ(GetTextCell("1\t2\r3\t4", 1, 0), "3");
  EXPECT_EQ(GetTextCell("1\t2", 5, 0), "");
}

TEST(TextHelpers, StringArrayCopiesByValue) {
  CQvStringArray a;
  a.Add("x");
  a.Add("y");
  CQvStringArray b(a);
  CQvStringArray c;
  c = a;
  a.SetAt(0, "changed");
  EXPECT_EQ(b.GetAt(0), "x");
  EXPECT_EQ(c.GetSize(), 2);
  // ClearAll empties the texts but keeps the number of elements.
  b.ClearAll();
  EXPECT_EQ(b.GetSize(), 2);
  EXPECT_EQ(b.GetAt(1), "");
  FillStringArray(c, "z");
  EXPECT_EQ(c, (CQvStringArray{"z", "z"}));
}
