// The template list's work without its window: user entries from stored forms, command
// rules, adding, deleting and pasting templates, structure files.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "docframe/template_list_logic.h"
#include "docframe_fixture.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/lists/paste_source.h"
#include "shell/qv_mdb_bak.h"

namespace fs = std::filesystem;
using docframe::CTemplateListLogic;

namespace {

// Drives the list logic of a demo document module and checks its effect on both the list and the
// stored forms. Tests put forms straight into a year file with Store, call RefreshWindow so that
// the entries are rebuilt from storage, and then run one operation of logic_. Answers to questions
// are queued in services_ before the operation, because the question is answered while the call
// runs. Results are read back from the entries, the stored forms, the messages, the log rows and
// the calls made on the fake window.
class TemplateListTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    demo_->SetModuleWindow(&list_);
    opener_.emplace([](const std::string& file) { return fs::exists(file); });
    // The hook takes a plain pointer, so the opener lives in a member and the hook is set back to
    // null in TearDown, before the member is destroyed.
    qvlist::SetPasteSourceOpener(&*opener_);
    logic_ = std::make_unique<CTemplateListLogic>(*demo_);
    logic_->SetUnitName("测试单位");
  }
  // Looks for an exact text among all the messages shown so far, for operations that may show
  // others besides the expected one.
  bool Shown(const std::string& text) const {
    return std::any_of(services_.shown.begin(), services_.shown.end(),
                       [&](const ShownMessage& m) { return m.text == text; });
  }
  // Undoes the wiring while its targets still exist. The year database is put back because some
  // tests point app_ at a local database that is already gone when the test body ends.
  void TearDown() override {
    qvlist::SetPasteSourceOpener(nullptr);
    demo_->SetModuleWindow(nullptr);
    app_.SetYearDatabase(year_);
    DocframeTest::TearDown();
  }

  // A demo form with three columns, one block and one note, and print settings whose
  // left margin is the number + 100.
  static docframe::StoredForm Form(const std::string& name, int open) {
    docframe::StoredForm form;
    CFormDefinition& d = form.definition;
    d.sFna = name;
    d.nOpen = open;
    d.nTopNum = 1;
    d.columns = {CFormColumn(101, 1010, 0, 0, "品名/MDBSTRING/LEFT/00/0/"),
                 CFormColumn(100, 1010, 2, 2, "数量/NUMBER/RIGHT/11/0/"),
                 CFormColumn(100, 1212, 2, 2, "金额/NUMBER/RIGHT/12/0/#c2*2")};
    d.topWords = {CFormTopWord(1, 1, 3, 1, "货品")};
    d.notes = {CFormHeadNote(0, 0, 1000, 1, 1, "单位", "")};
    // Holds only for forms written without Store, which replaces it with a value derived from the
    // number.
    form.print.page[CFormPrintSettings::PageLeft] = 150;
    return form;
  }
  // Writes to the database only; a test that needs the form among the entries refreshes the window
  // afterwards. The margin marks the form's origin: form 7 gets 107, so a copy can be told from
  // its neighbours. A failed ASSERT leaves this helper, not the calling test.
  void Store(CQvDatabase& db, int number, const std::string& name, int open) {
    docframe::StoredForm form = Form(name, open);
    form.print.page[CFormPrintSettings::PageLeft] = 100 + number;
    ASSERT_TRUE(docframe::WriteStoredForm(db, form, kDemoKind, number, true));
  }
  // Folds number, name and origin into one value, so a single comparison also checks the order of
  // the entries and that none is missing or doubled.
  std::vector<std::pair<int, std::string>> Entries() {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& e : DemoTemplate().Entries()) out.emplace_back(e.nForm, e.name + (e.user ? " user" : ""));
    return out;
  }
  std::string OtherYearFile(const std::string& name) {
    const std::string path = dir_.File(name);
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
    EXPECT_TRUE(CDemoDoc::MakeYearFile(path, 0));
    return path;
  }
  // Gives -1 when no form is stored under the number, which no margin written by Store can equal.
  int LeftMargin(CQvDatabase& db, int number) {
    auto form = docframe::ReadStoredForm(db, kDemoKind, number);
    return form ? form->print.page[CFormPrintSettings::PageLeft] : -1;
  }

  FakeModuleWindow list_;
  std::optional<qvlist::YearFilePasteOpener> opener_;
  std::unique_ptr<CTemplateListLogic> logic_;
};

