// The order in which a template drives a document, what it asks of the windows and the
// log, the save question and closing.

#include <filesystem>

#include "docframe_fixture.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sql_value.h"

namespace {

// Drives documents through CQvDocTemplate and compares the steps taken, in order, with expected
// lists. RecordingDoc notes the document's steps, host_ the window calls, services_ the messages
// shown and LogRows the log entries, so a test can tell both what happened and what did not. The
// earlier tests mostly use the recording kind with scripted answers. The tests on remembered
// conditions and reopening use the demo template, since they depend on real storage in the year
// file or on its entry. A list has to be cleared before the action whose calls are compared.
constexpr int kRecordedKind = 950;

// Overrides that call CQvDoc keep the real step and only add a note; the others replace it with a
// note or a scripted answer. A step that drops its base call also drops that step's effect from
// the tests below.
class RecordingDoc : public CQvDoc {
 public:
  void BindTemplate() override { Note("bind"), CQvDoc::BindTemplate(); }
  void ReadParameters() override { Note("params"); }
  bool AskConditions(bool open) override {
    Note(open ? "conditions 1" : "conditions 0");
    return conditionsAnswer;
  }
  bool SetParameters(const std::vector<std::string>& params) override {
    Note("set " + std::to_string(params.size()));
    return parametersAnswer;
  }
  void LoadFormDefinition() override { Note("definition"), CQvDoc::LoadFormDefinition(); }
  // The comma operator notes the call first and then yields the answer.
  bool CanEditProperties() override { return Note("can edit"), propertiesAnswer; }
  bool OnNewDocument() override { return Note("new document"), true; }
  void InitNewDocument() override { Note("init new"), CQvDoc::InitNewDocument(); }
  // Adds no row, which is why an opened document goes on to the "blank" step and ends with one
  // row.
  void LoadRows() override { Note("load rows"); }
  void AppendBlankRow() override { Note("blank"), CQvDoc::AppendBlankRow(); }
  void ComputeFormulaColumns() override { Note("formulas"); }
  void NormaliseNumbers() override { Note("numbers"); }
  // This and HasChangesToSave leave no note, so they never show up in the expected lists however
  // often they are asked.
  bool IsReadOnly() override { return readOnly; }
  // An empty question makes the caller fall back to its general text; a filled one is shown as it
  // is.
  bool HasChangesToSave(std::string& question) override {
    question = ownQuestion;
    return changes;
  }
  bool SaveToDatabase(int) override { return Note("save"), saveAnswer; }

  static void Note(const std::string& what) { calls.push_back(what); }
  // Static because the template creates the documents itself: the answers must be in place before
  // an instance exists, and the notes must remain readable when the opening fails and returns
  // null. They outlive a test, so SetUp resets each of them.
  static inline std::vector<std::string> calls;
  static inline bool conditionsAnswer = true, parametersAnswer = false, propertiesAnswer = true;
  static inline bool readOnly = false, changes = true, saveAnswer = true;
  static inline std::string ownQuestion;
};

class OpenSequenceTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    RecordingDoc::calls.clear();
    RecordingDoc::conditionsAnswer = true;
    RecordingDoc::parametersAnswer = false;
    RecordingDoc::propertiesAnswer = true;
    RecordingDoc::readOnly = false;
    RecordingDoc::changes = true;
    RecordingDoc::saveAnswer = true;
    RecordingDoc::ownQuestion.clear();
    template_ = MakeTemplate();
    // Cleared last, so that the list holds only what the test itself causes.
    host_.calls.clear();
  }
  std::unique_ptr<CQvDocTemplate> MakeTemplate() {
    auto t = std::make_unique<CQvDocTemplate>(1, docframe::MakeDocument<RecordingDoc>(), "CFormChildFrm",
                                              docframe::MakeView<CForthView>(), kRecordedKind, false);
    t->AddEntry(3, "记录单据", "", false, "0001", 0, false);
    return t;
  }
  CQvDoc* Open(bool open, bool visible = true, bool propertiesOnly = false) {
    return template_->OpenFormDocument(template_->Entries().front(), open, visible, propertiesOnly);
  }
  std::unique_ptr<CQvDocTemplate> template_;
};

