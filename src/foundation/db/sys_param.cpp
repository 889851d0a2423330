/*
 * Reads and writes rows of SysCsTab with statements built as text, numbers joined in plainly and
 * texts quoted. Db picks the database for an operation that accepts one: the argument first, then
 * the object's own; SaveList is the exception and takes the argument only. Whole rows are read
 * through ReadRows. A list is several rows with one Cs, CsN and CsNa, whose CsVal starts with a
 * three-character position, so a statement keyed by Cs and CsN alone matches its entries too.
 */
#include "foundation/db/sys_param.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"

namespace {

constexpr const char* kRowSelect = "Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab ";

// Reads the rows of a "Cs,CsN,Rtrim(CsNa),Rtrim(CsVal)" query; the last row read stays
// in `last` when given.
int ReadRows(CQvDatabase* db, const std::string& sql, std::vector<CSysParam>& rows, CSysParam* last) {
  QV_Dbset rs(2, 0, 2, db);
  rs.m_lNames = {"Cs", "CsN"};
  // Expression columns are named by their place in the Select, counted from 1000: Rtrim(CsNa) is
  // the third item, so Expr1002.
  rs.m_strNames = {"Expr1002", "Expr1003"};
  rs.Open(sql);
  int n = 0;
  CSysParam row;
  while (!rs.IsEOF()) {
    row.Set(rs.m_lValues[0], rs.m_lValues[1], rs.m_strValues[0], rs.m_strValues[1]);
    rows.push_back(row);
    if (last) last->Set(row.m_nCs, row.m_nCsN, row.m_strCsNa, row.m_strCsVal);
    ++n;
    rs.MoveNext();
  }
  return n;
}

std::string Key(int cs, int csN) {
  return "Cs=" + std::to_string(cs) + " And CsN=" + std::to_string(csN);
}

// The number at the start of a text as "%lf" reads it (C locale whatever the user's).
double LeadingNumber(const std::string& s) {
  // from_chars takes neither leading white space nor a plus sign, so both are passed over by hand;
  // " -12.5x" gives -12.5 and "x" gives 0.
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double v = 0.0;
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (r.ec != std::errc()) return 0.0;
  return negative ? -v : v;
}

}  // namespace

CSysParam::CSysParam(const CSysParam& other)
    : m_nCs(other.m_nCs), m_nCsN(other.m_nCsN), m_strCsNa(other.m_strCsNa), m_strCsVal(other.m_strCsVal) {}

CSysParam& CSysParam::operator=(const CSysParam& other) {
  if (this != &other) Set(other.m_nCs, other.m_nCsN, other.m_strCsNa, other.m_strCsVal);
  return *this;
}

bool CSysParam::operator==(const CSysParam& o) const {
  return m_nCs == o.m_nCs && m_nCsN == o.m_nCsN && m_strCsNa == o.m_strCsNa && m_strCsVal == o.m_strCsVal;
}

void CSysParam::Set(int cs, int csN, const std::string& csNa, const std::string& csVal) {
  m_nCs = cs;
  m_nCsN = csN;
  m_strCsNa = csNa;
  m_strCsVal = csVal;
}

void CSysParam::Clear() { Set(0, 0, std::string(), std::string()); }

std::string CSysParam::GetValue(int cs, int csN) {
  if (!m_pDb) return std::string();
  QV_Dbset rs(0, 0, 1, m_pDb);
  rs.m_strNames[0] = "Expr1000";
  rs.Open("SELECT Rtrim(CsVal) FROM SysCsTab Where " + Key(cs, csN));
  return rs.IsEOF() ? std::string() : rs.m_strValues[0];
}

double CSysParam::GetDouble(int cs, int csN) {
  std::string v = GetValue(cs, csN);
  // -1 stands for no database, no row or an empty value alike; a text that starts with no number
  // gives 0 instead.
  if (v.empty()) return -1.0;
  return LeadingNumber(v);
}

int CSysParam::Load(int cs, int csN, CSysParam* out, CQvDatabase* db) {
  // Cleared first, so that after 0 or -1 the caller finds no values of an earlier row.
  if (out) out->Clear();
  db = Db(db);
  if (!db) return -1;
  std::vector<CSysParam> rows;
  ReadRows(db, std::string(kRowSelect) + "Where " + Key(cs, csN), rows, nullptr);
  if (rows.empty()) return 0;
  if (out) out->Set(rows[0].m_nCs, rows[0].m_nCsN, rows[0].m_strCsNa, rows[0].m_strCsVal);
  return 1;
}

