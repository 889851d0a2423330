// Reading and writing form definitions in the form tables of a year data file.

#include <algorithm>
#include <cstdlib>

#include "docframe/form_definition.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace {

// A null number in the form tables counts as 0, so the null marker never reaches a definition.
int Long(std::int32_t value) { return value == QV_Dbset::kNullLong ? 0 : value; }

// Only blanks are trimmed: a leading TAB has to survive, because ReadListRow recognises a marked
// name by it.
std::string Trimmed(const std::string& text) { return TrimChars(text, " "); }

// The position of a note as its stored order takes it: the last two digits of 100 plus
// nColPecent.
int PositionKey(int colPecent) { return static_cast<int>(std::llabs(100LL + colPecent) % 100); }

// Shows the message of an over-long text; true when every text fits.
bool TextsFit(const CFormDefinition& definition) {
  std::string message = definition.CheckTextLengths();
  if (message.empty()) return true;
  ShowMessage(message, MessageIcon::Warning);
  return false;
}

}  // namespace

// The fields are emptied before the query, so a missing row leaves no values of an earlier form
// behind. The key, columns, blocks and notes are not touched.
bool CFormDefinition::ReadListRow() {
  sFna.clear();
  nOpen = 0;
  nTopNum = 0;
  marked = false;
  QV_Dbset rs(2, 0, 1, db_);
  rs.m_lNames = {"nOpen", "nTopNum"};
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select RTrim(sFna),nOpen,nTopNum From QvFormList Where nFlag=? And nForm=?", {nFlag, nForm});
  if (rs.IsEOF()) return false;
  std::string name = Trimmed(rs.m_strValues[0]);
  // Only one TAB is dropped, the one StoredName puts in front when the row is written.
  if (!name.empty() && name.front() == '\t') {
    marked = true;
    name.erase(0, 1);
  }
  sFna = std::move(name);
  nOpen = Long(rs.m_lValues[0]);
  nTopNum = Long(rs.m_lValues[1]);
  return true;
}

// Columns get their index from the order of nCol, not from its value: stored numbers 0, 2 and 5
// become indexes 0, 1 and 2.
int CFormDefinition::LoadColumns() {
  columns.clear();
  QV_Dbset rs(4, 0, 1, db_);
  rs.m_lNames = {"nType", "nFact", "nLess", "nMore"};
  rs.m_strNames = {"Expr1004"};
  rs.Open("Select nType,nFact,nLess,nMore,RTrim(sFormula) From QvFormFormula Where nFlag=? And nForm=? Order By nCol",
          {nFlag, nForm});
  for (; !rs.IsEOF(); rs.MoveNext())
    columns.emplace_back(Long(rs.m_lValues[0]), Long(rs.m_lValues[1]), Long(rs.m_lValues[2]), Long(rs.m_lValues[3]),
                         Trimmed(rs.m_strValues[0]));
  return static_cast<int>(columns.size());
}

int CFormDefinition::LoadTopWords() {
  topWords.clear();
  QV_Dbset rs(4, 0, 1, db_);
  rs.m_lNames = {"nCol1", "nRow1", "nCol2", "nRow2"};
  rs.m_strNames = {"Expr1004"};
  rs.Open(
      "Select nCol1,nRow1,nCol2,nRow2,RTrim(sWords) From QvFormTopWord Where nFlag=? And nForm=? Order By nCol1,nRow1",
      {nFlag, nForm});
  for (; !rs.IsEOF(); rs.MoveNext())
    topWords.emplace_back(Long(rs.m_lValues[0]), Long(rs.m_lValues[1]), Long(rs.m_lValues[2]), Long(rs.m_lValues[3]),
                          Trimmed(rs.m_strValues[0]));
  return static_cast<int>(topWords.size());
}

