/*
 * Keeps entry templates in AutDir and their lines in AutCer, tied together only by the template
 * number N. Inserts and updates check the number ranges, write inside a transaction, then count
 * the rows that now hold the number and roll back if there is more than one. Loading functions
 * read trimmed columns through QV_Dbset, whose value arrays follow the order of the names set
 * before Open. The copy functions read from the source database first and then go through the same
 * insert functions on the target, so the same checks apply there.
 */
#include "accounting/entry_template.h"

#include <algorithm>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

bool InRange(int number) { return number >= 0 && number <= qvacc::kLargestTemplateNumber; }

std::string ParseNumber(const std::string& text, int& number, const char* empty, const char* wrong) {
  const std::string t = TrimChars(text, " \t");
  if (t.empty()) return empty;
  int value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return wrong;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps the value from overflowing on long input: "1000" is refused
    // at its fourth digit. Leading zeros are accepted, so "0007" gives 7.
    if (value > qvacc::kLargestTemplateNumber) return wrong;
  }
  number = value;
  return {};
}

int Sign(std::int32_t stored) {
  // The null marker is itself a number, so it must be caught before the sign is taken.
  if (stored == QV_Dbset::kNullLong) return 0;
  return SignOfInt(stored);
}

// Fills a line from the texts of a read (summary, account, formulas, dimensions).
void FillLine(CEntryTemplateLine& line, const std::vector<std::string>& t, std::size_t first) {
  // The five texts must be selected in exactly this order, starting at index first.
  line.MRY = t[first];
  line.KNO = t[first + 1];
  line.FML = t[first + 2];
  line.FMLNU = t[first + 3];
  line.SetUsedDimensions(t[first + 4]);
}

}  // namespace

std::string CEntryTemplate::LoadByNumber(int number, CQvDatabase& db) {
  if (!InRange(number)) return {};
  QV_Dbset rs(0, 0, 2, &db);
  // Jet names an unnamed expression by its position in the select list, counted from Expr1000.
  // Adding or moving a column therefore means renumbering these names, as in the lists below that
  // start at Expr1001 or Expr1002.
  rs.m_strNames = {"Expr1000", "Expr1001"};
  rs.Open("Select RTrim(NA),RTrim(bz) From AutDir Where N=?", {number});
  if (rs.IsEOF()) return {};
  // The members change only once a row is found, so a failed load leaves the object as it was.
  N = number;
  NA = rs.m_strValues[0];
  bz = TextToInt(rs.m_strValues[1]);
  return NA;
}

std::string CEntryTemplateLine::GetUsedDimensionsText() const {
  std::string text;
  // Each flag must be 0 or 1: a value of two digits would shift the flags after it when the text
  // is read back.
  for (std::int32_t flag : used) text += std::to_string(flag);
  return text;
}

void CEntryTemplateLine::SetUsedDimensions(const std::string& text) {
  // "101" gives 1, 0, 1, 0, 0; any character other than "1" counts as 0.
  for (std::size_t i = 0; i < used.size(); ++i) used[i] = i < text.size() && text[i] == '1' ? 1 : 0;
}

namespace qvacc {

std::string ParseEntryTemplateNumber(const std::string& text, int& number) {
  return ParseNumber(text, number, "模板序号不能为空，请重输!", "模板序号必须是0到999之间的整数，请重输!");
}

std::string ParseEntryTemplateLineNumber(const std::string& text, int& number) {
  return ParseNumber(text, number, "分录序号不能为空，请重输!", "分录序号必须是0到999之间的整数，请重输!");
}

int LoadEntryTemplates(std::vector<CEntryTemplate>& templates, CQvDatabase& db) {
  QV_Dbset rs(1, 0, 2, &db);
  rs.m_lNames = {"N"};
  rs.m_strNames = {"Expr1001", "Expr1002"};
  rs.Open("Select N,RTrim(NA),RTrim(bz) From AutDir Order By N");
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CEntryTemplate t;
    t.N = rs.m_lValues[0];
    t.NA = rs.m_strValues[0];
    t.bz = TextToInt(rs.m_strValues[1]);
    templates.push_back(std::move(t));
  }
  return static_cast<int>(templates.size());
}

