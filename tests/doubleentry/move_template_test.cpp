// Entry-template lines expanded over matching accounts and sub-account items.

#include "accounting/zw_subt.h"
#include "de_fixture.h"
#include "doubleentry/template_expansion.h"
#include "formula/caculate_child.h"

namespace detest {
namespace {

class DoubleEntryTemplate : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    for (const char* code : {"1001", "1002", "1003"})
      db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                  "Values(?,'户',1,?,'0','','0',0,0,?,?,'','','')",
                  {code, code == std::string("1001") ? "a" : "0", code == std::string("1001") ? "3" : "",
                   code == std::string("1001") ? "4" : ""});
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values('1004','它用',1,'x','0','','0',0,0,'','','','','')");
    AddItems({{"301", "甲"}, {"302", "乙"}, {"303", "丙"}, {"304", "丁"}, {"30401", "丁一"}, {"401", "A"}, {"402", "B"}});
  }
  int Expand(const std::string& accountText, const std::string& flags) {
    CEntryTemplateLine line;
    line.KNO = accountText;
    line.SetUsedDimensions(flags);
    qvde::TemplatePatterns patterns = qvde::SplitTemplateAccount(accountText);
    accounts_.clear();
    lines_.clear();
    spans_.clear();
    return qvde::ExpandTemplateAccounts(accounts_, lines_, spans_, patterns, line, calc_, db_);
  }
  std::string Lines() const {
    std::string out;
    for (const CEntryTemplateLine& l : lines_) out += (out.empty() ? "" : ";") + l.KNO;
    return out;
  }
  CCaculateChild calc_;
  std::vector<CEntryTemplateLine> accounts_, lines_;
  std::vector<qvde::ExpansionSpan> spans_;
};

TEST_F(DoubleEntryTemplate, MoveTemplateAccountsAndItems) {
  EXPECT_EQ(Expand("100*\\301;302;304\\4", "00000"), 4);  // 1004 matches but is in use elsewhere
  ASSERT_EQ(accounts_.size(), 3u);
  EXPECT_EQ(accounts_[1].KNO, "1002");
  EXPECT_EQ(spans_, (std::vector<qvde::ExpansionSpan>{{0, 6}, {6, 0}, {6, 0}}));
  // 304 is not of the lowest level; its child 30401 is.
  EXPECT_EQ(Lines(),
            "1001\\301\\401\\\\\\;1001\\301\\402\\\\\\;1001\\302\\401\\\\\\;1001\\302\\402\\\\\\;"
            "1001\\30401\\401\\\\\\;1001\\30401\\402\\\\\\");
}

TEST_F(DoubleEntryTemplate, MoveTemplatePostingCombinations) {
  // Flag 0 without reviewed postings: one empty combination.
  EXPECT_EQ(Expand("1001\\\\4", "10000"), 1);
  EXPECT_EQ(Lines(), "1001\\\\401\\\\\\;1001\\\\402\\\\\\");
  // Postings of any account count; codes of another group in that dimension do not.
  AddPosting("302");
  AddPosting("501");
  AddPosting("301", "", 0);
  db_.Execute("Update PM Set Mk='0' Where KNO0='301'");
  EXPECT_EQ(Expand("1001\\\\401", "10000"), 1);
  EXPECT_EQ(Lines(), "1001\\302\\401\\\\\\");
  // No matching item, or a pattern that cannot be read: no lines.
  EXPECT_EQ(Expand("1001\\39", "00000"), 1);
  EXPECT_EQ(spans_.at(0).second, 0);
  EXPECT_EQ(Expand("   ", "00000"), 0);
}

}  // namespace
}  // namespace detest
