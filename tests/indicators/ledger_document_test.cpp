// The indicator ledger documents and their view, headless, under the full variant.

#include <chrono>
#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>

#include "docframe/form_data_type.h"
#include "foundation/db/db_files.h"
#include "indicator_doc_fixture.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/ledger_conditions.h"
#include "indicators/zb_book_doc.h"
#include "indicators/zb_book_view.h"
#include "row_text.h"
#include "two_digit_levels.h"

namespace indtest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-end bytes untranslated, so two results can be compared byte for byte. A
// file that cannot be opened gives an empty text, the same as an empty file.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class LedgerDocs : public IndicatorDocTest {
 protected:
  // The base fixture goes first because AddItems writes into its db_. The remembered conditions
  // belong to the class CZbBookDoc and not to a document, so they would carry over from an earlier
  // test. The item names return later as heads (801) and as column captions (601, 603).
  void SetUp() override {
    IndicatorDocTest::SetUp();
    CZbBookDoc::ForgetRemembered();
    AddItems(db_, {{"801", "教育科"}, {"802", "社保科"}, {"601", "基本支出"}, {"603", "项目支出"}});
  }
  // The document is closed while the base fixture is still up. The installed callbacks capture
  // this, so they are taken out before the fixture object goes away.
  void TearDown() override {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
    qvind::InstallLedgerOpenDialog(nullptr);
    qvind::InstallSubAccountPicker(nullptr);
    CZbBookDoc::ForgetRemembered();
    IndicatorDocTest::TearDown();
  }
  // One row of a document with its header: kind, account, amount, unit, department, category.
  void Put(const std::string& dh, int kind, const std::string& account, double amount, const std::string& unit,
           const std::string& department, const std::string& category = "", CQvDatabase* db = nullptr) {
    CIndicatorRecord h = Header(dh, kind);
    h.WNZ = "财预";
    // The leading zeros are lost here, so document "00007" gets number 7 and shows as 财预7 in the
    // 文号 column.
    h.WNO = std::stoi(dh);
    // Without a database the rows go into the fixture's own set; Reconciliation passes the unit's
    // set instead.
    CQvDatabase& target = db != nullptr ? *db : db_;
    h.Insert(true, 0, 0, 0, target, dbFailOnError);
    CIndicatorRecord r = Line(h, account, amount, unit);
    r.KNO1 = department;
    r.KNO2 = category;
    std::vector<CIndicatorRecord> rows{r};
    qvind::InsertIndicatorRows(0, 0, rows, target);
  }
  // Gives null both when no template has this kind and when the document was not opened. doc_ is
  // overwritten in the second case, so an open document must be closed before the next call or its
  // pointer is lost.
  CZbBookDoc* Open(int kind) {
    CQvDocTemplate* t = Module().FindTemplateByKind(kind);
    if (t == nullptr) return nullptr;
    doc_ = dynamic_cast<CZbBookDoc*>(t->OpenFormDocument(t->Entries().front(), true, false, false));
    return doc_;
  }
  // Resetting the pointer keeps TearDown from closing the same document a second time.
  void Close() {
    if (doc_ != nullptr) doc_->OnCloseDocument();
    doc_ = nullptr;
  }
  // The answer is captured by value, so a test that changes its conditions afterwards must call
  // this again. What the dialog was offered is copied to asked_ before the answer overwrites it;
  // tests read the remembered conditions from there.
  void AnswerDialog(const qvind::LedgerConditions& answer) {
    qvind::InstallLedgerOpenDialog([this, answer](int ledger, CQvDatabase&, qvind::LedgerConditions& c) {
      asked_.push_back(c);
      ledgers_.push_back(ledger);
      c = answer;
      return true;
    });
  }
  // The mode and the starting code are kept as one text, so "1:9" means mode 1 starting at 9.
  void PickUnit(const std::string& unit) {
    qvind::InstallSubAccountPicker([this, unit](CQvDatabase&, int mode, const std::string& start, std::string& picked) {
      pickerStarts_.push_back(std::to_string(mode) + ":" + start);
      picked = unit;
      return true;
    });
  }
  // The texts of the displayed columns of a row, "|"-joined.
  std::string RowText(int row) {
    std::string text;
    for (int col = 0; col < doc_->DisplayedCount(); ++col) text += (col ? "|" : "") + doc_->CellText(row, col);
    return text;
  }
  // DisplayMap turns a displayed position into an index of the definition's columns, which differ
  // once a column is hidden. The caption is the part of sFormula before the first slash, or the
  // whole text when it has none.
  std::string Captions() {
    std::string text;
    for (int col = 0; col < doc_->DisplayedCount(); ++col) {
      const CFormColumn& c = doc_->Definition().columns[static_cast<std::size_t>(doc_->DisplayMap()[col])];
      text += (col ? "|" : "") + c.sFormula.substr(0, c.sFormula.find('/'));
    }
    return text;
  }

  // Null whenever no document is open; Close and TearDown rely on that.
  CZbBookDoc* doc_ = nullptr;
  // The conditions as they were offered to the dialog, one entry per call, taken before the answer
  // was filled in.
  std::vector<qvind::LedgerConditions> asked_;
  std::vector<int> ledgers_;
  std::vector<std::string> pickerStarts_;
};

