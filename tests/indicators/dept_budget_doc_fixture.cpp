/*
 * Replaces the open dialog and the question beep with callbacks that answer from the fixture's
 * members and count their runs. Open puts the wanted unit into choice_ and then goes through the
 * template, whose dialog hook hands that choice back or cancels. ShapeTable prepares the stored
 * structure beforehand, and Grid and ViewOf give tests the result. Remembered choices are
 * forgotten before and after each test, so none carries over.
 */
#include "dept_budget_doc_fixture.h"

#include "docframe/module_api.h"

namespace indtest {

void DeptBudgetTest::SetUp() {
  IndicatorTest::SetUp();
  CBmYsDoc::ForgetRemembered();
  app_->SetRightsText("1270 1271 ");
  qvind::InstallDeptBudgetOpenDialog([this](CQvDatabase&, qvind::DeptBudgetOpenChoice& choice) {
    ++dialogRuns_;
    if (!dialogOk_) return false;
    choice = choice_;
    return true;
  });
  qvind::InstallQuestionBeep([this] { ++beeps_; });
}

void DeptBudgetTest::TearDown() {
  CloseAll();
  qvind::InstallDeptBudgetOpenDialog(nullptr);
  qvind::InstallQuestionBeep(nullptr);
  CBmYsDoc::ForgetRemembered();
  IndicatorTest::TearDown();
}

void DeptBudgetTest::ShapeTable(int form, const std::map<int, std::string>& values) {
  // With the stored form gone, loading takes BoundBmYsDoc's default columns; Open reads through
  // another document, so it depends on this load leaving them stored.
  CFormDefinition::DeleteStored(qvind::kDeptBudgetKind, form, &db_);
  BoundBmYsDoc doc(db_, form, values);
  doc.LoadFormDefinition();
}

CQvDocTemplate& DeptBudgetTest::Template() { return *Module().FindTemplateByKind(qvind::kDeptBudgetKind); }

CBmYsDoc* DeptBudgetTest::Open(int form, const std::string& unit, bool readOnly) {
  // A copy, so changing its form and name leaves the template's catalogue entry alone.
  CFormTemplateEntry entry = *Template().FindEntry(0);
  entry.nForm = form;
  if (form != 0) entry.name = "部门预算表" + std::to_string(form);
  choice_ = {unit, {}, readOnly};
  if (!unit.empty()) {
    CCkKm item;
    item.KNO = unit;
    if (item.Select(db_, 0) == 1) choice_.unitName = item.NA;
  }
  return dynamic_cast<CBmYsDoc*>(Template().OpenFormDocument(entry, true, false, false));
}

CBmYsView& DeptBudgetTest::ViewOf(CBmYsDoc& doc) {
  auto* view = dynamic_cast<CBmYsView*>(doc.GetFirstView());
  EXPECT_NE(view, nullptr);
  view->OnInitialUpdate();
  return *view;
}

void DeptBudgetTest::CloseAll() {
  if (!app_) return;
  CQvDocTemplate* t = Module().FindTemplateByKind(qvind::kDeptBudgetKind);
  if (t == nullptr) return;
  for (CQvDoc* doc : t->Documents()) t->RemoveDocument(doc);
}

std::string DeptBudgetTest::Grid(const CQvDoc& doc) {
  std::string out;
  for (int r = 0; r < doc.RowCount(); ++r) {
    for (int c = 0; c < doc.DisplayedCount(); ++c) out += (c ? "|" : "") + doc.CellText(r, c);
    out += "\n";
  }
  return out;
}

}  // namespace indtest
