// A report in the report tables of a year data file (bb_tables.h). Every value is bound;
// texts read back right-trimmed. Positions in rows count from 1 (nx = column + 1,
// ny = row + 1). Cell parts store a single quote as the character 0x0F; attribute-text
// pieces end in a blank and 0x0F so that trailing blanks survive the trimming.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/code_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"

namespace {

constexpr char kQuoteMark = '\x0F';
constexpr std::size_t kPieceBytes = 27;
const std::string kPieceEnd = std::string(" ") + kQuoteMark;

std::size_t Count(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Up to n whitespace-separated integers from the front of the text, as "%d%d..." reads
// them: the first that is not a number ends the reading; those not read keep their value.
void ReadInts(const std::string& text, std::initializer_list<std::int32_t*> out) {
  const char* p = text.c_str();
  for (std::int32_t* v : out) {
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(p, &end, 10);
    // strtoll leaves end at p when it finds no number. The text "200 250" read into four fields
    // sets the first two and leaves the other two as they were.
    if (end == p) return;
    *v = static_cast<std::int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
    p = end;
  }
}

// Writes the form ReadInts takes apart again: 200, 250, 200, 200 becomes "200 250 200 200".
std::string Ints(std::initializer_list<long long> values) {
  std::string s;
  for (long long v : values) {
    if (!s.empty()) s.push_back(' ');
    s += std::to_string(v);
  }
  return s;
}

// Both spellings of a sub-table number lead to one key: 1/2 is stored and looked up as 1\2. A
// second conversion changes nothing, which WriteSubTableRows relies on when it hands its finished
// key to WriteCatalogRow.
std::string SubTableKey(const std::string& subNo) { return ReplaceText(subNo, "/", "\\"); }

// The sub-table value a cell stores: part 3, or the whole text when the model holds values only.
std::string SubTableValue(const std::string& cell, bool valuesOnly) {
  return valuesOnly ? cell : std::string(qvbb::PartOf(cell, qvbb::kPartSubTable));
}

std::string CellName(int column, int row) { return ColumnIndexToLetters(column) + std::to_string(row + 1); }

// Indexes the names without a range check, so part must be 0 to 3. CheckStorable passes 0 to 2
// from its loop and 3 for the sub-table value.
const char* PartName(int part) {
  static const char* const kNames[] = {"母表正文", "取数公式", "审核公式", "子表正文"};
  return kNames[part];
}

// The attribute text in pieces of at most 27 GBK bytes; a Chinese character whose first
// byte is the 27th goes whole into its piece (28 bytes).
std::vector<std::string> AttrPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i, bytes = 0;
    // The limit is tested before a character is added and counts GBK bytes while i moves through
    // UTF-8. After 13 Chinese characters the count is 26, so a 14th still goes in and the piece
    // ends at 28.
    while (i < text.size() && bytes < kPieceBytes) {
      std::size_t next = i;
      char32_t cp = gbk::DecodeUtf8(text, next);
      bytes += cp < 0x80 ? 1 : 2;
      i = next;
    }
    pieces.emplace_back(text.substr(start, i - start));
  }
  return pieces;
}

// ReadCellParts turns the mark back into a quote. Sub-table values in bbInfo6 are written and read
// without this exchange.
std::string ToStoredPart(std::string_view part) {
  std::string s(part);
  std::replace(s.begin(), s.end(), '\'', kQuoteMark);
  return s;
}

}  // namespace

// ---- checks -----------------------------------------------------------------------

