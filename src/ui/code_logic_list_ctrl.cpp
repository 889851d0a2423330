/*
 * Hands the list's commands and data queries to the code table's logic. Commands run inside
 * qvui::Guarded, so a failure ends here with its message, while the plain queries call the logic
 * directly and let an exception pass to their caller. OnCommand puts a command to the logic's
 * OnListCommand before the base class sees it.
 */
#include "ui/code_logic_list_ctrl.h"

#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"
#include "ui/list_menus.h"

using namespace qvlist;

CCodeLogicListCtrl::CCodeLogicListCtrl(CodeEntryLogic& codes, QWidget* parent) : CQvListCtrl(parent), codes_(codes) {}

// Each entry goes in just before cut, so the order of these calls is the order in the menu: back,
// forward, separator, cut.
void CCodeLogicListCtrl::CustomizeContextMenu(QMenu* menu) {
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdBack, QStringLiteral("后退(&X)\t←"));
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdForward, QStringLiteral("前进(&I)\t→"));
  qvui::InsertMenuSeparator(menu, kCmdCut);
}

void CCodeLogicListCtrl::OnNew() { qvui::Guarded([this] { codes_.New(); }); }
void CCodeLogicListCtrl::OnOpen() { qvui::Guarded([this] { codes_.Open(); }); }
void CCodeLogicListCtrl::OnModify() { qvui::Guarded([this] { codes_.Modify(); }); }
void CCodeLogicListCtrl::OnDelete() { qvui::Guarded([this] { codes_.Delete(); }); }
void CCodeLogicListCtrl::Cut() { qvui::Guarded([this] { codes_.Copy(true); }); }
void CCodeLogicListCtrl::Copy() { qvui::Guarded([this] { codes_.Copy(false); }); }
void CCodeLogicListCtrl::Paste() { qvui::Guarded([this] { codes_.Paste(); }); }
void CCodeLogicListCtrl::GoBack() { qvui::Guarded([this] { codes_.Back(); }); }
void CCodeLogicListCtrl::GoForward() { qvui::Guarded([this] { codes_.Forward(); }); }

// A double click calls Open directly and not through OnCommand, so it has to ask OnListCommand
// itself; Enter goes to OnOk without that question.
void CCodeLogicListCtrl::OnActivate(bool doubleClick) {
  qvui::Guarded([&] {
    if (!doubleClick)
      codes_.OnOk();
    else if (codes_.OnListCommand(kCmdOpen))
      codes_.Open();
  });
}

void CCodeLogicListCtrl::CopyToClipboard(bool cut) { codes_.CopyCodes(cut); }
int CCodeLogicListCtrl::ReadClipboard(std::vector<std::string>& items, bool& cut) { return codes_.ReadCodes(items, cut); }
bool CCodeLogicListCtrl::IsCommandAllowed(int commandId) { return codes_.IsCodeListCommandAllowed(commandId); }
int CCodeLogicListCtrl::GetClipboardFormat() { return codes_.GetClipboardFormat(); }
std::string CCodeLogicListCtrl::GetDatabaseName() { return codes_.DatabaseName(); }
int CCodeLogicListCtrl::GetColumnFormat(int column) { return codes_.GetColumnFormat(column); }
void CCodeLogicListCtrl::GetIconIds(std::vector<int>& ids) { codes_.GetIconIds(ids); }

bool CCodeLogicListCtrl::OnCommand(int commandId) {
  // Asking for these three here as well would put the same question to the logic twice for one
  // command.
  const bool asksItself = commandId == kCmdCopy || commandId == kCmdCut || commandId == kCmdPaste;
  bool stop = false;
  if (!asksItself) qvui::Guarded([&] { stop = !codes_.OnListCommand(commandId); });
  // A stopped command counts as handled, so the base class does not run it.
  if (stop) return true;
  return CQvListCtrl::OnCommand(commandId);
}
