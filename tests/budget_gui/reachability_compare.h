#pragma once
// The command table checked against the runs of one variant. A row is a difference when
// its command is missing where the table puts it, shows another caption, or is enabled
// where its rule says greyed (or the other way round); a command the table puts on no
// menu but the walk found is one too; and so is a row whose place no run visited ("not
// visited"), or that names several windows and was not visited in one the variant offers
// (it passes on no other window's visit). Rows that wait for another piece of work are
// told, not failed. A key shown on a menu that did not work from some focus is a failure
// of its own, and so is an entry of a document window's menus, tool bar or grid
// right-click menus that no handler of the program takes (the window's routing says so:
// CQvChildFrm::TakesCommand, CGridWidget::TakesMenuCommand), greyed or not.
//
// The lines written to reachability.tsv: variant, command, caption, where (or "missing",
// "not visited"), enabled, expected, how it was reached; one line per key pressed from
// each focus.

#include <set>
#include <string>
#include <vector>

#include "command_table.h"
#include "reachability_run.h"

namespace progtest {

class Comparison {
 public:
  Comparison(const std::vector<CommandRow>& table, const std::vector<Run>& runs) : table_(table), runs_(runs) {}

  void Check();

  // Differences that fail, differences waiting for other work, and the output lines.
  std::vector<std::string> failures, waiting, lines;
  int missing = 0, wronglyEnabled = 0, captions = 0, unlisted = 0, extra = 0, notVisited = 0, keysFailed = 0,
      keysPressed = 0, unrouted = 0;

 private:
  struct Concrete {
    std::string place;
    const PlaceVisit* visit;
  };
  void Report(const CommandRow& row, const Run& run, const std::string& place, const std::string& what, int* counter);
  std::vector<Concrete> PlacesOf(const CommandRow& row, const Run& run) const;
  static const Sighting* Find(const Run& run, const std::string& place, int visit, const CommandRow& row);
  // Records in `visited` the windows where each row's place was visited.
  void CheckRun(const Run& run, std::vector<std::set<std::string>>& visited);
  void CheckKeys(const Run& run);
  // The entries offered with no handler behind them, once per place and command.
  void CheckRouting(const Run& run);

  const std::vector<CommandRow>& table_;
  const std::vector<Run>& runs_;
};

/// A TAB written as "\t".
std::string Escaped(const std::string& text);

}  // namespace progtest
