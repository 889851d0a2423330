/*
 * Turns the tables of a database into the byte form of a backup archive and reads that form back.
 * The column order ties both sides together: LayoutOfTable sorts columns into integers, doubles
 * and texts, and the header text, the SELECT, RowEncoder and ReadRow follow that grouping. The
 * reader advances as it goes, so ReadHeader, ReadTableCount, then each ReadTableEntry with its
 * rows must be called in file order. Reading reports trouble by returning false; writing throws
 * for engine errors and integers that do not fit.
 */
#include "foundation/db/backup_archive.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_database.h"
#include "foundation/gbk.h"
#include "foundation/qv_archive.h"
#include "foundation/text_helpers.h"

namespace qvbackup {

namespace {

// Smallest entry in the file: a one-byte header length and five int32.
constexpr std::uint64_t kSmallestEntry = 1 + 5 * 4;
// The rows of a table go to the archive writer in pieces of at least this size.
constexpr std::size_t kRowsBytes = 64 * 1024;

// Finalizes the statement on each way out, exceptions included; a null handle does nothing in
// SQLite. Do not copy one, or the statement would be finalized twice.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

bool IsNamePart(std::string_view part) {
  if (part.empty()) return false;
  for (char c : part) {
    // The cast keeps UTF-8 bytes from turning negative and falling under 0x20. Brackets and commas
    // are refused because they delimit the header text.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '(' || c == ')' || c == ',') return false;
  }
  return true;
}

}  // namespace

void WriteHeader(QvArchiveWriter& w, const ArchiveHeader& h) {
  // The header's kind mark is raw bytes; the identity code beside it is a text.
  w.WriteRawText(kSignature + "/" + gbk::FromUtf8(h.identityCode));
  // The order of these fields is the file format; ReadHeader takes them back in the same sequence,
  // so both change together or not at all.
  w.WriteText(h.databaseName);
  w.WriteInt32(h.productNumber);
  w.WriteInt32(h.year);
  w.WriteText(h.unitName);
  w.WriteText(h.operatorText);
  w.WriteText(h.backupTime);
}

bool ReadHeader(QvArchiveReader& r, ArchiveHeader& h) {
  h = ArchiveHeader{};
  std::string header;
  if (!r.ReadRawText(header)) return false;
  // Without a slash the complete text becomes the signature and the code stays empty. The second
  // byte of a GBK character starts at 0x40, so a "/" (0x2F) found here is never half a character.
  const std::size_t slash = header.find('/');
  h.signature = header.substr(0, slash);
  if (slash != std::string::npos) {
    const std::size_t end = header.find('/', slash + 1);
    std::string code = header.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
    h.identityCode = gbk::ToUtf8(code);
  }
  return r.ReadText(h.databaseName) && r.ReadInt32(h.productNumber) && r.ReadInt32(h.year) &&
         r.ReadText(h.unitName) && r.ReadText(h.operatorText) && r.ReadText(h.backupTime);
}

bool LooksLikeArchive(std::string_view firstBytes) {
  firstBytes = firstBytes.substr(0, 15);
  if (firstBytes.size() < 9) return false;
  const std::size_t zero = firstBytes.find('\0');
  // The text's length comes before the mark, so the mark is searched for rather than expected at
  // the first byte.
  return firstBytes.substr(0, zero).find(kSignature) != std::string_view::npos;
}

std::string TableLayout::HeaderText() const {
  std::string text = name + "(";
  bool first = true;
  // A table T with columns a (Text), b (Long) and c (Double) gives "T(b,c,a)".
  for (const auto* group : {&integers, &doubles, &texts})
    for (const std::string& c : *group) {
      if (!first) text += ",";
      first = false;
      text += c;
    }
  return text + ")";
}

LayoutVerdict LayoutOfTable(CQvDatabase& db, const std::string& table, TableLayout& layout, std::string* badColumn) {
  layout = TableLayout{};
  layout.name = table;
  const auto* columns = db.Columns(table);
  if (columns == nullptr || columns->empty()) return LayoutVerdict::NoColumns;
  for (const jetsql::ColumnInfo& c : *columns) {
    switch (c.kind) {
      case jetsql::ColumnKind::Short:
      case jetsql::ColumnKind::Long:
      case jetsql::ColumnKind::Counter: layout.integers.push_back(c.name); break;
      case jetsql::ColumnKind::Double: layout.doubles.push_back(c.name); break;
      case jetsql::ColumnKind::Text: layout.texts.push_back(c.name); break;
      default:
        // On a bad column the layout is left partly filled, so use it only after Ok.
        if (badColumn != nullptr) *badColumn = c.name;
        return LayoutVerdict::BadColumn;
    }
  }
  return LayoutVerdict::Ok;
}

std::vector<std::string> CollectTables(CQvDatabase& db) {
  std::vector<std::string> tables = db.TableNames();
  // Each name found goes to the very front, so the list runs backwards and SysTab, handled last,
  // ends up first.
  for (const char* front : {"QvReportSQL", "SysCsTab", "SysTab"}) {
    auto it = std::find_if(tables.begin(), tables.end(), [&](const std::string& t) { return EqualsNoCase(t, front); });
    if (it == tables.end()) continue;
    tables.erase(it);
    tables.insert(tables.begin(), front);
  }
  return tables;
}

// Holds a reference to the layout, so the layout must outlive the encoder.
RowEncoder::RowEncoder(const TableLayout& layout)
    : layout_(layout),
      integers_(static_cast<int>(layout.integers.size())),
      doubles_(static_cast<int>(layout.doubles.size())),
      texts_(static_cast<int>(layout.texts.size())) {}

bool RowEncoder::Append(sqlite3_stmt* read, std::string& row) {
  const int ni = integers_, nd = doubles_, nt = texts_;
  for (int i = 0; i < ni; ++i) {
    if (sqlite3_column_type(read, i) == SQLITE_NULL) {
      QvArchiveWriter::AppendInt32(row, kNullInteger);
      continue;
    }
    const sqlite3_int64 v = sqlite3_column_int64(read, i);
    // SQLite integers have up to 64 bits and the archive has 32: 2147483648 raises, where a plain
    // cast would store a wrong number.
    if (v < INT32_MIN || v > INT32_MAX)
      throw CQvDbException(FormatString("表“%s”的栏“%s”中的数值%lld超出了备份件的范围", layout_.name.c_str(),
                                        layout_.integers[static_cast<std::size_t>(i)].c_str(),
                                        static_cast<long long>(v)));
    QvArchiveWriter::AppendInt32(row, static_cast<std::int32_t>(v));
  }
  for (int i = ni; i < ni + nd; ++i)
    QvArchiveWriter::AppendDouble(
        row, sqlite3_column_type(read, i) == SQLITE_NULL ? kNullDouble : sqlite3_column_double(read, i));
  for (int i = ni + nd; i < ni + nd + nt; ++i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(read, i));
    const std::string_view text =
        p == nullptr ? std::string_view() : std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(read, i)));
    if (text.size() < 0xFF) {
      // Its GBK bytes are no more than its UTF-8 ones: one length byte, set after.
      row.push_back('\0');
      // An index, not a pointer, because appending may move the buffer. "年1" takes four bytes in
      // UTF-8 and three in GBK, so its length byte becomes 3.
      const std::size_t start = row.size();
      if (!gbk::AppendGbk(row, text)) ++lossy_;
      row[start - 1] = static_cast<char>(row.size() - start);
      continue;
    }
    // Reused from row to row, and on a refusal left holding the refused text for LongText.
    gbkText_.clear();
    if (!gbk::AppendGbk(gbkText_, text)) ++lossy_;
    if (!QvArchiveWriter::AppendRawText(row, gbkText_)) return false;
  }
  return true;
}

