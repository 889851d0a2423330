// qvtool: diagnostics for the program's data files.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "foundation/db/engine_setup.h"
#include "foundation/heap_policy.h"

namespace {

// One subcommand: the name is compared exactly, case included, with the first argument, and run
// gets only the arguments after it.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&);
};

// Both the dispatch in main and the usage text walk this table, so a new subcommand needs one row
// here and its declaration in commands.h.
const Command kCommands[] = {
    {"sql-translate", "sql-translate < statements", RunSqlTranslate},
    {"sql-exec", "sql-exec FILE < statements", RunSqlExec},
    {"eval", "eval [--year FILE] [--statement] [--var NAME=EXPR[:TYPE]]... EXPR", RunEval},
    {"report-dump", "report-dump FILE.QVN|FILE.BSJ", RunReportDump},
    {"archive-dump", "archive-dump FILE.bak", RunArchiveDump},
    {"report-export", "report-export FILE.QVN OUT.txt|OUT.xlsx [--state N]", RunReportExport},
    {"year-new", "year-new FOLDER YEAR", RunYearNew},
    {"books-balances", "books-balances FILE", RunBooksBalances},
};

int Usage() {
  std::cerr << "usage:\n";
  for (const Command& c : kCommands) std::cerr << "  qvtool " << c.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  (void)qvheap::KeepFreedMemory();
  (void)qvdb::LeaveEngineMemoryUncounted();
  // This test also keeps argv + 2 below within the array: with argc 2 the range is empty and the
  // command gets no arguments.
  if (argc < 2) return Usage();
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(args, std::cin, std::cout);
  return Usage();
}