using Calls = std::vector<std::string>;

TEST_F(OpenSequenceTest, NewAndOpenRunTheirStepsInOrder) {
  CQvDoc* created = Open(false);
  ASSERT_NE(created, nullptr);
  // A new document runs "init new" where an opened one loads rows, and it skips formulas and
  // numbers.
  EXPECT_EQ(RecordingDoc::calls,
            (Calls{"bind", "params", "conditions 0", "definition", "new document", "init new", "blank"}));
  EXPECT_EQ(host_.calls, (Calls{"frame CFormChildFrm", "bars off", "show", "menu"}));
  EXPECT_EQ(created->GetTitle(), "记录单据");
  // The kinds are set off by blanks; searching with both blanks keeps 950 from matching inside a
  // longer number such as 9501.
  EXPECT_NE(docframe::OpeningKinds().find(" 950 "), std::string::npos);

  RecordingDoc::calls.clear();
  host_.calls.clear();
  // With a window already active the "bars off" call falls away, and visible = false gives
  // "hidden" in place of "show". Both differences appear in the host list below.
  host_.activeWindow = true;
  CQvDoc* opened = Open(true, false);
  ASSERT_NE(opened, nullptr);
  // No row after loading: one blank row; formulas before numbers, only when opening.
  EXPECT_EQ(RecordingDoc::calls, (Calls{"bind", "params", "conditions 1", "definition", "new document", "load rows",
                                        "blank", "formulas", "numbers"}));
  EXPECT_EQ(host_.calls, (Calls{"frame CFormChildFrm", "hidden", "menu"}));
  EXPECT_TRUE(opened->IsEmbedded());
  EXPECT_EQ(opened->RowCount(), 1);
  // The first document was not closed, so both count.
  EXPECT_EQ(template_->CountOpenDocuments(), 2);
  EXPECT_EQ(template_->UntitledCount(), 2);
  EXPECT_EQ(LogRows(), (std::vector<LogRow>{{12, "新建文档：记录单据"}, {13, "打开文档：记录单据"}}));
}

TEST_F(OpenSequenceTest, PropertiesOnlyAsksNoConditionsAndKeepsNothing) {
  EXPECT_EQ(Open(true, true, true), nullptr);
  // The definition is loaded before the permission is asked, and the sequence ends there: no rows,
  // no frame and no log entry.
  EXPECT_EQ(RecordingDoc::calls, (Calls{"bind", "params", "definition", "can edit"}));
  EXPECT_EQ(host_.calls, (Calls{"sheet 文档属性"}));
  RecordingDoc::propertiesAnswer = false;
  host_.calls.clear();
  EXPECT_EQ(Open(true, true, true), nullptr);
  // Without permission the sheet is not shown either.
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(template_->CountOpenDocuments(), 0);
  EXPECT_TRUE(LogRows().empty());
}

