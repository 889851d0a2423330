/*
 * Tests the model behind the choice of a number format: a least and a most number of decimals, a
 * text type stored as (-1, 0), and a keep state for cells that differ. Spin methods move the two
 * limits and report whether they moved, GetFormat gives the pair to store, and PreviewLines shows
 * samples under the current choice.
 */
#include "report/number_format_model.h"

#include <gtest/gtest.h>

#include "scoped_globals.h"

namespace {

using qvbb::NumberFormatModel;

TEST(NumberFormatModel, OpeningAndResult) {
  // False says that the selected cells have different formats, so the 2 and 2 given are not taken
  // as the choice.
  NumberFormatModel mixed(2, 2, false);
  EXPECT_TRUE(mixed.Keep());
  EXPECT_FALSE(mixed.SpinsEnabled());
  EXPECT_FALSE(mixed.GetFormat()) << "keep: every cell keeps its own format";

  NumberFormatModel text(-1, 0, true);
  EXPECT_TRUE(text.IsText());
  EXPECT_EQ(text.Least(), 0);
  EXPECT_FALSE(text.SpinsEnabled());
  EXPECT_EQ(text.GetFormat(), (qvbb::Pair{-1, 0}));
  EXPECT_EQ(text.PreviewLines(), std::vector<std::string>{"Quvane软件公司"});

  NumberFormatModel numeric(1, 3, true);
  EXPECT_TRUE(numeric.SpinsEnabled());
  numeric.SetText(true);
  EXPECT_EQ(numeric.GetFormat(), (qvbb::Pair{-1, 0})) << "文字型 stores (-1, 0)";
  // Switching to text does not forget the limits, so switching back gives 1 and 3 again.
  numeric.SetText(false);
  EXPECT_EQ(numeric.GetFormat(), (qvbb::Pair{1, 3}));
  EXPECT_EQ(NumberFormatModel::DecimalsText(3), "3 位小数");
}

TEST(NumberFormatModel, SpinsKeepLeastAtMostAndSixAtTheTop) {
  NumberFormatModel m(2, 2, true);
  EXPECT_FALSE(m.LeastUp()) << "least never passes most";
  EXPECT_FALSE(m.MostDown()) << "most never goes below least";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.MostUp());
  EXPECT_FALSE(m.MostUp()) << "6 is the top";
  EXPECT_EQ(m.Most(), 6);
  // With most at 6, least can now climb from 2 to 6 in four steps.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.LeastUp());
  EXPECT_FALSE(m.LeastUp());
  EXPECT_EQ(m.Least(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(m.LeastDown());
  EXPECT_FALSE(m.LeastDown());
  EXPECT_EQ(m.GetFormat(), (qvbb::Pair{0, 6}));
}

TEST(NumberFormatModel, Preview) {
  // The samples are a whole number and then one for each count of decimals from least (1 if least
  // is 0) to one more than most. The last one shows the rounding: 123.12345 becomes 123.1235 at
  // four decimals.
  const std::vector<std::string> twoToFour = {"123 --> 123.00", "123.12 --> 123.12", "123.123 --> 123.123",
                                              "123.1234 --> 123.1234", "123.12345 --> 123.1235"};
  EXPECT_EQ(NumberFormatModel(2, 4, true).PreviewLines(), twoToFour);
  EXPECT_EQ(NumberFormatModel(0, 0, true).PreviewLines(), (std::vector<std::string>{"123 --> 123", "123.1 --> 123"}));
  EXPECT_EQ(NumberFormatModel(0, 1, true).PreviewLines(),
            (std::vector<std::string>{"123 --> 123", "123.1 --> 123.1", "123.12 --> 123.1"}));
  // The same samples in a user's locale whose decimal mark is a comma.
  ScopedCommaLocale comma;
  ASSERT_TRUE(comma.Installed());
  EXPECT_EQ(NumberFormatModel(2, 4, true).PreviewLines(), twoToFour);
}

}  // namespace
