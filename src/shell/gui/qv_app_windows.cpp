#include "shell/gui/qv_app_windows.h"

#include "shell/gui/sign_in_main_window.h"
#include "shell/qv_app.h"

void CQvAppWindows::RemoveLastTab(CQvTemplateBox&) {}
bool CQvAppWindows::LoginAndOpen(const std::string& fileName) {
  // The program's application class derives from both halves.
  auto* app = dynamic_cast<CQvApp*>(this);
  return app != nullptr && SignInOnMainWindow(*app, fileName);
}
bool CQvAppWindows::OnCommand(int) { return false; }
int CQvAppWindows::CommandState(int) { return -1; }