qvbb::Result CQvbbData::CheckStorable(const std::string& subNo, bool valuesOnly) const {
  // SaveGroups runs these checks before it opens its transaction, so a refused report never
  // reaches the database. Lengths are taken with gbk::Length, not from the size of the UTF-8 text
  // in memory, where a Chinese character takes more bytes.
  auto tooLong = [](const std::string& field, std::size_t limit, std::size_t has) {
    return qvbb::Result::Fail(FormatString("%s超过%zu个字节（现有%zu个字节），报表没有保存。", field.c_str(), limit, has));
  };
  if (nRowNum > kMaxRows || nColNum > kMaxColumns || static_cast<std::int64_t>(Count(nRowNum)) * Count(nColNum) > kMaxCells)
    return qvbb::Result::Fail(FormatString("报表有%d行%d栏，超出了报表的容量，报表没有保存。", nRowNum, nColNum));
  struct Field {
    const char* name;
    const std::string* value;
    std::size_t limit;
  };
  // A named local, because the array below keeps its address.
  const std::string key = SubTableKey(subNo);
  // The shown name is stored only in the catalogue entry of a sub-table. Without a sub-table
  // number its limit is npos, which no length exceeds, so a long name does not block the save.
  const Field fields[] = {
      {"报表名", &sNa, 60},          {"报表标志", &sCopyRight, 10},  {"修改权限密码", &sWritePsd, 20},
      {"只读权限密码", &sReadPsd, 20}, {"上报表号", &srptNo, 20},       {"子表号", &key, 15},
      {"子表名", &sShowName, subNo.empty() ? std::string::npos : 60},
  };
  for (const Field& f : fields)
    if (std::size_t n = gbk::Length(*f.value); n > f.limit) return tooLong(f.name, f.limit, n);
  for (int r = 0; r < nRowNum; ++r)
    for (int c = 0; c < nColNum; ++c) {
      const std::string& cell = CellText(c, r);
      // WriteCellParts gives each of these parts a row of its own, so the limit holds for a part
      // and not for the whole cell text: three parts of 200 bytes pass. ToStoredPart swaps one
      // byte for one, so measuring the text before that exchange is enough.
      for (int part = 0; part < 3; ++part)
        if (std::size_t n = gbk::Length(qvbb::PartOf(cell, part)); n > 250)
          return tooLong("单元格" + CellName(c, r) + "的" + PartName(part), 250, n);
      if (!subNo.empty())
        if (std::size_t n = gbk::Length(SubTableValue(cell, valuesOnly)); n > 250)
          return tooLong("单元格" + CellName(c, r) + "的" + PartName(3), 250, n);
    }
  for (const CQvVariable& v : varTable.Variables()) {
    // The name is cut for the message because it may itself be the value that is too long.
    const std::string name = "变量“" + gbk::Cut(v.name, 10) + "”的";
    if (std::size_t n = gbk::Length(v.name); n > 10) return tooLong(name + "名称", 10, n);
    if (std::size_t n = gbk::Length(v.expression); n > 200) return tooLong(name + "表达式", 200, n);
    if (std::size_t n = gbk::Length(v.note); n > 60) return tooLong(name + "说明", 60, n);
  }
  return qvbb::Result::Ok();
}

// ---- header and catalogue ----------------------------------------------------------------

bool CQvbbData::ReadHeaderRow(int nNo, CQvDatabase& db) {
  // The sizes given to the set, 2 whole numbers and 4 texts, match the two name lists below. The
  // rtrim columns go by Expr1000, Expr1001 and so on in the order of the select list, so the
  // query, the names and the value indices have to change together.
  QV_Dbset rs(2, 0, 4, &db);
  rs.m_lNames = {"nRowNum", "nColNum"};
  rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
  rs.Open("Select rtrim(sNa),rtrim(sCopyRight),rtrim(sWritePsd),rtrim(sReadPsd),nRowNum,nColNum From bbInfo Where nNo=?",
          {nNo});
  if (rs.IsEOF()) return false;
  // WriteHeaderRow stores the counts negated, so 20 rows stand as -20; either sign is accepted
  // here. Widening to 64 bits first lets the smallest 32-bit number be negated too.
  std::int64_t rows = std::abs(static_cast<std::int64_t>(rs.m_lValues[0]));
  std::int64_t columns = std::abs(static_cast<std::int64_t>(rs.m_lValues[1]));
  // Tested before a field is assigned and before the other readers size their arrays from these
  // counts. The caller sees the same false as for a missing row; MissingReport tells the two
  // apart.
  if (rows > kMaxRows || columns > kMaxColumns || rows * columns > kMaxCells) return false;
  sNa = rs.m_strValues[0];
  sCopyRight = rs.m_strValues[1];
  sWritePsd = rs.m_strValues[2];
  sReadPsd = rs.m_strValues[3];
  nRowNum = static_cast<std::int32_t>(rows);
  nColNum = static_cast<std::int32_t>(columns);
  // A preliminary value: ReadCatalogRow replaces it when a sub-table with a catalogue entry is
  // read.
  sShowName = sNa;
  return true;
}