// Each case damages one text of the defaults, reads the whole set, writes it again and looks at
// the same place. A text that is not accepted must come back as that place's default and must not
// fail the reading.
TEST_F(LedgerDocs, ConditionsReadBackWithDefaultsForDamagedTexts) {
  const qvind::RememberedTexts defaults = qvind::DefaultLedgerTexts();
  qvind::RememberedTexts written = qvind::WriteLedgerConditions(qvind::ReadLedgerConditions(defaults));
  EXPECT_EQ(written[3], "0");  // the empty flag is written back as a number
  // With the one known difference put back, the remaining places must equal the defaults exactly.
  written[3].clear();
  EXPECT_EQ(written, defaults);
  struct Case {
    std::size_t place;
    std::string text;
    std::string readBack;
  };
  // Place 0 keeps -1 and 4 but turns 7, a number too long for 32 bits and a letter into 0. Place 1
  // keeps the known department 801 and drops a text with a quote as well as 901, which is a unit.
  // Place 4 drops the wildcard in "9*". Switching off place 8 alone is allowed, because place 9 is
  // still on.
  const Case cases[] = {
      {0, "4", "4"},   {0, "7", "0"},     {0, "-1", "-1"},   {0, "9999999999", "0"}, {0, "x", "0"},
      {1, "801", "801"}, {1, "8'1", ""},  {1, "901", ""},    {4, "9*", ""},           {4, "90101", "90101"},
      {3, "1", "1"},   {3, "2", "0"},     {5, "", "1"},      {8, "0", "0"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that damage does not add up from one case to the next.
    qvind::RememberedTexts texts = defaults;
    texts[c.place] = c.text;
    EXPECT_EQ(qvind::WriteLedgerConditions(qvind::ReadLedgerConditions(texts))[c.place], c.readBack)
        << c.place << " " << c.text;
  }
  // The account in place 2 is tested apart from the table because place 0 is set together with it.
  qvind::RememberedTexts texts = defaults;
  texts[0] = "4";
  texts[2] = "40101";
  EXPECT_EQ(qvind::ReadLedgerConditions(texts).account, "40101");
  texts[2] = "4'01";
  EXPECT_EQ(qvind::ReadLedgerConditions(texts).account, "");
  texts[8] = texts[9] = "0";  // one source always stays included
  EXPECT_TRUE(qvind::ReadLedgerConditions(texts).slips && qvind::ReadLedgerConditions(texts).vouchers);
}

// Two units have documents on one account, so the account row must show 100 + 40 = 140. The unit
// rows fill only 已分本级; the sums 已分合计 and 指标合计 appear in the account row and the year total. The
// account 30101 is shown without its first digit.
TEST_F(LedgerDocs, GeneralLedgerRowsAndHeads) {
  Put("00001", 0, "30101", 100, "901", "801");
  Put("00002", 0, "30101", 40, "902", "802");
  qvind::LedgerConditions answer;
  answer.group = 3;
  AnswerDialog(answer);
  ASSERT_NE(Open(223), nullptr);
  EXPECT_EQ(doc_->Definition().sFna, "指标总账");
  EXPECT_EQ(Captions(), "代码|名称|月|日|单号|文号|摘要|已分本级|已分上级|已分合计|本级待分|上级待分|待分合计|指标合计");
  // The account row, then its unit rows one level deeper, then the year total.
  EXPECT_EQ(RowText(0), " 0101|  基本工资||||||140||140||||140");
  EXPECT_EQ(RowText(1), "|    一中|03|15|00001|财预1||100||||||");
  EXPECT_EQ(RowText(2), "|    二中|03|15|00002|财预2||40||||||");
  EXPECT_EQ(RowText(3), "||||||    本年合计|140||140||||140");
  EXPECT_EQ(doc_->HeadText(0), "类别：一般预算支出");
  EXPECT_EQ(doc_->HeadText(1), "");
  // Comparing the whole list also proves that the dialog was asked exactly once.
  ASSERT_EQ(ledgers_, std::vector<int>{0});

  // Reopening offers the last conditions; another category with an account shows it.
  Close();
  answer.group = 5;
  answer.account = "30101";
  answer.department = "801";
  AnswerDialog(answer);
  ASSERT_NE(Open(223), nullptr);
  // The second dialog is offered group 3, the answer accepted before, and not the defaults.
  EXPECT_EQ(asked_.back().group, 3);
  EXPECT_EQ(doc_->HeadText(0), "科目：(0101)基本工资");
  EXPECT_EQ(doc_->HeadText(1), "部门：教育科");
  Close();
  // The callback holds its own copy, so the cleared account takes effect only through the new
  // AnswerDialog call.
  answer.account.clear();
  AnswerDialog(answer);
  ASSERT_NE(Open(223), nullptr);
  EXPECT_EQ(asked_.back().account, "30101");
  EXPECT_EQ(asked_.back().department, "801");
  EXPECT_EQ(doc_->HeadText(0), "");
  // Without an account no account row is listed, yet the total row is still there, with its
  // amounts blank instead of 0.
  EXPECT_EQ(RowText(0), "||||||    本年合计|||||||");
}

TEST_F(LedgerDocs, CancelMakesNoDocumentAndNewIsRefused) {
  // Returning false is how the dialog reports a cancel; the conditions are left as they were.
  qvind::InstallLedgerOpenDialog([](int, CQvDatabase&, qvind::LedgerConditions&) { return false; });
  EXPECT_EQ(Open(224), nullptr);
  EXPECT_EQ(Open(229), nullptr);
  EXPECT_EQ(Open(226), nullptr);  // no picker installed
  CQvDocTemplate* t = Module().FindTemplateByKind(225);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->OpenFormDocument(t->Entries().front(), false, false, false), nullptr);
}

