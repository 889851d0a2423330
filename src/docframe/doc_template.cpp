/*
 * Makes, opens, shows and closes the documents of one template, which owns them in its document
 * list. An open runs in a fixed order: create and attach, bind, ask for conditions, load the form
 * definition, then build view and frame and fill the rows. A step that refuses takes the document
 * out of the list again, and callers get null. Database errors during an open are shown to the
 * user here instead of being passed on.
 */
#include "docframe/doc_template.h"

#include <algorithm>

#include "docframe/forth_view.h"
#include "docframe/frame_host.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "shell/log_entry.h"

namespace {

constexpr const char* kCannotCreate = "未能创建空文档。";
constexpr int kLogNewDocument = 12;
constexpr int kLogOpenDocument = 13;

}  // namespace

namespace docframe {
std::string& OpeningKinds() {
  static std::string kinds;
  return kinds;
}
}  // namespace docframe

CQvDocTemplate::CQvDocTemplate(int resourceId, docframe::DocumentFactory makeDocument, std::string frameClass,
                               docframe::ViewFactory makeView, int kind, bool copiesAllowed)
    : CDocTemplateBase(0, kind),
      resourceId_(resourceId),
      makeDocument_(std::move(makeDocument)),
      frameClass_(std::move(frameClass)),
      makeView_(std::move(makeView)),
      copiesAllowed_(copiesAllowed) {}

CQvDocTemplate::~CQvDocTemplate() {
  // Documents still open when the program ends go without windows or questions.
  documents_.clear();
}

void CQvDocTemplate::AddEntry(int number, const std::string& name, const std::string& title, bool openOnly,
                              const std::string& rightCode, int icon, bool user) {
  CFormTemplateEntry entry;
  entry.nForm = number;
  entry.name = name;
  // An entry without a title of its own shows its name.
  entry.title = title.empty() ? name : title;
  entry.openOnly = openOnly;
  entry.rightCode = rightCode;
  entry.icon = icon;
  entry.allowed = true;
  entry.user = user;
  entries_.push_back(entry);
}

CFormTemplateEntry* CQvDocTemplate::FindEntry(int number) {
  for (CFormTemplateEntry& entry : entries_)
    if (entry.nForm == number) return &entry;
  return nullptr;
}

std::vector<std::string>& CQvDocTemplate::RememberedConditions(int templateNumber) {
  // Hands out the stored list itself, so what a caller changes in it is remembered for the next
  // time.
  return remembered_[templateNumber];
}

CQvDoc* CQvDocTemplate::CreateDocument(const CFormTemplateEntry& entry, bool open) {
  // Null comes from an empty factory as well as from a named class that is not installed; both end
  // in the message below.
  std::unique_ptr<CQvDoc> made = makeDocument_ ? makeDocument_() : nullptr;
  if (!made) {
    ShowMessage(kCannotCreate, MessageIcon::Error);
    return nullptr;
  }
  CQvDoc* document = made.get();
  // The list takes ownership before AttachTemplate runs. The returned pointer is only borrowed,
  // and whoever gives up on the document must call RemoveDocument.
  documents_.push_back(std::move(made));
  document->AttachTemplate(this, GetModule(), GetKind(), entry, open);
  return document;
}

CQvDoc* CQvDocTemplate::OpenFormDocument(const CFormTemplateEntry& entry, bool open, bool visible,
                                         bool propertiesOnly) {
  return OpenSequence(entry, open, visible, propertiesOnly, nullptr);
}

CQvDoc* CQvDocTemplate::OpenFormDocumentWithParams(const CFormTemplateEntry& entry,
                                                   const std::vector<std::string>& params, bool visible) {
  return OpenSequence(entry, true, visible, false, &params);
}