// Index 0 is also a real position, so a caller that must know whether the number exists has to
// compare N at the result.
int FindEntryTemplateIndex(int number, const std::vector<CEntryTemplate>& templates) {
  for (std::size_t i = 0; i < templates.size(); ++i)
    if (templates[i].N == number) return static_cast<int>(i);
  return 0;
}

int NextEntryTemplateNumber(CQvDatabase& db) {
  // Max over an empty table is null, hence the iif. A largest number of 41 gives 42; at 999 the
  // result stays 999, which is then already taken and is refused by the insert.
  const long largest = SqlLong(&db, "Select iif(Count(*)>0,Max(N),0) From AutDir");
  return static_cast<int>(std::min<long>(std::max<long>(largest, 0) + 1, kLargestTemplateNumber));
}

bool InsertEntryTemplate(const CEntryTemplate& t, CQvDatabase& db) {
  // The bz column is CHAR(1), so the flag must fit in one digit.
  if (!InRange(t.N) || t.bz < 0 || t.bz > 9) return false;
  ScopedTransaction trans(db);
  // AutDir has no unique index, so the duplicate test is made here. The row is inserted first and
  // counted afterwards in the same transaction: if number 5 existed, the count is 2 and the insert
  // is undone.
  if (db.Execute("Insert Into AutDir(N,NA,bz) Values(?,?,?)", {t.N, t.NA, std::to_string(t.bz)}, ExecOptions::None) != 1 ||
      SqlLong(&db, "Select Count(*) From AutDir Where N=?", {t.N}) > 1) {
    trans.Rollback();
    return false;
  }
  trans.Commit();
  return true;
}

bool UpdateEntryTemplate(int oldNumber, const CEntryTemplate& t, CQvDatabase& db) {
  if (!InRange(oldNumber) || !InRange(t.N) || t.bz < 0 || t.bz > 9) return false;
  ScopedTransaction trans(db);
  // Renumbering 5 to 7 while a 7 exists leaves two rows with 7 and is rolled back; keeping the
  // number counts just the one row. An update that touches no row means the old number does not
  // exist.
  if (db.Execute("Update AutDir Set N=?,NA=?,bz=? Where N=?", {t.N, t.NA, std::to_string(t.bz), oldNumber}, ExecOptions::None) < 1 ||
      SqlLong(&db, "Select Count(*) From AutDir Where N=?", {t.N}) > 1) {
    trans.Rollback();
    return false;
  }
  // The lines follow only after the duplicate test, since otherwise the lines of two templates
  // would be mixed under one number.
  if (t.N != oldNumber) db.Execute("Update AutCer Set N=? Where N=?", {t.N, oldNumber});
  trans.Commit();
  return true;
}

bool DeleteEntryTemplate(int number, CQvDatabase& db) {
  if (!InRange(number)) return false;
  ScopedTransaction trans(db);
  db.Execute("Delete From AutDir Where N=?", {number});
  db.Execute("Delete From AutCer Where N=?", {number});
  trans.Commit();
  return true;
}

bool CopyEntryTemplate(CEntryTemplate& t, int number, CQvDatabase& target, CQvDatabase& source) {
  if (t.LoadByNumber(number, source).empty()) return false;
  std::vector<CEntryTemplateLine> lines;
  // The source is read completely before the transaction on the target opens.
  LoadEntryTemplateLines(number, lines, source);
  ScopedTransaction trans(target);
  // This insert and the line inserts below open their own ScopedTransaction on the target inside
  // the one above, so the copy relies on transactions that nest.
  if (!InsertEntryTemplate(t, target)) {
    trans.Rollback();
    return false;
  }
  for (const CEntryTemplateLine& line : lines) (void)InsertEntryTemplateLine(number, line, target);
  trans.Commit();
  return true;
}

