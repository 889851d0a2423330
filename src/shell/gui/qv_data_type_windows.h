#pragma once
// The window half of a module descriptor: the operations that create the module's
// window in the template box, its menu, documents and log view. A module derives from
// CQvDataType and from this interface; the walks below reach the window half of every
// registered module with the module list's combination rules.

#include <QPointer>
#include <QWidget>

#include "shell/module_list.h"

class QMenu;

class CQvDataTypeWindows {
 public:
  virtual ~CQvDataTypeWindows() = default;

  // The module's window inside the template box (set by CreateModuleWindow).
  QWidget* GetBoxWindow() const { return window_; }

  // Creates the module's window in the template box; false fails the template box.
  virtual bool CreateModuleWindow(QWidget* templateBox);
  // After sign-in, per module: OpenTables, then LoadWindowState, then RefreshWindow.
  virtual void LoadWindowState();
  virtual void RefreshWindow();
  // The main window closes.
  virtual void SaveWindowState();
  // The module's "设置(&S)" menu while its tab is selected; null when it has none.
  virtual QMenu* LoadModuleMenu();
  // Opens the operation-log view; true when this module did.
  virtual bool OpenLogView();
  // File New and File Open of the selected module.
  virtual void NewDocument();
  virtual void OpenDocument();
  /// Whether NewDocument would make a document now (the main window greys 新建 when
  /// not). Base: true.
  [[nodiscard]] virtual bool TakesNewDocument() const { return true; }
  /// Runs one of the module's own commands, whose state the window-free half answered 1
  /// (CQvDataType::GetCommandState): true when the command is this module's. A derived
  /// module runs its own and passes the rest to its base. Base: false.
  /// Caller: RunCommandOfModules, in list order, for the main window's command routing.
  virtual bool OnCommand(int id);

 protected:
  QPointer<QWidget> window_;
};

// The window half of a module; null for a module without one.
CQvDataTypeWindows* WindowsOf(CQvDataType& module);

// The module on the selected tab: null when no tab is selected or the index is not
// below the number of modules.
CQvDataType* GetCurrentDataType(const CQvModuleList& modules, int selectedTab);

// Walks over the window halves, in list order.
bool CreateModuleWindows(const CQvModuleList& modules, QWidget* templateBox);  // the first false fails
// After sign-in, module by module: OpenTables on the year database, LoadWindowState,
// RefreshWindow.
void OpenModulesAfterSignIn(const CQvModuleList& modules, CQvDatabase& yearDb);
void SaveModuleWindowStates(const CQvModuleList& modules);
bool OpenLogViewOfModules(const CQvModuleList& modules);                       // the first true ends
bool RunCommandOfModules(const CQvModuleList& modules, int id);               // the first true ends
