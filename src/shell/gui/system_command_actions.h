#pragma once
// Actions of "文件" and "系统" commands that a higher library provides (the data relation
// check comes with the formula engine's windows). The command keeps its number, text and
// rule in the menu table (shell/system_commands.h); the main window runs the installed
// action only after the rule allowed it and while a year file is open.

#include <functional>

class QWidget;

namespace qvshell {

/// An action, given the main window as the parent of its dialogs.
using SystemCommandAction = std::function<void(QWidget* mainWindow)>;

/// Installs the action of a command (an empty function takes it away). Caller: the
/// library that owns the action, installed by the program at start-up.
void InstallSystemCommandAction(int id, SystemCommandAction action);

/// Runs the command's installed action: false when it has none.
bool RunInstalledSystemCommand(int id, QWidget* mainWindow);

}  // namespace qvshell
