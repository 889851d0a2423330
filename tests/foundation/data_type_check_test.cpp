/*
 * Checks whether a piece of text may go into an existing value under a type string and two numeric
 * limits. Table rows pass through Check to CheckDataType, where the type string picks the rule and
 * with it what the two limits mean. The last two tests work one level lower, on single characters:
 * membership in a character class, and turning typed characters into UTF-8. The tests share no
 * state.
 */
#include "foundation/data_type_check.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::string type;
  int limit1, limit2;
  std::string text;
  bool ok;
  std::string whole = "";
  // Where text is inserted into whole, counted in GBK bytes: 4 is the end of "预算", although UTF-8
  // stores it in six.
  int position = 0;
};

// The expectations are non-fatal, so later rows still run after a mismatch; the message prints the
// row's inputs because a failure's location is the same for them all.
void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(CheckDataType(c.text, c.whole, c.position, c.type, c.limit1, c.limit2), c.ok)
        << c.type << " [" << c.limit1 << "," << c.limit2 << "] '" << c.text << "' into '" << c.whole << "'@"
        << c.position;
}

}  // namespace

// A value short of the range passes while more digits could bring it in: "5" fits 10 to 100 as the
// start of 50, but "-500" is already past -100. limit2 caps the decimals; 0 refuses "1.5" and -1
// lifts the cap. A "-" in place of the minimum leaves that side open. DOUBLE takes thousands
// commas and ignores them in the comparison, so "1,000" exceeds 100.
TEST(DataTypeCheck, Numbers) {
  Check({
      {"NUMBER 0 100", 3, 2, "50.25", true},
      {"NUMBER 0 100", 3, 2, "100.5", false},
      {"NUMBER 0 100", 3, 2, "-5", false},
      {"NUMBER 0 100", 3, 2, "-", false},
      {"NUMBER 0 100", 3, 2, "5.123", false},
      {"NUMBER 0 100", 3, 2, "1000", false},
      {"NUMBER 0 100", 3, 2, "", true},
      {"NUMBER -100 -10", 0, -1, "-5", true},
      {"NUMBER -100 -10", 0, -1, "-500", false},
      {"NUMBER -100 -10", 0, -1, "5", false},
      {"NUMBER 10 100", 0, -1, "5", true},
      {"NUMBER -50 0", 0, -1, "7", true},
      {"NUMBER - +", 0, -1, "-7.5", true},
      {"NUMBER - 100", 0, -1, "-700", true},
      {"NUMBER - 100", 0, -1, "700", false},
      {"NUMBER", 0, 0, "1.5", false},
      {"NUMBER", 0, -1, "1e5", false},
      {"  NUMBER 0 100", 0, -1, "-1", false},
      // Typing one character into a value: "5" at the end of "10" makes "105".
      {"NUMBER 0 100", 0, -1, "5", false, "10", 2},
      {"NUMBER 0 100", 0, -1, "5", true, "1", 0},
      {"NUMBER 0 100", 0, -1, "-", false, "10", 0},
      {"DOUBLE", 0, 2, "1,234.5", true},
      {"DOUBLE", 0, 2, ",", true},
      {"DOUBLE 0 100", 0, 2, "1,000", false},
      {"DOUBLE", 0, 2, "1.234", false},
  });
}

// The digits of limit1 stand for year, month and day: 111 wants eight digits, 110 six, 100 four,
// and 11 a month and day. Without a year, "0229" passes. The joined text is what counts, so "1" is
// refused alone under 100 but completes "2024020" to 20240201.
TEST(DataTypeCheck, Dates) {
  Check({
      {"TIMESTRING", 111, 0, "20240229", true},
      {"TIMESTRING", 111, 0, "20230229", false},
      {"TIMESTRING", 111, 0, "20241301", false},
      {"TIMESTRING", 111, 0, "19891231", false},
      {"TIMESTRING", 111, 0, "2024", false},
      {"TIMESTRING", 111, 0, "202402291", false},
      {"TIMESTRING", 111, 0, "2024.2", false},
      {"TIMESTRING", 11, 0, "0229", true},
      {"TIMESTRING", 11, 0, "0230", false},
      {"TIMESTRING", 110, 0, "202412", true},
      {"TIMESTRING", 110, 0, "202400", false},
      {"TIMESTRING", 100, 0, "2024", true},
      {"TIMESTRING", 100, 0, "1", false},
      {"TIMESTRING", 111, 0, "1", true, "2024020", 7},
  });
}

// limit1 caps the separators and limit2 the length, with -1 and 0 lifting them: at 4, "1-23" fits
// and "1-234" does not. The separator defaults to "-". A trailing one is allowed because another
// segment may follow, but a leading or doubled one is not, nor is a segment starting with zero, as
// in "1-02".
TEST(DataTypeCheck, Codes) {
  Check({
      {"CLASSNOSTRING -", 2, 0, "1-2-3", true},
      {"CLASSNOSTRING -", 2, 0, "1-2-3-4", false},
      {"CLASSNOSTRING -", 2, 0, "1--2", false},
      {"CLASSNOSTRING -", 2, 0, "-", true, "12", 2},
      {"CLASSNOSTRING -", 2, 0, "12-", true},
      {"CLASSNOSTRING -", 2, 0, "-", true, "12", 1},
      {"CLASSNOSTRING -", 2, 0, "-", false, "12", 0},
      {"CLASSNOSTRING", -1, 0, "1-02", false},
      {"CLASSNOSTRING .", -1, 0, "1.2", true},
      {"CLASSNOSTRING", -1, 4, "1-23", true},
      {"CLASSNOSTRING", -1, 4, "1-234", false},
      {"CLASSNOSTRING", -1, 0, "a", false},
  });
}