void CQvbbData::WriteHeaderRow(int nNo, CQvDatabase& db) const {
  // Deleting first lets one insert serve new and existing reports. The pair depends on the
  // caller's transaction, since a failed insert would otherwise leave the report without its row.
  // The other writers work the same way.
  db.Execute("Delete From bbInfo Where nNo=?", {nNo});
  db.Execute("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) Values(?,?,?,?,?,?,?)",
             {nNo, sNa, sCopyRight, sWritePsd, sReadPsd, -std::abs(static_cast<std::int64_t>(nRowNum)),
              -std::abs(static_cast<std::int64_t>(nColNum))});
  // The empty sub-table number marks the catalogue entry of the report itself, which carries the
  // upward-report number.
  WriteCatalogRow(nNo, "", db);
}

void CQvbbData::ReadCatalogRow(int nNo, const std::string& subNo, CQvDatabase& db) {
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"Expr1000", "Expr1001"};
  std::string key = SubTableKey(subNo);
  rs.Open("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=? And sSubNo=?", {nNo, key});
  // Without an entry the shown name stays as ReadHeaderRow set it, and the upward-report number
  // keeps the value the model already had.
  if (rs.IsEOF()) return;
  // The report's own entry takes the name from sNa, so ReadHeaderRow has to run before this.
  sShowName = key.empty() ? sNa : rs.m_strValues[0];
  srptNo = rs.m_strValues[1];
}

void CQvbbData::WriteCatalogRow(int nNo, const std::string& subNo, CQvDatabase& db) const {
  std::string key = SubTableKey(subNo);
  db.Execute("Delete From bbInfo7 Where nNo=? And sSubNo=?", {nNo, key});
  db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,?)",
             {nNo, key, key.empty() ? sNa : sShowName, srptNo});
}

// ---- print settings, page breaks, sizes --------------------------------------------------

bool CQvbbData::ReadPrintRow(int nNo, CQvDatabase& db) {
  QV_Dbset rs(3, 0, 3, &db);
  rs.m_lNames = {"bIsRowFirst", "nScrFact", "nLpFact"};
  rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002"};
  rs.Open("Select rtrim(rectBound),rtrim(rectStatic),rtrim(sizePaper),bIsRowFirst,nScrFact,nLpFact From bbInfo1 "
          "Where nNo=?",
          {nNo});
  if (rs.IsEOF()) return false;
  // ReadInts leaves out what the text does not hold, so a shorter text keeps the model's earlier
  // values for the remaining sides.
  ReadInts(rs.m_strValues[0], {&rectBound.left, &rectBound.top, &rectBound.right, &rectBound.bottom});
  ReadInts(rs.m_strValues[1], {&rectStatic.left, &rectStatic.top, &rectStatic.right, &rectStatic.bottom});
  ReadInts(rs.m_strValues[2], {&sizePaper.cx, &sizePaper.cy});
  bIsRowFirst = rs.m_lValues[0];
  nScrFact = rs.m_lValues[1];
  nLpFact = rs.m_lValues[2];
  // The caret and selection belong to the grid held before and could lie outside the one being
  // loaded.
  ptCurrent = ptAnchor = ptRangeEnd = {};
  nFirstChar = nCaret = nSelMode = nTextSelStart = nTextSelEnd = 0;
  // Needs bIsRowFirst from above, which PaperTurned reads. A stored sheet of 2100 2970 with
  // bIsRowFirst 2 becomes 2970 × 2100 in memory.
  if (PaperTurned()) std::swap(sizePaper.cx, sizePaper.cy);
  return true;
}

