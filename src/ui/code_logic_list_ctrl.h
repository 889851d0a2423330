#pragma once
// The list of a dialog that keeps a code table over qvlist::CodeEntryLogic: its data
// operations (the clipboard, the commands allowed, the clipboard format, the database
// name, the column formats and the icons) go to that logic, and so do, by default, its
// commands (new, open, modify, delete, the clipboard, back and forward; each failure ends
// with its message) and Enter or a double click (Enter: the logic's OK; a double click:
// open, when the logic lets it). The right-click menu gets back and forward before cut.
// The list of each dialog adds its own menu entries and may answer a command its way.

#include <string>
#include <vector>

#include "foundation/lists/code_entry_logic.h"
#include "ui/qv_list_ctrl.h"

class CCodeLogicListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CCodeLogicListCtrl(qvlist::CodeEntryLogic& codes, QWidget* parent);

  void CustomizeContextMenu(QMenu* menu) override;
  void OnNew() override;
  void OnOpen() override;
  void OnModify() override;
  void OnDelete() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void GoBack() override;
  void GoForward() override;

  void CopyToClipboard(bool cut) override;
  int ReadClipboard(std::vector<std::string>& items, bool& cut) override;
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override;
  std::string GetDatabaseName() override;
  int GetColumnFormat(int column) override;
  void GetIconIds(std::vector<int>& ids) override;
  /// Copy, cut and paste ask the logic themselves; every other command is first offered
  /// to its OnListCommand (a failure shown as a message), which may stop it.
  bool OnCommand(int commandId) override;

 protected:
  void OnActivate(bool doubleClick) override;

 private:
  qvlist::CodeEntryLogic& codes_;
};
