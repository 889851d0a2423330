/*
 * Moves an indicator document between one record class and its tables: header, amount rows and two
 * long texts. Reading composes a select, binds the recordset by position and fills the record
 * itself, which the queries then append to the caller's array; so column lists, bindings, reads
 * and inserts must keep one order. The texts are cut into fixed columns over several tables on
 * writing, and joined, decoded and normalised on loading. No transaction is opened here: a caller
 * replacing a document deletes the old rows before inserting and wraps both.
 */
#include "indicators/indicator_record.h"

#include <cmath>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

// Text columns that follow WNO in the header select; it must grow with GetSelectColumns(true) and
// the indexes in ReadFromRecordset.
constexpr int kHeaderTexts = 15;
constexpr int kRowTexts = 14;
// Widths of the free texts of both tables.
constexpr std::size_t kMryWidth = 80;
constexpr std::size_t kTpWidth = 200;
constexpr std::size_t kWnzWidth = 40;

std::string Trimmed(const std::string& text) { return TrimChars(text, " "); }

// An expression without an alias is bound as Expr plus 1000 plus its position in the select. WNO
// takes position 0 of a header, so its texts start at Expr1001; rows have MY at position 1 as well
// and start at Expr1002.
void BindQuery(QV_Dbset& rs, bool header) {
  rs.m_lNames = {"WNO"};
  if (!header) rs.m_dNames = {"MY"};
  const int count = header ? kHeaderTexts : kRowTexts;
  const int first = header ? 1001 : 1002;
  rs.m_strNames.clear();
  for (int i = 0; i < count; ++i) rs.m_strNames.push_back(FormatString("Expr%d", first + i));
}

}  // namespace

void CIndicatorRecord::Clear() {
  for (std::string* s : {&T, &TT, &DH, &DM, &DK, &WNZ, &Mry, &KNO0, &KNO1, &KNO2, &KNO3, &KNO4, &TP, &Text, &CopyTo,
                         &OPNO0, &OPNO1, &OPNO2, &OPNO3})
    s->clear();
  WNO = 0;
  LB = 0;
  OP = 0;
  MY = 0;
  for (double& a : Amounts) a = 0;
}

// Only as many elements as this record has are summed; further ones in the other record are
// ignored, so size this list first.
void CIndicatorRecord::AddAmounts(const CIndicatorRecord& other) {
  for (std::size_t i = 0; i < Amounts.size(); ++i)
    Amounts[i] = RoundTo(Amounts[i] + (i < other.Amounts.size() ? other.Amounts[i] : 0.0), 2);
}

bool CIndicatorRecord::IsEqual(const CIndicatorRecord& o) const {
  if (T != o.T || TT != o.TT || DH != o.DH || DM != o.DM || DK != o.DK || WNZ != o.WNZ || Mry != o.Mry ||
      KNO0 != o.KNO0 || KNO1 != o.KNO1 || KNO2 != o.KNO2 || KNO3 != o.KNO3 || KNO4 != o.KNO4 || TP != o.TP ||
      Text != o.Text || CopyTo != o.CopyTo || OPNO0 != o.OPNO0 || OPNO1 != o.OPNO1 || OPNO2 != o.OPNO2 ||
      OPNO3 != o.OPNO3)
    return false;
  if (WNO != o.WNO || LB != o.LB || OP != o.OP) return false;
  if (Amounts.size() != o.Amounts.size()) return false;
  for (std::size_t i = 0; i < Amounts.size(); ++i)
    if (std::fabs(Amounts[i] - o.Amounts[i]) > 0.000001) return false;
  // The tolerance lies below one cent: 100.00 and 100.0005 count as equal, 100.00 and 100.01 do
  // not.
  return std::fabs(MY - o.MY) < 0.001;
}

