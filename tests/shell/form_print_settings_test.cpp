/*
 * Checks how a form's print settings behave in memory, with no database open: the texts that
 * create their tables, the initial values, the comparison, the turning of a landscape page for
 * storage, and the defaults that modules supply. The last test is the one that builds a CQvApp,
 * because LoadDefaults reaches the registered modules through it.
 */
#include <gtest/gtest.h>

#include "shell/form_print_settings.h"
#include "shell/qv_app.h"
#include "stub_module.h"

using S = CFormPrintSettings;

TEST(FormPrintSettings, CreationTexts) {
  EXPECT_EQ(PageSetCreateSql(),
            "CREATE TABLE QVPAGESET(nFlag LONG,sFieldMode CHAR(20),AllPage LONG,SelectPage LONG,MaxPage LONG,"
            "FromPage LONG,ToPage LONG,PageRow LONG,PageWidth LONG,PageLength LONG,PageLeft LONG,PageTop LONG,"
            "PageRight LONG,PageBottom LONG,PageCopies LONG,TopicColor LONG,HeadColor LONG,TextColor LONG,"
            "TailColor LONG,OutBox LONG,FormLine LONG)");
  EXPECT_EQ(FontCreateSql(),
            "CREATE TABLE QVFONT(nFlag LONG,sFieldMode CHAR(20),nOrd LONG,lfHeight LONG,lfWidth LONG,"
            "lfEscapement LONG,lfOrientation LONG,lfWeight LONG,lfItalic LONG,lfUnderline LONG,lfStrikeOut LONG,"
            "lfCharSet LONG,lfOutPrecision LONG,lfClipPrecision LONG,lfQuality LONG,lfPitchAndFamily LONG,"
            "lfFaceName CHAR(60))");
}

TEST(FormPrintSettings, InitialValues) {
  S s;
  // The values stand in the column order of QVPAGESET from AllPage to FormLine, so inserting a
  // value in the middle shifts every later one here and in the table.
  EXPECT_EQ(s.page, (std::array<std::int32_t, S::PageValueCount>{1, 0, 5, 1, 1, 25, 2100, 2970, 200, 200, 200, 200,
                                                                  1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.fonts[S::Title].height, -29);
  EXPECT_EQ(s.fonts[S::Title].faceName, "黑体");
  EXPECT_EQ(s.fonts[S::Head].faceName, "楷体_GB2312");
  EXPECT_EQ(s.fonts[S::Tail].height, -14);
  EXPECT_EQ(s.fonts[S::Body].faceName, "宋体");
  EXPECT_EQ(s.fonts[S::Body].height, -14);
  EXPECT_EQ(s.fonts[S::Body].weight, 400);
  EXPECT_EQ(s.fonts[S::Body].charSet, 134);
  EXPECT_EQ(s.fonts[S::Body].pitchAndFamily, 32);
  EXPECT_TRUE(s.fieldWidths.empty());
}

TEST(FormPrintSettings, DiffersAndWidths) {
  S a, b;
  a.formKey = "x";
  EXPECT_FALSE(a.Differs(b));  // the form key is not compared
  b.fonts[S::Title].faceName = "宋体";
  EXPECT_TRUE(a.Differs(b));
  b = a;
  EXPECT_EQ(b.SetFieldWidths({10, 20}), 2);
  EXPECT_TRUE(a.Differs(b));
  // An empty list is ignored and returns 0: the widths 10 and 20 set before stay. Clearing takes a
  // direct change of fieldWidths.
  EXPECT_EQ(b.SetFieldWidths({}), 0);
  EXPECT_EQ(b.fieldWidths, (std::vector<int>{10, 20}));
  b = a;
  b.page[S::OutBox] = 0xFF;
  EXPECT_TRUE(a.Differs(b));
}

TEST(FormPrintSettings, TurnedPageStoredUpright) {
  S s;
  // PageCopies 0 marks a landscape page. The swap below is needed too, since in memory a turned
  // page is held as it prints, 2970 across.
  s.page[S::PageCopies] = 0;
  std::swap(s.page[S::PageWidth], s.page[S::PageLength]);  // landscape in memory: 2970 x 2100
  auto stored = s.StoredPageValues();
  // Storing swaps the two sizes back, and SetStoredPageValues must swap them once more, or the
  // round trip would differ.
  EXPECT_EQ(stored[S::PageWidth], 2100);
  EXPECT_EQ(stored[S::PageLength], 2970);
  S back;
  back.SetStoredPageValues(stored);
  EXPECT_FALSE(back.Differs(s));
}

TEST(FormPrintSettings, DefaultsComeFromTheModules) {
  struct PageModule : StubModule {
    using StubModule::StubModule;
    void GetDefaultPageSetup(int form, const std::string& key, CFormPrintSettings& s) override {
      if (form == 120 && key == "0") s.page[S::PageRow] = 40;
    }
  };
  CQvApp app;
  app.CreateModule(std::make_unique<PageModule>(12, "预算"));
  S s;
  s.fieldWidths = {1};
  s.LoadDefaults(120, "0");
  EXPECT_EQ(s.page[S::PageRow], 40);
  EXPECT_TRUE(s.fieldWidths.empty());
  // Loading another form starts again from the initial values, so the 40 rows set for form 120 do
  // not linger and 25 returns.
  s.LoadDefaults(121, "0");
  EXPECT_EQ(s.page[S::PageRow], 25);
}