TEST_F(OpenSequenceTest, RefusalsAndFailuresKeepNothing) {
  RecordingDoc::conditionsAnswer = false;
  EXPECT_EQ(Open(true), nullptr);
  EXPECT_EQ(RecordingDoc::calls, (Calls{"bind", "params", "conditions 1"}));

  // Parameters accepted: no conditions; refused: the conditions decide.
  const std::vector<std::string> params = {"甲", "乙"};
  // conditionsAnswer is still false from above. The accepted pass therefore succeeds only because
  // the conditions are skipped, and the refused pass ends at "conditions 1".
  for (bool accept : {true, false}) {
    RecordingDoc::calls.clear();
    RecordingDoc::parametersAnswer = accept;
    CQvDoc* doc = template_->OpenFormDocumentWithParams(template_->Entries().front(), params, true);
    EXPECT_EQ(doc != nullptr, accept);
    EXPECT_EQ(RecordingDoc::calls, accept ? (Calls{"bind", "params", "set 2", "definition", "new document",
                                                   "load rows", "blank", "formulas", "numbers"})
                                          : (Calls{"bind", "params", "set 2", "conditions 1"}))
        << accept;
    // Without changes CloseAllDocuments has nothing to ask, so no answer needs to be queued.
    RecordingDoc::changes = false;
    EXPECT_TRUE(template_->CloseAllDocuments());
  }
  // A refusal by the user is silent; only the failures below show a message.
  EXPECT_TRUE(services_.shown.empty());

  RecordingDoc::conditionsAnswer = true;
  host_.frameFails = true;
  EXPECT_EQ(Open(true), nullptr);
  EXPECT_EQ(services_.OnlyMessage(), "未能创建空文档。");
  services_.Clear();
  // No class is installed under this document name; the result is the same message as for a failed
  // frame.
  CQvDocTemplate noClass(1, docframe::DocumentClass("CNoSuchDoc"), "CFormChildFrm", docframe::ViewClass("CForthView"),
                         kRecordedKind, false);
  noClass.AddEntry(0, "无", "", false, "0001", 0, false);
  EXPECT_EQ(noClass.OpenFormDocument(noClass.Entries().front(), true, true, false), nullptr);
  EXPECT_EQ(services_.OnlyMessage(), "未能创建空文档。");
  EXPECT_EQ(template_->CountOpenDocuments(), 0);
  EXPECT_EQ(LogRows().size(), 1u);  // only the accepted drill-down was logged
}

TEST_F(OpenSequenceTest, DatabaseErrorWhileWritingTheDefaultFormKeepsNothing) {
  // In SQLite, ABORT undoes only the failing statement and leaves earlier ones of the transaction
  // in place. The zero counts below therefore require that the opening itself leaves no part of
  // the form behind, whichever table it writes first.
  year_->ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON QvFormHeadNote BEGIN SELECT RAISE(ABORT,'disk'); END");
  EXPECT_EQ(DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false), nullptr);
  EXPECT_EQ(services_.OnlyMessage(), "数据库出错，操作没有完成：\n数据不符合表的约束条件，没有写入！");
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=901"), 0);
  EXPECT_EQ(Count("Select Count(*) From QvFormFormula Where nFlag=901"), 0);
  EXPECT_EQ(DemoTemplate().CountOpenDocuments(), 0);
}

TEST_F(OpenSequenceTest, SaveQuestionFollowsTheAnswers) {
  // Read-only or unchanged documents may close unasked, so their answer is not used. Cancel and a
  // failed save keep the document; No lets it close. Only a successful save clears the view's
  // modified flag, as the last case shows: Yes with saveAnswer true gives mayClose true and
  // stillModified false.
  const struct {
    bool readOnly, changes;
    std::string question;
    Answer answer;
    bool saveAnswer;
    bool mayClose;
    bool stillModified;
    const char* asked;
  } cases[] = {
      {true, true, "", Answer::Cancel, true, true, true, nullptr},
      {false, false, "", Answer::Cancel, true, true, true, nullptr},
      {false, true, "", Answer::Cancel, true, false, true, "当前文档已发生了变化，存盘吗？"},
      {false, true, "凭证未存盘，存盘吗？", Answer::No, true, true, true, "凭证未存盘，存盘吗？"},
      {false, true, "", Answer::Yes, false, false, true, "当前文档已发生了变化，存盘吗？"},
      {false, true, "", Answer::Yes, true, true, false, "当前文档已发生了变化，存盘吗？"},
  };
  for (const auto& c : cases) {
    CQvDoc* doc = Open(true);
    ASSERT_NE(doc, nullptr);
    doc->GetFirstView()->SetModified(true);
    RecordingDoc::readOnly = c.readOnly;
    RecordingDoc::changes = c.changes;
    RecordingDoc::ownQuestion = c.question;
    RecordingDoc::saveAnswer = c.saveAnswer;
    services_.Clear();
    // An answer is queued only where a question is due.
    if (c.asked) services_.QueueAnswer(c.answer);
    EXPECT_EQ(doc->SaveModified(), c.mayClose) << c.question;
    EXPECT_EQ(services_.shown.empty(), c.asked == nullptr);
    if (c.asked) {
      EXPECT_EQ(services_.LastMessage(), c.asked);
    }
    EXPECT_EQ(doc->GetFirstView()->IsModified(), c.stillModified);
    // Closes without regard to what SaveModified returned, so the count of 1 below covers just the
    // document opened after the loop.
    doc->OnCloseDocument();
  }
  // The close command asks the same question and keeps the document on Cancel.
  CQvDoc* doc = Open(true);
  RecordingDoc::readOnly = false;
  RecordingDoc::changes = true;
  services_.QueueAnswer(Answer::Cancel);
  // True means the command was handled, not that the document closed.
  EXPECT_TRUE(doc->OnCommand(57602));
  EXPECT_EQ(template_->CountOpenDocuments(), 1);
  EXPECT_EQ(doc->GetCommandState(57603), 1);
  EXPECT_EQ(doc->GetCommandState(43405), 0);  // no column-head rows
}