std::string& CIndicatorRecord::Kno(int i) {
  switch (i) {
    case 0: return KNO0;
    case 1: return KNO1;
    case 2: return KNO2;
    case 3: return KNO3;
    // Any index outside 0 to 3 lands on KNO4; a wrong index is not reported.
    default: return KNO4;
  }
}

// The cast only reuses the switch above, which writes nothing, and the result is const again.
const std::string& CIndicatorRecord::Kno(int i) const { return const_cast<CIndicatorRecord*>(this)->Kno(i); }

std::string CIndicatorRecord::GetSelectColumns(bool header) {
  if (header)
    return "WNO,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DH),rtrim(DM),rtrim(WNZ),rtrim(Mry),rtrim(TP),"
           "rtrim(OPNO0),rtrim(OPNO1),rtrim(OPNO2),rtrim(OPNO3),rtrim(KNO0),rtrim(KNO1)";
  return "WNO,MY,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DH),rtrim(DM),rtrim(WNZ),rtrim(Mry),rtrim(DK),"
         "rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO3),rtrim(KNO4)";
}

std::string CIndicatorRecord::GetInsertColumns(bool header) {
  if (header) return "WNO,T,TT,LB,OP,DH,DM,WNZ,Mry,TP,OPNO0,OPNO1,OPNO2,OPNO3,KNO0,KNO1";
  return "RN,WNO,MY,T,TT,LB,OP,DH,DM,WNZ,Mry,DK,KNO0,KNO1,KNO2,KNO3,KNO4,MK,JC";
}

// Indexes into the text values follow the select list with WNO (and MY for rows) left out.
// Database nulls in the numeric columns become 0.
void CIndicatorRecord::ReadFromRecordset(bool header, const QV_Dbset& rs) {
  const std::int32_t wno = rs.m_lValues[0];
  WNO = wno == QV_Dbset::kNullLong ? 0 : wno;
  if (!header) {
    const double my = rs.m_dValues[0];
    MY = my == QV_Dbset::kNullDouble ? 0.0 : my;
  }
  const std::vector<std::string>& s = rs.m_strValues;
  T = s[0];
  TT = s[1];
  // Kind and operation are stored as text: "02" reads as 2, and KindText restores the leading zero
  // on writing.
  LB = TextToInt(s[2], 0);
  OP = TextToInt(s[3], 0);
  DH = s[4];
  DM = s[5];
  WNZ = s[6];
  Mry = s[7];
  if (header) {
    TP = s[8];
    OPNO0 = s[9];
    OPNO1 = s[10];
    OPNO2 = s[11];
    OPNO3 = s[12];
    KNO0 = s[13];
    KNO1 = s[14];
  } else {
    DK = s[8];
    for (int i = 0; i < 5; ++i) Kno(i) = s[static_cast<std::size_t>(9 + i)];
  }
}

// The record serves as the row buffer, so afterwards it holds the last row read. It must not be an
// element of `array`, because growth of the vector would move it during the loop.
int CIndicatorRecord::QueryHeaders(const std::string& where, const std::string& order,
                                   std::vector<CIndicatorRecord>& array, CQvDatabase& db,
                                   const qvdb::SqlParams& params) {
  QV_Dbset rs(1, 0, kHeaderTexts, &db);
  BindQuery(rs, true);
  rs.Open("Select " + GetSelectColumns(true) + " From YsZbDir " + where + " " + order, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    ReadFromRecordset(true, rs);
    array.push_back(*this);
  }
  return static_cast<int>(array.size());
}

int CIndicatorRecord::QueryRows(const std::string& where, const std::string& order,
                                std::vector<CIndicatorRecord>& array, CQvDatabase& db, const qvdb::SqlParams& params) {
  QV_Dbset rs(1, 1, kRowTexts, &db);
  BindQuery(rs, false);
  rs.Open("Select " + GetSelectColumns(false) + " From YsZb " + where + " " + order, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    ReadFromRecordset(false, rs);
    array.push_back(*this);
  }
  return static_cast<int>(array.size());
}