CQvDoc* CQvDocTemplate::OpenSequence(const CFormTemplateEntry& entry, bool open, bool visible, bool propertiesOnly,
                                     const std::vector<std::string>* params) {
  CQvDoc* document = CreateDocument(entry, open);
  if (document == nullptr) return nullptr;
  try {
    document->BindTemplate();
    bool goOn = true;
    // Given parameters come first; the user is asked only if the document does not accept them. A
    // properties-only run asks for nothing.
    if (params != nullptr)
      goOn = document->SetParameters(*params) || document->AskConditions(true);
    else if (!propertiesOnly)
      goOn = document->AskConditions(open);
    if (!goOn) {
      RemoveDocument(document);
      return nullptr;
    }
    document->DeferDefinitionStore();
    document->LoadFormDefinition();
    if (propertiesOnly) {
      // This path ends without ShowFormDocument, so the definitions deferred above have to be
      // stored here.
      document->StorePendingDefinitions();
      if (document->CanEditProperties()) docframe::Frames().RunPropertiesSheet(*document, "文档属性");
      RemoveDocument(document);
      // Null is the normal result of a properties-only run, not a sign of failure.
      return nullptr;
    }
    return ShowFormDocument(open, document, visible);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：\n", e);
    // The failure may have come after the document was already removed, so its address is looked
    // up in the list before it is used. Frames go first, since they show the document that is
    // about to be deleted.
    if (std::any_of(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; })) {
      docframe::Frames().DestroyFrames(*document);
      RemoveDocument(document);
    }
    return nullptr;
  }
}

// Takes a document whose definition is loaded and brings it to the screen. Each failure undoes
// what was built so far: before the frame exists only the document is removed, afterwards the
// frames are destroyed first.
CQvDoc* CQvDocTemplate::ShowFormDocument(bool open, CQvDoc* document, bool visible) {
  docframe::FrameHost& frames = docframe::Frames();
  std::unique_ptr<CForthView> view = makeView_ ? makeView_() : nullptr;
  if (view) document->AddView(std::move(view));
  // The view must be attached before the frame is created; a document left without any view is
  // treated like a failed frame.
  if (document->GetFirstView() == nullptr || !frames.CreateFrame(*document, *this)) {
    ShowMessage(kCannotCreate, MessageIcon::Error);
    RemoveDocument(document);
    return nullptr;
  }
  document->SetTitle(std::string());
  // Set before OnNewDocument and the loading of rows, so those steps already see the document as
  // embedded.
  if (!visible) document->SetEmbedded(true);
  if (!document->OnNewDocument()) {
    frames.DestroyFrames(*document);
    RemoveDocument(document);
    return nullptr;
  }
  ++untitled_;
  if (open)
    document->LoadRows();
  else
    document->InitNewDocument();
  // The default forms the document used on its way here, written together.
  document->StorePendingDefinitions();
  // The document has at least one row to show, even if the query found none. This comes before the
  // formulas, so they also run over the blank row.
  if (document->RowCount() == 0) document->AppendBlankRow();
  if (open) {
    document->ComputeFormulaColumns();
    document->NormaliseNumbers();
  }
  if (!frames.HasActiveDocumentWindow()) frames.ShowMainBars(false);
  frames.InitialUpdateFrame(*document, visible);
  frames.RebuildMenu(*document);
  const std::string& name = document->GetEntry().name;
  CQvLogEntry::Write(open ? kLogOpenDocument : kLogNewDocument, (open ? "打开文档：" : "新建文档：") + name);
  return document;
}

std::vector<CQvDoc*> CQvDocTemplate::Documents() const {
  std::vector<CQvDoc*> list;
  for (const auto& d : documents_) list.push_back(d.get());
  return list;
}

bool CQvDocTemplate::CloseAllDocuments() {
  bool all = true;
  // Goes through a copy of the list, because closing a document can change the original. A
  // document that refuses stays open and makes the result false, but the others are still closed.
  for (CQvDoc* document : Documents()) {
    if (!document->SaveModified()) {
      all = false;
      continue;
    }
    document->OnCloseDocument();
  }
  return all;
}

// Loads the form definition through a temporary document that gets no view or frame and asks no
// conditions. Database errors are passed to the caller here, after the document has been removed.
bool CQvDocTemplate::StoreStartingStructure(const CFormTemplateEntry& entry, bool* copyModel) {
  CQvDoc* document = CreateDocument(entry, true);
  if (document == nullptr) return false;
  try {
    document->BindTemplate();
    document->LoadFormDefinition();
    // Read while the document still exists; callers that do not need the answer pass null.
    if (copyModel != nullptr) *copyModel = document->IsCopyModel();
  } catch (...) {
    RemoveDocument(document);
    throw;
  }
  RemoveDocument(document);
  return true;
}

bool CQvDocTemplate::RemoveDocument(CQvDoc* document) {
  auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; });
  // An unknown pointer is only compared, not followed, and gives false.
  if (it == documents_.end()) return false;
  // Taken out of the list before it is deleted, so a destructor that looks at the list
  // sees it gone.
  std::unique_ptr<CQvDoc> gone = std::move(*it);
  documents_.erase(it);
  return true;
}
