// The posting functions of the sub-account detail table (y, f and n families) over the
// posting groups of report month 02, and formulas that are damaged on purpose.

#include <random>

#include "doubleentry/ck_caculate.h"
#include "sub_book_fixture.h"

namespace detest {
namespace {

// The posting groups are loaded after every posting is in the database, and calc_ reads them
// through the address of groups_. A posting added later by a test changes no answer until the
// groups are loaded again.
class DetailFormulas : public SubBooksTest {
 protected:
  void SetUp() override {
    SubBooksTest::SetUp();
    PostIssueFigures();
    Post("01", "10", "0005", 1, "101", {}, 1, 5);
    Post("01", "10", "0005", 2, "111", {}, 1, 7);
    Post("01", "10", "0005", 3, "102", {}, 1, 11);
    Post("01", "10", "0005", 4, "9131", {}, 1, 123456);
    Post("02", "10", "0006", 1, "1002", {"30101", "40101"}, 1, 200, 2);
    // Amounts 1, 2 and 4 give a different sum for each choice of marks: y(9141) is 7 with all
    // three, and yj12(9141) is 1 + 2 = 3.
    for (const auto& [mark, amount] : {std::pair{"", 1.0}, {"1", 2.0}, {"3", 4.0}})
      db_.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                  "Values('20260211','0007',1,'','9141','','','','','',1,?,0,'4','02','101','0',?,'0')",
                  {amount, mark});
    // JC 1 here separates the two origins: y(1001) is 1200 + 8 = 1208, while a 0 in the seventh
    // part leaves these 8 out.
    db_.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                "Values('20260212','0008',1,'','1001','30101','','','','',1,8,0,'4','02','101','0','0','1')");
    groups_ = qvde::LoadPostingGroups("02", false, db_);
    calc_.groups = &groups_;
  }
  // Failure gets a text of its own because a zero sum already evaluates to the empty text.
  std::string Eval(const std::string& formula) {
    std::string result;
    int type = 0;
    if (!calc_.Evaluate(result, type, formula)) return "<fails>";
    return result;
  }

  std::vector<qvde::PostingGroup> groups_;
  CCkCaculate calc_;
};

TEST_F(DetailFormulas, FamiliesArgumentsAndMarks) {
  // Without the C++ escaping, six backslashes stand before the 0: the account, five empty
  // dimension parts, then JC. A second argument of 1 widens the f and n families to the year: fj
  // is 250.5 + 49.75 = 300.25, and nd is credit less debit, 100.25 - 300.25 = -200.
  const std::pair<const char*, const char*> cases[] = {
      {"y(1001)", "1208"},                // closing balance, both origins
      {"y(1001\\\\\\\\\\\\0)", "1200"},  // JC 0 only
      {"fj(1001)", "57.75"},
      {"fj(1001\\\\\\\\\\\\0,1)", "300.25"},  // the year to date
      {"fd(1001,1)", "100.25"},
      {"yjc(1001\\\\\\\\\\\\0)", "1150.25"},
      {"ydc(1001\\\\\\\\\\\\0)", "-1150.25"},
      {"yjc(1001\\\\\\\\\\\\0,1)", "1000"},
      {"yd(1001\\\\\\\\\\\\0,1)", "-1200"},
      {"nd(1001\\\\\\\\\\\\0,1)", "-200"},
      {"y(1?1)", "12"},       // 101 and 111, not 102
      {"y(1*1)", "1220"},     // 101, 111 and 1001
      {"y(10)", ""},          // zero is the empty number
      {"y(\\30101)", "1408"},  // by the first dimension's code: 1001 and 1002
      {"y(1001\\302)", ""},
      {"YJM(1002)", "2"},      // quantities
      {"yjm(1002)", "200"},
      {"y(9141)", "7"},
      {"yj12(9141)", "3"},  // an empty mark occurs in "12"; mark 3 does not
      {"y(1001)+fj(1001)", "1265.75"},
      {"y(1\\2\\3\\4\\5\\6\\7\\8)", ""},
      {"y(1\\2\\3\\4\\5\\6\\7\\8\\9)", "<fails>"},  // nine parts
      {"y(1001,1,2)", "<fails>"},
      {"yj1x(1001)", "<fails>"},
  };
  // The same answers with the index over the groups.
  const qvde::PostingGroupIndex index(groups_);
  for (const qvde::PostingGroupIndex* with : {static_cast<const qvde::PostingGroupIndex*>(nullptr), &index}) {
    calc_.index = with;
    for (const auto& [formula, expected] : cases) EXPECT_EQ(Eval(formula), expected) << formula << " " << (with != nullptr);
  }
}