TEST_F(LedgerDocs, UnitLedgerCategoryColumns) {
  Put("00001", 0, "30101", 10, "901", "801", "601");
  Put("00002", 0, "30101", 20, "901", "801", "603");
  PickUnit("901");
  ASSERT_NE(Open(226), nullptr);
  // Nothing has been picked yet, so the picker starts at the bare "9". After 901 has been chosen,
  // the next opening starts there.
  EXPECT_EQ(pickerStarts_, std::vector<std::string>{"1:9"});
  EXPECT_EQ(Captions(), "代码|名称|月|日|单号|文号|摘要|合计|基本支出|项目支出");
  // Seven fixed columns, 合计 and one column for each of the two categories make 10.
  EXPECT_EQ(doc_->LayoutCount(), 10);
  EXPECT_EQ(RowText(0), " 0101|  基本工资||||||30|10|20");
  EXPECT_EQ(doc_->HeadText(1), "单位：一中");

  // All category columns hidden: only 合计 is left.
  for (CFormColumn& c : doc_->Definition().columns)
    if (c.sFormula.find("/1/0/") != std::string::npos) c.nType = 0;
  // The hidden columns must be stored before closing, because the next opening reads the stored
  // form and not this document's definition.
  ASSERT_TRUE(doc_->Definition().SaveColumns());
  Close();
  ASSERT_NE(Open(226), nullptr);
  EXPECT_EQ(pickerStarts_.back(), "1:901");
  EXPECT_EQ(Captions(), "代码|名称|月|日|单号|文号|摘要|合计");
  EXPECT_EQ(doc_->LayoutCount(), 8);
  // The total stays 10 + 20 = 30 although the columns it adds up are no longer shown.
  EXPECT_EQ(RowText(0), " 0101|  基本工资||||||30");
}

