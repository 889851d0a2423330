#pragma once
// A recordset whose result columns are bound at run time by name into three value
// arrays (32-bit integers, doubles, texts), so that any query can be read without a
// recordset class of its own.
//
//   QV_Dbset rs(2, 0, 2, db);
//   rs.m_lNames[0] = "Cs"; rs.m_lNames[1] = "CsN";
//   rs.m_strNames[0] = "Expr1002"; rs.m_strNames[1] = "Expr1003";
//   rs.Open("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=9007");
//   while (!rs.IsEOF()) { ... rs.m_lValues[0] ... rs.MoveNext(); }
//
// An unnamed expression column is named "Expr1000" plus its zero-based position in
// the select list; names are compared without regard to case. Texts come back without
// trailing blanks. A NULL arrives as a marker (kNullLong, kNullDouble, ""). Errors
// (translation, a name not in the result, a statement that is not a query, a parameter
// list that does not fit the text, the engine) raise CQvDbException.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/db/column_values.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/sql_value.h"

class CQvDatabase;

class QV_Dbset {
 public:
  static constexpr std::int32_t kNullLong = qvdb::kNullLong;  // 0x4A4D4120
  static constexpr double kNullDouble = qvdb::kNullDouble;

  QV_Dbset(int nLongs, int nDoubles, int nTexts, CQvDatabase* db);
  virtual ~QV_Dbset();
  QV_Dbset(const QV_Dbset&) = delete;
  QV_Dbset& operator=(const QV_Dbset&) = delete;

  // Opens the query and reads its first row. params: the values of the text's "?", in
  // text order (see sql_value.h).
  void Open(const std::string& jetSql, const qvdb::SqlParams& params = {});
  void Open(int openType, const std::string& jetSql, int options = 0);
  void Close();
  bool IsOpen() const;
  bool IsEOF() const { return eof_; }
  bool IsBOF() const { return bof_; }
  void MoveNext();
  void MoveFirst();
  void MoveLast();
  // Whether the current row's value in the result column of that Jet name is NULL (its
  // array then holds the marker). False without a current row or such a column.
  [[nodiscard]] bool IsNullColumn(std::string_view name) const;
  // Rows visited so far (all rows after MoveLast), as a dynaset counts them.
  long GetRecordCount() const { return visited_; }

  int m_nLongs;
  int m_nDoubles;
  int m_nTexts;
  int m_nMaxText;
  std::vector<std::int32_t> m_lValues;
  std::vector<double> m_dValues;
  std::vector<std::string> m_strValues;
  std::vector<std::string> m_lNames;
  std::vector<std::string> m_dNames;
  std::vector<std::string> m_strNames;

 protected:
  // Moves the current row's values into the arrays.
  virtual void DoFieldExchange();

 private:
  bool Fetch();  // steps; reads the row; false after the last row

  CQvDatabase* db_;
  CQvQuery query_;
  std::vector<int> longCols_, doubleCols_, textCols_;
  bool eof_ = true;
  bool bof_ = true;
  bool atLast_ = false;  // the statement has run past the last row
  long visited_ = 0;
  long position_ = -1;
};