void CQvbbData::WritePrintRow(int nNo, CQvDatabase& db) const {
  db.Execute("Delete From bbInfo1 Where nNo=?", {nNo});
  // Undoes the turn made by ReadPrintRow, so the row holds the unturned sheet; storing sizePaper
  // directly would swap the sides at every save and load.
  qvbb::Size sheet = PaperTurned() ? qvbb::Size{sizePaper.cy, sizePaper.cx} : sizePaper;
  db.Execute("Insert Into bbInfo1(nNo,rectBound,rectStatic,sizePaper,bIsRowFirst,nScrFact,nLpFact) Values(?,?,?,?,?,?,?)",
             {nNo, Ints({rectBound.left, rectBound.top, rectBound.right, rectBound.bottom}),
              Ints({rectStatic.left, rectStatic.top, rectStatic.right, rectStatic.bottom}), Ints({sheet.cx, sheet.cy}),
              bIsRowFirst, nScrFact, nLpFact});
}

int CQvbbData::ReadPageBreaks(int nNo, CQvDatabase& db) {
  aColBreak.clear();
  aRowBreak.clear();
  // The extra areas are part of the selection state, but they are reset here and not with the rest
  // in ReadPrintRow, so a load needs both calls.
  aExtraArea.clear();
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"Expr1000", "Expr1001"};
  rs.Open("Select rtrim(sFlg),rtrim(sValue) From bbInfo2 Where nNo=?", {nNo});
  // Flag 0 marks a column break; a row with another flag is taken as a row break.
  int rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
    (rs.m_strValues[0] == "0" ? aColBreak : aRowBreak).push_back(TextToInt(rs.m_strValues[1], 0));
  return rows;
}

void CQvbbData::WritePageBreaks(int nNo, CQvDatabase& db) const {
  db.Execute("Delete From bbInfo2 Where nNo=?", {nNo});
  for (std::int32_t v : aColBreak) db.Execute("Insert Into bbInfo2(nNo,sFlg,sValue) Values(?,'0',?)", {nNo, std::to_string(v)});
  for (std::int32_t v : aRowBreak) db.Execute("Insert Into bbInfo2(nNo,sFlg,sValue) Values(?,'1',?)", {nNo, std::to_string(v)});
}

int CQvbbData::ReadSizes(int nNo, CQvDatabase& db) {
  // resize keeps what is there, so a row or column without a record retains the size it had in the
  // model, and added ones start at 0.
  aRowHeight.resize(Count(nRowNum), 0);
  aColWidth.resize(Count(nColNum), 0);
  QV_Dbset rs(2, 0, 1, &db);
  rs.m_lNames = {"nxy", "nValue"};
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select rtrim(sFlg),nxy,nValue From bbInfo3 Where nNo=?", {nNo});
  int rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
    std::vector<std::int32_t>& list = rs.m_strValues[0] == "1" ? aRowHeight : aColWidth;
    std::int32_t nxy = rs.m_lValues[0];
    // nxy counts from 1, so position 1 goes to element 0. A position outside the list is passed
    // over but still counted in the result.
    if (nxy >= 1 && static_cast<std::size_t>(nxy) <= list.size()) list[static_cast<std::size_t>(nxy - 1)] = rs.m_lValues[1];
  }
  return rows;
}

void CQvbbData::WriteSizes(int nNo, CQvDatabase& db) const {
  db.Execute("Delete From bbInfo3 Where nNo=?", {nNo});
  const std::string insert = "Insert Into bbInfo3(nNo,sFlg,nxy,nValue) Values(?,?,?,?)";
  for (std::size_t i = 0; i < aRowHeight.size(); ++i) db.Execute(insert, {nNo, "1", i + 1, aRowHeight[i]});
  for (std::size_t i = 0; i < aColWidth.size(); ++i) db.Execute(insert, {nNo, "0", i + 1, aColWidth[i]});
}

// ---- attributes -----------------------------------------------------------------------