int CIndicatorRecord::QueryDocumentRows(int kind, const std::string& handlingNumber,
                                        std::vector<CIndicatorRecord>& array, CQvDatabase& db) {
  return QueryRows("Where DH=? And Lb=?", "Order By RN", array, db, {handlingNumber, qvind::KindText(kind)});
}

bool CIndicatorRecord::LoadDocument(const std::string& handlingNumber, CQvDatabase& db) {
  {
    QV_Dbset rs(1, 0, kHeaderTexts, &db);
    BindQuery(rs, true);
    rs.Open("Select " + GetSelectColumns(true) + " From YsZbDir Where DH=?", {handlingNumber});
    // Leaving here keeps the record as it was, since nothing has been read into it yet.
    if (rs.IsEOF()) return false;
    ReadFromRecordset(true, rs);
  }
  Text.clear();
  CopyTo.clear();
  for (int n = 0; n < 4; ++n) {
    QV_Dbset rs(0, 0, 7, &db);
    for (int i = 0; i < 7; ++i) rs.m_strNames[static_cast<std::size_t>(i)] = FormatString("Expr%d", 1000 + i);
    rs.Open(FormatString("Select Rtrim(TXT0),Rtrim(TXT1),Rtrim(TXT2),Rtrim(TXT3),Rtrim(TXT4),Rtrim(NT0),Rtrim(NT1) "
                         "From YsZbFile%d Where DH=?",
                         n),
            {handlingNumber});
    // WriteTexts fills the tables from 0 upwards, so the first one without a row ends the text.
    if (rs.IsEOF()) break;
    for (int i = 0; i < 5; ++i) Text += rs.m_strValues[static_cast<std::size_t>(i)];
    if (n == 0) CopyTo = rs.m_strValues[5] + rs.m_strValues[6];
  }
  // Decoding comes first because normalising works on CR LF lines. Each line is trimmed before it
  // gets its four blanks, so repeated loading and saving does not deepen the indent.
  Text = qvind::NormalizeText(qvind::EncodeLineBreaks(Text, false), true);
  CopyTo = qvind::NormalizeText(qvind::EncodeLineBreaks(CopyTo, false), false);
  return true;
}

// A header ignores the line number and both marks, and its MY is not stored. TP is trimmed in the
// record itself, whereas the cuts to column width affect only the bound values.
long CIndicatorRecord::Insert(bool header, int lineNumber, int reviewMark, int loadMark, CQvDatabase& db,
                              ExecOptions options) {
  TP = Trimmed(TP);
  const std::string kind = qvind::KindText(LB);
  const std::string op = std::to_string(OP);
  const std::string wnz = gbk::Cut(WNZ, kWnzWidth);
  const std::string mry = gbk::Cut(Mry, kMryWidth);
  if (header)
    return db.Execute("Insert Into YsZbDir(" + GetInsertColumns(true) + ") Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {WNO, T, TT, kind, op, DH, DM, wnz, mry, gbk::Cut(TP, kTpWidth), OPNO0, OPNO1, OPNO2, OPNO3,
                       KNO0, KNO1},
                      options);
  return db.Execute("Insert Into YsZb(" + GetInsertColumns(false) + ") Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {lineNumber, WNO, RoundTo(MY, 2), T, TT, kind, op, DH, DM, wnz, mry, DK, KNO0, KNO1, KNO2, KNO3,
                     KNO4, std::to_string(reviewMark), std::to_string(loadMark)},
                    options);
}

