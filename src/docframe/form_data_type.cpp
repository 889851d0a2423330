/*
 * Connects a module's list window with the document templates held by the application. Templates
 * picks out the module's own by module number, and the list positions, entry searches and rights
 * updates all walk that selection. A chosen row is turned into a template and a copy of its entry,
 * checked against the entry's flags and then opened by the template. The operation log stands
 * apart as a template of module 0, shared by all modules. The window's view style is kept per
 * module in the parameter database.
 */
#include "docframe/form_data_type.h"

#include <cstdlib>

#include "docframe/doc_template.h"
#include "docframe/frame_host.h"
#include "docframe/qv_doc.h"
#include "docframe/template_list_logic.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "shell/qv_app.h"

namespace {

constexpr int kViewStyleCode = 1201;

}  // namespace

// Looks up the right's display name in the application's list; without an application, a matching
// code or a non-empty name, the general refusal text is used.
std::string docframe::NoRightMessage(const std::string& rightCode) {
  if (HasApp()) {
    std::vector<std::string> codes, names;
    GetApp().ListRights(codes, names);
    for (std::size_t i = 0; i < codes.size() && i < names.size(); ++i)
      if (codes[i] == rightCode && !names[i].empty()) return "您无" + names[i] + "权！";
  }
  return "您无此项操作权！";
}

void CFormDataType::Initialize() {
  RegisterTemplates();
  AddLogTemplate();
}

void CFormDataType::RegisterTemplates() { CQvDataType::RegisterTemplates(); }

// Ownership passes to the application. The module number is set beforehand because Templates
// recognises the module's own templates by it.
CQvDocTemplate* CFormDataType::AddDocTemplate(std::unique_ptr<CQvDocTemplate> docTemplate) {
  if (!docTemplate) return nullptr;
  docTemplate->SetModule(moduleId_);
  return static_cast<CQvDocTemplate*>(GetApp().AddDocTemplate(std::move(docTemplate)));
}

std::vector<CQvDocTemplate*> CFormDataType::Templates() const {
  std::vector<CQvDocTemplate*> mine;
  if (!HasApp()) return mine;
  for (const auto& t : GetApp().DocTemplates())
    if (auto* form = dynamic_cast<CQvDocTemplate*>(t.get()); form != nullptr && form->GetModule() == moduleId_)
      mine.push_back(form);
  return mine;
}

CQvDocTemplate* CFormDataType::FindTemplateByKind(int kind) const {
  for (CQvDocTemplate* t : Templates())
    if (t->GetKind() == kind) return t;
  return nullptr;
}

// Returns the template and copies the entry out, so later changes to the template's list do not
// reach the caller's copy. When nothing matches, entry stays as it was.
CQvDocTemplate* CFormDataType::FindEntry(CFormTemplateEntry& entry, int kind, int number) const {
  for (CQvDocTemplate* t : Templates()) {
    if (t->GetKind() != kind) continue;
    if (CFormTemplateEntry* found = t->FindEntry(number)) {
      entry = *found;
      return t;
    }
  }
  return nullptr;
}

// Positions count through the entries of one template after another, in the application's order.
// With templates of 3 and 2 entries, position 3 is the first entry of the second template. The
// window's rows must follow this same order, and kind and entry are set only on success.
CQvDocTemplate* CFormDataType::GetEntryByListIndex(int position, int& kind, CFormTemplateEntry& entry) const {
  if (position < 0) return nullptr;
  int row = 0;
  for (CQvDocTemplate* t : Templates())
    for (const CFormTemplateEntry& e : t->Entries()) {
      if (row++ != position) continue;
      kind = t->GetKind();
      entry = e;
      return t;
    }
  return nullptr;
}

// The inverse of GetEntryByListIndex: it must walk templates and entries in the same order, or a
// row would lead to a different entry.
int CFormDataType::GetListIndex(int kind, int number) const {
  int row = 0;
  for (CQvDocTemplate* t : Templates())
    for (const CFormTemplateEntry& e : t->Entries()) {
      if (t->GetKind() == kind && e.nForm == number) return row;
      ++row;
    }
  return -1;
}

void CFormDataType::UpdateEntryRights() {
  for (CQvDocTemplate* t : Templates())
    for (CFormTemplateEntry& e : t->Entries()) e.allowed = HasRight(e.rightCode);
}

// Returns 1 only after a document call succeeded, the number of selected rows when several are
// selected, and 0 for no selection, a refusal or a failed opening.
int CFormDataType::OpenSelectedEntry(bool open, bool propertiesOnly) {
  if (moduleWindow_ == nullptr) return 0;
  const int selected = moduleWindow_->SelectedCount();
  if (selected != 1) return selected;
  int kind = 0;
  CFormTemplateEntry entry;
  CQvDocTemplate* docTemplate = GetEntryByListIndex(moduleWindow_->FirstSelected(), kind, entry);
  if (docTemplate == nullptr) return 0;
  // The flag dates from the last UpdateEntryRights; the right itself is not asked again here.
  if (!entry.allowed) {
    ShowMessage(docframe::NoRightMessage(entry.rightCode), MessageIcon::Error);
    return 0;
  }
  if (!open && entry.openOnly) return 0;
  if (docTemplate->OpenFormDocument(entry, open, true, propertiesOnly) == nullptr) return 0;
  docframe::Frames().ShowTemplateBox(false);
  docframe::OpeningKinds().clear();
  return 1;
}