int CQvbbData::ReadAttributes(int nNo, CQvDatabase& db) {
  const std::size_t cells = Count(nRowNum) * Count(nColNum);
  const std::size_t points = (Count(nRowNum) + 1) * (Count(nColNum) + 1);
  // WriteAttributes leaves out elements equal to these defaults, so they must be in place before
  // the rows are read. A default changed on one side only would alter the attributes of saved
  // reports.
  aLineStyle.assign(points, {1, 1});
  aLineColor.assign(points, {0, 0});
  aBackColor.assign(cells, 0xFFFFFF);
  aLayout.assign(cells, {});
  aBlockFirst.assign(cells, {});
  aBlockLast.assign(cells, {});
  aNumFormat.assign(cells, {2, 2});
  sAttrText.clear();
  QV_Dbset rs(2, 0, 2, &db);
  rs.m_lNames = {"nx", "ny"};
  rs.m_strNames = {"Expr1000", "Expr1001"};
  // The order matters for the attribute text: its pieces have nx 0 and their number in ny, so they
  // arrive in sequence and can simply be appended.
  rs.Open("Select rtrim(sFlg),rtrim(sValue),nx,ny From bbInfo4 Where nNo=? Order By nx,ny", {nNo});
  int rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
    const std::string& flag = rs.m_strValues[0];
    const std::string& value = rs.m_strValues[1];
    if (flag.empty()) continue;
    // Has to come before the position is worked out, because ny is a piece number here. With 5
    // columns, the piece with ny 3 would give 5 × 2 + 0 - 1 = 9, the index of a real cell.
    if (flag == "7") {
      std::string_view piece = value;
      // A piece without the end mark is appended as it stands.
      if (piece.size() >= kPieceEnd.size() && piece.substr(piece.size() - kPieceEnd.size()) == kPieceEnd)
        piece.remove_suffix(kPieceEnd.size());
      sAttrText += piece;
      continue;
    }
    std::int64_t nx = rs.m_lValues[0], ny = rs.m_lValues[1];
    // One position gives two indices, t among the cells and g among the grid points, whose rows
    // are one longer. With 4 columns, nx 2 and ny 3 give t = 4 × 2 + 1 = 9 and g = 5 × 2 + 1 = 11.
    std::int64_t t = Count(nColNum) * (ny - 1) + nx - 1;
    std::int64_t g = (ny - 1) * (static_cast<std::int64_t>(Count(nColNum)) + 1) + nx - 1;
    if (t < 0 || g < 0) continue;
    auto pair = [&](qvbb::Pair& p) { ReadInts(value, {&p.first, &p.second}); };
    auto colourPair = [&](qvbb::ColorPair& p) {
      // Goes through signed numbers because WriteAttributes stores colours that way. Starting from
      // the present pair keeps the second colour when the text holds only one number.
      std::int32_t a = static_cast<std::int32_t>(p.first), b = static_cast<std::int32_t>(p.second);
      ReadInts(value, {&a, &b});
      p = {static_cast<QvColor>(a), static_cast<QvColor>(b)};
    };
    std::size_t ti = static_cast<std::size_t>(t), gi = static_cast<std::size_t>(g);
    // Flags 0 and 1 belong to grid points and are checked against points; 2 to 6 belong to cells
    // and are checked against cells.
    switch (flag[0]) {
      case '0': if (gi < points) pair(aLineStyle[gi]); break;
      case '1': if (gi < points) colourPair(aLineColor[gi]); break;
      case '2':
        if (ti < cells) {
          std::int32_t c = static_cast<std::int32_t>(aBackColor[ti]);
          ReadInts(value, {&c});
          aBackColor[ti] = static_cast<QvColor>(c);
        }
        break;
      case '3': if (ti < cells) pair(aLayout[ti]); break;
      case '4': if (ti < cells) pair(aBlockFirst[ti]); break;
      case '5': if (ti < cells) pair(aBlockLast[ti]); break;
      case '6': if (ti < cells) pair(aNumFormat[ti]); break;
      default: break;
    }
  }
  return rows;
}