// limit1 is the most GBK bytes the joined text may take, and 0 means no limit. After STRING comes
// a class name, a literal set of characters, or NOT with the characters to refuse.
TEST(DataTypeCheck, Strings) {
  Check({
      {"STRING DIGIT", 4, 0, "0123", true},
      {"STRING DIGIT", 4, 0, "12a", false},
      {"STRING DIGIT", 4, 0, "12345", false},
      {"STRING NOT |[]'", 0, 0, "a[1]", false},
      {"MDBSTRING", 0, 0, "a[1]", false},
      {"MDBSTRING", 0, 0, "it's", false},
      {"MDBSTRING", 0, 0, "部门预算", true},
      {"STRING NOT |[]'", 0, 0, "部门预算", true},
      {"STRING CHAR", 0, 0, "预", false},
      {"STRING CHAR", 0, 0, "abc", true},
      {"STRING CHAR_DIGIT", 0, 0, "a1", true},
      {"STRING UPPERCHAR", 0, 0, "Ab", false},
      {"STRING ASCII", 0, 0, "a b", true},
      {"STRING 预算", 0, 0, "算", true},
      {"STRING 预算", 0, 0, "a", false},
      {"STRING", 4, 0, "预算", true},
      {"STRING", 4, 0, "预算a", false},  // five GBK bytes
      {"STRING", 4, 0, "a", false, "预算", 4},
      {"STRING", 0, 0, "emoji \xF0\x9F\x98\x80", false},  // GBK cannot store it
      {"STRING", 0, 0, "bad \xFF", false},
      {"MDBSTRING", 0, 0, "\xF0\x9F\x98\x80", false},
      {"STRING DIGIT", 0, 0, "5", true, "a", 1},  // classes look at the inserted part only
      {"DATE", 0, 0, "anything \xF0\x9F\x98\x80", true},
      {"", 0, 0, "x", true},
  });
}

TEST(DataTypeCheck, CharacterClasses) {
  struct Case {
    std::string cls, ch;
    bool in;
  } cases[] = {
      {"NOT", "预", true},      {"UPPERCHAR", "A", true}, {"UPPERCHAR", "a", false}, {"LOWERCHAR", "z", true},
      {"SPACE", "\t", true},    {"SPACE", "x", false},    {"DIGIT.", ".", false},    {"DIGIT", "7", true},
      {"ASCII", "~", true},     {"ASCII", "预", false},   {"ASCII预", "预", true},   {"CHAR_DIGIT", "5", true},
      {"CHAR", "5", false},     {"|[]'", "[", true},      {"|[]'", "a", false},      {"", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCharInClass(c.cls, c.ch), c.in) << c.cls << " " << c.ch;
  // The result is 1 when all characters belong to the class, -1 when none do and 0 for a mixture;
  // empty text counts as all.
  EXPECT_EQ(ClassifyTextChars("DIGIT", "123"), 1);
  EXPECT_EQ(ClassifyTextChars("DIGIT", "ab"), -1);
  EXPECT_EQ(ClassifyTextChars("DIGIT", "1b"), 0);
  EXPECT_EQ(ClassifyTextChars("DIGIT", ""), 1);
  EXPECT_EQ(ClassifyTextChars("", "ab"), -1);
}

TEST(DataTypeCheck, TypedCharacters) {
  // Carries the first half of a surrogate pair from one call to the next, so the same variable
  // must be passed for successive characters.
  char32_t pending = 0;
  EXPECT_EQ(FilterEditChar(pending, U'a'), "a");
  EXPECT_EQ(FilterEditChar(pending, U'\b'), "");
  EXPECT_EQ(FilterEditChar(pending, 0x7F), "");
  EXPECT_EQ(FilterEditChar(pending, U'预'), "预");
  // A character outside the basic plane arrives in two halves and leaves whole.
  EXPECT_EQ(FilterEditChar(pending, 0xD840), "");
  EXPECT_EQ(pending, char32_t(0xD840));
  // 0xD840 and 0xDC00 combine to U+20000, which takes these four UTF-8 bytes.
  EXPECT_EQ(FilterEditChar(pending, 0xDC00), "\xF0\xA0\x80\x80");
  EXPECT_EQ(pending, char32_t(0));
  // A half without its partner never comes out.
  EXPECT_EQ(FilterEditChar(pending, 0xDC00), "");
  EXPECT_EQ(FilterEditChar(pending, 0xD840), "");
  // An ordinary character drops the waiting half and still comes out itself.
  EXPECT_EQ(FilterEditChar(pending, U'b'), "b");
  EXPECT_EQ(pending, char32_t(0));
}
