// The module descriptor of table modules: the entries of its templates as list rows,
// File New, File Open and Properties on the selected row, drill-down, the log template,
// the list's view style.

#include "docframe_fixture.h"
#include "foundation/db/sql_value.h"

namespace {

// A module with two templates: kind 902 with entries 0 and 1 (1 open only) and kind
// 903 with entry 0 of right "0114".
class TwoKindModule : public CFormDataType {
 public:
  // The order of adding gives the list rows: the two entries of kind 902 become rows 0 and 1, and
  // the single entry of kind 903 becomes row 2.
  void RegisterTemplates() override {
    moduleId_ = 91;
    auto* first = AddDocTemplate(std::make_unique<CQvDocTemplate>(
        1, docframe::MakeDocument<CDemoDoc>(), "CFormChildFrm", docframe::MakeView<CDemoView>(), 902, true));
    first->AddEntry(0, "甲表", "", false, "0001", 0, false);
    first->AddEntry(1, "乙表", "只能打开", true, "0001", 0, false);
    auto* second = AddDocTemplate(std::make_unique<CQvDocTemplate>(
        1, docframe::MakeDocument<ParamDoc>(), "CFormChildFrm", docframe::MakeView<CDemoView>(), 903, false));
    second->AddEntry(0, "丙表", "", false, "0114", 0, false);
    // A null template must add nothing: the tests below still find three list rows and two
    // templates.
    RegisterTemplate(nullptr);
    CFormDataType::RegisterTemplates();
  }
  // Accepts drill-down parameters.
  class ParamDoc : public CDemoDoc {
   public:
    // Accepts whatever it is given and keeps it, so the drill-down test can compare what arrived.
    bool SetParameters(const std::vector<std::string>& params) override {
      received = params;
      return true;
    }
    std::vector<std::string> received;
  };
};

// A later version of the module replaces the template of kind 903.
class DerivedModule : public TwoKindModule {
 public:
  // The base templates must be registered first, so that kind 903 is already there to be replaced.
  // Resource id 2 and entry number 5 tell the new template from the old one.
  void RegisterTemplates() override {
    TwoKindModule::RegisterTemplates();
    auto* replaced = AddDocTemplate(std::make_unique<CQvDocTemplate>(
        2, docframe::MakeDocument<CDemoDoc>(), "CFormChildFrm", docframe::MakeView<CDemoView>(), 903, false));
    replaced->AddEntry(5, "新丙表", "", false, "0001", 0, false);
  }
};

class FormDataTypeTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    module_ = static_cast<TwoKindModule*>(app_.CreateModule(std::make_unique<TwoKindModule>()));
    module_->SetModuleWindow(&list_);
    module_->RefreshWindow();
    // Clears only the host's record. The refill from RefreshWindow stays in list_, where the first
    // test expects it.
    host_.calls.clear();
  }
  void TearDown() override {
    // The list belongs to this class and is destroyed before the application in the base class, so
    // the module must let go of it first.
    module_->SetModuleWindow(nullptr);
    DocframeTest::TearDown();
  }
  TwoKindModule* module_ = nullptr;
  FakeModuleWindow list_;
};

TEST_F(FormDataTypeTest, ListRowsAndEntriesCorrespondOverTemplates) {
  const struct {
    int row, kind, number;
  } rows[] = {{0, 902, 0}, {1, 902, 1}, {2, 903, 0}};
  // Checks both directions: from a row to its kind and entry, and from these back to the row.
  for (const auto& r : rows) {
    int kind = 0;
    CFormTemplateEntry entry;
    ASSERT_NE(module_->GetEntryByListIndex(r.row, kind, entry), nullptr);
    EXPECT_EQ(kind, r.kind);
    EXPECT_EQ(entry.nForm, r.number);
    EXPECT_EQ(module_->GetListIndex(r.kind, r.number), r.row);
  }
  int kind = 0;
  CFormTemplateEntry entry;
  EXPECT_EQ(module_->GetEntryByListIndex(3, kind, entry), nullptr);
  EXPECT_EQ(module_->GetListIndex(903, 1), -1);
  EXPECT_EQ(module_->FindEntry(entry, 902, 1)->GetKind(), 902);
  EXPECT_EQ(entry.title, "只能打开");
  EXPECT_EQ(module_->FindTemplateByKind(903)->Entries().front().title, "丙表");  // an empty title is the name
  // The operator holds "0001" only.
  EXPECT_FALSE(module_->FindTemplateByKind(903)->Entries().front().allowed);
  // The one refill comes from SetUp; the lookups above cause none.
  EXPECT_EQ(list_.calls, (std::vector<std::string>{"refill"}));
}