void CQvbbData::WriteAttributes(int nNo, CQvDatabase& db) const {
  db.Execute("Delete From bbInfo4 Where nNo=?", {nNo});
  const std::string insert = "Insert Into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)";
  const std::size_t rows = Count(nRowNum), columns = Count(nColNum);
  auto put = [&](const char* flag, std::size_t r, std::size_t c, std::string value) {
    db.Execute(insert, {nNo, flag, c + 1, r + 1, std::move(value)});
  };
  // A colour with its top bit set is written as a negative number: 0xFFFFFFFF goes out as -1 and
  // comes back whole. Written as 4294967295, it would be clamped to 2147483647 by ReadInts.
  auto asInt = [](QvColor c) { return static_cast<long long>(static_cast<std::int32_t>(c)); };
  // Both loops include their upper bound, since there is one more grid point than cells in each
  // direction.
  for (std::size_t r = 0; r <= rows; ++r)
    for (std::size_t c = 0; c <= columns; ++c) {
      std::size_t g = r * (columns + 1) + c;
      if (g < aLineStyle.size() && !(aLineStyle[g] == qvbb::Pair{1, 1}))
        put("0", r, c, Ints({aLineStyle[g].first, aLineStyle[g].second}));
      if (g < aLineColor.size() && !(aLineColor[g] == qvbb::ColorPair{0, 0}))
        put("1", r, c, Ints({asInt(aLineColor[g].first), asInt(aLineColor[g].second)}));
      // Points on the right and bottom edges are not the top-left corner of a cell, so only their
      // lines are stored.
      if (r == rows || c == columns) continue;
      std::size_t t = r * columns + c;
      if (t < aBackColor.size() && aBackColor[t] != 0xFFFFFF) put("2", r, c, Ints({asInt(aBackColor[t])}));
      auto pairRow = [&](const char* flag, const std::vector<qvbb::Pair>& list, qvbb::Pair fallback) {
        if (t < list.size() && !(list[t] == fallback)) put(flag, r, c, Ints({list[t].first, list[t].second}));
      };
      pairRow("3", aLayout, {});
      pairRow("4", aBlockFirst, {});
      pairRow("5", aBlockLast, {});
      pairRow("6", aNumFormat, {2, 2});
    }
  std::vector<std::string> pieces = AttrPieces(sAttrText);
  // The piece number goes into ny and nx is 0, a column no cell uses, which gives ReadAttributes
  // its reading order.
  for (std::size_t k = 0; k < pieces.size(); ++k) db.Execute(insert, {nNo, "7", 0, k, pieces[k] + kPieceEnd});
}

// ---- cells and sub-tables ----------------------------------------------------------------

void CQvbbData::ReadCellParts(int nNo, CQvDatabase& db) {
  const std::size_t columns = Count(nColNum);
  aCell.assign(Count(nRowNum) * columns, std::string());
  // Each cell text grows by appending, so the parts must be read in the order 0, 1, 2. A cell with
  // report text A, no fetch formula and audit formula C ends as A, two separators, C.
  for (int part = 0; part < 3; ++part) {
    // Each cell gets the separator, with or without a row for this part; otherwise a later part
    // would slide into an earlier place.
    if (part > 0)
      for (std::string& cell : aCell) cell.push_back(qvbb::kPartSeparator);
    QV_Dbset rs(2, 0, 1, &db);
    rs.m_lNames = {"nx", "ny"};
    rs.m_strNames = {"Expr1000"};
    rs.Open("Select rtrim(sValue),nx,ny From bbInfo5 Where nNo=? And sFlg=?", {nNo, std::to_string(part)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      int i = CellIndex(rs.m_lValues[0] - 1, rs.m_lValues[1] - 1);
      if (i < 0) continue;
      std::string value = rs.m_strValues[0];
      // Reverses ToStoredPart.
      std::replace(value.begin(), value.end(), kQuoteMark, '\'');
      aCell[static_cast<std::size_t>(i)] += value;
    }
  }
}

void CQvbbData::WriteCellParts(int nNo, CQvDatabase& db) const {
  db.Execute("Delete From bbInfo5 Where nNo=?", {nNo});
  const std::string insert = "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)";
  static const char* const kFlags[] = {"0", "1", "2"};
  for (int r = 0; r < nRowNum; ++r)
    for (int c = 0; c < nColNum; ++c) {
      const std::string& cell = CellText(c, r);
      if (cell.empty()) continue;
      for (int part = 0; part < 3; ++part) {
        std::string_view value = qvbb::PartOf(cell, part);
        // An empty part gets no row; the separators ReadCellParts adds restore its place.
        if (!value.empty()) db.Execute(insert, {nNo, kFlags[part], c + 1, r + 1, ToStoredPart(value)});
      }
    }
}

void CQvbbData::ReadSubTableRows(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db) {
  // The counts may just have come from ReadHeaderRow, so the cells are fitted to them first.
  // Without valuesOnly, ReadCellParts must have run before: it leaves two separators in each cell,
  // and the third added here makes the value part 3. With valuesOnly the old text goes and the
  // value stands alone.
  aCell.resize(Count(nRowNum) * Count(nColNum));
  for (std::string& cell : aCell) {
    if (valuesOnly) cell.clear();
    else cell.push_back(qvbb::kPartSeparator);
  }
  QV_Dbset rs(2, 0, 1, &db);
  rs.m_lNames = {"nx", "ny"};
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select rtrim(sValue),nx,ny From bbInfo6 Where nNo=? And sSubNo=?", {nNo, SubTableKey(subNo)});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    int i = CellIndex(rs.m_lValues[0] - 1, rs.m_lValues[1] - 1);
    if (i >= 0) aCell[static_cast<std::size_t>(i)] += rs.m_strValues[0];
  }
  // Comes after ReadHeaderRow in both loads, so a sub-table's own name replaces the report name as
  // the shown name.
  ReadCatalogRow(nNo, subNo, db);
}

