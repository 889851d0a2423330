#include <gtest/gtest.h>

#include "shell/qv_app.h"
#include "shell/right_codes.h"

TEST(RightCodes, ModuleSpecificCode) {
  struct Case {
    int module;
    const char* code;
    const char* expected;
  };
  for (const Case& c : {Case{1, "31", "0131"}, Case{12, "71", "1271"}, Case{1, "12", "0112"},
                        Case{3, "05", "0305"}, Case{-1, "01", "9901"}, Case{1000, "01", "0001"}})
    EXPECT_EQ(ModuleRightCode(c.module, c.code), c.expected) << c.module << " " << c.code;
}

TEST(RightCodes, WholeCodesOfTheRightsText) {
  struct Case {
    const char* rights;
    const char* code;
    bool granted;
  };
  for (const Case& c : {Case{"0006 0012 ", "0006", true}, Case{"0006 0012 ", "0012", true},
                        Case{"0001 ", "0006", false}, Case{"0006 0012 ", "", false},
                        Case{"0006 0012 ", " ", false}, Case{"0006 0012 ", "06 0", false},
                        Case{"0006 0012 ", "000", false}, Case{"0006 0012 ", "0006 ", true},
                        Case{"", "0001", false}, Case{"1271", "1271", true}})
    EXPECT_EQ(RightsTextHasCode(c.rights, c.code), c.granted) << '"' << c.rights << "\" / \"" << c.code << '"';
}

TEST(RightCodes, ApplicationRightTests) {
  CQvApp app;
  app.SetRightsText("0006 1271 0112 ");
  EXPECT_TRUE(HasRight("0006"));
  EXPECT_FALSE(HasRight("0001"));
  EXPECT_FALSE(HasRight(""));
  EXPECT_TRUE(HasModuleRight(12, "71"));
  EXPECT_TRUE(HasModuleRight(1, "12"));
  EXPECT_FALSE(HasModuleRight(3, "71"));
  EXPECT_FALSE(app.CanExportDocuments());
  app.SetRightsText("0012 ");
  EXPECT_TRUE(app.CanExportDocuments());
}

TEST(RightCodes, FrameworkTables) {
  ASSERT_EQ(FrameworkRights().size(), 7u);
  EXPECT_EQ(FrameworkRights().front().first, "0001");
  EXPECT_EQ(FrameworkRights().back(), (std::pair<std::string, std::string>{"0012", "导出文档"}));
  ASSERT_EQ(FrameworkSystemOperations().size(), 22u);
  EXPECT_EQ(FrameworkSystemOperations()[7], (std::pair<int, std::string>{19, "设置相关账套"}));
}
