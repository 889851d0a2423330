/*
 * Turns a card's page settings into code and value text rows of SysCsTab and back, and checks the
 * values entered for a page setup. Save writes what StoredRows builds and Load passes the rows to
 * SetStoredRow, so both sides must agree on the codes and on the text form of each value. Paper is
 * upright in the rows but as oriented in the object, and the exchange happens in StoredRows and
 * Load. Save leaves out most values equal to the constructor's, so Load should start from a
 * freshly constructed object, or old values remain where a default was saved.
 */
#include "docframe/card_page_settings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"

namespace {

// These numbers are stored in the database; changing one would cut existing rows off from their
// value.
constexpr int kTitleCode = 10;
constexpr int kMarginCode = 20;
constexpr int kPaperWidthCode = 30;
constexpr int kPaperLengthCode = 31;
constexpr int kTitleColorCode = 40;
constexpr int kBodyColorCode = 41;
constexpr int kLandscapeCode = 50;
constexpr int kScreenWidthCode = 60;
constexpr int kScreenHeightCode = 61;
// The font bases must stay whole hundreds, as SetStoredRow finds the font by code / 100 and the
// field by code % 100.
constexpr int kTitleFontCode = 100;
constexpr int kBodyFontCode = 200;
// Must equal the number of entries FontFields returns, thirteen numbers and the face name, since
// StoredRows indexes them up to this count.
constexpr int kFontFields = 14;
constexpr std::size_t kFaceBytes = 31;

// Bounds of stored values: far beyond any real paper or screen, small enough that sums
// and products of them stay inside an int.
constexpr int kMaxLength = 100000;  // 0.1 mm: ten metres
constexpr int kMaxScreen = 20000;   // pixels
constexpr int kMaxFontHeight = 400;  // pixels

int Bounded(int value, int low, int high) { return std::clamp(value, low, high); }

// The fourteen font fields as stored, in code order.
std::vector<std::string> FontFields(const QvLogFont& f) {
  // The position in this list is the field number that SetFontField switches on, so the two orders
  // must change together.
  const int numbers[] = {f.height,   f.width,           f.escapement,       f.orientation, f.weight,
                         f.italic,   f.underline,       f.strikeOut,        f.charSet,     f.outPrecision,
                         f.clipPrecision, f.quality,    f.pitchAndFamily};
  std::vector<std::string> fields;
  for (int n : numbers) fields.push_back(std::to_string(n));
  fields.push_back(f.faceName);
  return fields;
}

// Text that is no number reads as 0; start supplies the height used in that case.
void SetFontField(QvLogFont& f, int field, const std::string& value, const QvLogFont& start) {
  const int n = TextToInt(value, 0);
  // Keeps the low eight bits: 134 stays 134, 300 becomes 44.
  const auto byte = static_cast<std::uint8_t>(n & 0xFF);
  switch (field) {
    case 0: {
      // A height of 0 would leave the device's size; an absurd one cannot be drawn.
      const int height = n == 0 ? start.height : Bounded(n, -kMaxFontHeight, kMaxFontHeight);
      f.height = height;
      break;
    }
    case 1: f.width = Bounded(n, -kMaxFontHeight, kMaxFontHeight); break;
    case 2: f.escapement = n; break;
    case 3: f.orientation = n; break;
    case 4: f.weight = Bounded(n, 0, 1000); break;
    case 5: f.italic = n != 0; break;
    case 6: f.underline = n != 0; break;
    case 7: f.strikeOut = n != 0; break;
    case 8: f.charSet = byte; break;
    case 9: f.outPrecision = byte; break;
    case 10: f.clipPrecision = byte; break;
    case 11: f.quality = byte; break;
    case 12: f.pitchAndFamily = byte; break;
    // Only field 13, the face name, gets here, because SetStoredRow turns away fields of 14 and
    // above.
    default: f.faceName = gbk::Cut(value, kFaceBytes); break;
  }
}

// The code of a row as Val(CsNA) gives it; -1 for one that is no whole number in range.
int CodeOf(double value) {
  // The range is tested before the cast, so a code such as 20.5, -3 or 5000 gives -1 and Load
  // skips the row.
  if (!std::isfinite(value) || value < 0 || value > 1000 || value != std::floor(value)) return -1;
  return static_cast<int>(value);
}

// Reads a run of decimal digits at text[pos...]; false when it does not fit an int.
bool ReadDigits(std::string_view text, std::size_t& pos, long long& value) {
  // Once the number exceeds INT_MAX it stops growing, so the long long cannot overflow, yet pos
  // still moves past the whole run. Without a digit at pos the result is 0 and true, so callers
  // test for a digit first.
  value = 0;
  bool fits = true;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (fits) {
      value = value * 10 + (text[pos] - '0');
      if (value > INT_MAX) fits = false;
    }
    ++pos;
  }
  return fits;
}

}  // namespace

