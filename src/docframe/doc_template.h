#pragma once
// The document template of a table module: one document kind with its numbered
// template entries. It makes the kind's documents and views by its factories, drives the
// documents' numbered operations in a fixed order when one is created or opened, has the
// frame made by the installed FrameHost and writes the opening to the operation log.
//
// Opening order (OpenFormDocument; OpenFormDocumentWithParams differs in step 4):
//   1. the document is made (failure: "未能创建空文档。");
//   2. it gets the module, the kind, a copy of the entry and the open flag;
//   3. CQvDoc::BindTemplate (which runs CQvDoc::ReadParameters);
//   4. unless properties only: CQvDoc::AskConditions(open); a refusal ends the opening;
//   5. CQvDoc::DeferDefinitionStore, CQvDoc::LoadFormDefinition;
//   6. properties only: CQvDoc::StorePendingDefinitions, the properties sheet when
//      CQvDoc::CanEditProperties, then the document goes: no frame, no log;
//   7. ShowFormDocument: the view and frame are made (failure: "未能创建空文档。"), the
//      title set, CQvDoc::OnNewDocument, CQvDoc::LoadRows (open) or
//      CQvDoc::InitNewDocument (new), CQvDoc::StorePendingDefinitions (the default forms
//      the document used, in one transaction), CQvDoc::AppendBlankRow when no row, on opening
//      CQvDoc::ComputeFormulaColumns then CQvDoc::NormaliseNumbers, the main bars hidden
//      when no document window was active, the frame's first update, the menu bar, and
//      the log entry "打开文档：" (13) or "新建文档：" (12) with the entry's name.
// Every failure deletes the half-made document and answers null; refusals by the
// document's own operations show nothing more here. A database error ends the opening
// with "数据库出错，操作没有完成：" and the engine's text.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docframe/class_factories.h"
#include "docframe/form_template_entry.h"
#include "shell/doc_template_base.h"

class CQvDoc;

class CQvDocTemplate : public CDocTemplateBase {
 public:
  /// resourceId: the menu, accelerators and tool bar of the kind's frames; frameClass: the
  /// frame the FrameHost makes ("CFormChildFrm" unless a module has its own). The module
  /// number is set by the registering module (0 for the operation log's).
  CQvDocTemplate(int resourceId, docframe::DocumentFactory makeDocument, std::string frameClass,
                 docframe::ViewFactory makeView, int kind, bool copiesAllowed);
  ~CQvDocTemplate() override;

  /// Appends an entry; an empty title takes the name; the entry starts allowed.
  void AddEntry(int number, const std::string& name, const std::string& title, bool openOnly,
                const std::string& rightCode, int icon, bool user);
  [[nodiscard]] std::vector<CFormTemplateEntry>& Entries() { return entries_; }
  [[nodiscard]] const std::vector<CFormTemplateEntry>& Entries() const { return entries_; }
  /// The entry with the template number; null when none.
  [[nodiscard]] CFormTemplateEntry* FindEntry(int number);

  [[nodiscard]] int GetResourceId() const { return resourceId_; }
  [[nodiscard]] const std::string& GetFrameClass() const { return frameClass_; }
  /// The template list may add, paste and list stored copies of this kind's forms.
  [[nodiscard]] bool CopiesAllowed() const { return copiesAllowed_; }
  /// Documents made so far (the framework's untitled count).
  [[nodiscard]] int UntitledCount() const { return untitled_; }

  /// The remembered texts of one template number (SysCsTab code 9000 of the year file,
  /// CsN the kind, list number the template number): read when a document binds, written
  /// when it closes, kept while the year file stays open. Documents keep their last
  /// conditions in it.
  [[nodiscard]] std::vector<std::string>& RememberedConditions(int templateNumber);
  /// Drops every remembered list: they belong to the year file that was open.
  void ForgetRememberedConditions() { remembered_.clear(); }

  /// Creates or opens a document of the entry (see the opening order above). open: 1
  /// File Open, 0 File New; visible: show the frame; propertiesOnly: only the properties
  /// sheet. The document, or null.
  CQvDoc* OpenFormDocument(const CFormTemplateEntry& entry, bool open, bool visible, bool propertiesOnly);
  /// Opening from another document with parameter texts (drill-down): as OpenFormDocument
  /// with open 1, but CQvDoc::SetParameters takes the texts first, and only when it
  /// refuses them is CQvDoc::AskConditions(1) asked.
  CQvDoc* OpenFormDocumentWithParams(const CFormTemplateEntry& entry, const std::vector<std::string>& params,
                                     bool visible);
  /// The common tail of both (step 7), for a document the template made.
  CQvDoc* ShowFormDocument(bool open, CQvDoc* document, bool visible);

  /// Steps 1 to 3 and 5 on a document that goes again at once: its structure is read,
  /// and stored with its defaults when none is (as a first opening stores it).
  /// copyModel (when given) gets the document's CQvDoc::IsCopyModel. False when no
  /// document was made.
  bool StoreStartingStructure(const CFormTemplateEntry& entry, bool* copyModel = nullptr);

  /// The open documents, in creation order.
  [[nodiscard]] std::vector<CQvDoc*> Documents() const;
  int CountOpenDocuments() const override { return static_cast<int>(documents_.size()); }
  bool CloseAllDocuments() override;
  /// Deletes a document of this template (the framework's end of closing); false when it
  /// is not one of them.
  bool RemoveDocument(CQvDoc* document);

 private:
  // Steps 1 to 3; null after "未能创建空文档。".
  CQvDoc* CreateDocument(const CFormTemplateEntry& entry, bool open);
  CQvDoc* OpenSequence(const CFormTemplateEntry& entry, bool open, bool visible, bool propertiesOnly,
                       const std::vector<std::string>* params);

  int resourceId_;
  docframe::DocumentFactory makeDocument_;
  std::string frameClass_;
  docframe::ViewFactory makeView_;
  bool copiesAllowed_;
  int untitled_ = 0;
  std::vector<CFormTemplateEntry> entries_;
  std::map<int, std::vector<std::string>> remembered_;
  std::vector<std::unique_ptr<CQvDoc>> documents_;
};

namespace docframe {
/// The kinds being opened: every binding document appends " %d " with its kind; a
/// successful open from the template list or a view's reopening empties it.
[[nodiscard]] std::string& OpeningKinds();
}  // namespace docframe
