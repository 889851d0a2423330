#include "foundation/db/qv_dbset.h"
#include "shell/form_print_settings.h"
#include "year_file_fixture.h"

namespace {

using S = CFormPrintSettings;

class PrintSettingsTest : public YearFileTest {
 protected:
  void SetUp() override {
    YearFileTest::SetUp();
    CreatePageSetTables(db);
    CreateFontTable(db);
  }
};

TEST_F(PrintSettingsTest, LandscapeRoundTripKeepsUprightSizes) {
  S s;
  s.page[S::PageCopies] = 0;
  s.page[S::PageWidth] = 2970;  // as the turned page looks
  s.page[S::PageLength] = 2100;
  s.fonts[S::Body].faceName = "O'Font";
  s.fonts[S::Head].italic = true;
  s.fonts[S::Head].charSet = 255;
  s.SetFieldWidths({120, 80, 300});
  s.Save(db, 120, "0");
  EXPECT_EQ(Count("Select Max(PageWidth) From QVPAGESET"), 2100);
  EXPECT_EQ(Count("Select Max(PageLength) From QVPAGESET"), 2970);

  S loaded;
  loaded.Load(db, 120, "0");
  EXPECT_FALSE(loaded.Differs(s));
  EXPECT_EQ(loaded.formKey, "0");
  EXPECT_EQ(loaded.fonts[S::Body].faceName, "O'Font");
  EXPECT_EQ(loaded.fonts[S::Head].charSet, 255);

  loaded.Save(db, 120, "0");  // saving again writes the same rows
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET"), 1);
  EXPECT_EQ(Count("Select Count(*) From QVFONT"), 4);
  EXPECT_EQ(Count("Select Max(PageWidth) From QVPAGESET"), 2100);
  EXPECT_EQ(Count("Select Count(*) From FIELDWIDTH"), 3);
}

TEST_F(PrintSettingsTest, MissingRowsGiveDefaults) {
  struct PageModule : StubModule {
    using StubModule::StubModule;
    void GetDefaultPageSetup(int form, const std::string&, CFormPrintSettings& s) override {
      if (form == 121) s.page[S::PageRow] = 40;
    }
  };
  app.CreateModule(std::make_unique<PageModule>(9, "m"));
  S s;
  s.fonts[S::Title].faceName = "kept";
  s.fieldWidths = {5};
  s.Load(db, 121, "a'b");
  EXPECT_EQ(s.page[S::PageRow], 40);
  EXPECT_EQ(s.fonts[S::Title].faceName, "黑体");  // the defaults came in with the page set
  EXPECT_TRUE(s.fieldWidths.empty());
  EXPECT_EQ(s.formKey, "a'b");

  // Saving without widths removes the form's width rows; other forms keep theirs.
  s.SetFieldWidths({1, 2});
  s.Save(db, 121, "a'b");
  s.Save(db, 122, "a'b");
  s.fieldWidths.clear();
  s.SaveFieldWidths(db, 121, "a'b");
  EXPECT_EQ(Count("Select Count(*) From FIELDWIDTH Where NFLAG=121"), 0);
  EXPECT_EQ(Count("Select Count(*) From FIELDWIDTH Where NFLAG=122"), 2);

  // The loaders find a key stored padded with blanks.
  db.Execute("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(123,'k  ',0,7)");
  S t;
  t.LoadFieldWidths(db, 123, "k");
  EXPECT_EQ(t.fieldWidths, std::vector<int>{7});
}

TEST_F(PrintSettingsTest, ResetWritesTheModuleDefaults) {
  ResetFormPrintSettings(db, {120, 121, 122});
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET Where Trim(sFieldMode)='0'"), 3);
  EXPECT_EQ(Count("Select Count(*) From QVFONT"), 12);
  ResetFormPrintSettings(db, {});
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET"), 3);
}

}  // namespace
