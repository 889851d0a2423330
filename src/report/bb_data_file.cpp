// Report files (.QVN) and sub-table files (.BSJ), in the archive form of
// foundation/qv_archive.h (int32 little-endian, texts with length prefixes, GBK).
//
// Sub-table file, and the sub-table block of a report file:
//   int32 C (columns), int32 R (rows), then R × C cell texts row by row (whole stored
//   texts with their 0x01 separators).
// Report file:
//    1 text   signature "Qvbb-> 1.0"            2 text  modify password
//    3 text   read password                     4       the sub-table block
//    5 per cell: alignment pair, block-first pair, block-last pair (24 bytes)
//    6 per cell: int32 background colour        7 per cell: number-format pair
//    8 per grid point, (R + 1) × (C + 1): line-style pair
//    9 per grid point: int32 colour, int32 colour
//   10 C column widths      11 R row heights    12 int32 print zoom   13 int32 screen zoom
//   14 pair current cell (column, row)
//   15 int32 first shown character, int32 caret, int32 selection mode
//   16 int32 text selection start, end          17 pair anchor, pair range end
//   18 int32 N, N rects extra areas             19 rect margins   20 rect fixed rows/columns
//   21 pair sheet size (width, height of the sheet: exchanged against the model's paper
//      size when the paper is turned)
//   22 int32 N, N column breaks                 23 int32 N, N row breaks
//   24 int32 print flags                        25 int32 N, N × (text name, text
//                                                  expression, int32 type, text note)
// A pair is two int32, a rect four (left, top, right, bottom). Items 15 and 16 count GBK
// bytes into the visible report text (part 0 without codes) of the current cell: a
// position inside a character means that character, a position beyond the text one
// character per byte. The model counts characters.
// The file does not hold the shown name, the upward-report number, the attribute text
// or the report name.

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/path_names.h"
#include "foundation/qv_archive.h"
#include "foundation/text_helpers.h"
#include "foundation/scoped_descriptor.h"
#include "foundation/system_error_text.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/report_folder.h"

