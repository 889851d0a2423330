#include "foundation/db/qv_dbset.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>

#include "foundation/db/qv_database.h"

namespace {

// Each column is fetched once as a value; the value functions then avoid the
// statement's per-call checks (this is the hot loop of every list and report). The
// unprotected column value is safe here: connections are single-threaded (NOMUTEX).
std::int32_t ToLong(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return QV_Dbset::kNullLong;
    case SQLITE_FLOAT: {
      // The engine converts a double to a long by rounding half to even.
      double d = std::nearbyint(sqlite3_value_double(v));
      if (d >= 2147483647.0) return INT32_MAX;
      if (d <= -2147483648.0) return INT32_MIN;
      return static_cast<std::int32_t>(d);
    }
    default: {
      // A sum or product beyond a long is held at the limit like a double, never
      // wrapped into an amount of the opposite sign.
      const sqlite3_int64 n = sqlite3_value_int64(v);
      if (n > INT32_MAX) return INT32_MAX;
      if (n < INT32_MIN) return INT32_MIN;
      return static_cast<std::int32_t>(n);
    }
  }
}

double ToDouble(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return QV_Dbset::kNullDouble;
  return sqlite3_value_double(v);
}

void ToText(sqlite3_value* v, std::string& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      out.clear();
      return;
    case SQLITE_FLOAT: {
      // A number read as text prints as the engine prints it: at most 15 digits,
      // no trailing zeros.
      char buf[64];
      double d = sqlite3_value_double(v);
      if (d == 0) d = 0.0;  // a negative zero prints as 0
      auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
      out.assign(buf, r.ptr);
      return;
    }
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      std::size_t n = static_cast<std::size_t>(sqlite3_value_bytes(v));
      while (n > 0 && p[n - 1] == ' ') --n;
      out.assign(p, n);
    }
  }
}

}  // namespace

QV_Dbset::QV_Dbset(int nLongs, int nDoubles, int nTexts, CQvDatabase* db)
    : m_nLongs(nLongs),
      m_nDoubles(nDoubles),
      m_nTexts(nTexts),
      m_nMaxText(255),
      m_lValues(static_cast<std::size_t>(nLongs), 0),
      m_dValues(static_cast<std::size_t>(nDoubles), 0.0),
      m_strValues(static_cast<std::size_t>(nTexts)),
      m_lNames(static_cast<std::size_t>(nLongs)),
      m_dNames(static_cast<std::size_t>(nDoubles)),
      m_strNames(static_cast<std::size_t>(nTexts)),
      db_(db) {}

QV_Dbset::~QV_Dbset() { Close(); }

void QV_Dbset::Open(int, const std::string& jetSql, int) { Open(jetSql); }

void QV_Dbset::Open(const std::string& jetSql, const qvdb::SqlParams& params) {
  Close();
  query_.Open(db_, jetSql, params);
  auto bind = [this, &jetSql](const std::vector<std::string>& names, std::vector<int>& cols) {
    cols.clear();
    for (const std::string& name : names) {
      int i = query_.IndexOf(name);
      if (i < 0) {
        query_.Close();
        throw CQvDbException("查询结果中没有列 “" + name + "”：" + jetSql);
      }
      cols.push_back(i);
    }
  };
  bind(m_lNames, longCols_);
  bind(m_dNames, doubleCols_);
  bind(m_strNames, textCols_);
  // Callers may have replaced a name array with one of another length: one value per name.
  m_lValues.resize(m_lNames.size());
  m_dValues.resize(m_dNames.size());
  m_strValues.resize(m_strNames.size());
  visited_ = 0;
  position_ = -1;
  atLast_ = false;
  eof_ = !Fetch();
  bof_ = eof_;
}

bool QV_Dbset::IsOpen() const { return query_.IsOpen(); }

bool QV_Dbset::IsNullColumn(std::string_view name) const {
  if (!query_.IsOpen() || eof_ || atLast_) return false;
  const int i = query_.IndexOf(name);
  return i >= 0 && sqlite3_column_type(query_.Statement(), i) == SQLITE_NULL;
}

void QV_Dbset::Close() {
  query_.Close();
  eof_ = bof_ = true;
  atLast_ = false;
  visited_ = 0;
  position_ = -1;
}

bool QV_Dbset::Fetch() {
  if (atLast_ || !query_.Step()) {
    atLast_ = true;
    return false;
  }
  ++position_;
  if (position_ + 1 > visited_) visited_ = position_ + 1;
  DoFieldExchange();
  return true;
}

void QV_Dbset::DoFieldExchange() {
  sqlite3_stmt* s = query_.Statement();
  for (std::size_t i = 0; i < longCols_.size(); ++i) m_lValues[i] = ToLong(sqlite3_column_value(s, longCols_[i]));
  for (std::size_t i = 0; i < doubleCols_.size(); ++i)
    m_dValues[i] = ToDouble(sqlite3_column_value(s, doubleCols_[i]));
  for (std::size_t i = 0; i < textCols_.size(); ++i) ToText(sqlite3_column_value(s, textCols_[i]), m_strValues[i]);
}

void QV_Dbset::MoveNext() {
  if (!IsOpen()) throw CQvDbException("记录集没有打开");
  if (eof_) throw CQvDbException("没有当前记录");
  eof_ = !Fetch();
  bof_ = false;
}

void QV_Dbset::MoveFirst() {
  if (!IsOpen()) throw CQvDbException("记录集没有打开");
  query_.Restart();
  atLast_ = false;
  position_ = -1;
  eof_ = !Fetch();
  bof_ = eof_;
}

void QV_Dbset::MoveLast() {
  if (!IsOpen()) throw CQvDbException("记录集没有打开");
  if (eof_ && bof_) throw CQvDbException("没有当前记录");
  if (eof_) MoveFirst();
  // The arrays keep the values of the last row read when the statement runs out.
  while (!atLast_ && query_.Step()) {
    ++position_;
    if (position_ + 1 > visited_) visited_ = position_ + 1;
    DoFieldExchange();
  }
  atLast_ = true;
  eof_ = false;
  bof_ = false;
}
