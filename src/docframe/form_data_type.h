#pragma once
// The module descriptor of a table module (the window-free half): its documents are table
// documents reached through its document templates. Its window in the template box lists
// the entries of its templates; File New, File Open and Properties act on the entry
// selected there; it keeps the list's view style; it registers, once per program, the
// document template of the operation log. The window half (docframe/gui) makes the list
// and the module menu.
//
// A module derives from it, creates its templates in RegisterTemplates (AddDocTemplate,
// then CQvDocTemplate::AddEntry), calls RegisterTemplate once and then
// CFormDataType::RegisterTemplates.

#include <memory>
#include <string>
#include <vector>

#include "docframe/command_list.h"
#include "docframe/doc_template.h"
#include "docframe/module_window.h"
#include "shell/qv_data_type.h"

class CQvDoc;

namespace docframe {
/// What the operator is told when he lacks the right of an entry or command:
/// "您无" + the right's name + "权！" (the names of the application's rights list;
/// "您无此项操作权！" for a code it does not list).
[[nodiscard]] std::string NoRightMessage(const std::string& rightCode);
}  // namespace docframe

/// The template of the operation log (module 0).
inline constexpr int kLogDocumentKind = 990;
inline constexpr int kLogTemplateResource = 308;

class CFormDataType : public CQvDataType {
 public:
  /// The module start: RegisterTemplates, then AddLogTemplate.
  void Initialize() override;
  /// The base registration (the user's tab label); a module creates its templates first.
  void RegisterTemplates() override;

  /// Registers a template of this module with the application (its module number set);
  /// a template of the same kind registered before by this module is replaced in place.
  CQvDocTemplate* AddDocTemplate(std::unique_ptr<CQvDocTemplate> docTemplate);
  /// The module's templates in registration order.
  [[nodiscard]] std::vector<CQvDocTemplate*> Templates() const;
  [[nodiscard]] CQvDocTemplate* FindTemplateByKind(int kind) const;
  /// The template of the kind holding an entry with the number; the entry is copied out.
  CQvDocTemplate* FindEntry(CFormTemplateEntry& entry, int kind, int number) const;
  /// The entry at a row of the template list, counted over the templates in order.
  CQvDocTemplate* GetEntryByListIndex(int position, int& kind, CFormTemplateEntry& entry) const;
  /// The list row of an entry; -1 when none.
  [[nodiscard]] int GetListIndex(int kind, int number) const;
  /// Sets every entry's allowed flag from the signed-in operator's rights.
  void UpdateEntryRights();

  /// File New (open 0), File Open (open 1) and Properties (propertiesOnly) on the entry
  /// selected in the module window: without a window nothing (0); unless exactly one row
  /// is selected nothing (the selected count); for an entry not allowed the operator is
  /// told so (NoRightMessage) and nothing more (0); nothing (0) for File New on an
  /// open-only entry; else the template opens it, and when a document comes the template
  /// box is hidden and the opening kinds emptied (1).
  int OpenSelectedEntry(bool open, bool propertiesOnly);
  /// File New is offered: true on exactly one selected entry that is not open-only (an
  /// entry not allowed counts: New tells why not); false without a window, with none or
  /// several selected.
  [[nodiscard]] bool SelectedEntryTakesNew() const;
  void NewDocument() { OpenSelectedEntry(false, false); }
  void OpenDocument() { OpenSelectedEntry(true, false); }
  void ShowSelectedProperties() { OpenSelectedEntry(true, true); }
  /// Drill-down from another document: the entry of the kind and number, when found and
  /// allowed, opened with the parameter texts; otherwise null, silently.
  CQvDoc* OpenFormWithParams(int kind, int number, const std::vector<std::string>& params);

  /// Registers the operation log's template once per application: resource 308, classes
  /// "CQvLogDoc" and "CQvLogView" (installed by the library that owns them), kind 990,
  /// copies allowed, module 0, one entry: 0 "操作日志", "操作日志查询", open only, right
  /// "0001", icon 130. Nothing when a template of module 0 exists.
  static void AddLogTemplate();
  /// Command "查看日志": opens the first entry of every log template (module 0, kind 990);
  /// a template without entries or a failed opening ends the walk. Always true.
  bool OpenLogView();

  /// A module may veto commands of its template list (43004 New, 43005 Open, 43405
  /// Properties, 57634 Copy, 43007 Delete, ...). Base: allowed.
  [[nodiscard]] virtual bool IsCommandEnabled(int command);
  /// The module's "设置(&S)" menu; empty (no menu) in the base.
  virtual void BuildModuleMenu(docframe::CommandList& menu) const;

  /// The module window (set by the window half when it makes the list; null before).
  void SetModuleWindow(docframe::ModuleWindow* window) { moduleWindow_ = window; }
  [[nodiscard]] docframe::ModuleWindow* GetModuleWindow() const { return moduleWindow_; }
  /// Rights, then the list refilled.
  void RefreshWindow();
  /// The list refilled with its first selected row selected again (a document closed).
  void RefillKeepingSelection();
  /// The templates forget their remembered conditions (a year file was opened), then the
  /// list's view style from SysCsTab 1201 (CsN the module) of the parameter database.
  void LoadWindowState();
  /// Stores the list's view style there, replacing the row, in one transaction.
  void SaveWindowState();

 private:
  docframe::ModuleWindow* moduleWindow_ = nullptr;
};