// The document is built directly, without a template or a view, so the three preparing calls are
// made by hand in the order used here. A shown column has 100 added to its nType: 107 is shown and
// 7 is the same column hidden.
TEST_F(LedgerDocs, ExpenditureLedgerNeverShowsTheDocumentNumber) {
  CZbBookDoc4 doc;
  CFormTemplateEntry entry;
  doc.AttachTemplate(nullptr, CZbDataType::kModuleId, 227, entry, true);
  doc.ReadParameters();
  CFormDefinition definition;
  doc.InitDefaultColumns(definition);
  std::string codes;
  for (const CFormColumn& c : definition.columns) codes += std::to_string(c.nType) + " ";
  // The sixth column, 文号, comes without the added 100, so it is hidden by default.
  EXPECT_EQ(codes, "104 105 101 102 103 6 107 108 109 110 111 112 113 ");
  for (CFormColumn& c : definition.columns) c.nType = c.nType % 100;  // a stored form hiding everything
  definition.columns[5].nType = 106;                                 // ... but showing 文号
  // Both wrong settings are corrected in one call: 106 goes back to 6, and 7 goes up to 107.
  doc.ApplyColumnVisibility(definition);
  EXPECT_EQ(definition.columns[5].nType, 6);
  EXPECT_EQ(definition.columns[6].nType, 107);  // 摘要 always shown
}

TEST_F(LedgerDocs, ViewOptionsKeepOneSourceAndHideMatched) {
  PickUnit("901");
  ASSERT_NE(Open(228), nullptr);
  auto* view = dynamic_cast<CZbBookView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  docframe::CommandList menu;
  menu.Append(57635, "剪切");
  view->AddContextMenuCommands(menu);
  // The one command already in the menu, a separator and the view's own command, which goes to the
  // front.
  ASSERT_EQ(menu.Count(), 3u);
  EXPECT_EQ(menu.Items()[0].text, "不显示核对相符的记录");
  EXPECT_FALSE(menu.Items()[0].checked);
  EXPECT_TRUE(menu.Items()[1].separator);
  EXPECT_TRUE(view->RunModuleCommand(CZbBookView::kCmdHideMatched));
  EXPECT_TRUE(doc_->Conditions().flag);

  struct Step {
    CZbBookView::Source toggled;
    bool slips, vouchers;
  };
  // Both sources are on at the start. Switching vouchers off leaves slips; switching slips off as
  // well would leave nothing, so vouchers return; switching slips on again gives both.
  const Step steps[] = {
      {CZbBookView::Source::Vouchers, true, false},
      {CZbBookView::Source::Slips, false, true},  // the last one off: the other comes back
      {CZbBookView::Source::Slips, true, true},
  };
  for (const Step& s : steps) {
    view->ToggleSource(s.toggled);
    EXPECT_EQ(doc_->Conditions().slips, s.slips);
    EXPECT_EQ(doc_->Conditions().vouchers, s.vouchers);
  }
  // The remembered flag comes back on reopening.
  Close();
  ASSERT_NE(Open(228), nullptr);
  EXPECT_TRUE(doc_->Conditions().flag);
}