void CQvbbData::WriteSubTableRows(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db) const {
  std::string key = SubTableKey(subNo);
  db.Execute("Delete From bbInfo6 Where nNo=? And sSubNo=?", {nNo, key});
  for (int r = 0; r < nRowNum; ++r)
    for (int c = 0; c < nColNum; ++c) {
      std::string value = SubTableValue(CellText(c, r), valuesOnly);
      // A cell without a value gets no row. Its old row went with the delete above, so emptying a
      // cell also empties it in the database.
      if (!value.empty())
        db.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)", {nNo, key, c + 1, r + 1, value});
    }
  WriteCatalogRow(nNo, key, db);
}

// ---- whole reports ------------------------------------------------------------------------

namespace {

qvbb::Result EngineFailure(const char* what, const CQvDbException& e) {
  // A cancelled operation is reported as stopped, which lets the caller tell it from a database
  // error.
  if (e.IsCancelled()) return qvbb::Result::Stopped(e.Message());
  return qvbb::Result::Fail(std::string("数据库出错，") + what + "：" + e.Message());
}

qvbb::Result MissingReport(int nNo, CQvDatabase& db) {
  // Asks the database again, so both callers use this inside their try block, where an engine
  // error is still caught.
  if (SqlLong(&db, "Select Count(*) From bbInfo Where nNo=?", {nNo}) == 0)
    return qvbb::Result::Fail(FormatString("年度数据文件中没有第%d号报表。", nNo));
  return qvbb::Result::Fail(FormatString("第%d号报表的行数或栏数不合理，报表没有读入。", nNo));
}

}  // namespace

qvbb::Result CQvbbData::LoadFromDatabase(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db) {
  try {
    // The readers work on a copy that replaces this model only at the end, so an early return or
    // an exception leaves the model as it was.
    CQvbbData in(*this);
    // Comes first because the counts it reads size the arrays of the readers that follow.
    if (!in.ReadHeaderRow(nNo, db)) return MissingReport(nNo, db);
    // A missing print row is no failure: its result is ignored and the copy keeps the print
    // settings it started with.
    if (!valuesOnly) {
      (void)in.ReadPrintRow(nNo, db);
      in.ReadPageBreaks(nNo, db);
      in.ReadSizes(nNo, db);
      in.ReadAttributes(nNo, db);
      in.ReadCellParts(nNo, db);
    } else if (subNo.empty()) {
      // Values are wanted but no sub-table is named, so the grid gets its size with every cell
      // blank.
      in.aCell.assign(Count(in.nRowNum) * Count(in.nColNum), std::string());
    }
    // The catalogue entry gives the upward-report number (and a sub-table's name).
    if (!subNo.empty()) in.ReadSubTableRows(nNo, subNo, valuesOnly, db);
    else in.ReadCatalogRow(nNo, "", db);
    // With valuesOnly the variables already in the model stay and just take this report's number.
    in.varTable.SetKey(kVariableModule, nNo);
    if (!valuesOnly) {
      in.varTable.RemoveAll();
      in.varTable.SetKey(kVariableModule, nNo);
      in.varTable.Load(&db);
      // A report without stored variables starts with the default set. The key is set once more
      // after SetDefaults, so the table ends keyed to this report either way.
      if (in.varTable.Count() == 0) {
        in.varTable.SetDefaults();
        in.varTable.SetKey(kVariableModule, nNo);
      }
    }
    *this = std::move(in);
    return qvbb::Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure("报表没有读入", e);
  }
}