TEST_F(DetailFormulas, RowKeysUnitAndMode) {
  const qvde::PostingGroupIndex index(groups_);
  calc_.index = &index;
  // Row key 0 filters column 1, the first dimension, and row key 1 filters column 0, the account;
  // -1 marks a key without a column. In 301;302 the codes are alternatives, and 301 also reaches
  // 30101: 1208 + 200 = 1408.
  calc_.keyColumns = {1, 0, -1, -1, -1, -1};
  calc_.rowKeys = {"301;302", "", "", "", "", ""};
  EXPECT_EQ(Eval("y()"), "1408");
  calc_.rowKeys = {"30102", "1001", "", "", "", ""};
  EXPECT_EQ(Eval("y()"), "");
  calc_.rowKeys = {"", "1002", "", "", "", ""};
  EXPECT_EQ(Eval("y()"), "200");
  calc_.rowKeys = {};

  // The unit is a power of ten: 123456 / 10^4 = 12.3456, which 0 decimals round to 12. Unit 7
  // leaves the amount unscaled.
  calc_.nUnit = 4;
  calc_.nDecimals = 0;
  EXPECT_EQ(Eval("y(9131)"), "12");
  EXPECT_DOUBLE_EQ(CCkCaculate::ScaleByUnit(123456, 4, 0), 12);
  EXPECT_DOUBLE_EQ(CCkCaculate::ScaleByUnit(123456, 7, 2), 123456);
  EXPECT_DOUBLE_EQ(CCkCaculate::ScaleByUnit(123456, 2, 2), 1234.56);

  calc_.nUnit = 0;
  calc_.nDecimals = 2;
  calc_.nMode = 0;
  EXPECT_EQ(Eval("Y(1001)"), "<fails>");  // capitals are not handled in mode 0
  EXPECT_EQ(Eval("y(1001)"), "1208");
}

TEST_F(DetailFormulas, DamagedFormulasFailOrFallBack) {
  EXPECT_NO_THROW(Eval("y(" + std::string(5000, ';') + ")"));
  EXPECT_EQ(Eval("y(\"1001)"), "<fails>");
  const std::string alphabet = "yfnjdcmYJMt()\\;,\"?*0123456789 +-";
  std::mt19937 random(55);
  const std::string seeds[] = {"yjm(1001\\30101\\\\\\\\\\0,1)", "fd12(1?0*;2\\3,1)", "NJ(\"1\\2\",0)"};
  for (int i = 0; i < 3000; ++i) {
    std::string f = seeds[static_cast<std::size_t>(i) % 3];
    for (int k = 0; k < 4; ++k) {
      // The + 1 lets an insertion land at the end and keeps the modulus above zero once deletions
      // have emptied the formula. Erasing and replacing skip that end position.
      const std::size_t at = random() % (f.size() + 1);
      switch (random() % 3) {
        case 0: f.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1: if (at < f.size()) f.erase(at, 1); break;
        default: if (at < f.size()) f[at] = alphabet[random() % alphabet.size()]; break;
      }
    }
    // A damaged formula may still be valid, so the outcome is ignored; Evaluate only has to return
    // without throwing.
    std::string result;
    int type = 0;
    (void)calc_.Evaluate(result, type, f);
  }
}

}  // namespace
}  // namespace detest