std::string CSysParam::GetValueByName(int cs, int csN, const std::string& csNa, CQvDatabase* db) {
  db = Db(db);
  if (!db) return std::string(1, '\xFF');
  QV_Dbset rs(0, 0, 1, db);
  rs.m_strNames[0] = "Expr1000";
  rs.Open("Select Rtrim(CsVal) From SysCsTab Where " + Key(cs, csN) + " And CsNa=" + jetsql::QuoteLiteral(csNa));
  return rs.IsEOF() ? std::string() : rs.m_strValues[0];
}

// Appends to rows without clearing them, unlike Query; the result counts only the rows read by
// this call.
int CSysParam::LoadCode(int cs, std::vector<CSysParam>& rows, CQvDatabase* db) {
  db = Db(db);
  if (!db) return -1;
  return ReadRows(db, std::string(kRowSelect) + "Where Cs=" + std::to_string(cs) + " Order By CsN", rows, nullptr);
}

// where and order are whole clauses with their keywords, set into the statement as they are. The
// last row read also fills this object's own fields; with no row they keep their values.
int CSysParam::Query(const std::string& where, const std::string& order, std::vector<CSysParam>& rows,
                     CQvDatabase* db) {
  db = Db(db);
  if (!db) return -1;
  rows.clear();
  ReadRows(db, std::string(kRowSelect) + where + " " + order, rows, this);
  return static_cast<int>(rows.size());
}

void CSysParam::Insert(const CSysParam& row, CQvDatabase* db, ExecOptions options) {
  db = Db(db);
  if (!db) return;
  db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(" + std::to_string(row.m_nCs) + "," +
                  std::to_string(row.m_nCsN) + "," + jetsql::QuoteLiteral(row.m_strCsNa) + "," +
                  jetsql::QuoteLiteral(row.m_strCsVal) + ")",
              options);
}

// One statement per row: an error raised at the third leaves the first two inserted, unless the
// caller holds a transaction.
void CSysParam::InsertAll(const std::vector<CSysParam>& rows, CQvDatabase* db, ExecOptions options) {
  for (const CSysParam& row : rows) Insert(row, db, options);
}

void CSysParam::Update(int cs, int csN, const std::string& value, CQvDatabase* db) {
  db = Db(db);
  if (!db) return;
  db->Execute("Update SysCsTab Set CsVal=" + jetsql::QuoteLiteral(value) + " Where " + Key(cs, csN), dbFailOnError);
}

void CSysParam::Delete(int cs, int csN, CQvDatabase* db) {
  db = Db(db);
  if (!db) return;
  db->Execute("Delete From SysCsTab Where " + Key(cs, csN), dbFailOnError);
}

void CSysParam::DeleteCode(int cs, CQvDatabase* db) {
  db = Db(db);
  if (!db) return;
  db->Execute("Delete From SysCsTab Where Cs=" + std::to_string(cs), dbFailOnError);
}

int CSysParam::LoadList(int cs, int csN, int listNo, std::vector<std::string>& texts, CQvDatabase* db) {
  texts.clear();
  db = Db(db);
  if (!db) return -1;
  QV_Dbset rs(0, 0, 1, db);
  rs.m_strNames[0] = "Expr1000";
  // Text order serves as list order because positions are padded with blanks: "  2" comes before "
  // 10".
  rs.Open("Select Rtrim(CsVal) From SysCsTab Where " + Key(cs, csN) + " And CsNa='" + std::to_string(listNo) +
          "' Order By CsVal");
  while (!rs.IsEOF()) {
    const std::string& v = rs.m_strValues[0];
    // Drops the position: "  7abc" gives "abc", and a value of just three characters was an empty
    // text.
    texts.push_back(v.size() > 3 ? v.substr(3) : std::string());
    rs.MoveNext();
  }
  return static_cast<int>(texts.size());
}

// Only adds: entries already stored under listNo stay, so replacing a list means calling
// DeleteList first.
void CSysParam::SaveList(int cs, int csN, int listNo, const std::vector<std::string>& texts, CQvDatabase* db) {
  if (!db) return;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    char pos[16];
    // The position is three characters wide up to index 999, the width LoadList cuts off; a list
    // must stay within 1000 entries.
    std::snprintf(pos, sizeof pos, "%3d", static_cast<int>(i));
    CSysParam row;
    row.Set(cs, csN, std::to_string(listNo), pos + texts[i]);
    Insert(row, db, dbFailOnError);
  }
}

void CSysParam::DeleteList(int cs, int csN, int listNo, CQvDatabase* db) {
  db = Db(db);
  if (!db) return;
  db->Execute("Delete From SysCsTab Where " + Key(cs, csN) + " And CsNa='" + std::to_string(listNo) + "'",
              dbFailOnError);
}