TEST_F(FormDataTypeTest, SelectedEntryOpensOnlyWhenExactlyOneIsAllowed) {
  // The result is the number of selected rows when that is not one, 1 when a document is opened,
  // and 0 for a refusal or the properties sheet. The cases build on each other: the document
  // opened by the sixth stays open, so the seventh still counts 1 although it opens none.
  const struct {
    std::vector<int> selected;
    bool open, propertiesOnly;
    int result;
    int documents;
    const char* message;  // "" none
  } cases[] = {
      {{}, true, false, 0, 0, ""},
      {{0, 2}, true, false, 2, 0, ""},                   // two rows: nothing
      {{1}, false, false, 0, 0, ""},                     // New on an open-only entry
      {{2}, true, false, 0, 0, "您无此项操作权！"},      // not allowed: the operator is told
      {{2}, true, true, 0, 0, "您无此项操作权！"},       // Properties alike
      {{1}, true, false, 1, 1, ""},                      // Open on the open-only entry
      {{0}, false, true, 0, 1, ""},                      // Properties: the sheet, no document
  };
  for (const auto& c : cases) {
    list_.selected = c.selected;
    host_.calls.clear();
    // Cleared for each case, so that the message checked belongs to this call.
    services_.Clear();
    EXPECT_EQ(module_->OpenSelectedEntry(c.open, c.propertiesOnly), c.result);
    EXPECT_EQ(module_->FindTemplateByKind(902)->CountOpenDocuments(), c.documents);
    EXPECT_EQ(services_.LastMessage(), c.message);
  }
  // A right of the application's list is named.
  EXPECT_EQ(docframe::NoRightMessage("0005"), "您无特殊打印设置权！");
  services_.Clear();
  // Still holds the calls of the last case, which asked for the sheet and for no frame.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"sheet 文档属性"}));
  list_.selected = {0};
  // The kinds are global text; opening a new document empties them, and its last request to the
  // host hides the template box.
  docframe::OpeningKinds() = " 1 ";
  module_->NewDocument();
  EXPECT_EQ(host_.calls.back(), "box off");
  EXPECT_EQ(docframe::OpeningKinds(), "");
  // Without a window there is no selection, so the result is 0 and no message appears.
  module_->SetModuleWindow(nullptr);
  EXPECT_EQ(module_->OpenSelectedEntry(true, false), 0);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(FormDataTypeTest, DrillDownReachesOnlyAllowedEntries) {
  const std::vector<std::string> params = {"101", "2026"};
  EXPECT_EQ(module_->OpenFormWithParams(903, 0, params), nullptr);  // right "0114" missing
  EXPECT_EQ(module_->OpenFormWithParams(902, 7, params), nullptr);  // no such entry
  // Drill-down refuses by returning null alone, whereas opening the selected row tells the
  // operator.
  EXPECT_TRUE(services_.shown.empty());
  app_.SetRightsText("0001 0114 ");
  // Each entry keeps its permission in its allowed field, so new rights text has to be carried
  // over to the entries before the form can open.
  module_->UpdateEntryRights();
  auto* doc = dynamic_cast<TwoKindModule::ParamDoc*>(module_->OpenFormWithParams(903, 0, params));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->received, params);
}