int CFormDefinition::LoadHeadNotes() {
  notes.clear();
  QV_Dbset rs(5, 0, 2, db_);
  rs.m_lNames = {"bIsTail", "nRow", "nColPecent", "bIsUse", "bIsSystem"};
  rs.m_strNames = {"Expr1005", "Expr1006"};
  rs.Open(
      "Select bIsTail,nRow,nColPecent,bIsUse,bIsSystem,RTrim(sNote),RTrim(sWords) From QvFormHeadNote "
      "Where nFlag=? And nForm=? Order By bIsTail,nRow",
      {nFlag, nForm});
  for (; !rs.IsEOF(); rs.MoveNext())
    notes.emplace_back(Long(rs.m_lValues[0]), Long(rs.m_lValues[1]), Long(rs.m_lValues[2]), Long(rs.m_lValues[3]),
                       Long(rs.m_lValues[4]), Trimmed(rs.m_strValues[0]), Trimmed(rs.m_strValues[1]));
  // The query orders by area and row only, since the position has to be computed from nColPecent.
  // The sort is stable, so notes at the same place keep the order in which the database returned
  // them.
  std::stable_sort(notes.begin(), notes.end(), [](const CFormHeadNote& a, const CFormHeadNote& b) {
    if (a.bIsTail != b.bIsTail) return a.bIsTail < b.bIsTail;
    if (a.nRow != b.nRow) return a.nRow < b.nRow;
    // An nColPecent of 1250 gives the key 50, because 1350 modulo 100 drops the field width.
    return PositionKey(a.nColPecent) < PositionKey(b.nColPecent);
  });
  return static_cast<int>(notes.size());
}

void CFormDefinition::LoadParts() {
  LoadColumns();
  LoadTopWords();
  LoadHeadNotes();
}

// Deleting first lets one path serve both a new and an existing row. The four Write methods open
// no transaction themselves, so their caller must hold one, or a failure after the delete would
// lose the stored rows.
void CFormDefinition::WriteListRow() {
  db_->Execute("Delete From QvFormList Where nFlag=? And nForm=?", {nFlag, nForm});
  db_->Execute("Insert Into QvFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(?,?,?,?,?)",
               {nFlag, nForm, StoredName(), nOpen, nTopNum});
}

void CFormDefinition::WriteColumns() {
  db_->Execute("Delete From QvFormFormula Where nFlag=? And nForm=?", {nFlag, nForm});
  // nCol is the index in the vector, so the order in memory is the stored order and the numbers
  // are written without gaps or duplicates.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const CFormColumn& c = columns[i];
    db_->Execute(
        "Insert Into QvFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) Values(?,?,?,?,?,?,?,?)",
        {nFlag, nForm, static_cast<int>(i), c.nType, c.nFact, c.nLess, c.nMore, c.sFormula});
  }
}

void CFormDefinition::WriteTopWords() {
  db_->Execute("Delete From QvFormTopWord Where nFlag=? And nForm=?", {nFlag, nForm});
  for (const CFormTopWord& w : topWords)
    db_->Execute("Insert Into QvFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(?,?,?,?,?,?,?)",
                 {nFlag, nForm, w.nCol1, w.nRow1, w.nCol2, w.nRow2, w.sWords});
}

void CFormDefinition::WriteHeadNotes() {
  db_->Execute("Delete From QvFormHeadNote Where nFlag=? And nForm=?", {nFlag, nForm});
  for (const CFormHeadNote& n : notes)
    db_->Execute(
        "Insert Into QvFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords) "
        "Values(?,?,?,?,?,?,?,?,?)",
        {nFlag, nForm, n.bIsTail, n.nRow, n.nColPecent, n.bIsUse, n.bIsSystem, n.sNote, n.sWords});
}

bool CFormDefinition::InsertListRow() {
  // The check covers the whole definition, here and in the part saves below: an over-long note
  // text also refuses a save of the columns alone.
  if (!TextsFit(*this)) return false;
  ScopedTransaction transaction(*db_);
  WriteListRow();
  transaction.Commit();
  return true;
}

