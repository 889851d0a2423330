#include "ui/code_logic_list_ctrl.h"

#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"

using namespace qvlist;

CCodeLogicListCtrl::CCodeLogicListCtrl(CodeEntryLogic& codes, QWidget* parent) : CQvListCtrl(parent), codes_(codes) {}

void CCodeLogicListCtrl::CopyToClipboard(bool cut) { codes_.CopyCodes(cut); }
int CCodeLogicListCtrl::ReadClipboard(std::vector<std::string>& items, bool& cut) { return codes_.ReadCodes(items, cut); }
bool CCodeLogicListCtrl::IsCommandAllowed(int commandId) { return codes_.IsCodeListCommandAllowed(commandId); }
int CCodeLogicListCtrl::GetClipboardFormat() { return codes_.GetClipboardFormat(); }
std::string CCodeLogicListCtrl::GetDatabaseName() { return codes_.DatabaseName(); }
int CCodeLogicListCtrl::GetColumnFormat(int column) { return codes_.GetColumnFormat(column); }
void CCodeLogicListCtrl::GetIconIds(std::vector<int>& ids) { codes_.GetIconIds(ids); }

bool CCodeLogicListCtrl::OnCommand(int commandId) {
  const bool asksItself = commandId == kCmdCopy || commandId == kCmdCut || commandId == kCmdPaste;
  bool stop = false;
  if (!asksItself) qvui::Guarded([&] { stop = !codes_.OnListCommand(commandId); });
  if (stop) return true;
  return CQvListCtrl::OnCommand(commandId);
}