TEST_F(TemplateListTest, StoredOpenFormsBecomeUserEntries) {
  DemoTemplate().AddEntry(1, "限用单据", "", true, "0001", 7, false);
  Store(*year_, 0, "演示单据改", 1);  // the registered entry keeps being registered
  Store(*year_, 3, "我的单据", 1);
  Store(*year_, 4, "未列出", 0);
  // The tab in front of the stored name must not show up in the entry's name below.
  year_->Execute("Update QvFormList Set sFna=? Where nFlag=? And nForm=3", {std::string("\t我的单据"), kDemoKind});
  demo_->RefreshWindow();
  // Form 4 is absent because it was stored with nOpen 0. Entry 0 takes its name from the stored
  // form, while entry 1 has no stored form and keeps the name it was registered with.
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{
                           {0, "演示单据改"}, {1, "限用单据"}, {3, "我的单据 user"}}));
  const auto& entries = DemoTemplate().Entries();
  // The registered entry keeps its own marks; the user entry copies the last entry's.
  EXPECT_FALSE(entries[0].openOnly);
  EXPECT_EQ(entries[0].icon, 0);
  EXPECT_TRUE(entries[2].openOnly);
  EXPECT_EQ(entries[2].icon, 7);
  EXPECT_TRUE(entries[2].allowed);
  // Refilling again does not double them; a deleted form's entry goes.
  demo_->RefreshWindow();
  CFormDefinition::DeleteStored(kDemoKind, 3, year_);
  demo_->RefreshWindow();
  // The registered entries 0 and 1 are left.
  EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(TemplateListTest, CommandRulesFollowTheSelection) {
  Store(*year_, 2, "我的单据", 1);
  demo_->RefreshWindow();
  // Row 0 is now a registered entry that is not allowed, and row 1 is the user entry for form 2.
  // The cases below play these two against each other; row 5 lies outside the list.
  DemoTemplate().Entries()[0].allowed = false;
  const struct {
    int command;
    std::vector<int> rows;
    bool allowed;
  } cases[] = {
      {43004, {1}, true},     {43004, {0}, false},    {43004, {0, 1}, false}, {43005, {0}, false},
      {43005, {1}, true},     {43405, {5}, false},    {57634, {1}, true},     {43007, {0}, false},
      {43007, {1}, true},     {43007, {0, 1}, true},  {43407, {0}, true},     {43407, {0, 1}, false},
      {43410, {}, false},     {43410, {0, 1}, true},  {57635, {1}, false},    {43101, {}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(logic_->IsCommandAllowed(c.command, c.rows), c.allowed) << c.command << " rows " << c.rows.size();
  // The second number is the form's and not the row's: row 1 holds form 2. Paste takes its items
  // in this same shape.
  EXPECT_EQ(logic_->SelectedTexts({0, 1}), (std::vector<std::string>{"901 0", "901 2"}));
}

TEST_F(TemplateListTest, AddOnAnEntryNeverOpenedStoresItsStartAndCopiesIt) {
  // On a new file nothing is stored yet: the entry's own start is stored as its first
  // opening would store it, and copied.
  EXPECT_EQ(logic_->AddTemplate(0), 1);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{{0, "演示单据"}, {1, "复件_演示单据 user"}}));
  auto entry = docframe::ReadStoredForm(*year_, kDemoKind, 0);
  auto added = docframe::ReadStoredForm(*year_, kDemoKind, 1);
  ASSERT_TRUE(entry && added);
  // The start is stored with nOpen 0, as the entry is listed by registration anyway. The copy
  // needs nOpen 1, or the next refill would not list it.
  EXPECT_EQ(entry->definition.nOpen, 0);
  EXPECT_EQ(added->definition.nOpen, 1);
  EXPECT_EQ(added->definition.columns, entry->definition.columns);
  // Five columns are the demo's own start; the helper Form would have given three.
  EXPECT_EQ(added->definition.columns.size(), 5u);
}