bool CFormDataType::SelectedEntryTakesNew() const {
  // New makes a document of the one chosen entry: with none chosen, or several, it
  // would make nothing.
  if (moduleWindow_ == nullptr || moduleWindow_->SelectedCount() != 1) return false;
  int kind = 0;
  CFormTemplateEntry entry;
  return GetEntryByListIndex(moduleWindow_->FirstSelected(), kind, entry) != nullptr && !entry.openOnly;
}

CQvDoc* CFormDataType::OpenFormWithParams(int kind, int number, const std::vector<std::string>& params) {
  CFormTemplateEntry entry;
  CQvDocTemplate* docTemplate = FindEntry(entry, kind, number);
  // Unlike the list's opening, a missing right ends this quietly with null, the same answer as for
  // an unknown entry.
  if (docTemplate == nullptr || !entry.allowed) return nullptr;
  return docTemplate->OpenFormDocumentWithParams(entry, params, true);
}

void CFormDataType::AddLogTemplate() {
  CQvApp& app = GetApp();
  // The log template is registered once for the whole application, so a further module's
  // Initialize finds it and adds nothing.
  for (const auto& t : app.DocTemplates())
    if (dynamic_cast<CQvDocTemplate*>(t.get()) != nullptr && t->GetModule() == 0) return;
  auto log = std::make_unique<CQvDocTemplate>(kLogTemplateResource, docframe::DocumentClass("CQvLogDoc"),
                                              "CFormChildFrm", docframe::ViewClass("CQvLogView"), kLogDocumentKind,
                                              true);
  log->AddEntry(0, "操作日志", "操作日志查询", true, "0001", 130, false);
  // Added directly to the application, since this class's AddDocTemplate would give it the
  // module's number and OpenLogView looks for module 0.
  app.AddDocTemplate(std::move(log));
}

// The result is true whether or not a log document was opened.
bool CFormDataType::OpenLogView() {
  for (const auto& t : GetApp().DocTemplates()) {
    auto* log = dynamic_cast<CQvDocTemplate*>(t.get());
    if (log == nullptr || log->GetModule() != 0) continue;
    if (log->Entries().empty()) break;
    if (log->GetKind() != kLogDocumentKind) continue;
    if (log->OpenFormDocument(log->Entries().front(), true, true, false) == nullptr) break;
    docframe::Frames().ShowTemplateBox(false);
  }
  return true;
}

bool CFormDataType::IsCommandEnabled(int) { return true; }

void CFormDataType::BuildModuleMenu(docframe::CommandList&) const {}

void CFormDataType::RefreshWindow() {
  // The order matters: entries start as allowed when added, so rights are worked out after the
  // user entries are refreshed, and the window is refilled last to show both.
  docframe::CTemplateListLogic(*this).RefreshUserEntries();
  UpdateEntryRights();
  if (moduleWindow_) moduleWindow_->Refill();
}

void CFormDataType::RefillKeepingSelection() {
  if (moduleWindow_ == nullptr) return;
  // Read before the list is refilled. What is kept is the row number, so after entries are added
  // or removed above it, the row may hold another entry.
  const int row = moduleWindow_->FirstSelected();
  RefreshWindow();
  if (row >= 0) moduleWindow_->SelectRow(row);
}

void CFormDataType::LoadWindowState() {
  // A year file was opened: what documents remembered of the one before does not apply.
  for (CQvDocTemplate* t : Templates()) t->ForgetRememberedConditions();
  CQvDatabase* params = GetApp().GetParameterDatabase();
  if (moduleWindow_ == nullptr || params == nullptr) return;
  CSysParam reader;
  CSysParam row;
  // With no stored row the window keeps its present style.
  if (reader.Load(kViewStyleCode, moduleId_, &row, params) <= 0) return;
  // The mask keeps the style within 0 to 3 whatever text is stored: "6" gives 2, and text without
  // a leading number gives 0.
  const int style = std::atoi(row.m_strCsVal.c_str()) & 3;
  moduleWindow_->SetViewStyle(static_cast<docframe::ListViewStyle>(style));
}

void CFormDataType::SaveWindowState() {
  CQvDatabase* params = GetApp().GetParameterDatabase();
  if (moduleWindow_ == nullptr || params == nullptr) return;
  try {
    // The old row is deleted and the new one inserted under one commit, so a database error
    // between them does not commit the deletion alone. The error is shown here and goes no
    // further.
    ScopedTransaction transaction(*params);
    CSysParam store;
    store.Delete(kViewStyleCode, moduleId_, params);
    CSysParam row;
    row.Set(kViewStyleCode, moduleId_, "", std::to_string(static_cast<int>(moduleWindow_->ViewStyle())));
    store.Insert(row, params);
    transaction.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：\n", e);
  }
}
