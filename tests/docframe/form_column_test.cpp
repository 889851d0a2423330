// Column specification texts: splitting and building.

#include <gtest/gtest.h>

#include "docframe/form_column.h"

namespace {

ColumnSpec Spec(std::string caption, std::string type, std::string alignment, int kind, std::string text, int scale,
                int totals) {
  return ColumnSpec{std::move(caption), std::move(type), std::move(alignment), kind, std::move(text), scale, totals};
}

TEST(ColumnSpecTest, ParseSpecSplitsSixParts) {
  const struct {
    const char* spec;
    ColumnSpec expected;
  } cases[] = {
      {"金额/NUMBER/RIGHT/12/0/", Spec("金额", "NUMBER", "RIGHT", 2, "", 0, 1)},
      {"名称", Spec("名称", "MDBSTRING", "LEFT", 0, "", 0, 0)},
      // The sixth part keeps its slashes.
      {"合计/NUMBER/MID/02/-2/#c1/#c2//x", Spec("合计", "NUMBER", "MID", 2, "#c1/#c2//x", -2, 0)},
      // Three characters set only the kind, from the last one; totals keep their start.
      {"b/NUMBER/LEFT/123/3/", Spec("b", "NUMBER", "LEFT", 3, "", 3, 1)},
      // Empty parts keep their starting values; totals survive only for NUMBER.
      {"c//RIGHT/11/", Spec("c", "MDBSTRING", "RIGHT", 1, "", 0, 0)},
      {"d/NUMBER///", Spec("d", "NUMBER", "LEFT", 0, "", 0, 1)},
      {"e/STRING/LEFT/x/abc/", Spec("e", "STRING", "LEFT", 0, "", 0, 0)},
      {"", Spec("", "MDBSTRING", "LEFT", 0, "", 0, 0)},
  };
  for (const auto& c : cases) {
    CFormColumn column(101, 1010, 0, 2, c.spec);
    EXPECT_EQ(column.ParseSpec(), c.expected) << c.spec;
  }
}

TEST(ColumnSpecTest, FormatSpecWritesDigitsByType) {
  const struct {
    ColumnSpec spec;
    const char* text;
    int type;  // nType after, starting from 105
  } cases[] = {
      {Spec("名称", "STRING", "LEFT", 5, "", 0, 1), "名称/STRING/LEFT/00/0/", 105},
      {Spec("金额", "NUMBER", "RIGHT", 2, "#c2*#c3", -2, 1), "金额/NUMBER/RIGHT/12/-2/#c2*#c3", 100},
      {Spec("备注", "", "", 1, "", 0, 2), "备注/STRING/LEFT/01/0/", 100},
  };
  for (const auto& c : cases) {
    CFormColumn column(105, 1010, 0, 2, "");
    column.FormatSpec(c.spec);
    EXPECT_EQ(column.sFormula, c.text);
    EXPECT_EQ(column.nType, c.type) << c.text;
  }
  CFormColumn column;
  const ColumnSpec spec = Spec("数量", "NUMBER", "RIGHT", 0, "x/y", 3, 1);
  column.FormatSpec(spec);
  EXPECT_EQ(column.ParseSpec(), spec);
}

}  // namespace