TEST_F(FormDataTypeTest, OneLogTemplateServesEveryModule) {
  std::vector<CQvDocTemplate*> logs;
  // Two modules live in this application, the demo module and the one under test, yet a single
  // template with module 0 is expected.
  for (const auto& t : app_.DocTemplates())
    if (t->GetModule() == 0) logs.push_back(dynamic_cast<CQvDocTemplate*>(t.get()));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]->GetKind(), 990);
  EXPECT_EQ(logs[0]->GetResourceId(), 308);
  EXPECT_TRUE(logs[0]->CopiesAllowed());
  ASSERT_EQ(logs[0]->Entries().size(), 1u);
  const CFormTemplateEntry& entry = logs[0]->Entries().front();
  EXPECT_EQ(entry.name, "操作日志");
  EXPECT_EQ(entry.title, "操作日志查询");
  EXPECT_TRUE(entry.openOnly);
  EXPECT_EQ(entry.rightCode, "0001");
  EXPECT_EQ(entry.icon, 130);

  // Its classes belong to the log viewer: until they are installed the log cannot open.
  EXPECT_TRUE(module_->OpenLogView());
  EXPECT_EQ(services_.OnlyMessage(), "未能创建空文档。");
  // The template already exists at this point, so the classes installed now must be found by name
  // when the log is opened.
  docframe::InstallDocumentClass("CQvLogDoc", docframe::MakeDocument<CQvDoc>());
  docframe::InstallViewClass("CQvLogView", docframe::MakeView<CForthView>());
  host_.calls.clear();
  EXPECT_TRUE(module_->OpenLogView());
  EXPECT_EQ(logs[0]->CountOpenDocuments(), 1);
  EXPECT_EQ(host_.calls.back(), "box off");
  EXPECT_EQ(LogRows().back(), (LogRow{13, "打开文档：操作日志"}));
  // Installed classes are shared by the tests of one process, so they are set back to null at the
  // end.
  docframe::InstallDocumentClass("CQvLogDoc", nullptr);
  docframe::InstallViewClass("CQvLogView", nullptr);
}

TEST_F(FormDataTypeTest, DerivedModuleReplacesTheTemplateOfItsKind) {
  // An application of its own, because the one from the fixture already holds a module with id 91.
  CQvApp app;
  app.CreateModule(std::make_unique<DerivedModule>());
  auto* derived = dynamic_cast<DerivedModule*>(app.FindDataType(91));
  ASSERT_NE(derived, nullptr);
  const std::vector<CQvDocTemplate*> templates = derived->Templates();
  ASSERT_EQ(templates.size(), 2u);
  // The replacement takes the place of the old template, so kind 903 is still second.
  EXPECT_EQ(templates[1]->GetKind(), 903);
  EXPECT_EQ(templates[1]->GetResourceId(), 2);
  EXPECT_EQ(templates[1]->Entries().front().name, "新丙表");
}

TEST_F(FormDataTypeTest, ViewStyleIsKeptInTheParameterDatabase) {
  list_.style = docframe::ListViewStyle::Details;
  module_->SaveWindowState();
  module_->SaveWindowState();  // replaced, not doubled
  // The style is stored under 1201 and the module id 91. Two saves must leave one record, with
  // Details written as "1".
  EXPECT_EQ(SqlLong(&params_, "Select Count(*) From SysCsTab Where Cs=1201 And CsN=91"), 1);
  EXPECT_EQ(SqlString(&params_, "Select RTrim(CsVal) From SysCsTab Where Cs=1201 And CsN=91"), "1");
  // Changed before loading, so that Details can only have come back from the database.
  list_.style = docframe::ListViewStyle::LargeIcons;
  module_->LoadWindowState();
  EXPECT_EQ(list_.style, docframe::ListViewStyle::Details);
  // The value 7 names no style and loads as List. The list had neither this style nor was it saved
  // before, so the check cannot pass on an old value.
  params_.Execute("Update SysCsTab Set CsVal='7' Where Cs=1201 And CsN=91");
  module_->LoadWindowState();
  EXPECT_EQ(list_.style, docframe::ListViewStyle::List);
}

}  // namespace
