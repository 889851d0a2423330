// The base document's title, saving, closing and commands.

#include "docframe/doc_template.h"
#include "docframe/form_data_type.h"
#include "docframe/forth_view.h"
#include "docframe/frame_host.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "shell/qv_app.h"

namespace {

constexpr int kWindowStateCode = 9000;
constexpr int kSaveCommand = 57603;
constexpr int kCloseCommand = 57602;
constexpr int kPropertiesCommand = 43405;
constexpr int kLoadTextCommand = 43414;
constexpr int kNewCommand = 57600;

// A wait for another program's lock that the person stopped is no error of the database:
// ShowFailure tells it with the information picture.
void ShowDatabaseError(const CQvDbException& e) { qvdb::ShowFailure("数据库出错，操作没有完成：\n", e); }

}  // namespace

void CQvDoc::SetTitle(const std::string&) {
  const std::string& name = m_entry.name;
  m_strTitle = gbk::Length(name) > 30 ? gbk::Cut(name, 28) + "..." : name;
}

bool CQvDoc::OnNewDocument() { return true; }

bool CQvDoc::OnOpenDocument(const std::string&) { return false; }

bool CQvDoc::UpdateReadOnly() {
  m_bReadOnly = IsReadOnly();
  return m_bReadOnly;
}

bool CQvDoc::IsViewModified() const {
  if (m_bReadOnly) return false;
  for (const auto& view : m_views)
    if (view->IsModified()) return true;
  return false;
}

void CQvDoc::CommitViewEdits() {
  // A commit may make the module write other cells (a code's name, a line's amounts) but
  // never adds or removes views.
  for (const auto& view : m_views)
    if (view->GetHost() != nullptr) view->Editor().CommitEditCell();
}

bool CQvDoc::DoFileSave() {
  CommitViewEdits();
  bool saved = false;
  try {
    saved = SaveToDatabase(0);
  } catch (const CQvDbException& e) {
    ShowDatabaseError(e);
    return false;
  }
  if (!saved) return false;
  for (const auto& view : m_views) view->SetModified(false);
  return true;
}

bool CQvDoc::SaveModified() {
  CommitViewEdits();
  if (UpdateReadOnly()) return true;
  std::string question;
  if (!HasChangesToSave(question)) return true;
  switch (AskYesNoCancel(question.empty() ? "当前文档已发生了变化，存盘吗？" : question)) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      return DoFileSave();
    case Answer::No:
      return true;
  }
  return false;
}

void CQvDoc::StoreRememberedConditions() {
  CQvDatabase* year = HasApp() ? GetApp().GetYearDatabase() : nullptr;
  if (year == nullptr || !year->IsOpen()) return;
  try {
    ScopedTransaction transaction(*year);
    CSysParam store;
    store.DeleteList(kWindowStateCode, m_nKind, m_entry.nForm, year);
    store.SaveList(kWindowStateCode, m_nKind, m_entry.nForm, RememberedConditions(), year);
    transaction.Commit();
  } catch (const CQvDbException& e) {
    // Whatever the caller goes on with, only the remembered conditions are not kept.
    ShowDatabaseError(e);
  }
}

void CQvDoc::OnCloseDocument() {
  StoreRememberedConditions();
  if (HasApp())
    if (auto* module = dynamic_cast<CFormDataType*>(GetApp().FindDataType(m_nModule)))
      module->RefillKeepingSelection();

  docframe::FrameHost& frames = docframe::Frames();
  CQvDocTemplate* owner = m_pTemplate;
  frames.DestroyFrames(*this);
  // The template deletes the document: nothing below touches it.
  if (owner != nullptr) owner->RemoveDocument(this);
  if (!HasApp() || GetApp().CountOpenDocuments() == 0) {
    frames.ShowMainBars(true);
    frames.ShowTemplateBox(true);
    frames.ReselectTemplateTab();
  }
}

bool CQvDoc::OnFileClose() {
  if (!SaveModified()) return false;
  OnCloseDocument();
  return true;
}

void CQvDoc::OnProperties() {
  docframe::Frames().RunPropertiesSheet(*this, "文档属性");
  if (CForthView* view = GetFirstView())
    view->GoToCell(view->CurrentRow(), view->CurrentCol(), view->CaretPos(), view->CurrentRegion(), 0, 0, false);
}

int CQvDoc::GetCommandState(int id) {
  switch (id) {
    case kSaveCommand:
    case kLoadTextCommand:
      return m_bReadOnly ? 0 : 1;
    case kCloseCommand:
      return 1;
    case kPropertiesCommand:
      return m_definition.nTopNum != 0 ? 1 : 0;
    case kNewCommand:
      // An entry that can only be opened makes no new document from its window either.
      return m_entry.openOnly ? 0 : -1;
    default:
      return -1;
  }
}

bool CQvDoc::OnCommand(int id) {
  switch (id) {
    case kSaveCommand:
      if (GetCommandState(id) == 1) (void)DoFileSave();
      return true;
    case kCloseCommand:
      OnFileClose();
      return true;
    case kPropertiesCommand:
      if (GetCommandState(id) == 1) OnProperties();
      return true;
    default:
      return false;
  }
}
