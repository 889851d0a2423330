#include "report/cell_parts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "report/bb_data.h"

namespace {

const std::string S = "\x01";
const std::string kBold = "\x1bG";
const std::string kRed = "\x1bQ255\x1c";

TEST(CellParts, ReadingAPart) {
  struct Case {
    std::string stored;
    int part;
    bool keepCodes;
    std::string shown;
  } cases[] = {
      {"abc", 1, false, "abc"},                          // no formula: the report text
      {"abc", 1, true, "abc"},
      {kBold + "abc" + S + "f()", 1, true, kBold + "f()"},  // a formula in the cell's font
      {kBold + "abc" + S + "f()", 1, false, "f()"},
      {kBold + "abc" + S + "f()", 0, false, "abc"},
      {kBold + "abc" + S + "f()", 0, true, kBold + "abc"},
      {kBold + "母" + S + S + S, 3, false, "母"},         // a sub-table shows its parent's text
      {"母" + S + S + S + "子", 3, false, "子"},
      {"a" + S + S + "audit", 2, false, "audit"},
  };
  for (const Case& c : cases) EXPECT_EQ(qvbb::GetPartText(c.stored, c.part, c.keepCodes), c.shown) << c.stored;
  EXPECT_EQ(qvbb::GetPlainPart(kBold + "abc" + S + "f()", 0), "abc");
  EXPECT_EQ(qvbb::GetPlainPart("abc", 2), "");
  // All four parts in one pass read as each read alone.
  for (const std::string& stored : {std::string("abc"), S, "a" + S + "f()", "a" + S + S + "c" + S + "5",
                                    "a" + S + "b" + S + "c" + S + "d" + S + "e", std::string()}) {
    std::string_view parts[qvbb::kPartCount];
    const int count = qvbb::SplitParts(stored, parts);
    for (int part = 0; part < qvbb::kPartCount; ++part) {
      bool exists = false;
      EXPECT_EQ(parts[part], qvbb::PartOf(stored, part, &exists)) << stored << " part " << part;
      EXPECT_EQ(part < count, exists) << stored << " part " << part;
    }
  }
}

TEST(CellParts, WritingAPart) {
  struct Case {
    std::string stored;
    std::string text;
    int part;
    std::string result;
  } cases[] = {
      {"abc", "f()", 1, "abc" + S + "f()"},
      {"abc", "chk", 2, "abc" + S + S + "chk"},
      {"abc" + S + "f()" + S + "chk", "g()", 1, "abc" + S + "g()" + S + "chk"},
      {"abc", kBold + "f()", 1, "abc" + S + "f()"},              // other parts keep no codes
      {"abc", "5", 3, "abc"},                                     // refused over report text
      {"abc" + S + S + S, "5", 3, "abc" + S + S + S},
      {"" + S + S, "5", 3, S + S + S + "5"},                       // stored where part 0 is empty
      {kBold + ", ," + S + "f()", "5", 3, kBold + ", ," + S + "f()" + S + S + "5"},  // or only commas
      {"1" + S + S + S + "5", "2", 0, "2" + S + S},               // report text drops the sub-table value
      {"" + S + S + S + "5", "2", 0, "2" + S + S + S + "5"},
      {"abc", "", 2, "abc"},                                      // nothing to write into a missing part
  };
  for (const Case& c : cases) {
    std::string stored = c.stored;
    qvbb::ReplacePart(stored, c.text, c.part);
    EXPECT_EQ(stored, c.result) << c.stored << " part " << c.part;
    // WithPart says whether anything changes, and leaves `out` alone when nothing does.
    std::string out = "untouched";
    EXPECT_EQ(qvbb::WithPart(c.stored, c.text, c.part, out), c.result != c.stored) << c.stored << " part " << c.part;
    EXPECT_EQ(out, c.result != c.stored ? c.result : "untouched");
  }
  std::string out = "untouched";
  EXPECT_FALSE(qvbb::WithPart("a" + S + "f()" + S + S + "5", "f()", 1, out));  // the part holds it already
  EXPECT_FALSE(qvbb::WithPart(S + "f()" + S + S + "5", kBold + "5", 3, out));  // codes do not count
  EXPECT_EQ(out, "untouched");
}

// The calculation writes back only the cells whose value it wrote or whose own value,
// written back without codes, changes them: SubTableValueWriteChanges must say exactly
// what WithPart does, over report texts that show something or only codes, commas and
// blanks, values with and without codes, and missing or extra parts.
TEST(CellParts, SubTableValueWriteChangesAsWithPartDoes) {
  const std::string pieces[] = {"", "abc", ", ,", " ", kBold, kRed + "1", "5", "-1.25", kBold + "5", "5" + kRed, ","};
  std::uint32_t state = 88;
  auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string stored;
    const std::uint32_t parts = 1 + next(6);
    for (std::uint32_t k = 0; k < parts; ++k) {
      if (k > 0) stored += S;
      for (std::uint32_t n = next(3); n > 0; --n) stored += pieces[next(std::size(pieces))];
    }
    std::string out;
    EXPECT_EQ(qvbb::SubTableValueWriteChanges(qvbb::PartOf(stored, 0), qvbb::PartOf(stored, qvbb::kPartSubTable)),
              qvbb::WithPart(stored, qvbb::GetPlainPart(stored, qvbb::kPartSubTable), qvbb::kPartSubTable, out))
        << stored;
  }
}

