#pragma once
// The walk of one program run: the menus of the menu bar opened by clicks on their
// titles, each tab's module menu, the right-click menus of the main window and of each
// tab's list or tree, every entry of every template list the operator may use opened by
// a click and Enter (and made new with 新增), the first report of the catalogue and its
// month sub-table, the log (for the administrator), and the dialogs the command table
// names (a list's right-click menu inside a dialog opened from a tab's 设置 menu or by
// 文件 → 打开). In each window: its menus, tool bars, right-click menus (grid, second
// grid, list pane, report cell) and, when the run presses keys, every key its menus show
// from every kind of focus it has (reachability_keys.h). Of a document window's menus (but
// the module's 设置, the main window's), tool bar and grid right-click menus, it asks the
// window's routing whether a handler takes each entry.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "command_table.h"
#include "program_fixture.h"
#include "reachability_keys.h"
#include "reachability_run.h"

class QMdiSubWindow;
class QWidget;

namespace progtest {

/// How the walk answers the dialogs that ask a window's conditions, as a person who wants
/// to see the window with rows: the first row of each list or tree chosen, January for
/// the voucher list, the words a condition needs typed (拨入 in the ledger search, account
/// 1005 for the sub-account ledger), then OK.
bool AnswerConditions(QWidget* dialog);

/// The slip windows list the slips of one month: March, where the year file's slips
/// are, is chosen in their month box as a person would (the slip card's list month, the
/// slip sheet's month on its tool bar). Other windows are left as they are.
void ShowSlipsOfMarch(QMdiSubWindow* window);

class Walker {
 public:
  /// pressKeys: the run presses every key of every window it walks.
  Walker(ProgramFixture& program, Run& run, const std::vector<CommandRow>& table, bool pressKeys)
      : p_(program), run_(run), table_(table), keys_(program, run), pressKeys_(pressKeys) {}

  void Walk();

 private:
  RuleState Base(bool nodoc);
  void Visit(const std::string& place, const RuleState& state, const std::string& how);
  // `takes`, when given, says whether a handler takes each command (Sighting::routed).
  void Add(const std::vector<SeenCommand>& seen, const std::string& prefix, const RuleState& state,
           const std::string& how, const std::function<bool(int)>& takes = {});
  void EntryTerms(RuleState& state, int row);
  // The terms of the tab shown in the main window: list (its window is a template list)
  // and, on it, sel1 and the chosen entry's terms.
  void ShownTabTerms(RuleState& state);
  RuleState DocState(QMdiSubWindow* w);

  void WalkMain();
  void WalkTabs();
  void WalkEntries();
  void WalkReports();
  void WalkLog();
  void WalkDialogs();
  // Reads the dialog's list menu (its first row chosen, or its last) into place; false
  // when the dialog has no list.
  bool ReadDialogList(QWidget* dialog, const std::string& place, const std::string& how, bool lastRow);
  // Every menu, bar and right-click menu of the window, then its keys (when pressed);
  // `reopen` brings the window back after a key closed it.
  void WalkWindow(QMdiSubWindow* w, const std::string& prefix, const std::string& how,
                  const std::function<QMdiSubWindow*()>& reopen);
  std::string WhyNot(std::size_t said);

  ProgramFixture& p_;
  Run& run_;
  const std::vector<CommandRow>& table_;
  KeyWalker keys_;
  bool pressKeys_;
  std::set<std::string> shot_;
  std::set<std::string> keysWalked_;  // window kinds whose keys were pressed
};

}  // namespace progtest
