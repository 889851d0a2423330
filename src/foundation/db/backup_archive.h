#pragma once
// The backup archive: every user table of a database in one file. The layout is fixed,
// so that an archive written by one installation restores in any other:
//
//   header       text   the kind mark (9 bytes 02 03 06 04 08 1B 15 10 07), "/", the
//                       identity code of the database ("" gives a header ending in "/")
//   name         text   the database's file name (full path)
//   product      int32  product number of the program that wrote it
//   year         int32  year of the year data file
//   unit         text   unit name
//   operator     text   "name(number)"
//   time         text   "%Y年%m月%d日%H时%M分"
//   N            int32  number of table entries, then N entries:
//     header     text   "Table(i1,...,d1,...,t1,...)": the integer columns, then the
//                       double columns, then the text columns, each group in the
//                       table's column order
//     columns    int32  the number of columns; then int32 × 3: the group sizes
//     R          int32  the number of rows; then R rows: the integers as int32, the
//                       doubles, the texts
//
// Texts and numbers are written as foundation/qv_archive.h describes. A NULL is written
// as a marker: kNullInteger, kNullDouble, or an empty text; readers give the two number
// markers back as NULL and an empty text as an empty text (the format cannot tell an
// empty text from a NULL one). Tables start with SysTab, SysCsTab and QvReportSQL where
// present; the layer's own tables are never written, and reading never names one.
//
// Reading checks every count against the bytes left and every table header's form; it
// never turns a name read from a file into SQL text (restoring looks the names up in
// the target's own schema).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;
class QvArchiveReader;
struct sqlite3_stmt;
class QvArchiveWriter;

namespace qvbackup {

/// The kind mark that opens every archive's header.
inline const std::string kSignature("\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 9);
inline constexpr std::int32_t kNullInteger = 1246576928;  // 0x4A4D4120
inline constexpr double kNullDouble = -9.123e19;

struct ArchiveHeader {
  std::string signature;     // the header's bytes before its first "/"
  std::string identityCode;  // between the first and a second "/"
  std::string databaseName;
  std::int32_t productNumber = 0;
  std::int32_t year = 0;
  std::string unitName;
  std::string operatorText;
  std::string backupTime;
};

/// Writes header items 1 to 7: the kind mark, "/" and h.identityCode (h.signature is
/// not used), then the other fields.
void WriteHeader(QvArchiveWriter& w, const ArchiveHeader& h);
/// Reads header items 1 to 7 into h. False when the archive ends or breaks first (the
/// reader's Error says where); the kind mark is not judged here.
[[nodiscard]] bool ReadHeader(QvArchiveReader& r, ArchiveHeader& h);
/// Whether the first bytes of a file (up to 15 are looked at) are those of an archive:
/// at least 9 of them, and up to the first zero byte they hold the kind mark.
[[nodiscard]] bool LooksLikeArchive(std::string_view firstBytes);

/// The columns of one table entry, in the archive's three groups.
struct TableLayout {
  std::string name;
  std::vector<std::string> integers;
  std::vector<std::string> doubles;
  std::vector<std::string> texts;

  [[nodiscard]] std::size_t ColumnCount() const { return integers.size() + doubles.size() + texts.size(); }
  /// "name(columns joined by ,)" in group order.
  [[nodiscard]] std::string HeaderText() const;
};

enum class LayoutVerdict {
  Ok,
  NoColumns,  // no such table, or a table without columns
  BadColumn,  // a column that is not Integer, Long, Double or Text (badColumn names it)
};

/// The layout of a table of the open database; the name is kept as given.
[[nodiscard]] LayoutVerdict LayoutOfTable(CQvDatabase& db, const std::string& table, TableLayout& layout,
                                          std::string* badColumn = nullptr);

/// The database's user tables in archive order: the order of creation, with SysTab,
/// SysCsTab and QvReportSQL (where present, spelled so) moved to the front in this order.
[[nodiscard]] std::vector<std::string> CollectTables(CQvDatabase& db);

/// Puts the rows of one table in the archive's form: each row as a statement selecting
/// the layout's columns in group order gives it.
class RowEncoder {
 public:
  explicit RowEncoder(const TableLayout& layout);

  /// Appends the statement's current row to out. Raises CQvDbException for an integer
  /// that does not fit 32 bits. False when a text is too long for the format: out then
  /// holds the row's bytes before that text, and LongText() the text, which the writer
  /// refuses (WriteRawText fails it).
  [[nodiscard]] bool Append(sqlite3_stmt* row, std::string& out);
  /// The texts so far holding a character GBK has no code for ("?" in its place).
  [[nodiscard]] std::int64_t Lossy() const { return lossy_; }
  [[nodiscard]] const std::string& LongText() const { return gbkText_; }

 private:
  const TableLayout& layout_;
  int integers_, doubles_, texts_;
  std::int64_t lossy_ = 0;
  std::string gbkText_;
};

/// The statement reading a table's rows as an entry holds them: the layout's columns in
/// group order, every row, in the order of a plain reading of the table.
[[nodiscard]] std::string SelectRowsText(const TableLayout& layout);

/// Writes the head of a table entry: its header text, column counts and row count.
void WriteTableHead(QvArchiveWriter& w, const TableLayout& layout, std::int32_t rows);

/// Writes one table entry with all its rows. The caller holds a transaction, so the
/// row count and the rows are of one moment. Raises CQvDbException on an engine error
/// and for an integer that does not fit 32 bits. Returns the number of texts holding a
/// character GBK has no code for (written with "?" in its place, as the format holds
/// only GBK), for the caller to tell.
[[nodiscard]] std::int64_t WriteTable(CQvDatabase& db, const TableLayout& layout, QvArchiveWriter& w);

/// The table count (item 8), checked against the bytes left.
[[nodiscard]] bool ReadTableCount(QvArchiveReader& r, std::int32_t& count);

struct TableEntry {
  TableLayout layout;
  std::int32_t rows = 0;
};

/// Reads the head of one table entry (header, counts, row count). False, with the
/// reader failed, when the header is not "name(columns)" (nothing before the first "(",
/// after the last ")", empty or bracketed names, a control character), the counts do
/// not match its columns, or the rows cannot fit in the bytes left.
[[nodiscard]] bool ReadTableEntry(QvArchiveReader& r, TableEntry& entry);

/// Reads one row of the entry: the values in header order, the number markers as NULL,
/// a text up to its first zero byte.
[[nodiscard]] bool ReadRow(QvArchiveReader& r, const TableLayout& layout, qvdb::SqlParams& values);

/// Splits a table header "name(a,b)" into its parts; false for anything else.
[[nodiscard]] bool ParseTableHeader(std::string_view text, std::string& name, std::vector<std::string>& columns);

}  // namespace qvbackup
