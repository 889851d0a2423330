/*
 * Holds the default behaviour of the application's window half, which reaches the core half by a
 * dynamic_cast from this to CQvApp. The cast succeeds only when the complete object derives from
 * both classes; otherwise sign-in and commands answer false and a command state is -1.
 */
#include "shell/gui/qv_app_windows.h"

#include <QCoreApplication>

#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/sign_in_main_window.h"
#include "shell/qv_app.h"

void CQvAppWindows::RemoveLastTab(CQvTemplateBox&) {}
bool CQvAppWindows::LoginAndOpen(const std::string& fileName) {
  // The program's application class derives from both halves.
  auto* app = dynamic_cast<CQvApp*>(this);
  return app != nullptr && SignInOnMainWindow(*app, fileName);
}
bool CQvAppWindows::LoginAfterRestore() {
  auto* app = dynamic_cast<CQvApp*>(this);
  return app != nullptr && SignInOnMainWindow(*app, std::string(), SignInOccasion::AfterRestore);
}
void CQvAppWindows::EndProgram(int code) { QCoreApplication::exit(code); }
bool CQvAppWindows::OnCommand(int id) {
  auto* app = dynamic_cast<CQvApp*>(this);
  return app != nullptr && RunCommandOfModules(app->Modules(), id);
}
// Without a main frame the modules are asked as if no document window were active.
int CQvAppWindows::CommandState(int id) {
  auto* app = dynamic_cast<CQvApp*>(this);
  if (app == nullptr) return -1;
  CQvMainFrm* frame = GetMainFrame();
  return app->ModuleCommandState(id, frame != nullptr && frame->IsDocumentWindowActive());
}