TEST_F(TemplateListTest, AddCopiesTheLastEntryUnderTheNextFreeNumber) {
  Store(*year_, 0, "演示单据", 1);
  // An unlisted form already stored under 1 keeps its number.
  Store(*year_, 1, "旧表", 0);
  // The result is the row of the new entry, not its form number: form 2 stands in row 1, since the
  // unlisted form 1 has no row.
  EXPECT_EQ(logic_->AddTemplate(0), 1);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{{0, "演示单据"}, {2, "复件_演示单据 user"}}));
  auto added = docframe::ReadStoredForm(*year_, kDemoKind, 2);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->definition.nOpen, 1);
  EXPECT_EQ(added->definition.columns, Form("", 1).definition.columns);
  // A margin of 100 shows that the print settings were copied from form 0 as well; 101 on the next
  // line shows that form 1 was left alone.
  EXPECT_EQ(added->print.page[CFormPrintSettings::PageLeft], 100);
  EXPECT_EQ(LeftMargin(*year_, 1), 101);
  EXPECT_EQ(list_.calls.back(), "select 1");

  // Again: the copy of the copy keeps one prefix.
  EXPECT_EQ(logic_->AddTemplate(1), 2);
  // Two entries may carry the same name; the numbers 2 and 3 keep them apart.
  EXPECT_EQ(Entries().back(), (std::pair<int, std::string>{3, "复件_演示单据 user"}));
  EXPECT_EQ(LogRows(), (std::vector<LogRow>{{14, "增加文档模板：复件_演示单据"}, {14, "增加文档模板：复件_演示单据"}}));
}

TEST_F(TemplateListTest, DeleteRemovesOnlyUserEntries) {
  Store(*year_, 0, "演示单据", 1);
  Store(*year_, 5, "甲", 1);
  Store(*year_, 6, "乙", 1);
  demo_->RefreshWindow();

  services_.QueueAnswer(Answer::No);
  // A refused question gives an empty result, which differs from the list of rows to select that a
  // confirmed call returns.
  EXPECT_FALSE(logic_->DeleteRows({1}));
  EXPECT_EQ(Entries().size(), 3u);

  // Registered entries only: nothing goes, they are selected again.
  services_.QueueAnswer(Answer::Yes);
  // Drops the calls of the earlier steps, so that the comparison covers this deletion alone.
  list_.calls.clear();
  EXPECT_EQ(logic_->DeleteRows({0}), std::vector<int>{0});
  EXPECT_EQ(list_.calls, (std::vector<std::string>{"refill", "select 0"}));
  EXPECT_EQ(Count("Select Count(*) From QvFormList"), 3);

  services_.QueueAnswer(Answer::Yes);
  // One Yes serves the whole selection. Rows 1 and 2 go, and row 0 stays and is returned for
  // selection.
  EXPECT_EQ(logic_->DeleteRows({0, 1, 2}), std::vector<int>{0});
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{{0, "演示单据"}}));
  EXPECT_EQ(Count("Select Count(*) From QvFormList"), 1);
  // The print settings lie in their own table and must go with their form, leaving those of form
  // 0.
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET Where nFlag=901"), 1);
  EXPECT_EQ(LogRows(), (std::vector<LogRow>{{14, "删除文档模板：甲"}, {14, "删除文档模板：乙"}}));
}