// Needs at least one column, which an Ok from LayoutOfTable assures; an empty list would not be
// valid SQL. Result column i is what RowEncoder::Append reads at index i.
std::string SelectRowsText(const TableLayout& layout) {
  std::string list;
  for (const auto* group : {&layout.integers, &layout.doubles, &layout.texts})
    for (const std::string& c : *group) list += (list.empty() ? "" : ", ") + QuoteName(c);
  return "SELECT " + list + " FROM " + QuoteName(layout.name);
}

void WriteTableHead(QvArchiveWriter& w, const TableLayout& layout, std::int32_t rows) {
  const auto ni = static_cast<std::int32_t>(layout.integers.size());
  const auto nd = static_cast<std::int32_t>(layout.doubles.size());
  const auto nt = static_cast<std::int32_t>(layout.texts.size());
  w.WriteText(layout.HeaderText());
  w.WriteInt32(ni + nd + nt);
  w.WriteInt32(ni);
  w.WriteInt32(nd);
  w.WriteInt32(nt);
  w.WriteInt32(rows);
}

std::int64_t WriteTable(CQvDatabase& db, const TableLayout& layout, QvArchiveWriter& w) {
  Stmt count;
  count.s = db.PrepareNative("SELECT count(*) FROM " + QuoteName(layout.name));
  int rc = sqlite3_step(count.s);
  if (rc != SQLITE_ROW) db.ThrowError(rc);
  const sqlite3_int64 rows = sqlite3_column_int64(count.s, 0);
  if (rows > INT32_MAX) throw CQvDbException("表“" + layout.name + "”的记录行太多，无法备份");

  Stmt read;
  read.s = db.PrepareNative(SelectRowsText(layout));
  WriteTableHead(w, layout, static_cast<std::int32_t>(rows));

  sqlite3_int64 written = 0;
  RowEncoder encoder(layout);
  // The rows are put together in one buffer, which goes to the writer in pieces of
  // some kRowsBytes.
  std::string row;
  row.reserve(2 * kRowsBytes);
  while ((rc = sqlite3_step(read.s)) == SQLITE_ROW) {
    // Rows beyond the count in the head would be taken by a reader for the next table's head.
    if (++written > rows) throw CQvDbException("表“" + layout.name + "”在备份时被改动");
    if (!encoder.Append(read.s, row)) {
      // Too long for the format: the writer says so and fails.
      w.WriteBytes(row.data(), row.size());
      w.WriteRawText(encoder.LongText());
      return encoder.Lossy();
    }
    if (row.size() >= kRowsBytes) {
      w.WriteBytes(row.data(), row.size());
      row.clear();
    }
  }
  w.WriteBytes(row.data(), row.size());
  // The loop also ends on an error, and rc still holds the code that ended it.
  if (rc != SQLITE_DONE) db.ThrowError(rc);
  if (written != rows) throw CQvDbException("表“" + layout.name + "”在备份时被改动");
  return encoder.Lossy();
}