TEST_F(OpenSequenceTest, ClosingStoresTheRememberedConditionsAndRestoresTheMainWindow) {
  FakeModuleWindow list;
  // The selected row is expected to be selected again once closing has refilled the list.
  list.selected = {0};
  demo_->SetModuleWindow(&list);
  CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(doc, nullptr);
  CQvDoc* other = DemoTemplate().OpenFormDocument(DemoEntry(), false, true, false);
  other->RememberedConditions() = {"甲", "乙丙", "丁"};
  host_.calls.clear();
  other->OnCloseDocument();
  // The main window's bars, box and tab come back only when the last document closes, as the
  // second close below shows.
  EXPECT_EQ(host_.calls, (Calls{"destroy"}));  // a document window remains
  EXPECT_EQ(list.calls, (Calls{"refill", "select 0"}));

  doc->RememberedConditions() = {"甲", "乙"};
  host_.calls.clear();
  EXPECT_TRUE(doc->OnFileClose());
  EXPECT_EQ(host_.calls, (Calls{"destroy", "bars on", "box on", "tab"}));
  // One row for each condition of the list stored last, 甲 and 乙; the three conditions of the other
  // document do not add up with them.
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=9000 And CsN=901 And CsNa='0'"), 2);
  EXPECT_EQ(SqlLong(&params_, "Select Count(*) From SysCsTab Where Cs=9000"), 0);

  // A template of a later run reads them back when its document binds.
  CQvDocTemplate later(kDemoResource, docframe::MakeDocument<CDemoDoc>(), "CFormChildFrm",
                       docframe::MakeView<CDemoView>(), kDemoKind, true);
  later.AddEntry(0, "演示单据", "", false, "0001", 0, false);
  CQvDoc* again = later.OpenFormDocument(later.Entries().front(), true, true, false);
  EXPECT_EQ(again->RememberedConditions(), (std::vector<std::string>{"甲", "乙"}));
  // The list is a local variable, so the module must let go of it before the test returns.
  demo_->SetModuleWindow(nullptr);
}

// A document of the kind still open holds the conditions last chosen; the next document
// of the kind (File Open from its window) starts from them, not from those stored when an
// earlier document closed, nor from none.
TEST_F(OpenSequenceTest, ASecondDocumentStartsFromTheConditionsOfTheOneStillOpen) {
  CQvDoc* first = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(first, nullptr);
  // The stored list and the open document's list differ, so the result tells which of the two the
  // new document started from.
  first->RememberedConditions() = {"旧"};
  first->OnCloseDocument();  // stored in the year file
  CQvDoc* open = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(open, nullptr);
  open->RememberedConditions() = {"03", "1", "1"};  // chosen, not yet stored
  CQvDoc* second = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->RememberedConditions(), (std::vector<std::string>{"03", "1", "1"}));
}

