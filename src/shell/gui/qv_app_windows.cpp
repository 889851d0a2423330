#include "shell/gui/qv_app_windows.h"

void CQvAppWindows::RemoveLastTab(CQvTemplateBox&) {}
bool CQvAppWindows::LoginAndOpen(const std::string&) { return true; }
bool CQvAppWindows::OnCommand(int) { return false; }
int CQvAppWindows::CommandState(int) { return -1; }
