#include "reachability_compare.h"

#include <set>

#include "program_fixture.h"

namespace progtest {

namespace {

// The window of a walked place: "doc:<entry>", "report", or the place itself.
std::string WindowOf(const std::string& place) {
  if (place.rfind("report:", 0) == 0) return "report";
  if (place.rfind("doc:", 0) == 0) return place.substr(0, place.find(':', 4));
  return place;
}

// The window's name in a walked place: the entry of "doc:<entry>:...", else the window.
std::string WindowName(const std::string& place) {
  const std::string window = WindowOf(place);
  return window.rfind("doc:", 0) == 0 ? window.substr(4) : window;
}

// The windows a "doc:" row names one by one ("doc:a|b:..."); none for "*", "*!..." and "@tab".
std::vector<std::string> NamedWindows(const std::string& where) {
  std::vector<std::string> names;
  const std::size_t end = where.find(':', 4);
  if (where.rfind("doc:", 0) != 0 || end == std::string::npos) return names;
  const std::string selector = where.substr(4, end - 4);
  if (selector.empty() || selector[0] == '*' || selector[0] == '@') return names;
  std::size_t from = 0;
  for (std::size_t bar; (bar = selector.find('|', from)) != std::string::npos; from = bar + 1)
    names.push_back(selector.substr(from, bar - from));
  names.push_back(selector.substr(from));
  return names;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\t' ? std::string("\\t") : std::string(1, c);
  return out;
}

void Comparison::Report(const CommandRow& row, const Run& run, const std::string& place, const std::string& what,
                        int* counter) {
  const std::string text =
      RunName(run) + " line " + std::to_string(row.line) + " " + std::to_string(row.id) + " " + place + ": " + what;
  if (!row.waitsFor.empty()) {
    waiting.push_back(row.waitsFor + " " + text);
    return;
  }
  ++*counter;
  failures.push_back(text);
}

// The concrete places of the run a table row stands for, each with its visit: a key row
// stands for the key in every window whose keys were pressed; a ":menu" row for the menu
// bar of every window visit; any other row for each visited place it matches.
std::vector<Comparison::Concrete> Comparison::PlacesOf(const CommandRow& row, const Run& run) const {
  std::vector<Concrete> out;
  const std::size_t keyAt = row.where.find(":key:");
  const bool menu = EndsWith(row.where, ":menu");
  std::set<std::pair<std::string, int>> windows;
  for (const PlaceVisit& v : run.places) {
    std::string concrete;
    if (keyAt != std::string::npos) {
      if (!EndsWith(v.place, ":key")) continue;
      concrete = v.place + row.where.substr(keyAt + 4);
    } else if (menu) {
      const std::string window = WindowOf(v.place);
      const std::string rest = v.place.substr(window.size());
      if (!IsMenuPlace(rest) || !windows.insert({window, v.visit}).second) continue;
      concrete = window + ":menu";
    } else {
      concrete = v.place;
    }
    if (PlaceMatches(row.where, concrete, run.entryTabs)) out.push_back({concrete, &v});
  }
  return out;
}

// The sighting of the command at a concrete place in the same visit (":menu": in any
// popup of the window's menu bar; an entry or an opened window: by its name, in any visit).
const Sighting* Comparison::Find(const Run& run, const std::string& place, int visit, const CommandRow& row) {
  const bool byName = EndsWith(place, ":entry") || EndsWith(place, ":open");
  for (const Sighting& s : run.seen) {
    if (s.id != row.id || (byName && s.text != row.caption) || (!byName && s.visit != visit)) continue;
    if (s.place == place || PlaceMatches(place, s.place, run.entryTabs)) return &s;
  }
  return nullptr;
}

void Comparison::Check() {
  std::vector<std::set<std::string>> visited(table_.size());
  for (const Run& run : runs_) CheckRun(run, visited);
  for (const Run& run : runs_) CheckKeys(run);
  for (const Run& run : runs_) CheckRouting(run);
  const std::string variant = runs_.empty() ? std::string() : runs_.front().variant;
  // The entries the variant's template lists offered to a run.
  std::set<std::string> offered;
  for (const Run& run : runs_)
    for (const auto& [entry, tab] : run.entryTabs) offered.insert(entry);
  auto notSeen = [&](const CommandRow& row, const std::string& where) {
    const std::string text = variant + " line " + std::to_string(row.line) + " " + std::to_string(row.id) + " " +
                             where + ": not visited";
    lines.push_back(variant + "\t" + std::to_string(row.id) + "\t" + Escaped(row.caption) + "\tnot visited\t0\t" +
                    row.rule + "\t" + where);
    if (!row.waitsFor.empty()) {
      waiting.push_back(row.waitsFor + " " + text);
      return;
    }
    ++notVisited;
    failures.push_back(text);
  };
  for (std::size_t i = 0; i < table_.size(); ++i) {
    const CommandRow& row = table_[i];
    if (!row.InVariant(variant) || row.where == "none") continue;
    if (visited[i].empty()) {
      notSeen(row, row.where);
      continue;
    }
    // A row naming windows stands for each of them: one the variant offers passes only
    // where it was visited itself, not on another's visit.
    for (const std::string& name : NamedWindows(row.where))
      if (offered.count(name) > 0 && visited[i].count(name) == 0)
        notSeen(row, "doc:" + name + row.where.substr(row.where.find(':', 4)));
  }
}

void Comparison::CheckRun(const Run& run, std::vector<std::set<std::string>>& visited) {
  std::set<std::pair<std::string, int>> covered;
  const bool output = run.operatorNo == kEveryRightOperator && run.filled;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    const CommandRow& row = table_[i];
    if (!row.InVariant(run.variant) || row.where == "none") continue;
    std::string rule;
    const std::string presence = PresenceOf(row.rule, rule);
    const std::vector<Concrete> places = PlacesOf(row, run);
    for (const Concrete& c : places) visited[i].insert(WindowName(c.place));
    for (const Concrete& c : places) {
      std::string fault;
      // "[?]": the row's presence depends on a state the walk does not make; it is
      // checked where it is found.
      const bool maybe = presence == "?";
      if (!presence.empty() && !maybe && EvaluateRule(presence, c.visit->state, fault) != std::optional<bool>(true)) {
        if (!fault.empty()) failures.push_back("line " + std::to_string(row.line) + ": presence " + fault);
        continue;
      }
      const Sighting* found = Find(run, c.place, c.visit->visit, row);
      if (found == nullptr && maybe) continue;
      if (found != nullptr) covered.insert({found->place, row.id});
      const std::optional<bool> expected = EvaluateRule(rule, found != nullptr ? found->state : c.visit->state, fault);
      if (!fault.empty()) failures.push_back("line " + std::to_string(row.line) + ": rule " + fault);
      if (output)
        lines.push_back(run.variant + "\t" + std::to_string(row.id) + "\t" + Escaped(row.caption) + "\t" +
                        (found != nullptr ? c.place : "missing") + "\t" +
                        (found != nullptr && found->enabled ? "1" : "0") + "\t" +
                        (expected.has_value() ? (*expected ? "1" : "0") : "-") + "\t" +
                        (found != nullptr ? found->how : c.visit->how));
      if (found == nullptr) {
        Report(row, run, c.place, "missing", &missing);
        continue;
      }
      if (!row.caption.empty() && found->text != row.caption)
        Report(row, run, c.place, "caption \"" + Escaped(found->text) + "\", expected \"" + Escaped(row.caption) + "\"",
               &captions);
      if (expected.has_value() && *expected != found->enabled)
        Report(row, run, c.place, found->enabled ? "enabled, expected greyed" : "greyed, expected enabled",
               &wronglyEnabled);
    }
  }
  // Commands seen where no row of the table puts them: told, and written with no
  // expectation (the Parts do not name every entry of every bar).
  if (output) {
    std::set<std::pair<std::string, int>> told;
    for (const Sighting& s : run.seen) {
      if (s.id == 0 || covered.count({s.place, s.id}) > 0 || !told.insert({s.place, s.id}).second) continue;
      if (s.place.find(":entry") != std::string::npos || s.place.find(":open") != std::string::npos) continue;
      if (s.place.find(":key:") != std::string::npos) continue;  // the key lines below
      bool none = false;
      for (const CommandRow& row : table_)
        if (row.InVariant(run.variant) && row.where == "none" && row.id == s.id) none = true;
      if (none) continue;
      ++extra;
      lines.push_back(run.variant + "\t" + std::to_string(s.id) + "\t" + Escaped(s.text) + "\t" + s.place + "\t" +
                      (s.enabled ? "1" : "0") + "\t-\t" + s.how);
    }
  }
  // Commands the table puts on no menu of the variant, seen where no row puts them.
  for (const CommandRow& row : table_) {
    if (!row.InVariant(run.variant) || row.where != "none") continue;
    for (const Sighting& s : run.seen)
      if (s.id == row.id && covered.count({s.place, s.id}) == 0 && s.place.find(":key:") == std::string::npos) {
        Report(row, run, s.place, "found although on no menu", &unlisted);
        if (output)
          lines.push_back(run.variant + "\t" + std::to_string(row.id) + "\t" + Escaped(s.text) + "\t" + s.place +
                          "\t" + (s.enabled ? "1" : "0") + "\t-\t" + s.how);
      }
  }
}

void Comparison::CheckKeys(const Run& run) {
  for (const KeyPress& k : run.keys) {
    ++keysPressed;
    lines.push_back(run.variant + "\t" + std::to_string(k.id) + "\t" + Escaped(k.caption) + "\t" + k.window +
                    ":key:" + k.key + "\t" + (k.worked ? "1" : "0") + "\t" + (k.expected ? "1" : "0") + "\tkey " +
                    k.key + " from " + k.focus + ": " + k.what);
    if (k.worked) continue;
    ++keysFailed;
    failures.push_back(RunName(run) + " " + k.window + " key " + k.key + " (" + Escaped(k.caption) + ") from " +
                       k.focus + ": " + k.what);
  }
}

void Comparison::CheckRouting(const Run& run) {
  std::set<std::pair<std::string, int>> told;
  for (const Sighting& s : run.seen) {
    if (s.routed || s.id == 0 || !told.insert({s.place, s.id}).second) continue;
    ++unrouted;
    lines.push_back(run.variant + "\t" + std::to_string(s.id) + "\t" + Escaped(s.text) + "\t" + s.place + "\t" +
                    (s.enabled ? "1" : "0") + "\t-\tno handler takes it: " + s.how);
    failures.push_back(RunName(run) + " " + std::to_string(s.id) + " " + s.place + " (" + Escaped(s.text) +
                       "): offered, but no handler takes it");
  }
}

}  // namespace progtest