TEST_F(TemplateListTest, PasteBetweenYearFilesAndWithinOne) {
  const std::string otherPath = OtherYearFile("2025.bmd");
  {
    // Lives in its own block so that it is gone before Paste opens the same file.
    CQvDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, otherPath));
    Store(other, 0, "演示单据", 1);
    Store(other, 7, "外来单据", 1);
    Store(other, 12, "外来二", 1);
  }
  Store(*year_, 0, "本地单据", 1);
  demo_->RefreshWindow();

  // From another file: the same number; an existing entry is asked about.
  services_.QueueAnswer(Answer::No);
  EXPECT_TRUE(logic_->Paste(otherPath, {"901 0"}).empty());
  // The question names the form that would be lost, not the one coming in.
  EXPECT_EQ(services_.OnlyMessage(), "〔本地单据〕已存在，覆盖吗？");
  services_.Clear();
  services_.QueueAnswer(Answer::Yes);
  // One answer is enough for two items: form 0 exists and is asked about, while number 7 is still
  // free. The result holds rows, so form 7 appears as 1.
  EXPECT_EQ(logic_->Paste(otherPath, {"901 0", "901 7"}), (std::vector<int>{0, 1}));
  EXPECT_EQ(LeftMargin(*year_, 0), 100);
  EXPECT_EQ(LeftMargin(*year_, 7), 107);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{{0, "演示单据"}, {7, "外来单据 user"}}));

  // Within the file: a new number after the last entry and the prefix.
  EXPECT_EQ(logic_->Paste(yearPath_, {"901 7"}), std::vector<int>{2});
  // The last entry is 7, so the copy gets 8. With source and target the same file, a copy is made
  // instead of asking whether to overwrite.
  EXPECT_EQ(Entries().back(), (std::pair<int, std::string>{8, "复件_外来单据 user"}));
  EXPECT_EQ(LogRows().back(), (LogRow{14, "从" + yearPath_ + "粘贴文档模板：复件_外来单据"}));

  // An unlisted form stored under the number is not written over unasked.
  Store(*year_, 12, "旧隐藏", 0);
  services_.Clear();
  services_.QueueAnswer(Answer::No);
  EXPECT_TRUE(logic_->Paste(otherPath, {"901 12"}).empty());
  EXPECT_EQ(services_.OnlyMessage(), "〔旧隐藏〕已存在，覆盖吗？");
  EXPECT_EQ(docframe::ReadStoredForm(*year_, kDemoKind, 12)->definition.sFna, "旧隐藏");

  // Refusals: a missing form, a missing file, items that are not two integers.
  services_.Clear();
  EXPECT_TRUE(logic_->Paste(otherPath, {"901 9"}).empty());
  EXPECT_EQ(services_.OnlyMessage(), "源文档模板(901-9)尚未存在盘，无法粘帖！");
  services_.Clear();
  EXPECT_TRUE(logic_->Paste(dir_.File("gone.bmd"), {"901 7"}).empty());
  EXPECT_EQ(services_.OnlyMessage(), "打开源数据库：" + dir_.File("gone.bmd") + " 失败！");
  services_.Clear();
  const long forms = Count("Select Count(*) From QvFormList");
  // Form 7 exists in this file, so a looser reading of "901 7 1" or " 901 7" would paste it and
  // change the count. 9999999999 does not fit a 32-bit integer.
  for (const char* item : {"1 x", "901", "901 7 1", " 901 7", "901  7", "9999999999 7", ""})
    EXPECT_TRUE(logic_->Paste(yearPath_, {item}).empty()) << item;
  // Malformed items are dropped silently, unlike a missing form or file, which is reported.
  EXPECT_TRUE(services_.shown.empty());
  EXPECT_EQ(Count("Select Count(*) From QvFormList"), forms);
}

TEST_F(TemplateListTest, PasteRefusesKindsTheModuleCannotTake) {
  const std::string otherPath = OtherYearFile("2025.bmd");
  {
    CQvDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, otherPath));
    docframe::StoredForm form = Form("别的", 1);
    // Stored under kind 777, which the demo module does not handle, so the refusal rests on the
    // kind and not on a missing form.
    ASSERT_TRUE(docframe::WriteStoredForm(other, form, 777, 1, false));
  }
  EXPECT_TRUE(logic_->Paste(otherPath, {"777 1"}).empty());
  EXPECT_EQ(services_.OnlyMessage(), "系统不能接受该种文档模扳：777-1！");
  EXPECT_EQ(Count("Select Count(*) From QvFormList"), 0);
}

