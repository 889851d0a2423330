// The document-properties sheet without its window: OK's checks, the document's
// approvals, the whole write and the move to a new template number.

#include "docframe/qv_public_sheet.h"
#include "docframe/template_list_logic.h"
#include "docframe_fixture.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"

using docframe::CQvPublicSheet;
using docframe::SheetFocus;
using docframe::SheetPageOne;
using docframe::SheetVerdict;

namespace {

// The tests open a stored form, build the sheet on its document and call OnOK with a plain page
// struct in place of the window's fields. The sheet checks the page and the head blocks, asks the
// document to approve the change, writes the form and answers whether it may close. Results are
// read back from the year database through Stored, not from the sheet's working copy. The
// approvals asked and the part to refuse are static in ApprovingDoc, so they are reset before each
// test.
constexpr int kSheetKind = 905;

// Records what the sheet asks; refuses the part named.
class ApprovingDoc : public CDemoDoc {
 public:
  // The entry reads step:part:item, such as "1:3:0". It is added before the answer is decided, so
  // a refused question is recorded too.
  bool ApproveDefinitionChange(int step, DefinitionPart part, int item, const CFormDefinition&,
                               const CFormDefinition&) override {
    asked.push_back(std::to_string(step) + ":" + std::to_string(static_cast<int>(part)) + ":" + std::to_string(item));
    return part != refuse;
  }
  // Static because the template makes the document itself; a test can set and read these without
  // holding the object.
  static inline std::vector<std::string> asked;
  static inline DefinitionPart refuse = static_cast<DefinitionPart>(99);  // refuses nothing
};

class SheetModule : public CFormDataType {
 public:
  void RegisterTemplates() override {
    moduleId_ = 92;
    auto* t = AddDocTemplate(std::make_unique<CQvDocTemplate>(
        1, docframe::MakeDocument<ApprovingDoc>(), "CFormChildFrm", docframe::MakeView<CDemoView>(), kSheetKind, true));
    t->AddEntry(0, "表单", "", false, "0001", 0, false);
    // A second built-in entry gives the tests a number that is in use although its form has never
    // been stored.
    t->AddEntry(1, "备用表", "", false, "0001", 0, false);
    RegisterTemplate(nullptr);
    CFormDataType::RegisterTemplates();
  }
};

class PropertiesSheetTest : public DocframeTest {
 protected:
  // The list window has to be attached before the refresh that fills it. The static members
  // outlive a test and are cleared here.
  void SetUp() override {
    DocframeTest::SetUp();
    module_ = static_cast<SheetModule*>(app_.CreateModule(std::make_unique<SheetModule>()));
    module_->SetModuleWindow(&list_);
    module_->RefreshWindow();
    ApprovingDoc::asked.clear();
    ApprovingDoc::refuse = static_cast<DefinitionPart>(99);
  }
  // list_ is a member of this class and is destroyed before the base fixture's members, so the
  // module must let go of it first.
  void TearDown() override {
    module_->SetModuleWindow(nullptr);
    DocframeTest::TearDown();
  }
  // Opens the document of the entry (its defaults stored on the way).
  CQvDoc& Open(int number) {
    CQvDocTemplate* t = module_->FindTemplateByKind(kSheetKind);
    CQvDoc* doc = t->OpenFormDocument(*t->FindEntry(number), true, false, false);
    EXPECT_NE(doc, nullptr);
    ApprovingDoc::asked.clear();
    services_.Clear();
    return *doc;
  }
  // The page as it would stand if the user changed nothing. The head rows are text, as typed.
  static SheetPageOne PageOf(const CFormDefinition& d) {
    return SheetPageOne{d.sFna, d.nForm, std::to_string(d.nTopNum), d.marked};
  }
  // Reads a new object from the database on each call. Without a list row the parts are not
  // loaded, and the result holds little more than its key.
  CFormDefinition Stored(int number) {
    CFormDefinition d(year_, kSheetKind, number);
    if (d.ReadListRow()) d.LoadParts();
    return d;
  }