qvbb::Result CQvbbData::SaveToDatabase(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db) const {
  return SaveGroups(nullptr, nNo, subNo, valuesOnly, db);
}

qvbb::Result CQvbbData::SaveChangedToDatabase(const CQvbbData& saved, bool compare, int nNo, const std::string& subNo,
                                              CQvDatabase& db) const {
  return SaveGroups(compare ? &saved : nullptr, nNo, subNo, false, db);
}

qvbb::Result CQvbbData::SaveGroups(const CQvbbData* saved, int nNo, const std::string& subNo, bool valuesOnly,
                                   CQvDatabase& db) const {
  if (qvbb::Result r = CheckStorable(subNo, valuesOnly); !r) return r;
  // Without a saved model the answer is yes for each group, which makes one list of writers serve
  // both the full save and the save of changes.
  auto changed = [saved](bool (CQvbbData::*same)(const CQvbbData&) const, const CQvbbData& self) {
    return !saved || !(self.*same)(*saved);
  };
  try {
    // Commit is reached only after the writers below have all returned. An engine error jumps past
    // it to the catch, and tx goes out of scope uncommitted.
    ScopedTransaction tx(db);
    if (changed(&CQvbbData::SameHeader, *this)) WriteHeaderRow(nNo, db);
    if (changed(&CQvbbData::SamePrintSettings, *this)) WritePrintRow(nNo, db);
    if (changed(&CQvbbData::SamePageBreaks, *this)) WritePageBreaks(nNo, db);
    if (changed(&CQvbbData::SameSizes, *this)) WriteSizes(nNo, db);
    if (changed(&CQvbbData::SameAttributes, *this)) WriteAttributes(nNo, db);
    if (changed(&CQvbbData::SameCells, *this)) WriteCellParts(nNo, db);
    if (!subNo.empty()) WriteSubTableRows(nNo, subNo, valuesOnly, db);
    if (changed(&CQvbbData::SameVariables, *this)) {
      // Works on a copy because the method is const and nNo may differ from the number the model's
      // table is keyed to; saving under another number does not rekey the model.
      CQvVarTable variables = varTable;
      variables.SetKey(kVariableModule, nNo);
      variables.Save(&db);
    }
    tx.Commit();
    return qvbb::Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure("报表没有保存", e);
  }
}

qvbb::Result CQvbbData::LoadSubTableFromDatabase(const std::string& reportPath, CQvDatabase& db) {
  std::string dataFile, subNo;
  int nNo = 0;
  if (CQvTool().ParseDocumentPath(reportPath, dataFile, nNo, subNo) != 1)
    return qvbb::Result::Fail("“" + reportPath + "”不是数据库中的报表。");
  // Declared outside the try block so that it lives as long as use may point to it.
  CQvDatabase own;
  CQvDatabase* use = &db;
  if (!dataFile.empty()) {
    if (!OpenDatabase(&own, dataFile)) return qvbb::Result::Fail("无法打开年度数据文件“" + dataFile + "”。");
    use = &own;
  } else if (!db.IsOpen()) {
    return qvbb::Result::Fail("“" + reportPath + "”没有指明年度数据文件。");
  }
  try {
    CQvbbData in(*this);
    if (!in.ReadHeaderRow(nNo, *use)) return MissingReport(nNo, *use);
    // With true each cell text becomes the sub-table value itself, without separators or the
    // report's own texts.
    in.ReadSubTableRows(nNo, subNo, true, *use);
    *this = std::move(in);
    return qvbb::Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure("报表没有读入", e);
  }
}