TEST_F(TemplateListTest, StructureFilesCarryFormsWhole) {
  Store(*year_, 3, "甲单据", 1);
  Store(*year_, 5, "乙单据", 1);
  demo_->RefreshWindow();
  const std::string file = dir_.File("out/测试单位文档结构.bmdtempl");
  fs::create_directories(dir_.File("out"));
  // Rows 1 and 2 are forms 3 and 5; row 0 is the registered entry.
  ASSERT_TRUE(logic_->UnloadStructure({1, 2}, file));
  EXPECT_EQ(services_.OnlyMessage(), "已成功地将文档结构卸出到文件：" + file + "！");
  CSysParam param;
  // The last unload path is remembered under 10 and the last load path under 11, so each default
  // follows its own operation.
  EXPECT_EQ(param.GetValueByName(9009, 10, "文档结构文件", &params_), file);
  EXPECT_EQ(logic_->DefaultUnloadPath(), file);

  // Into a fresh year file: both forms, equal to the originals with their print settings.
  CQvDatabase fresh;
  ASSERT_TRUE(OpenDatabase(&fresh, OtherYearFile("fresh.bmd")));
  // Only the application's current database changes; year_ stays open and serves as the original
  // in the comparisons below.
  app_.SetYearDatabase(&fresh);
  demo_->RefreshWindow();
  services_.Clear();
  ASSERT_TRUE(logic_->LoadStructure(file));
  EXPECT_EQ(services_.OnlyMessage(), "已成功地从文件：" + file + "中载入文档结构！");
  for (int number : {3, 5}) {
    auto original = docframe::ReadStoredForm(*year_, kDemoKind, number);
    auto loaded = docframe::ReadStoredForm(fresh, kDemoKind, number);
    ASSERT_TRUE(original && loaded);
    EXPECT_TRUE(loaded->definition.Equals(original->definition));
    EXPECT_FALSE(loaded->print.Differs(original->print));
  }
  EXPECT_EQ(param.GetValueByName(9009, 11, "文档结构文件", &params_), file);
  EXPECT_EQ(logic_->DefaultLoadPath(), file);

  // Again: form 3 answered No becomes a copy after the last entry, form 5 is skipped.
  services_.Clear();
  // Answers are used up in the order of the forms: No goes to form 3, Cancel to form 5.
  services_.QueueAnswer(Answer::No);
  services_.QueueAnswer(Answer::Cancel);
  ASSERT_TRUE(logic_->LoadStructure(file));
  // Must stop the test on failure, because the next lines index the first two messages.
  ASSERT_GE(services_.shown.size(), 2u);
  EXPECT_EQ(services_.shown[0].text, "甲单据\n\n\u3000\u3000已存在，覆盖吗？");
  EXPECT_EQ(services_.shown[1].text, "乙单据\n\n\u3000\u3000已存在，覆盖吗？");
  // The copy gets 6, one after the last entry 5, and keeps its plain name, whereas a paste within
  // a file adds a prefix.
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, std::string>>{
                           {0, "演示单据"}, {3, "甲单据 user"}, {5, "乙单据 user"}, {6, "甲单据 user"}}));
  // Forms 3, 5 and 6; the registered entry 0 is listed without being stored.
  EXPECT_EQ(SqlLong(&fresh, "Select Count(*) From QvFormList"), 3);
}