TEST(CellParts, CodesInFront) {
  int visible = 0;
  std::string text = kBold + kRed + "ab" + kBold + "中";
  EXPECT_EQ(qvbb::CodePrefixLength(text, visible), 8);
  visible = 2;
  EXPECT_EQ(qvbb::CodePrefixLength(text, visible), 10) << "codes after the last character are not counted";
  visible = 9;
  EXPECT_EQ(qvbb::CodePrefixLength(text, visible), static_cast<int>(text.size()));
  EXPECT_EQ(visible, 3);
  EXPECT_EQ(qvbb::StripCodes(text), "ab中");
  EXPECT_EQ(qvbb::ApplyCodesOf(text, "x"), kBold + kRed + "x");
}

TEST(CellParts, GridOperations) {
  CQvbbData d;
  d.nRowNum = 1;
  d.nColNum = 4;
  d.FitArrays();
  d.aCell = {"1234.5", kBold + "-12" + S + "f()", "abc", "7"};
  d.aNumFormat[3] = {-1, 0};
  d.aNumFormat[0] = {0, 1};
  EXPECT_EQ(d.GetCellDisplayText(0, 0, 0, false, true), "1,234.5");
  EXPECT_EQ(d.GetCellDisplayText(1, 0, 0, true, true), kBold + "-12.00");
  EXPECT_EQ(d.GetCellDisplayText(1, 0, 1, true, true), kBold + "f()");
  EXPECT_EQ(d.GetCellDisplayText(2, 0, 0, false, true), "abc");
  EXPECT_EQ(d.GetCellDisplayText(3, 0, 0, false, true), "7") << "shown as typed";
  EXPECT_EQ(d.GetCellPart(1, 0, 2), kBold);
  EXPECT_TRUE(d.SetCellPartText(2, 0, 1, "g()"));
  EXPECT_FALSE(d.SetCellPartText(4, 0, 1, "g()"));
  EXPECT_EQ(d.GetAllPlainParts(1), (std::vector<std::string>{"", "f()", "g()", ""}));
  EXPECT_FALSE(d.SetAllParts({"a"}, 0));
  EXPECT_TRUE(d.SetAllParts({"9", "8", "7", "6"}, 0));
  EXPECT_EQ(d.aCell[1], kBold + "8" + S + "f()") << "the report text keeps the cell's codes";

  int left = -2, top = 7, right = 9, bottom = -1;
  qvbb::ClampSelection(left, top, right, bottom, 5, 3);
  EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{0, 2, 4, 0}));
  int a = 5, b = 2;
  qvbb::OrderPair(a, b);
  EXPECT_EQ(a * 10 + b, 25);
}

}  // namespace
