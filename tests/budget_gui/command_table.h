#pragma once
// The command table of the program (data/commands.tsv): every command its menus, tool
// bars, keys and context menus offer, per variant, where it stands, its caption and the
// rule that enables it. Lines: variants, where, id, caption, rule, waits-for, note,
// separated by TABs; "#" starts a comment line. In captions "\t" stands for the TAB that
// separates the key text. Waits-for names the open piece of work that is to put the row
// right: the walk tells that row's differences instead of failing on them.
//
// Variants: "*" or a comma list ("bmd,xyz"). Where:
//   main:<title>             a popup of the main menu bar without a document window
//   main:context             the right-click menu of the main window's document area
//   main:toolbar, main:key:<keys>
//   tab:<label>:<title>      the module menu while the tab is selected ("设置(&S)")
//   tab:<label>:context      the right-click menu of the tab's list or tree (on its first row)
//   tab:<label>:entry        an entry of the tab's template list (id: the document kind,
//                            caption: the name, enabled: the operator may use it)
//   tab:<label>:open         the entry's window came up after a click and Enter
// Tab labels may be "|"-separated.
//   doc:<entries>:<title>    a popup of the menu bar while a document window of one of the
//                            entries ("|"-separated names, "*" every table document, "*!a|b"
//                            every one but a and b, "@<tab>" every entry of the tab) is current;
//                            the title "menu" stands for any popup of the menu bar
//   doc:<entries>:context    the right-click menu on the window's first body cell
//   doc:<entries>:pane       the same on a second grid of the window (the voucher's table)
//   doc:<entries>:list       the right-click menu of the window's list pane
//   doc:<entries>:toolbar, doc:<entries>:key:<keys>
//   report:<title>, report:menu, report:context, report:toolbar, report:formatbar,
//   report:key:<keys>        the report window (the first report of the catalogue, and
//                            its month sub-table)
//   dialog:<door>:list       the right-click menu of the list in the dialog the door opens
//                            (its first row chosen; in the units' table of a month also
//                            its last): a door is a command of a tab's 设置
//                            menu ("dialog:43802:list") or "open=<entry>", 文件 → 打开 with
//                            the entry chosen in its template list
//   none                     on no menu of the variant (the note says why)
// Each place says what the walk opens to get there; a row whose place no run of its
// variant visited fails as "not visited". A key row stands for the key pressed in the
// window from every kind of focus it has (the walk presses every key the window's menus
// show; reachability_keys.h).
// A title may name a submenu as "title/sub".
//
// Rules: terms joined by "&" and "|", "!" and brackets. Terms: 1, 0, r:<code> (the
// operator holds the right), admin (operator 101), filled (the year file holds the walk's
// rows), nodoc (no document window is current), editable (the grid takes typing), text
// (the current cell is a body cell), rows (the list, tree or grid has rows), rows2 (more
// than one body row), sel (a row is selected), sel1 (exactly one), list (in the main
// window's menus: the tab shown has a template list; sel1 and the entry terms are then
// its chosen entry's), allowed / openonly /
// copies / user (of the template entry at the first selected row; openonly in a document
// window: of the window's entry), kind:<n> (its document kind), bmys (the department budget table holds rows), props (the document's form has
// column-head rows), deep (a tree item below the root is selected), units (unit items
// exist), ro (read-only); of a report: rc (rows and columns), sub (a sub-table is shown),
// dbstore (kept in the year file), db (and it has a number and a sub-table number),
// state0 ... state3 (its edit state); in a dialog's list: month (a month chosen), lower
// (in the units' table the lower units are chosen: the row 2 alone at the top, or a row below it),
// reviewed, reviewedbyme, mine, secondbyme (the chosen document's 复核, 制作 or 制作1 and
// 制作2 columns, against the signed-in operator); and the terms a walk never makes true: clip (data
// on the clipboard), block (a selection of more than the caret), find (a text was
// searched for), undo, redo, multi (more than one document in the window). "?" leaves the
// enabling unchecked.
//
// A rule may begin with a presence condition in brackets: "[units] deep" applies only
// where units holds; "[?]" depends on a state the walk does not make, and the row is
// checked only where the command is found.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace progtest {

struct CommandRow {
  int line = 0;
  std::vector<std::string> variants;  // empty: every variant
  std::string where;
  int id = 0;
  std::string caption;  // with real TABs
  std::string rule;
  std::string waitsFor;
  std::string note;

  [[nodiscard]] bool InVariant(const std::string& variant) const;
};

/// Reads the table; the message names the line of the first fault.
[[nodiscard]] std::vector<CommandRow> ReadCommandTable(const std::string& path, std::string& fault);

/// The values of the rule terms in one place; a term not given is false.
struct RuleState {
  std::map<std::string, bool> terms;
  std::function<bool(const std::string& code)> hasRight;
};

/// The rule's value: nullopt for "?" or a rule that cannot be read (fault says which).
[[nodiscard]] std::optional<bool> EvaluateRule(const std::string& rule, const RuleState& state, std::string& fault);

/// The tab each document entry was opened from.
using EntryTabs = std::map<std::string, std::string>;

/// Whether a table place (with a selector) stands for a place seen in a walk.
[[nodiscard]] bool PlaceMatches(const std::string& tablePlace, const std::string& seenPlace,
                                const EntryTabs& tabs = {});
/// Whether the rest of a place (after "doc:<entry>" or "report") is a popup of a menu bar.
[[nodiscard]] bool IsMenuPlace(const std::string& rest);
/// A rule's presence condition ("[units] deep": the row applies only where units is
/// true); empty when it has none. rest receives the rule without it.
[[nodiscard]] std::string PresenceOf(const std::string& rule, std::string& rest);

}  // namespace progtest