// These values are also the baseline Save compares with and the source of the fallback font
// heights in SetStoredRow.
CCardPageSettings::CCardPageSettings() {
  QvLogFont font;
  CQvTool().GetDefaultFont(font);
  titleFont = font;
  bodyFont = font;
  titleFont.height = 24;
  titleFont.faceName = "黑体";
  bodyFont.height = 12;
}

// The number and order of the rows do not depend on the values; Save relies on this when it
// compares two lists by index.
std::vector<std::pair<int, std::string>> CCardPageSettings::StoredRows() const {
  std::vector<std::pair<int, std::string>> rows;
  rows.emplace_back(kTitleCode, title);
  for (int i = 0; i < SideCount; ++i) rows.emplace_back(kMarginCode + i, std::to_string(margins[i]));
  // A landscape A4 page holds 2970 x 2100 and is written upright again as 2100 and 2970.
  rows.emplace_back(kPaperWidthCode, std::to_string(landscape ? paperLength : paperWidth));
  rows.emplace_back(kPaperLengthCode, std::to_string(landscape ? paperWidth : paperLength));
  rows.emplace_back(kTitleColorCode, std::to_string(titleColor));
  rows.emplace_back(kBodyColorCode, std::to_string(bodyColor));
  rows.emplace_back(kLandscapeCode, landscape ? "1" : "0");
  rows.emplace_back(kScreenWidthCode, std::to_string(screenWidth));
  rows.emplace_back(kScreenHeightCode, std::to_string(screenHeight));
  for (int base : {kTitleFontCode, kBodyFontCode}) {
    const std::vector<std::string> fields = FontFields(base == kTitleFontCode ? titleFont : bodyFont);
    for (int i = 0; i < kFontFields; ++i) rows.emplace_back(base + i, fields[static_cast<std::size_t>(i)]);
  }
  return rows;
}

bool CCardPageSettings::SetStoredRow(int code, const std::string& value) {
  const int n = TextToInt(value, 0);
  // Any code from 10 to 19 is taken as the title.
  if (code >= kTitleCode && code < kMarginCode) {
    title = gbk::Cut(value, docframe::kCardTitleBytes);
  } else if (code >= kMarginCode && code < kMarginCode + SideCount) {
    // Negative margins are kept, down to the bound.
    margins[code - kMarginCode] = Bounded(n, -kMaxLength, kMaxLength);
  } else if (code == kPaperWidthCode) {
    paperWidth = Bounded(n, 0, kMaxLength);
  } else if (code == kPaperLengthCode) {
    paperLength = Bounded(n, 0, kMaxLength);
  } else if (code == kTitleColorCode || code == kBodyColorCode) {
    // Read as a long, because the text may exceed an int, then reduced to the low 24 bits:
    // 33554687 (0x020000FF) becomes 255.
    const QvColor color = static_cast<QvColor>(static_cast<std::uint32_t>(TextToLong(value, 0))) & 0xFFFFFFu;
    (code == kTitleColorCode ? titleColor : bodyColor) = color;
  } else if (code == kLandscapeCode) {
    // Sets the flag only and does not exchange the paper sides, which is why Load handles this
    // code itself.
    landscape = n != 0;
  } else if (code == kScreenWidthCode) {
    screenWidth = Bounded(n, 0, kMaxScreen);
  } else if (code == kScreenHeightCode) {
    screenHeight = Bounded(n, 0, kMaxScreen);
  } else if ((code / 100 == 1 || code / 100 == 2) && code % 100 < kFontFields) {
    // A fresh object gives the starting heights, so a stored height of 0 does not fall back to
    // whatever this object holds now.
    const CCardPageSettings start;
    if (code / 100 == 1) SetFontField(titleFont, code % 100, value, start.titleFont);
    else SetFontField(bodyFont, code % 100, value, start.bodyFont);
  } else {
    return false;
  }
  return true;
}

