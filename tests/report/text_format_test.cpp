/*
 * Tests cell texts that carry their format as codes between the characters. A FormatState is
 * turned into codes and read back, a mask names the kinds of code an operation may touch, and the
 * editing functions work on positions that count characters and skip codes. The last test runs the
 * same operations through CQvbbData on whole cells and on a text selection, including undo.
 */
#include "report/text_format.h"

#include <gtest/gtest.h>

#include "report/bb_data.h"

namespace {

// Italic and its opposite are written as two literals because A and B are hex digits and would
// otherwise be read as part of the \x1b escape. G, H, I, P and Q need no split.
const std::string kBold = "\x1bG", kNotBold = "\x1bH", kItalic = "\x1b" "A", kNotItalic = "\x1b" "B";
const std::string kRed = "\x1bQ255\x1c";
const std::string kGap = "\x1bI";

qvbb::FormatState Bold() {
  qvbb::FormatState s = qvbb::DefaultFormatState();
  s.font.weight = 700;
  return s;
}

TEST(TextFormat, CodesBetweenStates) {
  qvbb::FormatState to = qvbb::DefaultFormatState();
  to.colour = 255;
  to.font.height = 18;
  to.font.faceName = "黑体";
  to.font.italic = to.font.underline = to.font.strikeOut = true;
  to.font.weight = 700;
  // One code for each property that differs, in a fixed order: colour, height, face, italic,
  // underline, strike-out, bold. Codes with a value end in \x1c.
  const std::string all = kRed + "\x1bP18\x1c\x1bO黑体\x1c" + kItalic + "\x1b" "C\x1b" "E" + kBold;
  EXPECT_EQ(qvbb::BuildFormatCodes(qvbb::DefaultFormatState(), to), all);
  EXPECT_EQ(qvbb::BuildFormatCodes(to, to), "");
  EXPECT_EQ(qvbb::BuildFormatCodes(to, qvbb::DefaultFormatState()).substr(0, 3), "\x1bQ0");
  EXPECT_EQ(qvbb::ParseFormatState(all + "x", 0), to);

  // Positions 0 and 1 both give the state of "a", and position 2 that of "b", with the bold code
  // before it applied.
  const std::string text = "a" + kBold + "b" + kItalic;
  EXPECT_EQ(qvbb::ParseFormatState(text, 0).font.weight, 400);
  EXPECT_EQ(qvbb::ParseFormatState(text, 1).font.weight, 400) << "the state of the first character";
  EXPECT_EQ(qvbb::ParseFormatState(text, 2).font.weight, 700);
  EXPECT_FALSE(qvbb::ParseFormatState(text, 2).font.italic) << "codes after the counted characters do not apply";
  EXPECT_TRUE(qvbb::FormatStateAtEnd(text).font.italic);
}

TEST(TextFormat, Masks) {
  qvbb::FormatState s = qvbb::DefaultFormatState();
  s.font.height = 20;
  s.colour = 255;
  // A mask may name a kind without its value; the bare P and Q are filled from the state, while
  // the bold switch passes through.
  EXPECT_EQ(qvbb::FillFormatValues(s, "\x1bP" + kBold + "\x1bQ"), "\x1bP20\x1c" + kBold + kRed);
  EXPECT_TRUE(qvbb::MaskHasCode(kNotItalic, kItalic)) << "the two codes of a switch are one kind";
  EXPECT_FALSE(qvbb::MaskHasCode(kBold, kItalic));
  EXPECT_EQ(qvbb::RemoveMaskedCodes(kRed + "a" + kBold + "b" + kNotItalic, kNotBold + kItalic), kRed + "ab");
  std::string mask = kBold;
  qvbb::AddCodeKinds(mask, kNotBold + kItalic + kNotItalic + "\x1bP9\x1c");
  // The bold kind was there already, italic is added once for its two switches, and the height is
  // added without its value 9.
  EXPECT_EQ(mask, kBold + kItalic + "\x1bP");
  // Dropped are the repeated code, the off-and-on pair that cancels out, and the colour with no
  // character after it.
  EXPECT_EQ(qvbb::TidyFormatCodes(kBold + kBold + "a" + kNotBold + kBold + "b" + kRed), kBold + "ab");
}

TEST(TextFormat, ApplyingAFormatToARange) {
  // The range runs from `first` up to but not including `last`, and the two may come reversed, as
  // in the second case. The old state is restored after the range, so 4 to 7 makes just "two"
  // bold.
  struct Case {
    std::string text;
    int first, last;
    qvbb::FormatState state;
    std::string mask;
    std::string result;
  } cases[] = {
      {"one two three", 4, 7, Bold(), kBold, "one " + kBold + "two" + kNotBold + " three"},
      {"one " + kBold + "two" + kNotBold + " three", 7, 4, Bold(), kBold, "one " + kBold + "two" + kNotBold + " three"},
      {kBold + "abc", 0, 3, qvbb::DefaultFormatState(), kNotBold, "abc"},  // the leading codes rewritten
      {"ab", 0, 2, Bold(), kBold, kBold + "ab"},
      {"a" + kItalic + "bc", 0, 1, Bold(), kBold, kBold + "a" + kItalic + kNotBold + "bc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvbb::ApplyFormatToText(c.text, c.first, c.last, c.state, c.mask), c.result) << c.text;
}

TEST(TextFormat, InsertingDeletingAndCutting) {
  std::string text = "ab" + kBold + "cd";
  int caret = 2;
  // Position 2 lies on both sides of the bold code. The new character goes in front of it and
  // stays plain, and the caret moves by one character, not by bytes.
  qvbb::InsertAtCaret(text, "中", caret);
  EXPECT_EQ(text, "ab中" + kBold + "cd");
  EXPECT_EQ(caret, 3);

  struct Case {
    std::string text;
    int caret, count;
    std::string result;
    int caretAfter;
  } deletes[] = {
      {"预算表", 2, -1, "预表", 1},                      // one Backspace, one Chinese character
      {"预算表", 0, -1, "预算表", 0},                    // nothing before the start
      {"预算表", 3, 1, "预算表", 3},                     // nothing after the end
      {"ab" + kRed + "c", 3, -1, "ab", 2},              // no colour code left at the end
      {"abc" + kRed, 3, -1, "ab", 2},
      {"a" + kBold + "b" + kNotBold + "c", 1, 1, "ac", 1},  // the codes that now change nothing go
  };
  for (const Case& c : deletes) {
    std::string t = c.text;
    int at = c.caret;
    qvbb::DeleteAtCaret(t, at, c.count);
    EXPECT_EQ(t, c.result) << c.text;
    EXPECT_EQ(at, c.caretAfter) << c.text;
  }

  std::string rich = "a" + kBold + "bc" + kNotBold + "d";
  // The reversed ends select character 1. The cut text comes back without codes, and the bold code
  // stays for "c".
  EXPECT_EQ(qvbb::CutTextRange(rich, 2, 1), "b");
  EXPECT_EQ(rich, "a" + kBold + "c" + kNotBold + "d") << "what follows keeps its format";
  std::string tail = "ab" + kBold + "cd";
  // The end 9 is held to the text's four characters, and the bold code goes too, since nothing
  // follows it.
  EXPECT_EQ(qvbb::CutTextRange(tail, 1, 9), "bcd");
  EXPECT_EQ(tail, "a");
}

TEST(TextFormat, BreakMarks) {
  // Marks go between neighbouring Chinese characters and where Chinese meets Latin, not inside
  // "ab". A run of spaces between words becomes one mark, while spaces at either end vanish and
  // are not counted.
  struct Case {
    std::string text;
    std::string result;
    int marks;
  } cases[] = {
      {"中文ab", "中" + kGap + "文" + kGap + "ab", 2},
      {"ab中", "ab" + kGap + "中", 1},
      {"ab  cd  ", "ab" + kGap + "cd", 1},
      {" 中 文", "中" + kGap + "文", 1},
      {kBold + "中", kBold + "中", 0},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(qvbb::InsertBreakMarks(t), c.marks) << c.text;
    EXPECT_EQ(t, c.result) << c.text;
  }
}

TEST(TextFormat, SelectionFormatAndApplyOnTheGrid) {
  CQvbbData d;
  d.nRowNum = 1;
  d.nColNum = 3;
  d.FitArrays();
  d.aCell = {kItalic + "abc", "def", ""};
  qvbb::Selection range;
  range.mode = qvbb::kSelectRange;
  range.anchor = {1, 0};
  range.rangeEnd = {0, 0};
  qvbb::FormatState state;
  std::string mask;
  d.GetSelectionFormat(0, range, state, mask);
  EXPECT_TRUE(state.font.italic) << "the format of the range's top-left cell";
  EXPECT_TRUE(qvbb::MaskHasCode(mask, kItalic)) << "italic is mixed";
  EXPECT_FALSE(qvbb::MaskHasCode(mask, kBold));

  // The area reaches past the 1 × 3 grid, and only the cell that exists is formatted. That empty
  // cell keeps a lone bold code, which text typed there later can take up.
  range.extraAreas = {{2, 0, 5, 3}};
  qvbb::FormatResult r = d.ApplyFormat(Bold(), kBold, 0, range);
  EXPECT_TRUE(r.severalCells);
  EXPECT_EQ(d.aCell, (std::vector<std::string>{kItalic + kBold + "abc", kBold + "def", kBold}));
  // The undo record must bring back the exact old strings, including the empty one.
  d.ApplyChange(r.undo);
  EXPECT_EQ(d.aCell, (std::vector<std::string>{kItalic + "abc", "def", ""}));

  qvbb::Selection text;
  text.mode = qvbb::kSelectText;
  text.current = {1, 0};
  // A reversed text selection of one character, the "e" of "def".
  text.textStart = 2;
  text.textEnd = 1;
  r = d.ApplyFormat(Bold(), kBold, 0, text);
  EXPECT_FALSE(r.severalCells);
  EXPECT_EQ(d.CellText(1, 0), "d" + kBold + "e" + kNotBold + "f");
  // The added codes do not count as characters, so the same selection still covers "e". It is bold
  // throughout, so no kind is reported as mixed.
  d.GetSelectionFormat(0, text, state, mask);
  EXPECT_EQ(state.font.weight, 700);
  EXPECT_TRUE(mask.empty());
  d.ApplyChange(r.undo);
  EXPECT_EQ(d.CellText(1, 0), "def");
}

}  // namespace
