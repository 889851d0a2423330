#pragma once
// One table's rows read in parts at once: each part a range of the table's rows, on a
// read-only connection of its own, in a thread of its own (on the calling thread when the
// system gives no more threads). For reads of a whole large table (a year of ledger
// lines) on a machine with several cores.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CQvDatabase;
class CQvQuery;

namespace qvdb {

/// Reads the rows of "Select <columns> From <table> Where <condition>" (Jet: plain column
/// names, a condition without "?", "" for none) in `parts` consecutive ranges of the
/// table's rows: `read(part, query)` is called once for each part 0 .. parts - 1, in that
/// part's own thread, with the part's open query (rows in the table's order; Step gives
/// the first); a part the system refuses a thread for is read on the calling thread
/// meanwhile, with the same rows. Every part reads the state of the file that `db` sees.
///
/// False when the rows are not read so, and then whatever `read` gathered is to be
/// dropped: db inside a transaction (its changes are not yet in the file), opened
/// exclusively, a file in write-ahead mode, fewer than two parts, a table of fewer than
/// `minimumRows` rows, or another program committing while the parts start. The caller
/// then reads through db itself. The first error of a part is raised after every part
/// has ended.
[[nodiscard]] bool ReadInParts(CQvDatabase& db, const std::string& table, const std::vector<std::string>& columns,
                               const std::string& condition, int parts, long long minimumRows,
                               const std::function<void(int part, CQvQuery& query)>& read);

/// The span of the table's row ids (the largest less the smallest, plus one): at least
/// the number of its rows, found at the two ends of the table without reading it. 0 for
/// an empty table, or one whose row ids are not its own (a column named so, a name that
/// is not a plain one). Engine errors raise.
[[nodiscard]] long long RowIdSpan(CQvDatabase& db, const std::string& table);

/// A range of a table's row ids, first to last; first > last holds none.
struct RowIdRange {
  long long first = 1;
  long long last = 0;

  /// The ids from first to last (0 for none), at most INT64_MAX.
  [[nodiscard]] long long Span() const {
    const long double span = static_cast<long double>(last) - static_cast<long double>(first) + 1;
    if (span <= 0) return 0;
    return span >= static_cast<long double>(INT64_MAX) ? INT64_MAX : static_cast<long long>(span);
  }
};

/// The table's smallest and largest row id, found at the two ends of the table without
/// reading it; nullopt for an empty table, or one whose row ids are not its own (a column
/// named so, a name that is not a plain one). Engine errors raise.
[[nodiscard]] std::optional<RowIdRange> RowIds(CQvDatabase& db, const std::string& table);

/// `parts` (at least 1) consecutive ranges covering `all` in order, of equal spans but for
/// the first ones, one longer; a part with no id (fewer ids than parts) is {1, 0}. The ids
/// may span the whole 64-bit range.
[[nodiscard]] std::vector<RowIdRange> SplitRowIds(RowIdRange all, int parts);

/// The processor threads not busy now: the machine's threads less the one-minute load
/// average, at least 1. A read in parts on a busy machine only competes with the rest.
[[nodiscard]] int FreeProcessors();

}  // namespace qvdb