// The office's set is db_; the unit's set is a separate file which the statement of kind 228 opens
// to compare against.
class Reconciliation : public LedgerDocs {
 protected:
  // The unit 904's own set: <dir>/unit904/2026.bmd, named by PRG.Path "unit904".
  std::string MakeUnitSet() {
    fs::create_directories(Path("unit904"));
    const std::string file = Path("unit904/2026.bmd");
    // A database object of its own, closed before the method returns, so that tests may read,
    // overwrite or remove the file.
    CQvDatabase unitDb;
    EXPECT_TRUE(CreateDatabase(&unitDb, file));
    app_->CreateNewYearFile(unitDb, 2026);
    qvtest::StoreTwoDigitLevels(unitDb);  // the unit's codes are built on the same levels
    // The unit's documents have kind 11, while the tests put the office's side in as kind 10.
    // Document 00007 will have a partner there with the same amount; 00009 exists only here.
    Put("00007", 11, "30101", 50, "", "801", "", &unitDb);
    Put("00009", 11, "30102", 30, "", "801", "", &unitDb);
    unitDb.Close();
    db_.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('904','四中','',?)", {std::string("unit904\\")});
    return file;
  }
};

TEST_F(Reconciliation, ComparesWithTheUnitsOwnSet) {
  const std::string unitFile = MakeUnitSet();
  Put("00007", 10, "30101", 50, "904", "801");
  PickUnit("904");
  ASSERT_NE(Open(228), nullptr);
  EXPECT_EQ(Captions(), "代码|名称|月|日|单号|文号|摘要|本账数|对方数|差  额");
  // Two accounts with one document each give four rows.
  ASSERT_EQ(doc_->RowCount(), 4);
  EXPECT_EQ(RowText(0), " 0101|  基本工资||||||50|50|");
  EXPECT_EQ(RowText(1), "||03|15|00007|财预7||50|50|");
  // The own side is blank, so the difference is 0 - 30 = -30. Where both sides are equal, as in
  // 00007, the difference stays blank.
  EXPECT_EQ(RowText(3), "||03|15|00009|财预9|||30|-30");
  doc_->Conditions().flag = true;
  // The flag is set directly in the conditions here, so the rows must be loaded again for it to
  // take effect. Document 00007 matches and disappears together with its account row, leaving the
  // two rows of 30102.
  doc_->LoadRows();
  EXPECT_EQ(doc_->RowCount(), 2);
  EXPECT_TRUE(ui_.shown.empty());
}