TEST_F(TemplateListTest, BadStructureFilesChangeNothing) {
  // Nothing stored to unload; an archive without forms.
  EXPECT_FALSE(logic_->UnloadStructure({0}, dir_.File("none.bmdtempl")));
  EXPECT_EQ(services_.OnlyMessage(), "没有卸出文档结构！");
  EXPECT_FALSE(fs::exists(dir_.File("none.bmdtempl")));
  const std::string formless = dir_.File("formless.bmdtempl");
  // A backup with nothing added to it is a readable archive, so the refusal comes from the lack of
  // forms and not from a damaged file.
  ASSERT_TRUE(CQvMDBBak(year_).BackupToFile(formless));
  services_.Clear();
  EXPECT_FALSE(logic_->LoadStructure(formless));
  EXPECT_TRUE(Shown("没有可载入的文档结构！"));

  // Over-long texts and absurd numbers are skipped with a message naming the form.
  Store(*year_, 4, "好表", 1);
  docframe::StoredForm wide = Form("宽表", 1);
  // Writing the form directly does not reject this head-row count; loading it from a structure
  // file does.
  wide.definition.nTopNum = 5000;
  ASSERT_TRUE(docframe::WriteStoredForm(*year_, wide, kDemoKind, 9, false));
  demo_->RefreshWindow();
  const std::string file = dir_.File("two.bmdtempl");
  ASSERT_TRUE(logic_->UnloadStructure({1, 2}, file));

  CQvDatabase fresh;
  ASSERT_TRUE(OpenDatabase(&fresh, OtherYearFile("fresh.bmd")));
  app_.SetYearDatabase(&fresh);
  demo_->RefreshWindow();
  services_.Clear();
  // Loading still succeeds when one form is skipped: form 4 arrives and form 9 does not, which
  // gives the count of 1 below.
  ASSERT_TRUE(logic_->LoadStructure(file));
  EXPECT_TRUE(Shown("文档结构〔宽表〕(901-9)的栏头行数不合适！"));
  EXPECT_EQ(SqlLong(&fresh, "Select Count(*) From QvFormList"), 1);

  // Mutated files: never a crash, and only whole forms in the year file.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Keeps the remainders below well defined: size - 4 must be above zero.
  ASSERT_GT(bytes.size(), 16u);
  // The fixed seed repeats the same sequence of damage in each run; only the number of rounds
  // reached depends on the time limit.
  std::mt19937 random(34);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  const std::string mutated = dir_.File("mutated.bmdtempl");
  for (int round = 0; round < 300 && std::chrono::steady_clock::now() < until; ++round) {
    std::string copy = bytes;
    switch (round % 3) {
      case 0:
        // The new length is between 0 and size - 1, so at least one byte is lost and the file may
        // end up empty.
        copy.resize(random() % copy.size());
        break;
      case 1:
        // Flips one random bit at a time, four times, leaving the length as it was.
        for (int k = 0; k < 4; ++k) copy[random() % copy.size()] ^= static_cast<char>(1 << (random() % 8));
        break;
      default: {
        // The offset is at most size - 5, so the four bytes written end inside the buffer: with 17
        // bytes, at is at most 12 and the last byte written is 15.
        const std::size_t at = random() % (copy.size() - 4);
        for (int k = 0; k < 4; ++k) copy[at + k] = '\x7f';
      }
    }
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before it is loaded.
    std::ofstream(mutated, std::ios::binary | std::ios::trunc) << copy;
    // Forms from earlier rounds stay in fresh, so a load may ask about overwriting. Answers left
    // over are cleared after the load and do not reach the next round.
    for (int k = 0; k < 8; ++k) services_.QueueAnswer(Answer::Yes);
    (void)logic_->LoadStructure(mutated);
    services_.answers.clear();
    // Whether a damaged file loads is left open. What must hold after each round is that no
    // formula, top word or head note lacks its form in QvFormList, as a load broken off halfway
    // would leave it.
    for (const char* table : {"QvFormFormula", "QvFormTopWord", "QvFormHeadNote"})
      ASSERT_EQ(SqlLong(&fresh, std::string("Select Count(*) From ") + table +
                                    " t Where Not Exists (Select 1 From QvFormList l Where l.nFlag=t.nFlag And "
                                    "l.nForm=t.nForm)"),
                0)
          << table << " round " << round;
  }
}

}  // namespace