void CCardPageSettings::Load(CQvDatabase& db) {
  QV_Dbset rs(0, 1, 1, &db);
  // The query gives its columns no aliases, so they are bound by the names the Access engine
  // assigns to unnamed expressions in order: first the code, then the value.
  rs.m_dNames[0] = "Expr1000";
  rs.m_strNames[0] = "Expr1001";
  rs.Open("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=? And CsN=?", {kCode, key});
  // The paper is stored upright: rows of a landscape page are read upright, then turned.
  const bool wasLandscape = landscape;
  // Brings the current paper upright first, so that it matches the stored form even when only one
  // of its two sides has a row.
  if (wasLandscape) std::swap(paperWidth, paperLength);
  landscape = false;
  // Without a landscape row the orientation from before the call stays.
  bool turned = wasLandscape;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const int code = CodeOf(rs.m_dValues[0]);
    // The query sets no row order, so the orientation is only remembered here and applied after
    // the last row.
    if (code == kLandscapeCode) {
      turned = TextToInt(rs.m_strValues[0], 0) != 0;
      continue;
    }
    if (code >= 0) (void)SetStoredRow(code, rs.m_strValues[0]);
  }
  landscape = turned;
  // If the only row is code 50 with "1", the default 2100 x 2970 ends as 2970 x 2100.
  if (landscape) std::swap(paperWidth, paperLength);
}

void CCardPageSettings::Save(CQvDatabase& db) const {
  // Has the same codes at the same positions as rows below, so initial[i] is the default for
  // rows[i].
  const auto initial = CCardPageSettings().StoredRows();
  // The title is cut in a copy, as Save is const and leaves the object's own title whole.
  CCardPageSettings stored = *this;
  stored.title = gbk::Cut(title, docframe::kCardTitleBytes);
  const auto rows = stored.StoredRows();
  ScopedTransaction trans(db);
  // All rows of the key go first: a value set back to its default is not inserted below, and its
  // old row would otherwise survive.
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kCode, key}, dbFailOnError);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [code, value] = rows[i];
    const bool always = code == kTitleCode || code == kScreenWidthCode || code == kScreenHeightCode;
    // A left margin of 200 gets no row, one of 150 is stored under code 20. A missing row
    // therefore means the default, and changing a default in the constructor changes what saved
    // cards load.
    if (!always && value == initial[i].second) continue;
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(?,?,?,?)",
               {kCode, key, std::to_string(code), value}, dbFailOnError);
  }
  trans.Commit();
}

