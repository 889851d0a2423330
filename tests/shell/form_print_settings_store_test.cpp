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

// A module gives its paper upright, as stored: a form it turns comes with nothing stored
// as it prints (297 across, 210 down) and is stored upright with the landscape flag.
TEST_F(PrintSettingsTest, AFormItsModuleTurnsIsHeldAsItPrintsAndStoredUpright) {
  struct TurningModule : StubModule {
    using StubModule::StubModule;
    void GetDefaultPageSetup(int form, const std::string&, CFormPrintSettings& s) override {
      if (form == 124) s.page[S::PageCopies] = 0;
    }
  };
  app.CreateModule(std::make_unique<TurningModule>(9, "m"));
  const struct {
    int form;
    bool landscape;
    int width, length;
  } cases[] = {{124, true, 2970, 2100}, {125, false, 2100, 2970}};
  for (const auto& c : cases) {
    S defaults;
    defaults.LoadDefaults(c.form, "0");
    S loaded;
    loaded.Load(db, c.form, "0");  // nothing stored
    for (const S* s : {&defaults, &loaded}) {
      EXPECT_EQ(s->IsLandscape(), c.landscape) << c.form;
      EXPECT_EQ(s->page[S::PageWidth], c.width) << c.form;
      EXPECT_EQ(s->page[S::PageLength], c.length) << c.form;
    }
  }
  ResetFormPrintSettings(db, {124});
  EXPECT_EQ(Count("Select PageWidth*10000+PageLength From QVPAGESET Where nFlag=124"), 21002970);
  EXPECT_EQ(Count("Select Max(PageCopies) From QVPAGESET Where nFlag=124"), 0);
  S reset;
  reset.Load(db, 124, "0");
  EXPECT_TRUE(reset.IsLandscape());
  EXPECT_EQ(reset.page[S::PageWidth], 2970);

  // Rows written while the defaults were taken unturned (the paper turned twice: 2970 by
  // 2100 stored upright) are read as the defaults; a turned page of the person's own
  // (other margins) is read as stored.
  S unturned;
  unturned.LoadDefaults(124, "0");
  std::swap(unturned.page[S::PageWidth], unturned.page[S::PageLength]);
  unturned.Save(db, 124, "0");
  EXPECT_EQ(Count("Select PageWidth*10000+PageLength From QVPAGESET Where nFlag=124"), 29702100);
  S mended;
  mended.Load(db, 124, "0");
  EXPECT_EQ(mended.page, reset.page);
  unturned.page[S::PageLeft] = 300;
  unturned.Save(db, 124, "0");
  S own;
  own.Load(db, 124, "0");
  EXPECT_EQ(own.page, unturned.page);
}

TEST_F(PrintSettingsTest, ResetWritesTheModuleDefaults) {
  ResetFormPrintSettings(db, {120, 121, 122});
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET Where Trim(sFieldMode)='0'"), 3);
  EXPECT_EQ(Count("Select Count(*) From QVFONT"), 12);
  ResetFormPrintSettings(db, {});
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET"), 3);
}

}  // namespace
