/*
 * Builds the data and the scripted user interface that indicator document tests run on, and drives
 * documents through their templates as the windows would. SetUp adds items, a number word and
 * rights on top of the base fixture, then installs hooks that write into the fixture's own fields.
 * Open leaves its choice in such a field before it asks the template for a document, and the
 * dialog hook hands it over during that call. Type and Grid work on the displayed columns, so what
 * they reach depends on the current layout of the document. Documents are closed before the hooks
 * are taken out, and the base fixture goes last.
 */
#include "yszb_doc_fixture.h"

#include "docframe/doc_template.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/doc_number_words.h"

namespace indtest {

void YsZbDocTest::SetUp() {
  IndicatorDocTest::SetUp();
  app_->SetRightsText("1251 1252 1253 1254 1255 1260 ");
  // Tests type these codes without their first digit, as each column supplies its own: 01 as a
  // department is 801, 02 as a category is 602 and 0101 as a unit is 90101.
  AddItems(db_, {{"801", "办公室"},
                 {"802", "财务科"},
                 {"601", "基本支出"},
                 {"60101", "人员经费"},
                 {"60102", "公用经费"},
                 {"602", "项目支出"},  // 91 本级 comes with the year file
                 {"9010101", "一中初中部"},
                 {"9010102", "一中高中部"},
                 {"90201", "二中分校"}});
  ASSERT_TRUE(qvind::InsertDocNumberWord("财预", db_));
  // The run is counted and the request copied before the answer is decided, so a cancelled dialog
  // leaves its trace too. The copy holds the request as it arrived, without the chosen numbers.
  qvind::InstallIndicatorOpenDialog([this](CQvDatabase&, qvind::IndicatorOpenRequest& request) {
    ++dialogRuns_;
    lastRequest_ = request;
    if (!dialogOk_) return false;
    request.handlingNumbers = chosen_;
    return true;
  });
  qvind::InstallQuestionBeep([this] { ++beeps_; });
  ui_.Clear();
}

// The hooks installed in SetUp capture this fixture and must not outlive it. Two more are reset
// here although SetUp does not install them, so that a test may set them without cleaning up.
void YsZbDocTest::TearDown() {
  CloseAll();
  qvind::InstallIndicatorOpenDialog(nullptr);
  qvind::InstallGenerationDialog(nullptr);
  qvind::InstallSubAccountPicker(nullptr);
  qvind::InstallQuestionBeep(nullptr);
  IndicatorDocTest::TearDown();
}

void YsZbDocTest::CloseAll() {
  // GoogleTest runs TearDown even after a fatal failure in SetUp, when the application may not
  // exist yet.
  if (!app_) return;
  for (int kind : {qvind::kIncomeTemplate, qvind::kSuperiorTemplate, qvind::kExpenditureTemplate}) {
    CQvDocTemplate* t = Module().FindTemplateByKind(kind);
    if (t == nullptr) continue;
    for (CQvDoc* doc : t->Documents()) t->RemoveDocument(doc);
  }
}

CYsZbDoc* YsZbDocTest::New(int templateNumber, int entry) {
  CQvDocTemplate* t = Module().FindTemplateByKind(templateNumber);
  // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded and
  // null returned; callers check for null themselves.
  EXPECT_NE(t, nullptr);
  if (t == nullptr || t->FindEntry(entry) == nullptr) return nullptr;
  return dynamic_cast<CYsZbDoc*>(t->OpenFormDocument(*t->FindEntry(entry), false, false, false));
}

CYsZbDoc* YsZbDocTest::Open(int templateNumber, int entry, const std::vector<std::string>& chosen) {
  // The dialog hook reads chosen_ while OpenFormDocument runs, so it has to be set first.
  chosen_ = chosen;
  CQvDocTemplate* t = Module().FindTemplateByKind(templateNumber);
  EXPECT_NE(t, nullptr);
  if (t == nullptr || t->FindEntry(entry) == nullptr) return nullptr;
  return dynamic_cast<CYsZbDoc*>(t->OpenFormDocument(*t->FindEntry(entry), true, false, false));
}

CYsZbView& YsZbDocTest::View(CYsZbDoc& doc) {
  auto* view = dynamic_cast<CYsZbView*>(doc.GetFirstView());
  EXPECT_NE(view, nullptr);
  return *view;
}

void YsZbDocTest::Type(CYsZbDoc& doc, int row, const std::map<int, std::string>& cells) {
  while (doc.RowCount() <= row) doc.AppendBlankRow();
  // The map hands the cells over by ascending column code, not in the order written at the call.
  // Each text is set before it is committed, so the commit handler finds it in the document.
  for (const auto& [code, text] : cells) {
    const int col = doc.ColumnOf(code);
    ASSERT_GE(col, 0) << "column " << code << " is not shown";
    doc.SetCellText(row, col, docframe::RegionName::TEXT, text);
    View(doc).OnCellCommitted(text, row, col, docframe::RegionName::TEXT);
  }
}

void YsZbDocTest::FillHead(CYsZbDoc& doc) {
  doc.Head().T = "20260315";
  doc.Head().Mry = "下达指标";
  doc.Head().WNZ = "财预";
  // A number the document already received is kept; 1 is filled in just where there is none.
  if (doc.Head().WNO <= 0) doc.Head().WNO = 1;
}

std::string YsZbDocTest::Grid(const CYsZbDoc& doc) {
  std::string out;
  for (int r = 0; r < doc.RowCount(); ++r) {
    for (int c = 0; c < doc.DisplayedCount(); ++c) out += (c ? "|" : "") + doc.CellText(r, c);
    out += "\n";
  }
  return out;
}

}  // namespace indtest
