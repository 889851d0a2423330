/*
 * Checks which commands a report document enables and marks as chosen, and that the menus agree
 * with the key table. The rule tests stack the small builders to get a document, ask
 * DocumentCommandState about one id at a time and compare the answers as strings of '0' and '1'.
 * The menu test needs no document: it collects ids and shown keys from the menus first, then holds
 * the accelerators against them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "report/qvbb_doc.h"
#include "report/report_calc_commands.h"
#include "report/report_window_commands.h"
#include "report_window_fixture.h"

namespace {

using qvbb::ReportStorage;

// The documents the rules are asked about.
CQvbbDoc NewDatabaseReport() {
  CQvbbDoc doc;
  doc.storage = ReportStorage::Database;
  return doc;
}

CQvbbDoc WithCells(CQvbbDoc doc) {
  doc.report = rw::Grid(5, 4);
  return doc;
}

// The cases below use editState 1 for the fetch-formula state, 2 for the audit-formula state and 3
// for the sub-table's own. Number and sub-number are both set, so a case that wants an unnumbered
// report has to reset them.
CQvbbDoc SubTable(int editState) {
  CQvbbDoc doc = WithCells(NewDatabaseReport());
  doc.number = 1;
  doc.subNumber = "1";
  doc.subTable = true;
  doc.editState = editState;
  return doc;
}

// Gives one character per id, in the order of ids. The optional is dereferenced unchecked, so pass
// only ids for which DocumentCommandState returns a value.
std::string Enabled(const CQvbbDoc& doc, const std::vector<int>& ids, bool canExport = true) {
  std::string out;
  for (int id : ids) out += qvbb::DocumentCommandState(doc, id, canExport)->enabled ? '1' : '0';
  return out;
}

}  // namespace

TEST(ReportWindowCommands, TheDocumentsRulesTable) {
  using namespace qvbb;
  // The order gives the strings in cases their meaning: position 0 is save, 1 save-as, and 11 to
  // 13 are calculate, audit and summarize. "11111111111011" therefore has only calculate off.
  // Inserting an id here means changing every string.
  const std::vector<int> ids = {kCmdSave,     kCmdSaveAs,       kCmdFileFormat, kCmdDatabaseFormat, kCmdPageSetup,
                                kCmdEditText, kCmdEditSubTable, kCmdEditFetch,  kCmdEditAudit,      kCmdVariables,
                                kCmdPasswords, kCmdCalculate,   kCmdAudit,      kCmdSummarize};
  struct Case {
    const char* what;
    std::function<CQvbbDoc()> doc;
    bool canExport;
    const char* enabled;
  };
  const Case cases[] = {
      {"a new empty report: the formats and the text state only", NewDatabaseReport, true, "00110100000000"},
      {"rows and columns", [] { return WithCells(NewDatabaseReport()); }, true, "11111101111000"},
      {"no right to export", [] { return WithCells(NewDatabaseReport()); }, false, "10111101111000"},
      {"read-only",
       [] {
         CQvbbDoc d = WithCells(NewDatabaseReport());
         d.readOnly = true;
         return d;
       },
       true, "01111101100000"},
      {"a sub-table in its own state", [] { return SubTable(3); }, true, "11111111111111"},
      {"a sub-table in the audit-formula state: no F5", [] { return SubTable(2); }, true, "11111111111011"},
      {"a sub-table in the fetch-formula state: no F7", [] { return SubTable(1); }, true, "11111111111101"},
      {"a new sub-table of a report not yet numbered",
       [] {
         CQvbbDoc d = SubTable(3);
         d.number = -1;
         return d;
       },
       true, "11111111111000"},
      {"a sub-table file", [] {
         // Also without a number, like the case before, yet with File storage the last three
         // commands stay enabled.
         CQvbbDoc d = SubTable(3);
         d.storage = ReportStorage::File;
         d.number = -1;
         d.subNumber.clear();
         return d;
       },
       true, "11111111111111"},
  };
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.doc(), ids, c.canExport), c.enabled) << c.what;
}

TEST(ReportWindowCommands, CheckMarksFollowTheStorageAndTheEditState) {
  using namespace qvbb;
  CQvbbDoc doc = SubTable(2);
  EXPECT_TRUE(DocumentCommandState(doc, kCmdDatabaseFormat, true)->checked);
  EXPECT_FALSE(DocumentCommandState(doc, kCmdFileFormat, true)->checked);
  std::string states;
  for (int id : {kCmdEditText, kCmdEditFetch, kCmdEditAudit, kCmdEditSubTable})
    states += DocumentCommandState(doc, id, true)->checked ? '1' : '0';
  // The digits follow the loop's order (text, fetch, audit, sub-table), so edit state 2 marks
  // audit alone.
  EXPECT_EQ(states, "0010");
  doc.storage = ReportStorage::File;
  EXPECT_TRUE(DocumentCommandState(doc, kCmdFileFormat, true)->checked);
  EXPECT_FALSE(DocumentCommandState(doc, kCmdDatabaseFormat, true)->checked);
  EXPECT_FALSE(DocumentCommandState(doc, 43302, true).has_value());  // the pane's
}

TEST(ReportWindowCommands, EveryKeyShownInAMenuIsAKeyOfTheWindow) {
  // The menus name each command once, and a key written after "\t" is the key that runs it.
  std::set<int> seen;
  std::map<int, std::string> shownKeys;
  for (const qvbb::MenuDef& menu : qvbb::ReportWindowMenus())
    for (const qvbb::MenuEntry& e : menu.entries) {
      // Entries with id 0 stay out of the uniqueness check, so they may repeat.
      if (e.id == 0) continue;
      EXPECT_TRUE(seen.insert(e.id).second) << e.id << " twice";
      const auto tab = e.caption.find('\t');
      if (tab != std::string_view::npos) shownKeys[e.id] = std::string(e.caption.substr(tab + 1));
    }
  std::map<int, std::set<std::string>> keys;
  for (const qvbb::Accelerator& a : qvbb::ReportAccelerators()) {
    EXPECT_TRUE(seen.count(a.id)) << a.keys << " runs a command of no menu";
    // A set, because one command may have several keys and the menu shows just one of them.
    keys[a.id].insert(std::string(a.keys));
  }
  for (const auto& [id, key] : shownKeys) {
    const std::string asTyped = key == "Ctrl+Enter" ? "Ctrl+Return" : key;
    // An id without an accelerator gets an empty set from operator[], so it fails here as a
    // missing key.
    EXPECT_TRUE(keys[id].count(asTyped)) << id << " shows " << key;
  }
  // The exact count also keeps the loop above from passing on an empty map.
  EXPECT_EQ(shownKeys.size(), 15u);  // save, undo/redo, cut/copy/paste, Ctrl+Enter, F2-F4, F5, F7, F8, F12, F1
}