namespace {

constexpr const char* kCaption = "Quvane软件";
constexpr const char* kNotReport = "非Quvane报表软件！";
constexpr const char* kEmptyFile = "空文件！";
constexpr const char* kEmptyGrid = "空文件，不予存盘";

// The folder part ("." for none) and the name of a relative path.
std::string FolderPart(const std::string& relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string::npos ? std::string(".") : relative.substr(0, slash);
}
std::string NamePart(const std::string& relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Bytes a report file needs at least after its row count: per cell a text prefix, three
// pairs, a colour and a pair; per grid point two pairs; the column widths and row heights;
// and items 12 to 25 with empty lists.
constexpr std::uint64_t kMinBytesPerCell = 1 + 24 + 4 + 8;
constexpr std::uint64_t kMinBytesPerPoint = 16;
constexpr std::uint64_t kMinTail = 4 + 4 + 8 + 12 + 8 + 16 + 4 + 16 + 16 + 8 + 4 + 4 + 4 + 4;

std::size_t Count(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

std::string Damaged(const std::string& path, const std::string& why) {
  return "文件“" + path + "”已损坏，无法读取：" + why + "。";
}

// ---- positions in the current cell ------------------------------------------------

std::int32_t ToFileOffset(std::string_view visible, std::int32_t index) {
  if (index <= 0) return index;
  std::size_t i = 0;
  std::int64_t chars = 0, bytes = 0;
  while (i < visible.size() && chars < index) {
    char32_t cp = gbk::DecodeUtf8(visible, i);
    bytes += cp < 0x80 ? 1 : 2;
    ++chars;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(bytes + (index - chars), INT32_MAX));
}

std::int32_t FromFileOffset(std::string_view visible, std::int32_t offset) {
  if (offset <= 0) return offset;
  std::size_t i = 0;
  std::int64_t chars = 0, bytes = 0;
  while (i < visible.size()) {
    std::size_t next = i;
    char32_t cp = gbk::DecodeUtf8(visible, next);
    int width = cp < 0x80 ? 1 : 2;
    if (bytes + width > offset) return static_cast<std::int32_t>(chars);  // inside a character
    bytes += width;
    ++chars;
    i = next;
  }
  return static_cast<std::int32_t>(chars + (offset - bytes));
}

std::string CaretText(const CQvbbData& d) {
  return qvbb::StripCodes(qvbb::PartOf(d.CellText(d.ptCurrent.x, d.ptCurrent.y), 0));
}

// ---- small items ------------------------------------------------------------------

void Put(QvArchiveWriter& ar, const qvbb::Pair& p) {
  ar.WriteInt32(p.first);
  ar.WriteInt32(p.second);
}
void Put(QvArchiveWriter& ar, const qvbb::Point& p) {
  ar.WriteInt32(p.x);
  ar.WriteInt32(p.y);
}
void Put(QvArchiveWriter& ar, const qvbb::Rect& r) {
  ar.WriteInt32(r.left);
  ar.WriteInt32(r.top);
  ar.WriteInt32(r.right);
  ar.WriteInt32(r.bottom);
}
void Get(QvArchiveReader& ar, qvbb::Point& p) {
  ar.ReadInt32(p.x);
  ar.ReadInt32(p.y);
}
void Get(QvArchiveReader& ar, qvbb::Rect& r) {
  ar.ReadInt32(r.left);
  ar.ReadInt32(r.top);
  ar.ReadInt32(r.right);
  ar.ReadInt32(r.bottom);
}

qvbb::Pair PairAt(const char* p) { return {QvArchiveReader::LoadInt32(p), QvArchiveReader::LoadInt32(p + 4)}; }
constexpr auto kPairAt = [](const char* p) { return PairAt(p); };
constexpr auto kInt32At = [](const char* p) { return QvArchiveReader::LoadInt32(p); };

// `count` items of `size` bytes into `list`, each made by `make` from its bytes.
template <class T, class Make>
void ReadArray(QvArchiveReader& ar, std::vector<T>& list, std::size_t count, std::size_t size, Make&& make) {
  // Each item written once, as it is read (no zeroed array written over).
  list.clear();
  list.reserve(count);
  ar.ReadItems(count, size, [&](const char* p) { list.push_back(make(p)); });
  list.resize(count);  // what a failed read left out
}

template <class T>
const T& Element(const std::vector<T>& v, std::size_t i, const T& fallback) {
  return i < v.size() ? v[i] : fallback;
}

void PutList(QvArchiveWriter& ar, const std::vector<std::int32_t>& list) {
  ar.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (std::int32_t v : list) ar.WriteInt32(v);
}

bool GetList(QvArchiveReader& ar, std::vector<std::int32_t>& list) {
  std::int32_t n = 0;
  if (!ar.ReadCount(n, 4)) return false;
  list.resize(static_cast<std::size_t>(n));
  for (std::int32_t& v : list) ar.ReadInt32(v);
  return ar.Ok();
}

// The counts and cell texts, with room for `perCell`, `perPoint` and `tail` bytes that
// must follow them checked before anything is allocated.
qvbb::Result ReadCells(QvArchiveReader& ar, CQvbbData& d, std::uint64_t perCell, std::uint64_t perPoint,
                       std::uint64_t tail) {
  std::int32_t columns = 0, rows = 0;
  if (!ar.ReadInt32(columns)) return qvbb::Result::Fail("");
  if (columns <= 0) return qvbb::Result::Fail(kEmptyFile);
  if (!ar.ReadInt32(rows)) return qvbb::Result::Fail("");
  if (rows <= 0) return qvbb::Result::Fail(kEmptyFile);
  if (!CQvbbData::CountsWithinLimits(rows, columns)) {
    ar.Fail(FormatString("报表的行数%d或栏数%d过大", rows, columns));
    return qvbb::Result::Fail("");
  }
  std::uint64_t cells = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
  std::uint64_t points = (static_cast<std::uint64_t>(rows) + 1) * (static_cast<std::uint64_t>(columns) + 1);
  std::uint64_t need = cells * perCell + points * perPoint + tail;
  if (need > ar.Remaining()) {
    ar.Fail(FormatString("%d行%d栏的报表至少需要%llu字节，文件只余下%llu字节", rows, columns,
                         static_cast<unsigned long long>(need), static_cast<unsigned long long>(ar.Remaining())));
    return qvbb::Result::Fail("");
  }
  d.nColNum = columns;
  d.nRowNum = rows;
  d.aCell.resize(static_cast<std::size_t>(cells));
  for (std::string& text : d.aCell)
    if (!ar.ReadText(text)) return qvbb::Result::Fail("");
  return qvbb::Result::Ok();
}

}  // namespace

// ---- pieces -----------------------------------------------------------------------

qvbb::Result CQvbbData::ReadHeader(QvArchiveReader& ar) {
  std::string signature;
  if (!ar.ReadRawText(signature)) return qvbb::Result::Fail("");
  if (signature != kSignature) return qvbb::Result::Fail(kNotReport);
  std::string write, read;
  ar.ReadText(write);
  ar.ReadText(read);
  if (!ar.Ok()) return qvbb::Result::Fail("");
  sCopyRight = signature;
  sWritePsd = std::move(write);
  sReadPsd = std::move(read);
  return qvbb::Result::Ok();
}

void CQvbbData::WriteHeader(QvArchiveWriter& ar) const {
  ar.WriteText(sCopyRight);
  ar.WriteText(sWritePsd);
  ar.WriteText(sReadPsd);
}

qvbb::Result CQvbbData::ReadSubTable(QvArchiveReader& ar) { return ReadCells(ar, *this, 1, 0, 0); }

void CQvbbData::WriteSubTable(QvArchiveWriter& ar) const {
  ar.WriteInt32(nColNum);
  ar.WriteInt32(nRowNum);
  std::size_t cells = Count(nRowNum) * Count(nColNum);
  for (std::size_t i = 0; i < cells; ++i) ar.WriteText(i < aCell.size() ? aCell[i] : std::string());
}

qvbb::Result CQvbbData::ReadReport(QvArchiveReader& ar) {
  if (qvbb::Result r = ReadHeader(ar); !r) return r;
  if (qvbb::Result r = ReadCells(ar, *this, kMinBytesPerCell, kMinBytesPerPoint,
                                 kMinTail);
      !r)
    return r;
  const std::size_t cells = aCell.size();
  const std::size_t points = (Count(nRowNum) + 1) * (Count(nColNum) + 1);
  // The arrays item by item straight from the read buffer (ReadCells made sure they fit).
  for (std::vector<qvbb::Pair>* list : {&aLayout, &aBlockFirst, &aBlockLast}) {
    list->clear();
    list->reserve(cells);
  }
  ar.ReadItems(cells, 24, [&](const char* p) {
    aLayout.push_back(PairAt(p));
    aBlockFirst.push_back(PairAt(p + 8));
    aBlockLast.push_back(PairAt(p + 16));
  });
  for (std::vector<qvbb::Pair>* list : {&aLayout, &aBlockFirst, &aBlockLast}) list->resize(cells);
  ReadArray(ar, aBackColor, cells, 4, [](const char* p) { return QvArchiveReader::LoadUInt32(p); });
  ReadArray(ar, aNumFormat, cells, 8, kPairAt);
  ReadArray(ar, aLineStyle, points, 8, kPairAt);
  ReadArray(ar, aLineColor, points, 8, [](const char* p) {
    return qvbb::ColorPair{QvArchiveReader::LoadUInt32(p), QvArchiveReader::LoadUInt32(p + 4)};
  });
  ReadArray(ar, aColWidth, Count(nColNum), 4, kInt32At);
  ReadArray(ar, aRowHeight, Count(nRowNum), 4, kInt32At);
  ar.ReadInt32(nLpFact);
  ar.ReadInt32(nScrFact);
  Get(ar, ptCurrent);
  ar.ReadInt32(nFirstChar);
  ar.ReadInt32(nCaret);
  ar.ReadInt32(nSelMode);
  ar.ReadInt32(nTextSelStart);
  ar.ReadInt32(nTextSelEnd);
  Get(ar, ptAnchor);
  Get(ar, ptRangeEnd);
  std::int32_t n = 0;
  if (!ar.ReadCount(n, 16)) return qvbb::Result::Fail("");
  aExtraArea.resize(static_cast<std::size_t>(n));
  for (qvbb::Rect& r : aExtraArea) Get(ar, r);
  Get(ar, rectBound);
  Get(ar, rectStatic);
  ar.ReadInt32(sizePaper.cx);
  ar.ReadInt32(sizePaper.cy);
  if (!GetList(ar, aColBreak) || !GetList(ar, aRowBreak)) return qvbb::Result::Fail("");
  ar.ReadInt32(bIsRowFirst);
  // The variables replace the table's, under the table's key.
  int module = varTable.Module(), set = varTable.SetNumber(), third = varTable.ThirdKey();
  varTable.RemoveAll();
  varTable.SetKey(module, set, third);
  if (!ar.ReadCount(n, 1 + 1 + 4 + 1)) return qvbb::Result::Fail("");
  for (std::int32_t k = 0; k < n; ++k) {
    CQvVariable v;
    ar.ReadText(v.name);
    ar.ReadText(v.expression);
    ar.ReadInt32(v.type);
    ar.ReadText(v.note);
    if (!ar.Ok()) return qvbb::Result::Fail("");
    varTable.Add(v);
  }
  if (!ar.Ok()) return qvbb::Result::Fail("");
  // The attribute text (the summary program) follows the variables only when it is not
  // empty; files without it end here. Bytes after the variables that do not read as a
  // text are left alone, as they always were.
  if (ar.Remaining() > 0) {
    std::string program;
    if (ar.ReadText(program)) sAttrText = std::move(program);
  }
  if (varTable.Count() == 0) {
    varTable.SetDefaults();
    varTable.SetKey(module, set, third);
  }
  if (PaperTurned()) std::swap(sizePaper.cx, sizePaper.cy);
  std::string caretText = CaretText(*this);
  nFirstChar = FromFileOffset(caretText, nFirstChar);
  nCaret = FromFileOffset(caretText, nCaret);
  nTextSelStart = FromFileOffset(caretText, nTextSelStart);
  nTextSelEnd = FromFileOffset(caretText, nTextSelEnd);
  return qvbb::Result::Ok();
}

void CQvbbData::WriteReport(QvArchiveWriter& ar) const {
  WriteHeader(ar);
  WriteSubTable(ar);
  const std::size_t cells = Count(nRowNum) * Count(nColNum);
  const std::size_t points = (Count(nRowNum) + 1) * (Count(nColNum) + 1);
  const qvbb::Pair none{}, twoTwo{2, 2}, oneOne{1, 1};
  for (std::size_t i = 0; i < cells; ++i) {
    Put(ar, Element(aLayout, i, none));
    Put(ar, Element(aBlockFirst, i, none));
    Put(ar, Element(aBlockLast, i, none));
  }
  for (std::size_t i = 0; i < cells; ++i) ar.WriteUInt32(Element<QvColor>(aBackColor, i, 0xFFFFFF));
  for (std::size_t i = 0; i < cells; ++i) Put(ar, Element(aNumFormat, i, twoTwo));
  for (std::size_t i = 0; i < points; ++i) Put(ar, Element(aLineStyle, i, oneOne));
  const qvbb::ColorPair noColor{};
  for (std::size_t i = 0; i < points; ++i) {
    const qvbb::ColorPair& c = Element(aLineColor, i, noColor);
    ar.WriteUInt32(c.first);
    ar.WriteUInt32(c.second);
  }
  for (std::size_t i = 0; i < Count(nColNum); ++i) ar.WriteInt32(Element(aColWidth, i, 0));
  for (std::size_t i = 0; i < Count(nRowNum); ++i) ar.WriteInt32(Element(aRowHeight, i, 0));
  ar.WriteInt32(nLpFact);
  ar.WriteInt32(nScrFact);
  Put(ar, ptCurrent);
  std::string caretText = CaretText(*this);
  ar.WriteInt32(ToFileOffset(caretText, nFirstChar));
  ar.WriteInt32(ToFileOffset(caretText, nCaret));
  ar.WriteInt32(nSelMode);
  ar.WriteInt32(ToFileOffset(caretText, nTextSelStart));
  ar.WriteInt32(ToFileOffset(caretText, nTextSelEnd));
  Put(ar, ptAnchor);
  Put(ar, ptRangeEnd);
  ar.WriteInt32(static_cast<std::int32_t>(aExtraArea.size()));
  for (const qvbb::Rect& r : aExtraArea) Put(ar, r);
  Put(ar, rectBound);
  Put(ar, rectStatic);
  ar.WriteInt32(PaperTurned() ? sizePaper.cy : sizePaper.cx);
  ar.WriteInt32(PaperTurned() ? sizePaper.cx : sizePaper.cy);
  PutList(ar, aColBreak);
  PutList(ar, aRowBreak);
  ar.WriteInt32(bIsRowFirst);
  ar.WriteInt32(varTable.Count());
  for (const CQvVariable& v : varTable.Variables()) {
    ar.WriteText(v.name);
    ar.WriteText(v.expression);
    ar.WriteInt32(v.type);
    ar.WriteText(v.note);
  }
  if (!sAttrText.empty()) ar.WriteText(sAttrText);
}

// ---- files ------------------------------------------------------------------------

qvbb::Result CQvbbData::ReadFile(const std::string& path, bool headerOnly) {
  QvArchiveReader ar;
  if (!ar.OpenFile(path)) return qvbb::Result::Fail("无法打开文件“" + path + "”：" + ar.Error() + "。");
  return ReadOpened(ar, path, headerOnly);
}

qvbb::Result CQvbbData::ReadFileIn(const qvbb::ReportFolder& folder, const std::string& relative,
                                   const std::string& shownPath, bool headerOnly) {
  int error = 0;
  const qvfiles::ScopedDescriptor dir(folder.OpenFolderOf(relative, error));
  if (dir.Get() < 0) {
    const std::string why = error == ELOOP || error == ENOTDIR
                                ? "文件夹“" + folder.PathOf(FolderPart(relative)) + "”是符号链接或不是文件夹"
                                : "无法打开文件（" + qvfiles::SystemErrorText(error) + "）";
    return qvbb::Result::Fail("无法打开文件“" + shownPath + "”：" + why + "。");
  }
  QvArchiveReader ar;
  if (!ar.OpenFileAt(dir.Get(), NamePart(relative), O_NOFOLLOW))
    return qvbb::Result::Fail("无法打开文件“" + shownPath + "”：" + ar.Error() + "。");
  return ReadOpened(ar, shownPath, headerOnly);
}

qvbb::Result CQvbbData::ReadOpened(QvArchiveReader& ar, const std::string& path, bool headerOnly) {
  if (ar.Size() == 0) return qvbb::Result::Fail("");
  // Read into a fresh model and take its fields only when everything was read.
  CQvbbData in;
  in.varTable.SetKey(varTable.Module(), varTable.SetNumber(), varTable.ThirdKey());
  std::string extension = GetFileExtension(path);
  qvbb::Result result;
  if (headerOnly) result = in.ReadHeader(ar);
  else if (extension == "QVN") result = in.ReadReport(ar);
  else if (extension == "BSJ") result = in.ReadSubTable(ar);
  else return qvbb::Result::Fail("");
  if (!result.ok) {
    if (result.message.empty()) result.message = Damaged(path, ar.Ok() ? std::string("内容不完整") : ar.Error());
    return result;
  }
  if (headerOnly) {
    sCopyRight = std::move(in.sCopyRight);
    sWritePsd = std::move(in.sWritePsd);
    sReadPsd = std::move(in.sReadPsd);
  } else if (extension == "QVN") {
    // The file holds everything but the shown name, the upward-report number and the
    // report name.
    in.sShowName = std::move(sShowName);
    in.srptNo = std::move(srptNo);
    in.sNa = std::move(sNa);
    *this = std::move(in);
  } else {
    bool sameShape = in.nRowNum == nRowNum && in.nColNum == nColNum;
    nRowNum = in.nRowNum;
    nColNum = in.nColNum;
    aCell = std::move(in.aCell);
    if (!sameShape) FitArrays();  // the attributes keep their places only in a grid of the same shape
  }
  return qvbb::Result::Ok();
}

bool CQvbbData::LoadFile(const std::string& path, bool headerOnly) {
  qvbb::Result r = ReadFile(path, headerOnly);
  if (!r.ok && !r.message.empty()) ShowMessage(r.message, MessageIcon::Warning, kCaption);
  return r.ok;
}

qvbb::Result CQvbbData::WriteFile(const std::string& path) const {
  std::string extension = GetFileExtension(path);
  if (extension != "QVN" && extension != "BSJ")
    return qvbb::Result::Fail("文件“" + path + "”的扩展名不是QVN或BSJ，不予存盘。");
  if (nRowNum <= 0 || nColNum <= 0) return qvbb::Result::Fail(kEmptyGrid);
  if (!CountsWithinLimits(nRowNum, nColNum))
    return qvbb::Result::Fail(FormatString("报表有%d行%d栏，超出了报表文件的容量，不予存盘。", nRowNum, nColNum));
  QvArchiveWriter ar;
  if (!ar.OpenFile(path)) return qvbb::Result::Fail("无法创建文件“" + path + "”：" + ar.Error() + "。");
  if (extension == "QVN") WriteReport(ar);
  else WriteSubTable(ar);
  if (!ar.Commit())
    return qvbb::Result::Fail("文件“" + path + "”没有保存：" + ar.Error() + "。原有的文件没有改动。");
  return qvbb::Result::Ok();
}

bool CQvbbData::SaveFile(const std::string& path) const {
  qvbb::Result r = WriteFile(path);
  if (!r.ok) ShowMessage(r.message, MessageIcon::Warning, kCaption);
  return r.ok;
}
