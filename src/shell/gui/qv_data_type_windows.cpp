/*
 * Gives a module's window half its do-nothing defaults and walks the module list to reach those
 * halves. A module without a window half never stops a walk: it counts as agreeing when windows
 * are created and as not handling a command or the log view.
 */
#include "shell/gui/qv_data_type_windows.h"

bool CQvDataTypeWindows::CreateModuleWindow(QWidget*) { return true; }
void CQvDataTypeWindows::LoadWindowState() {}
void CQvDataTypeWindows::RefreshWindow() {}
void CQvDataTypeWindows::SaveWindowState() {}
QMenu* CQvDataTypeWindows::LoadModuleMenu() { return nullptr; }
bool CQvDataTypeWindows::OpenLogView() { return false; }
void CQvDataTypeWindows::NewDocument() {}
void CQvDataTypeWindows::OpenDocument() {}
bool CQvDataTypeWindows::OnCommand(int) { return false; }

// A cast across to a sibling base: it finds the window half only when the module's own class
// derives from both.
CQvDataTypeWindows* WindowsOf(CQvDataType& module) { return dynamic_cast<CQvDataTypeWindows*>(&module); }

CQvDataType* GetCurrentDataType(const CQvModuleList& modules, int selectedTab) { return modules.At(selectedTab); }

bool CreateModuleWindows(const CQvModuleList& modules, QWidget* templateBox) {
  return modules.AllAgree([&](CQvDataType& m) {
    CQvDataTypeWindows* w = WindowsOf(m);
    return w == nullptr || w->CreateModuleWindow(templateBox);
  });
}

// OpenTables also runs for modules without windows. Each module is finished before the next
// begins, so its RefreshWindow cannot count on the tables of later modules being open.
void OpenModulesAfterSignIn(const CQvModuleList& modules, CQvDatabase& yearDb) {
  modules.ForEach([&](CQvDataType& m) {
    m.OpenTables(yearDb);
    if (CQvDataTypeWindows* w = WindowsOf(m)) {
      w->LoadWindowState();
      w->RefreshWindow();
    }
  });
}

void SaveModuleWindowStates(const CQvModuleList& modules) {
  modules.ForEach([](CQvDataType& m) {
    if (CQvDataTypeWindows* w = WindowsOf(m)) w->SaveWindowState();
  });
}

bool OpenLogViewOfModules(const CQvModuleList& modules) {
  return modules.FirstTrue([](CQvDataType& m) {
    CQvDataTypeWindows* w = WindowsOf(m);
    return w != nullptr && w->OpenLogView();
  });
}

bool RunCommandOfModules(const CQvModuleList& modules, int id) {
  return modules.FirstTrue([id](CQvDataType& m) {
    CQvDataTypeWindows* w = WindowsOf(m);
    return w != nullptr && w->OnCommand(id);
  });
}
