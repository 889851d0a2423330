#pragma once
// The table entries of a backup archive made on several threads at once, from a file no
// one changes while it is read (the copy a qvdb::FileSnapshot made of a large year file).
//
// Reading a table's rows one by one through the engine and putting them in the archive's
// form is the backup's own work; the writing of the archive and the copy of the file are
// the disk's. A large table is read in parts, each a range of its row ids, on read-only
// connections of their own; the parts and the smaller tables are put in the archive's form
// at once, and the calling thread writes them in the archive's order as they are ready.
// The archive holds the very bytes qvbackup::WriteTable writes table after table.
//
//   qvdb::FileSnapshot moment(db, archivePath);
//   if (moment.Copied()) qvbackup::WriteTablesAtOnce(moment.Database(), layouts, writer, threads);

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/db/backup_archive.h"

class CQvDatabase;
class QvArchiveWriter;

namespace qvbackup {

/// Writes one entry for each layout, in the order given, as WriteTable would one after
/// the other, byte for byte. db is open on the file to read, which nobody changes while
/// this runs (the reads of the other connections see what db sees only then); `threads`
/// more connections read at once (0: db alone, table after table). Where the system gives
/// no thread, the calling thread does that thread's share. Returns, for each table, the
/// number of texts holding a character GBK has no code for, as WriteTable does; stops
/// at a text too long for the format with the writer failed, as WriteTable does. Raises
/// CQvDbException on an engine error, for an integer that does not fit 32 bits and for a
/// table whose rows do not add up to its count.
///
/// `going`, when given, is told how far the entries are (0 to 100) after each piece or
/// table written, on the calling thread; once it returns false the work stops and raises
/// CQvDbException with IsCancelled(), the archive unfinished.
[[nodiscard]] std::vector<std::int64_t> WriteTablesAtOnce(CQvDatabase& db, const std::vector<TableLayout>& layouts,
                                                          QvArchiveWriter& w, int threads,
                                                          const std::function<bool(int percent)>& going = {});

/// Tables of fewer rows than this (by the span of their row ids) are read whole, as one
/// part; larger ones in parts of about this many rows.
inline constexpr long long kRowsPerPart = 8192;

}  // namespace qvbackup
