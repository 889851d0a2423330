#include "foundation/db/qv_dbset.h"

#include <sqlite3.h>

#include "foundation/db/column_values.h"
#include "foundation/db/qv_database.h"

namespace {

// Each column is fetched once as a value; the value functions then avoid the
// statement's per-call checks (this is the hot loop of every list and report). The
// unprotected column value is safe here: connections are single-threaded (NOMUTEX).
void ToText(sqlite3_value* v, std::string& out) {
  std::string scratch;
  const std::string_view text = qvdb::ValueText(v, scratch);
  out.assign(text.data(), text.size());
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
  for (std::size_t i = 0; i < longCols_.size(); ++i) m_lValues[i] = qvdb::ValueLong(sqlite3_column_value(s, longCols_[i]));
  for (std::size_t i = 0; i < doubleCols_.size(); ++i)
    m_dValues[i] = qvdb::ValueDouble(sqlite3_column_value(s, doubleCols_[i]));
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