bool CFormDefinition::SaveColumns() {
  if (!TextsFit(*this)) return false;
  ScopedTransaction transaction(*db_);
  WriteColumns();
  transaction.Commit();
  return true;
}

bool CFormDefinition::SaveTopWords() {
  if (!TextsFit(*this)) return false;
  ScopedTransaction transaction(*db_);
  WriteTopWords();
  transaction.Commit();
  return true;
}

bool CFormDefinition::SaveHeadNotes() {
  if (!TextsFit(*this)) return false;
  ScopedTransaction transaction(*db_);
  WriteHeadNotes();
  transaction.Commit();
  return true;
}

// One transaction spans the four parts. Calling the single saves in turn would commit each by
// itself, and an error halfway would leave a new name beside old columns.
bool CFormDefinition::SaveWhole() {
  if (!TextsFit(*this)) return false;
  ScopedTransaction transaction(*db_);
  WriteListRow();
  WriteColumns();
  WriteTopWords();
  WriteHeadNotes();
  transaction.Commit();
  return true;
}

void CFormDefinition::DeleteStored(int kind, int number, CQvDatabase* db) {
  // The print tables hold the template number as text: form 3 is found under "3", the same text
  // the grid view uses as its field mode when it loads the print settings.
  const std::string key = std::to_string(number);
  ScopedTransaction transaction(*db);
  for (const char* table : {"QvFormList", "QvFormFormula", "QvFormTopWord", "QvFormHeadNote"})
    db->Execute(std::string("Delete From ") + table + " Where nFlag=? And nForm=?", {kind, number});
  db->Execute("DELETE FROM FIELDWIDTH WHERE nFlag=? AND RTrim(SFIELDMODE) = ?", {kind, key});
  db->Execute("DELETE FROM QVPAGESET WHERE nFlag=? AND SFIELDMODE=?", {kind, key});
  db->Execute("DELETE FROM QVFONT WHERE nFlag=? AND SFIELDMODE=?", {kind, key});
  transaction.Commit();
}

void CFormDefinition::ResolveOpenForm() {
  if (SqlLong(db_, "Select Count(*) From QvFormList Where nFlag=?", {nFlag}) == 0) {
    // With nothing stored for the kind, the definition as the caller filled it becomes template 0,
    // so its columns, blocks and notes must be set before this call.
    nOpen = 1;
    nForm = 0;
    marked = false;
    (void)SaveWhole();
    return;
  }
  std::vector<int> open;
  {
    // The inner block ends the record set before the updates below change the table it reads.
    QV_Dbset rs(1, 0, 0, db_);
    rs.m_lNames = {"nForm"};
    rs.Open("SELECT nForm FROM QvFormList WHERE nFlag=? AND nOpen = 1", {nFlag});
    // Two rows are enough to tell one open form from several, so reading stops there. Without an
    // Order By, the first is whichever row the database returns first.
    for (; !rs.IsEOF() && open.size() < 2; rs.MoveNext()) open.push_back(Long(rs.m_lValues[0]));
  }
  if (open.empty()) {
    nForm = 0;
    // Only the stored row is changed. The nOpen of this object keeps its value until the list row
    // is read again.
    db_->Execute("Update QvFormList Set nOpen = 1 WHERE nFlag=? AND nForm=0", {nFlag});
    return;
  }
  nForm = open.front();
  // Every other form of the kind is cleared, including those beyond the two that were read.
  if (open.size() > 1) db_->Execute("Update QvFormList Set nOpen = 0 WHERE nFlag=? AND nForm!=?", {nFlag, nForm});
}

// The order matters: ResolveOpenForm settles nForm, which is part of the key ReadListRow reads by,
// and the read then brings the name and nOpen in line with the stored row.
void CFormDefinition::ReadOpenForm() {
  ResolveOpenForm();
  (void)ReadListRow();
}
