#pragma once
// The subcommands of qvtool. Each reads its input from `in`, writes to `out` and
// returns the process exit code.

#include <iosfwd>
#include <string>
#include <vector>

// sql-translate: one Jet statement per input line; prints the SQLite text on one line,
// or "ERROR " and the message.
int RunSqlTranslate(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
// sql-exec FILE: runs each input line on the database file (created under the current
// database password when missing) through the layer, holding the file's lock as the
// program holds a year file's (shell/year_file_lock.h): a file being compacted, restored
// or deleted is refused with "ERROR " and the reason (exit code 1). A query
// prints a header of its column names and its rows, tab-separated; other statements
// run with fail-on-error and print "OK n" (rows changed), or "ERROR " and the message.
int RunSqlExec(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
// eval [--year FILE] [--statement] [--var NAME=EXPR[:TYPE]]... EXPR: evaluates one formula
// with the program's evaluator (with --year: on that year file, read-only) and prints
// its value, or "error CODE: MESSAGE (position N)" (exit code 1).
// year-new FOLDER YEAR: makes the year data file of YEAR in FOLDER as the new-year
// dialog does (every module's tables and default rows; beside an earlier year its
// entity, base tables and, answering Yes, its data carried over) and prints its path;
// the dialog's messages go to standard error.
int RunYearNew(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
int RunEval(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
// report-dump FILE: a report file's (.QVN) or sub-table file's (.BSJ) sizes, settings,
// variables and non-empty cells (control characters escaped); never its passwords.
int RunReportDump(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
// archive-dump FILE: a backup archive's header, then per table its name, row count and
// columns in their three groups (never the values).
int RunArchiveDump(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
// report-export FILE.QVN OUT.txt|OUT.xlsx [--state N]: writes the report as a
// tab-separated GBK text file or as a workbook (the edit state N, 0 to 3, chooses the
// part written where part 0 is blank) and prints the path written.
int RunReportExport(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
// books-balances FILE: for every account (code order) and business month, tab-separated:
// code, month, debit incurred, credit incurred, closing balance (debit positive), two
// decimals, from the books' query layer (reviewed lines only).
int RunBooksBalances(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