namespace docframe {

// Each entry must begin with "width x length" and then a blank: CardPaperText matches that prefix
// and ReadCardPaper reads the numbers back. The list is built once, so the reference stays valid.
const std::vector<std::string>& CardPaperChoices() {
  static const std::vector<std::string> choices = {
      "3556 x 2794 宽行打印纸", "2100 x 2970 A4纸", "2970 x 4200 A3纸", "1480 x 2100 A5纸",
      "1820 x 2570 B5纸",       "2600 x 3680 8开",  "1840 x 2600 16开", "1400 x 2030 大32开"};
  return choices;
}

std::string CardPaperText(int width, int length) {
  const std::string size = std::to_string(width) + " x " + std::to_string(length);
  // The size must be followed by a blank or the end of the entry; otherwise "2100 x 297" would
  // match the entry for 2100 x 2970.
  for (const std::string& choice : CardPaperChoices())
    if (choice.compare(0, size.size(), size) == 0 && (choice.size() == size.size() || choice[size.size()] == ' '))
      return choice;
  return size + " 自定义";
}

bool ReadCardPaper(std::string_view text, int& width, int& length) {
  // Both results are cleared first, so a missing number reads as 0.
  width = 0;
  length = 0;
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) ++pos;
  // The text must begin with the number as "%d" writes it: a sign only for a negative
  // number, no leading zeros.
  const bool negative = pos < text.size() && text[pos] == '-';
  const std::size_t digits = pos + (negative ? 1 : 0);
  if (digits >= text.size() || text[digits] < '0' || text[digits] > '9') return false;
  // "0210" and "-0" are refused, while a single "0" is read and left to the caller's size check.
  if (text[digits] == '0' && digits + 1 < text.size() && text[digits + 1] >= '0' && text[digits + 1] <= '9')
    return false;
  if (negative && text[digits] == '0') return false;
  pos = digits;
  long long value = 0;
  if (!ReadDigits(text, pos, value)) return false;
  width = static_cast<int>(negative ? -value : value);
  while (pos < text.size() && (text[pos] < '0' || text[pos] > '9')) ++pos;
  // Only the second run of digits counts: "2100 x 2970 A4纸" gives 2970 and the 4 of A4 is not
  // reached. A length that does not fit leaves 0, and the result is still true.
  long long second = 0;
  if (pos < text.size() && ReadDigits(text, pos, second)) length = static_cast<int>(second);
  return true;
}

// Nothing is written to settings until the last check has passed. Title, fonts and colours are not
// touched here.
CardPageSetupVerdict ApplyCardPageSetup(const CardPageSetupInput& input, CCardPageSettings& settings) {
  CardPageSetupVerdict verdict;
  auto refuse = [&verdict](const char* message, CardSetupField focus) {
    verdict.message = message;
    verdict.focus = focus;
    return verdict;
  };
  int width = 0;
  int length = 0;
  if (!ReadCardPaper(input.paper, width, length)) return refuse("未录入有效的纸张宽度！", CardSetupField::Paper);
  // The least side is 50 mm. This also refuses a missing length, which reads as 0, and a negative
  // width.
  if (width < 500 || length < 500) return refuse("纸张太小！", CardSetupField::Paper);
  // Blanks around a number are dropped, and an empty box counts as 0.
  auto number = [](const std::string& text) { return TextToInt(TrimChars(text, kBlankSet), 0); };
  const int left = number(input.left);
  const int top = number(input.top);
  const int right = number(input.right);
  const int bottom = number(input.bottom);
  // The margins lie on the page as it is turned.
  const int across = input.landscape ? length : width;
  // For 2100 x 2970 in landscape, across is 2970 and down is 2100.
  const int down = input.landscape ? width : length;
  // Added as long long, since two typed margins near the int limit would overflow an int.
  if (across < static_cast<long long>(left) + right)
    return refuse("纸张宽度无法与纸边距匹配！", CardSetupField::LeftMargin);
  if (down < static_cast<long long>(top) + bottom)
    return refuse("纸张长度无法与纸边距匹配！", CardSetupField::TopMargin);
  const int screenWidth = number(input.screenWidth);
  const int screenHeight = number(input.screenHeight);
  if (screenWidth < 50 || screenHeight < 50) return refuse("屏幕尺寸太小！", CardSetupField::ScreenWidth);
  settings.margins[CCardPageSettings::Left] = left;
  settings.margins[CCardPageSettings::Top] = top;
  settings.margins[CCardPageSettings::Right] = right;
  settings.margins[CCardPageSettings::Bottom] = bottom;
  settings.landscape = input.landscape;
  // Stored as turned; StoredRows exchanges the sides again when the settings are saved.
  settings.paperWidth = across;
  settings.paperLength = down;
  // The cap equals kMaxScreen, so a size accepted here comes back unchanged from Load.
  settings.screenWidth = std::min(screenWidth, 20000);
  settings.screenHeight = std::min(screenHeight, 20000);
  verdict.accepted = true;
  return verdict;
}

}  // namespace docframe
