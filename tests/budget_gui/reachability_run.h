#pragma once
// What one run of the reachability walk saw: the places it visited (a popup of a menu
// bar, a right-click menu, a tool bar, the keys of a window, a dialog's list menu), each
// with the state of the window then and how the walk got there, and every command it saw
// at each (with whether a handler takes it); the keys it pressed from each kind of focus,
// with what they did.

#include <map>
#include <string>
#include <vector>

#include "command_table.h"

namespace progtest {

/// One visit of a place. `visit` numbers the windows walked (a window opened twice, a
/// report and its sub-table, are two visits of the same places).
struct PlaceVisit {
  std::string place;
  RuleState state;
  std::string how;  // how the walk got there: "menu 文件(&F)", "right-click", "key Ctrl+N from grid cell", ...
  int visit = 0;
};

/// A command seen at a place. `routed`: a handler of the program takes it on the way a
/// click on its entry sends it (asked of a document window's menus, tool bar and grid
/// right-click menus; true where not asked).
struct Sighting {
  std::string place;
  int id = 0;
  std::string text;
  bool enabled = false;
  RuleState state;
  int visit = 0;
  std::string how;
  bool routed = true;
};

/// A key pressed with the focus in one kind of place of a window.
struct KeyPress {
  std::string window;   // "doc:记账凭证", "report", "main"
  std::string key;      // portable text, "Ctrl+N"
  int id = 0;           // the command the menus show for it
  std::string caption;  // the entry that shows it
  std::string focus;    // "grid cell", "cell editor", "field", "list", "tree", "second pane"
  bool expected = false;  // the command may run now (its entry is enabled)
  bool worked = false;    // the key ran the command and it did what it does
  std::string what;       // what happened, or why it did not work
};

/// One program run: a variant, an operator, a file with or without rows.
struct Run {
  std::string variant;
  std::string operatorNo;
  bool filled = false;
  bool mainOnly = false;
  std::vector<Sighting> seen;
  std::vector<PlaceVisit> places;
  EntryTabs entryTabs;                 // the tab of each entry opened
  std::vector<std::string> notOpened;  // entries and doors whose window did not come up
  std::vector<KeyPress> keys;
  int visits = 0;
};

inline std::string RunName(const Run& r) {
  return r.variant + "/" + r.operatorNo + (r.filled ? "/rows" : "/empty");
}

}  // namespace progtest
