#pragma once
// The window of a table module in the template box: one row per entry of the module's
// templates in order ("文档模板" the name, "模板号" the kind, "序号" the number, "功能说明" the
// title), the check box showing whether the operator may use the entry (the person cannot
// tick it). Double click and Enter open the entry. Its context menu adds, deletes, copies
// and pastes templates, opens the document properties, unloads and loads structure files,
// renames the module's tab and closes the template box; the work is the module's
// docframe::CTemplateListLogic, this widget only asks for files and shows the rows.
//
// Other modules reach its command rules through CFormDataType::IsCommandEnabled (their
// veto) and CQvTemplateList::IsCommandAllowed.

#include <functional>
#include <string>

#include "docframe/module_window.h"
#include "docframe/template_list_logic.h"
#include "ui/qv_list_ctrl.h"

class CFormDataType;

class CQvTemplateList : public CQvListCtrl, public docframe::ModuleWindow {
  Q_OBJECT

 public:
  CQvTemplateList(CFormDataType& module, QWidget* parent);

  int SelectedCount() const override;
  int FirstSelected() const override;
  docframe::ListViewStyle ViewStyle() const override;
  void SetViewStyle(docframe::ListViewStyle style) override;
  /// The rows again from the module's entries (the module's RefreshWindow lists the user
  /// entries and the rights first), with the list name of the open year file.
  void Refill() override;
  void SelectRow(int row) override;

  int GetSelectedTexts(std::vector<std::string>& texts) override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override { return docframe::kTemplateListClipboardFormat; }
  std::string GetDatabaseName() override;
  void GetIconIds(std::vector<int>& ids) override;
  void OnNew() override;
  void OnOpen() override;
  void OnDelete() override;
  void Paste() override;
  bool OnCommand(int commandId) override;

  /// Asks for a structure file (save: to write): the proposal comes in path, the choice
  /// goes out; false when cancelled. Default: the platform's file dialogs.
  using FilePrompt = std::function<bool(bool save, std::string& path)>;
  void SetFilePrompt(FilePrompt prompt) { filePrompt_ = std::move(prompt); }

 private:
  std::vector<int> SelectedRows() const;
  bool AskFile(bool save, std::string& path);
  void ToggleTemplateBox();

  CFormDataType& module_;
  docframe::CTemplateListLogic logic_;
  bool refilling_ = true;
  FilePrompt filePrompt_;
};
