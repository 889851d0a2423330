/*
 * Keeps one action per command id in a table shared by the whole process; installing again under
 * the same id replaces the earlier action.
 */
#include "shell/gui/system_command_actions.h"

#include <map>
#include <utility>

namespace qvshell {

namespace {

// Built at first use, so it is ready even for an installation during static initialisation.
std::map<int, SystemCommandAction>& Actions() {
  static std::map<int, SystemCommandAction> actions;
  return actions;
}

}  // namespace

void InstallSystemCommandAction(int id, SystemCommandAction action) {
  if (action)
    Actions()[id] = std::move(action);
  else
    Actions().erase(id);
}

bool RunInstalledSystemCommand(int id, QWidget* mainWindow) {
  const auto it = Actions().find(id);
  if (it == Actions().end()) return false;
  // A copy: the action may install actions itself.
  const SystemCommandAction action = it->second;
  action(mainWindow);
  return true;
}

}  // namespace qvshell