// Whatever is wrong with the unit's file, the statement must open, show at least one row and
// change neither the file nor the office's own set. A message is expected only where the table
// asks for one.
TEST_F(Reconciliation, DamagedUnitSetsAreReportedAndLeftAlone) {
  const std::string unitFile = MakeUnitSet();
  const std::string pristine = FileBytes(unitFile);
  Put("00007", 10, "30101", 50, "904", "801");
  // Either is for damage whose report is not fixed by the test, such as a file cut short.
  enum class Told { Yes, No, Either };
  struct Case {
    const char* name;
    std::function<void()> damage;
    Told message;
  };
  // The database object lives only inside the lambda, so the file is released before its bytes are
  // read. An ASSERT here leaves just the lambda, not the test.
  const auto native = [&](const std::string& sql) {
    CQvDatabase unitDb;
    ASSERT_TRUE(OpenDatabase(&unitDb, unitFile));
    unitDb.ExecNative(sql);
  };
  const Case cases[] = {
      {"truncated", [&] { fs::resize_file(unitFile, pristine.size() / 3); }, Told::Either},
      {"not a database", [&] { std::ofstream(unitFile, std::ios::binary) << std::string(4096, '\0'); }, Told::Yes},
      {"no indicator table", [&] { native("DROP TABLE YsZb"); }, Told::Yes},
      {"quotes, stars and NULs in codes",
       [&] {
         // A quote, a star and an embedded NUL would upset a query or a pattern built by pasting
         // the codes into text. These are odd but readable values, so no message may appear.
         native("UPDATE YsZb SET KNO0='301''*'||char(0)||'x', WNZ='a''b*', KNO1=NULL");
       },
       Told::No},
      {"a hundred thousand rows",
       [&] {
         // The recursive query counts i from 1 to 100000. The remainder i%7 spreads the rows over
         // documents 00000 to 00006, so 00007 and 00009 get no additional rows.
         native("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000) "
                "INSERT INTO YsZb(DH,LB,OP,KNO0,KNO1,WNZ,WNO,MY,JC,RN) SELECT printf('%05d',i%7),'11','1','30101',"
                "'801','财预',i%50,i,'0',i FROM n");
         native("INSERT INTO YsZbDir(DH,LB) VALUES('00000','11')");
       },
       Told::No},
      {"missing file", [&] { fs::remove(unitFile); }, Told::Yes},
  };
  PickUnit("904");
  for (const Case& c : cases) {
    // Each case starts from the undamaged bytes; this also brings back a file that an earlier case
    // removed or cut.
    std::ofstream(unitFile, std::ios::binary | std::ios::trunc) << pristine;
    c.damage();
    // Taken after the damage and before the opening, so a difference later on can only come from
    // opening the statement. A missing file counts as an empty text.
    const std::string before = fs::exists(unitFile) ? FileBytes(unitFile) : std::string();
    const std::string ownBefore = Everything();
    ui_.Clear();
    ASSERT_NE(Open(228), nullptr) << c.name;
    if (c.message != Told::Either) {
      EXPECT_EQ(!ui_.shown.empty(), c.message == Told::Yes) << c.name << ": " << ui_.LastMessage();
    }
    EXPECT_GE(doc_->RowCount(), 1) << c.name;
    EXPECT_EQ(fs::exists(unitFile) ? FileBytes(unitFile) : std::string(), before) << c.name;
    EXPECT_EQ(Everything(), ownBefore) << c.name;
    Close();
  }
}

// Random damage reaches places the listed cases do not. Whether a message appears is left open;
// the test asks only that the statement opens, has a row and writes nothing to either set.
TEST_F(Reconciliation, MutatedUnitSetsNeverCrashTheStatement) {
  const std::string unitFile = MakeUnitSet();
  const std::string pristine = FileBytes(unitFile);
  ASSERT_GT(pristine.size(), 4096u);
  Put("00007", 10, "30101", 50, "904", "801");
  const std::string ownBefore = Everything();
  PickUnit("904");
  // The fixed seed gives the same sequence of mutations each time, so the run number in a failure
  // message is enough to find the case again.
  std::mt19937 random(20261215);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  for (; runs <= 10 || (runs < 200 && std::chrono::steady_clock::now() < stop); ++runs) {
    std::string mutated = pristine;
    // Every third run cuts the file to a random shorter length, possibly zero. The others alter
    // one to eight places; the mask is between 1 and 255, so each single step really changes its
    // byte.
    if (runs % 3 == 0)
      mutated.resize(random() % mutated.size());
    else
      for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
        mutated[random() % mutated.size()] ^= static_cast<char>(1 + random() % 255);
    std::ofstream(unitFile, std::ios::binary | std::ios::trunc) << mutated;
    ui_.Clear();
    ASSERT_NE(Open(228), nullptr) << "run " << runs;
    EXPECT_GE(doc_->RowCount(), 1);
    Close();
    // Read after Close, so that a write made while closing would be noticed too.
    ASSERT_EQ(FileBytes(unitFile), mutated) << "run " << runs;
    ASSERT_EQ(Everything(), ownBefore) << "run " << runs;
  }
  // The loop's first condition holds for runs 0 to 10, which makes at least 11 rounds before the
  // clock is consulted.
  EXPECT_GT(runs, 10);
}

}  // namespace
}  // namespace indtest