// DH is bound twice: the new number among the values, the old one last for the Where. That allows
// renumbering, but rows and texts still stored under the old number are left to the caller.
long CIndicatorRecord::UpdateHeader(const std::string& oldHandlingNumber, CQvDatabase& db, ExecOptions options) {
  TP = Trimmed(TP);
  return db.Execute(
      "Update YsZbDir Set WNO=?,T=?,TT=?,LB=?,OP=?,DH=?,DM=?,WNZ=?,Mry=?,Tp=?,OPNO0=?,OPNO1=?,OPNO2=?,OPNO3=?,"
      "KNO0=?,KNO1=? Where DH=?",
      {WNO, T, TT, qvind::KindText(LB), std::to_string(OP), DH, DM, gbk::Cut(WNZ, kWnzWidth), gbk::Cut(Mry, kMryWidth),
       gbk::Cut(TP, kTpWidth), OPNO0, OPNO1, OPNO2, OPNO3, KNO0, KNO1, oldHandlingNumber},
      options);
}

void CIndicatorRecord::WriteTexts(CQvDatabase& db, bool* textCut, bool* copyToCut) const {
  // With the breaks already encoded, normalising sees a single line, so it removes tabs and outer
  // blanks but leaves the indents inside the text.
  const std::string text = qvind::NormalizeText(qvind::EncodeLineBreaks(Trimmed(Text), true), false);
  const std::string copyTo = qvind::NormalizeText(qvind::EncodeLineBreaks(Trimmed(CopyTo), true), false);
  std::string pieces[5];
  // One piece fills one table: five columns of 250 bytes. A text of 3000 single-byte characters
  // gives pieces of 1250, 1250 and 500, hence three rows; a fifth piece has no table and is
  // dropped.
  qvind::SplitText(text, 1250, pieces);
  std::string copyParts[5];
  qvind::SplitText(copyTo, 250, copyParts);
  std::size_t stored = 0;
  for (int n = 0; n < 4 && !pieces[n].empty(); ++n) {
    // The parts of a piece are cut without normalising again, so no blank is lost at a
    // piece's start.
    std::string parts[5];
    std::string rest = pieces[n];
    for (std::string& part : parts) {
      part = gbk::Cut(rest, 250);
      // Erasing the part's real size rather than 250 leaves a double-byte character that did not
      // fit for the next column.
      rest.erase(0, part.size());
      stored += gbk::Length(part);
    }
    qvdb::SqlParams params{DH, parts[0], parts[1], parts[2], parts[3], parts[4]};
    params.emplace_back(n == 0 ? copyParts[0] : std::string());
    params.emplace_back(n == 0 ? copyParts[1] : std::string());
    db.Execute(FormatString("Insert Into YsZbFile%d(DH,TXT0,TXT1,TXT2,TXT3,TXT4,NT0,NT1) Values(?,?,?,?,?,?,?,?)", n),
               params);
  }
  // Compares what went into columns with the whole text: 5200 single-byte characters store 5000
  // and report a cut.
  if (textCut != nullptr) *textCut = stored < gbk::Length(text);
  if (copyToCut != nullptr) *copyToCut = gbk::Length(copyParts[0]) + gbk::Length(copyParts[1]) < gbk::Length(copyTo);
}

namespace qvind {

std::string KindText(int kind) { return FormatString("%d%d", kind / 10, kind % 10); }

// Fail-on-error raises at the first refused row, with earlier rows already inserted, so the caller
// needs a transaction around the call.
void InsertIndicatorRows(int reviewMark, int loadMark, std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  int line = 0;
  for (CIndicatorRecord& row : rows) {
    // The negated comparison also skips an amount that is not a number. The line number advances
    // only on insertion, so skipped rows leave no gaps.
    if (!(std::fabs(row.MY) >= 0.0001)) continue;
    row.Insert(false, line++, reviewMark, loadMark, db, dbFailOnError);
  }
}

// All four text tables are cleared, however many the old text used; otherwise a shorter new text
// would be read back with old pieces behind it.
void DeleteRowsAndTexts(const std::string& handlingNumber, CQvDatabase& db) {
  for (int n = 0; n < 4; ++n) db.Execute(FormatString("Delete From YsZbFile%d Where DH=?", n), {handlingNumber});
  db.Execute("Delete From YsZb Where DH=?", {handlingNumber});
}

}  // namespace qvind