// An entry takes at least 21 bytes, so with 210 bytes left a count above 10 cannot be true.
bool ReadTableCount(QvArchiveReader& r, std::int32_t& count) { return r.ReadCount(count, kSmallestEntry); }

bool ParseTableHeader(std::string_view text, std::string& name, std::vector<std::string>& columns) {
  name.clear();
  columns.clear();
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || text.size() < open + 2 || text.back() != ')') return false;
  if (!IsNamePart(text.substr(0, open))) return false;
  std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  for (;;) {
    const std::size_t comma = inside.find(',');
    std::string_view part = inside.substr(0, comma);
    // An empty part fails here, so "T()" and "T(a,)" are refused; the columns read so far are
    // dropped.
    if (!IsNamePart(part)) {
      columns.clear();
      return false;
    }
    columns.emplace_back(part);
    if (comma == std::string_view::npos) break;
    inside.remove_prefix(comma + 1);
  }
  name = std::string(text.substr(0, open));
  return true;
}

bool ReadTableEntry(QvArchiveReader& r, TableEntry& entry) {
  entry = TableEntry{};
  const std::uint64_t at = r.Position();
  std::string header;
  if (!r.ReadText(header)) return false;
  std::string name;
  std::vector<std::string> columns;
  if (!ParseTableHeader(header, name, columns)) {
    r.Fail(FormatString("文件第%llu字节处的表头“%s”无效", static_cast<unsigned long long>(at),
                        gbk::Cut(header, 60).c_str()));
    return false;
  }
  std::int32_t total = 0, ni = 0, nd = 0, nt = 0;
  if (!r.ReadInt32(total) || !r.ReadInt32(ni) || !r.ReadInt32(nd) || !r.ReadInt32(nt)) return false;
  const auto n = static_cast<std::int64_t>(columns.size());
  // Summed in 64 bits, as three int32 counts could overflow. Negative counts and a wrong sum must
  // be refused here, because the slices below step through columns by these counts.
  if (ni < 0 || nd < 0 || nt < 0 || static_cast<std::int64_t>(ni) + nd + nt != n || total != n) {
    r.Fail(FormatString("文件第%llu字节处的表“%s”的栏数不符", static_cast<unsigned long long>(at), name.c_str()));
    return false;
  }
  // The least a row can take: four bytes per integer, eight per double, one length byte per text.
  // With one of each that is 13, so 130 bytes left hold at most 10 rows.
  const std::uint64_t rowBytes = 4ull * static_cast<std::uint64_t>(ni) + 8ull * static_cast<std::uint64_t>(nd) +
                                 static_cast<std::uint64_t>(nt);
  if (!r.ReadCount(entry.rows, rowBytes)) return false;
  entry.layout.name = std::move(name);
  auto it = columns.begin();
  entry.layout.integers.assign(it, it + ni);
  it += ni;
  entry.layout.doubles.assign(it, it + nd);
  it += nd;
  entry.layout.texts.assign(it, columns.end());
  return true;
}

// Call it once per row counted in the entry. The values follow the layout's groups by index; on
// false they hold just the fields read before the break.
bool ReadRow(QvArchiveReader& r, const TableLayout& layout, qvdb::SqlParams& values) {
  values.clear();
  values.reserve(layout.ColumnCount());
  for (std::size_t i = 0; i < layout.integers.size(); ++i) {
    std::int32_t v = 0;
    if (!r.ReadInt32(v)) return false;
    if (v == kNullInteger) values.emplace_back();
    else values.emplace_back(v);
  }
  for (std::size_t i = 0; i < layout.doubles.size(); ++i) {
    double v = 0;
    if (!r.ReadDouble(v)) return false;
    // Exact comparison works because the marker is stored as the full eight bytes of the same
    // constant.
    if (v == kNullDouble) values.emplace_back();
    else values.emplace_back(v);
  }
  for (std::size_t i = 0; i < layout.texts.size(); ++i) {
    std::string v;
    if (!r.ReadText(v)) return false;
    // A text ends at a zero byte, as it did for the program that wrote it.
    if (const std::size_t zero = v.find('\0'); zero != std::string::npos) v.resize(zero);
    values.emplace_back(std::move(v));
  }
  return true;
}

}  // namespace qvbackup
