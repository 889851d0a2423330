#pragma once
// The list of a dialog that keeps a code table over qvlist::CodeEntryLogic: its data
// operations (the clipboard, the commands allowed, the clipboard format, the database
// name, the column formats and the icons) go to that logic. The list of each dialog
// adds its own menu, commands and activation.

#include <string>
#include <vector>

#include "foundation/lists/code_entry_logic.h"
#include "ui/qv_list_ctrl.h"

class CCodeLogicListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CCodeLogicListCtrl(qvlist::CodeEntryLogic& codes, QWidget* parent);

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

 private:
  qvlist::CodeEntryLogic& codes_;
};