int LoadEntryTemplateLines(int number, std::vector<CEntryTemplateLine>& lines, CQvDatabase& db) {
  QV_Dbset rs(2, 0, 5, &db);
  rs.m_lNames = {"RN", "F"};
  rs.m_strNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006"};
  rs.Open(
      "Select RN,F,RTrim(MRY),RTrim(KNO),RTrim(FML),RTrim(FMLNU),RTrim(usingsub) From AutCer Where N=? Order By RN",
      {number});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CEntryTemplateLine line;
    line.RN = rs.m_lValues[0];
    // A stored null or 0 loads as 0, not as the default 1; the line dialog shows it as debit.
    line.F = Sign(rs.m_lValues[1]);
    FillLine(line, rs.m_strValues, 0);
    lines.push_back(std::move(line));
  }
  return static_cast<int>(lines.size());
}

int FindEntryTemplateLineIndex(int lineNumber, const std::vector<CEntryTemplateLine>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].RN == lineNumber) return static_cast<int>(i);
  return 0;
}

int NextEntryTemplateLineNumber(int number, CQvDatabase& db) {
  const long largest = SqlLong(&db, "Select iif(Count(*)>0,Max(RN),0) From AutCer Where N=?", {number});
  return static_cast<int>(std::min<long>(std::max<long>(largest, 0) + 1, kLargestTemplateNumber));
}

bool InsertEntryTemplateLine(int number, const CEntryTemplateLine& l, CQvDatabase& db) {
  if (!InRange(number) || !InRange(l.RN)) return false;
  ScopedTransaction trans(db);
  // Line numbers are unique only within a template, so the count below tests N and RN together.
  if (db.Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU,usingsub) Values(?,?,?,?,?,?,?,?)",
                 {number, l.RN, l.MRY, l.KNO, l.F, l.FML, l.FMLNU, l.GetUsedDimensionsText()}, ExecOptions::None) != 1 ||
      SqlLong(&db, "Select Count(*) From AutCer Where N=? And RN=?", {number, l.RN}) > 1) {
    trans.Rollback();
    return false;
  }
  trans.Commit();
  return true;
}

bool UpdateEntryTemplateLine(int number, int oldLineNumber, const CEntryTemplateLine& l, CQvDatabase& db) {
  if (!InRange(number) || !InRange(oldLineNumber) || !InRange(l.RN)) return false;
  ScopedTransaction trans(db);
  // The parameters are bound by position: the new line number comes first, and the old one comes
  // last to find the row.
  if (db.Execute("Update AutCer Set RN=?,MRY=?,KNO=?,F=?,FML=?,FMLNU=?,usingsub=? Where N=? And RN=?",
                 {l.RN, l.MRY, l.KNO, l.F, l.FML, l.FMLNU, l.GetUsedDimensionsText(), number, oldLineNumber},
                 ExecOptions::None) < 1 ||
      SqlLong(&db, "Select Count(*) From AutCer Where N=? And RN=?", {number, l.RN}) > 1) {
    trans.Rollback();
    return false;
  }
  trans.Commit();
  return true;
}

bool DeleteEntryTemplateLine(int number, int lineNumber, CQvDatabase& db) {
  if (!InRange(number) || !InRange(lineNumber)) return false;
  ScopedTransaction trans(db);
  db.Execute("Delete From AutCer Where N=? And RN=?", {number, lineNumber});
  trans.Commit();
  return true;
}

bool CopyEntryTemplateLine(int targetNumber, CQvDatabase& target, int sourceNumber, int lineNumber,
                           CQvDatabase& source) {
  if (!InRange(sourceNumber) || !InRange(lineNumber)) return false;
  CEntryTemplateLine line;
  {
    QV_Dbset rs(1, 0, 5, &source);
    rs.m_lNames = {"F"};
    rs.m_strNames = {"Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
    rs.Open("Select F,RTrim(MRY),RTrim(KNO),RTrim(FML),RTrim(FMLNU),RTrim(usingsub) From AutCer Where N=? And RN=?",
            {sourceNumber, lineNumber});
    if (rs.IsEOF()) return false;
    line.RN = lineNumber;
    line.F = Sign(rs.m_lValues[0]);
    FillLine(line, rs.m_strValues, 0);
  }
  // The target number is range-checked in the insert; no AutDir row is needed for it.
  return InsertEntryTemplateLine(targetNumber, line, target);
}

}  // namespace qvacc
