#pragma once
// Test and benchmark aids for the books: a year data file with the tables the books read,
// a generator of a year of vouchers with a fixed seed, and an export of the reviewed
// lines as a plain-text journal for other accounting tools (hledger, ledger) to check
// our figures against. Not part of the program.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CQvDatabase;

namespace booksdata {

/// Makes the tables of the year files below in an open database (one transaction).
void MakeYearTables(CQvDatabase& db);

/// Creates a data file with the year tables, the accounting tables (with the item ledger
/// PX and item chart XM) and a business calendar whose months start on `startDay` of the
/// previous calendar month (1: calendar months).
void MakeYearFile(CQvDatabase& db, const std::string& path, int year, int startDay);

struct GeneratorOptions {
  std::uint64_t seed = 20260101;
  long lines = 1'000'000;  // voucher lines, about four a voucher
  int parents = 50;        // first-level accounts
  int leavesPerParent = 10;
  int unreviewedPercent = 2;
  /// A leaf that takes `busyPerMille` of the voucher lines before the rest are spread
  /// evenly (none when empty or not in the chart).
  std::string busyAccount;
  int busyPerMille = 0;
  /// More such leaves, each with its share of the lines (after busyAccount's).
  std::vector<std::pair<std::string, int>> moreBusy;
};

/// The seed of QV_BOOKS_SEED (a whole number), or `fallback` without it: each generator
/// takes a seed, so that the figures of a bench do not rest on one data set.
std::uint64_t SeedFromEnvironment(std::uint64_t fallback);

/// Fills the chart (parents with their leaves; leaf n keeps quantities when n % 7 is 3 —
/// 1001-04 is one —, a foreign currency when n % 11 is 5 otherwise — 1001-06), opening lines (some carried with a signed amount)
/// and balanced vouchers spread over the twelve business months (at most 55,944 a month:
/// a year of some 2,700,000 lines). Returns the number of voucher lines written.
long Generate(CQvDatabase& db, const GeneratorOptions& options);

/// Writes the reviewed lines as a journal: one transaction per voucher dated by its
/// date, account names with ":" for "-", amounts F × MY; the opening lines form one
/// transaction "opening" dated the first day of month 1, balanced by "equity:opening".
/// False when the file cannot be written.
bool ExportJournal(CQvDatabase& db, const std::string& path);

}  // namespace booksdata