// Two account sets of the same year: what a document remembers in one (a month, a date,
// voucher keys) is kept in that year file and never seen in the other.
TEST_F(OpenSequenceTest, RememberedConditionsStayWithTheirYearFile) {
  const std::string otherPath = dir_.File("其他账套/2026.bmd");
  std::filesystem::create_directories(std::filesystem::path(otherPath).parent_path());
  // Copied before a document has remembered anything, so neither file starts with conditions of
  // this kind.
  std::filesystem::copy_file(yearPath_, otherPath);
  CQvDatabase other;
  ASSERT_TRUE(OpenDatabase(&other, otherPath));
  // Changing the database alone is not the whole switch: LoadWindowState belongs to it, and the
  // last check of this test relies on the pair to drop lists held in memory.
  const auto signInTo = [this](CQvDatabase* year) {
    app_.SetYearDatabase(year);
    demo_->LoadWindowState();  // what the sign-in runs for every module
  };
  const auto remembered = [this] {
    CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
    EXPECT_NE(doc, nullptr);
    return doc;
  };

  CQvDoc* doc = remembered();
  doc->RememberedConditions() = {"03", "20260315", "0001-0002"};
  doc->OnCloseDocument();

  signInTo(&other);
  doc = remembered();
  // The template is the same object as before, so a list left over in its memory would show up
  // here.
  EXPECT_TRUE(doc->RememberedConditions().empty());
  doc->RememberedConditions() = {"07"};
  doc->OnCloseDocument();
  EXPECT_EQ(SqlLong(&other, "Select Count(*) From SysCsTab Where Cs=9000 And CsN=901 And CsNa='0'"), 1);

  // Returning to the first file proves its three conditions survived the other file's close, and
  // leaves the application off the local database before that goes out of scope.
  signInTo(year_);
  doc = remembered();
  EXPECT_EQ(doc->RememberedConditions(), (std::vector<std::string>{"03", "20260315", "0001-0002"}));
  doc->OnCloseDocument();
  EXPECT_EQ(SqlLong(&params_, "Select Count(*) From SysCsTab Where Cs=9000"), 0);

  // A list held only in memory goes with the year file that was open.
  DemoTemplate().RememberedConditions(5) = {"旧"};
  signInTo(year_);
  EXPECT_TRUE(DemoTemplate().RememberedConditions(5).empty());
}

TEST_F(OpenSequenceTest, ReopeningFromTheViewClosesFirstAndOpensWhenTheEntryAllowsElseKeepsTheDocument) {
  CQvDoc* doc = DemoTemplate().OpenFormDocument(DemoEntry(), true, true, false);
  ASSERT_NE(doc, nullptr);
  // This closes doc and opens a new document in its place, so the count stays 1. The old pointer
  // must not be used afterwards; the new document is fetched from the template.
  doc->GetFirstView()->OnFileNew();
  ASSERT_EQ(DemoTemplate().CountOpenDocuments(), 1);
  CQvDoc* fresh = DemoTemplate().Documents().front();
  EXPECT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsOpened());

  // The flag is set on the template's own entry, so it affects later openings too and is taken
  // back at the end of the test.
  DemoTemplate().Entries().front().openOnly = true;
  CQvDoc* openOnly = DemoTemplate().OpenFormDocument(DemoTemplate().Entries().front(), true, true, false);
  fresh->OnCloseDocument();
  // New of an open-only entry is refused: nothing asked, the document and its window
  // stay, nothing new opens.
  host_.calls.clear();
  // Marked as modified so that an attempt to close would have something to ask about; the empty
  // message list below then shows the refusal came before the save question.
  openOnly->GetFirstView()->SetModified(true);
  openOnly->GetFirstView()->OnFileNew();
  EXPECT_EQ(DemoTemplate().CountOpenDocuments(), 1);
  EXPECT_EQ(DemoTemplate().Documents().front(), openOnly);
  EXPECT_EQ(host_.calls, Calls{});
  EXPECT_TRUE(services_.shown.empty());
  EXPECT_EQ(openOnly->GetCommandState(57600), 0);  // the window's 新建 is greyed
  DemoTemplate().Entries().front().openOnly = false;
  openOnly->GetFirstView()->SetModified(false);
  openOnly->OnCloseDocument();
  EXPECT_EQ(DemoTemplate().CountOpenDocuments(), 0);
}

}  // namespace