  SheetModule* module_ = nullptr;
  FakeModuleWindow list_;
};

TEST_F(PropertiesSheetTest, RefusalsKeepTheSheetOpenWithNothingWritten) {
  CQvPublicSheet sheet(Open(0));
  const CFormDefinition before = Stored(0);
  SheetPageOne page = PageOf(sheet.Working());
  SheetFocus focus = SheetFocus::None;

  // Blanks alone count as an empty name.
  page.name = "   ";
  EXPECT_EQ(sheet.OnOK(page, &focus), SheetVerdict::KeepOpen);
  EXPECT_EQ(services_.OnlyMessage(), "标题名称不能为空，返回修改。");
  EXPECT_EQ(focus, SheetFocus::Name);

  // Blocks reaching row 3: the head rows cannot go below 3.
  sheet.Working().topWords.emplace_back(1, 1, 1, 3, "深");
  EXPECT_EQ(sheet.LeastHeadRows(), 3);
  // The page is built anew because the blank name would be refused before the head rows are looked
  // at.
  page = PageOf(sheet.Working());
  page.headRows = "2";
  services_.Clear();
  EXPECT_EQ(sheet.OnOK(page, &focus), SheetVerdict::KeepOpen);
  EXPECT_EQ(services_.OnlyMessage(), "栏头行数不合适，返回修改。");
  EXPECT_EQ(focus, SheetFocus::HeadRows);

  // A document refusing a part shows nothing more.
  sheet.Working().topWords.pop_back();
  ApprovingDoc::refuse = DefinitionPart::Name;
  page = PageOf(sheet.Working());
  page.name = "新名称";
  services_.Clear();
  EXPECT_EQ(sheet.OnOK(page), SheetVerdict::KeepOpen);
  EXPECT_TRUE(services_.shown.empty());
  // A general question for part -1 comes first, then the changed name as part 3. The refusal ends
  // the sequence.
  EXPECT_EQ(ApprovingDoc::asked, (std::vector<std::string>{"1:-1:0", "1:3:0"}));
  EXPECT_TRUE(Stored(0).Equals(before));
}

TEST_F(PropertiesSheetTest, NoChangeAsksAndWritesNothing) {
  CQvPublicSheet sheet(Open(0));
  // The trigger makes any delete from the form list fail. A save that replaces the row would
  // therefore end in an error message instead of closing quietly.
  year_->ExecNative("CREATE TRIGGER watch BEFORE DELETE ON QvFormList BEGIN SELECT RAISE(ABORT,'written'); END");
  EXPECT_EQ(sheet.OnOK(PageOf(sheet.Working())), SheetVerdict::Closed);
  EXPECT_TRUE(services_.shown.empty());
  EXPECT_TRUE(ApprovingDoc::asked.empty());
}

TEST_F(PropertiesSheetTest, BlockCheckWarnsAndYesSaves) {
  CQvPublicSheet sheet(Open(0));
  CFormDefinition& w = sheet.Working();
  const int displayed = static_cast<int>(
      std::count_if(w.columns.begin(), w.columns.end(), [](const CFormColumn& c) { return c.IsDisplayed(); }));
  // The cases need a column 2 to exist, and a block on column 1 alone must leave a cell open.
  ASSERT_GE(displayed, 2);
  w.nTopNum = 1;
  // With one head row there are as many cells as displayed columns. The cases are a left edge
  // right of the right edge, column 2 covered twice, columns after the first left open, and one
  // block over the full width, which passes with an empty message.
  const struct {
    std::vector<CFormTopWord> blocks;
    std::string message;
  } cases[] = {
      {{CFormTopWord(2, 1, 1, 1, "反")}, "警告：栏头单元格定义存在不合适的矩形块\n左上角(2,1)，右下角(1,1)！！\n存盘吗？"},
      {{CFormTopWord(1, 1, 2, 1, "甲"), CFormTopWord(2, 1, 2, 1, "乙")}, "警告：栏头单元格定义存在重复矩形块！！ 存盘吗？"},
      {{CFormTopWord(1, 1, 1, 1, "甲")}, "警告：栏头单元块未定义完备！ 存盘吗？"},
      {{CFormTopWord(1, 1, displayed, 1, "全")}, ""},
  };
  for (const auto& c : cases) {
    w.topWords = c.blocks;
    std::string message;
    EXPECT_EQ(sheet.CheckTopWords(message), c.message.empty());
    EXPECT_EQ(message, c.message);
  }

  // Two blocks sharing a cell: No keeps the sheet open, Yes saves.
  w.topWords = {CFormTopWord(1, 1, 2, 1, "甲"), CFormTopWord(2, 1, displayed, 1, "乙")};
  services_.QueueAnswer(Answer::No);
  EXPECT_EQ(sheet.OnOK(PageOf(w)), SheetVerdict::KeepOpen);
  EXPECT_NE(Stored(0).topWords, w.topWords);
  services_.QueueAnswer(Answer::Yes);
  EXPECT_EQ(sheet.OnOK(PageOf(w)), SheetVerdict::Closed);
  EXPECT_EQ(Stored(0).topWords, w.topWords);
  // One set of approvals after two OnOK calls: the warning comes before the approvals, and
  // answering No never reaches them.
  EXPECT_EQ(ApprovingDoc::asked, (std::vector<std::string>{"1:-1:0", "1:1:-1"}));
}

TEST_F(PropertiesSheetTest, NewNumberMovesPrintSettingsAndLists) {
  // A user entry: a stored copy listed by the template list.
  {
    // Opening entry 0 also stores it, which the check of used numbers below counts on.
    CQvDoc& base = Open(0);
    docframe::StoredForm copy{base.Definition(), {}};
    copy.definition.sFna = "我的表";
    copy.definition.nOpen = 1;
    // An unusual margin that can be recognised after the move.
    copy.print.page[CFormPrintSettings::PageLeft] = 321;
    ASSERT_TRUE(docframe::WriteStoredForm(*year_, copy, kSheetKind, 3, false));
    CSysParam().SaveList(9000, kSheetKind, 3, {"条件"}, year_);
    // Without the refresh the template would not yet list number 3, and Open could not find it.
    module_->RefreshWindow();
  }
  CQvPublicSheet sheet(Open(3));
  ASSERT_TRUE(sheet.NumberEditable());
  SheetPageOne page = PageOf(sheet.Working());
  SheetFocus focus = SheetFocus::None;

  // A built-in number, stored (0) or not (1), is in use.
  for (int used : {0, 1}) {
    page.number = used;
    services_.Clear();
    EXPECT_EQ(sheet.OnOK(page, &focus), SheetVerdict::KeepOpen);
    EXPECT_EQ(services_.OnlyMessage(), "文档模板的序号已被使用，返回修改！");
    EXPECT_EQ(focus, SheetFocus::Number);
  }

  page.number = 7;
  // Clears what the refused attempts may have recorded, so the lists below belong to the move
  // alone.
  ApprovingDoc::asked.clear();
  list_.calls.clear();
  EXPECT_EQ(sheet.OnOK(page), SheetVerdict::Closed);
  // Part 5 is the number; no other part changed, so nothing else is asked.
  EXPECT_EQ(ApprovingDoc::asked, (std::vector<std::string>{"1:-1:0", "1:5:0"}));
  EXPECT_FALSE(Stored(3).ReadListRow());
  EXPECT_EQ(Stored(7).sFna, "我的表");
  EXPECT_EQ(docframe::ReadStoredForm(*year_, kSheetKind, 7)->print.page[CFormPrintSettings::PageLeft], 321);
  // No print settings may stay behind under the old number, which this table keeps as text.
  EXPECT_EQ(SqlLong(year_, "Select Count(*) From QVPAGESET Where nFlag=? And SFIELDMODE='3'", {kSheetKind}), 0);
  std::vector<std::string> texts;
  EXPECT_EQ(CSysParam().LoadList(9000, kSheetKind, 7, texts, year_), 1);
  // The list is refilled before the selection, because the new entry has no place in it until
  // then.
  EXPECT_EQ(list_.calls, (std::vector<std::string>{"refill", "select " + std::to_string(module_->GetListIndex(kSheetKind, 7))}));
  EXPECT_EQ(module_->GetListIndex(kSheetKind, 3), -1);
}

TEST_F(PropertiesSheetTest, FailedWriteKeepsTheOldForm) {
  CQvPublicSheet sheet(Open(0));
  const CFormDefinition before = Stored(0);
  // The write fails at the head blocks although only the name changed, as a save writes the form
  // whole. The comparison at the end then shows that whatever was written before the failure is
  // undone too.
  year_->ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON QvFormTopWord BEGIN SELECT RAISE(ABORT,'disk'); END");
  SheetPageOne page = PageOf(sheet.Working());
  page.name = "改过的表";
  EXPECT_EQ(sheet.OnOK(page), SheetVerdict::KeepOpen);
  // rfind with start 0 returns 0 exactly when the message begins with this text; the database's
  // own words follow it.
  EXPECT_EQ(services_.OnlyMessage().rfind("数据库出错，操作没有完成：", 0), 0u);
  EXPECT_TRUE(Stored(0).Equals(before));
}

}  // namespace
