// Reading, writing and checking the print settings of indicator documents.

#include "indicators/indicator_print_settings.h"

#include <cmath>
#include <vector>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"

namespace {

using qvind::kPrintSettingsCode;

constexpr const char* kTrimSet = " \n\t\r\n";

struct FontDefault {
  const char* face;
  int height;
};
// The position is the font index used by the page plan and also fixes the storage numbers: entry k
// is stored from 100 * (k + 1) on. Reordering the entries would give stored values to the wrong
// fonts.
constexpr FontDefault kFontDefaults[qvind::kPrintFontCount] = {
    {"仿宋_GB2312", 18}, {"黑体", 28}, {"宋体", 18}, {"楷体_GB2312", 18}, {"宋体", 18}, {"楷体_GB2312", 14}};

// A stored number: blanks around it are not significant; anything else reads 0.
int StoredInt(const std::string& text) { return TextToInt(TrimChars(text, " "), 0); }

// Member m (0..13) of a font as its stored text, or applies a stored text to it.
std::string FontMember(const QvLogFont& f, int m) {
  // These member numbers are part of the stored row number, so they must agree with SetFontMember
  // and stay as they are; otherwise rows already stored would be applied to other members.
  switch (m) {
    case 0: return std::to_string(f.height);
    case 1: return std::to_string(f.width);
    case 2: return std::to_string(f.escapement);
    case 3: return std::to_string(f.orientation);
    case 4: return std::to_string(f.weight);
    case 5: return std::to_string(f.italic ? 1 : 0);
    case 6: return std::to_string(f.underline ? 1 : 0);
    case 7: return std::to_string(f.strikeOut ? 1 : 0);
    case 8: return std::to_string(f.charSet);
    case 9: return std::to_string(f.outPrecision);
    case 10: return std::to_string(f.clipPrecision);
    case 11: return std::to_string(f.quality);
    case 12: return std::to_string(f.pitchAndFamily);
    default: return f.faceName;
  }
}

void SetFontMember(QvLogFont& f, int m, const std::string& text) {
  const int v = StoredInt(text);
  // Keeps only the low eight bits, so a stored 256 becomes 0 in the byte-sized members.
  const auto byte = static_cast<std::uint8_t>(v);
  switch (m) {
    case 0: f.height = v; break;
    case 1: f.width = v; break;
    case 2: f.escapement = v; break;
    case 3: f.orientation = v; break;
    case 4: f.weight = v; break;
    case 5: f.italic = v != 0; break;
    case 6: f.underline = v != 0; break;
    case 7: f.strikeOut = v != 0; break;
    case 8: f.charSet = byte; break;
    case 9: f.outPrecision = byte; break;
    case 10: f.clipPrecision = byte; break;
    case 11: f.quality = byte; break;
    case 12: f.pitchAndFamily = byte; break;
    // Only trailing blanks are dropped, so a leading one stays part of the name. The result is
    // limited to kFaceNameBytes.
    case 13: f.faceName = gbk::Cut(TrimTrailingChars(text, " "), qvind::kFaceNameBytes); break;
    default: break;
  }
}

}  // namespace

std::vector<std::string> qvind::SplitRuleLines(const std::string& text) {
  // Starting with one part keeps back() valid and gives an empty text one empty part. Each
  // semicolon adds another: "1;;3" gives "1", "" and "3".
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ';') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

namespace {

std::string SpacingText(double v) { return FormatString("%lf", v); }

// One stored row: CsN, caption, value.
struct Row {
  int csN;
  // Points to a string literal in DifferingRows and is not owned. Load does not read captions
  // back.
  const char* caption;
  std::string value;
};

// The rows of the settings that differ from the defaults, in storage order.
std::vector<Row> DifferingRows(const CIndicatorPrintSettings& s) {
  // A default-constructed object is the yardstick. Leaving equal values out works only because
  // Load starts from ResetDefaults, which fills in whatever has no row.
  const CIndicatorPrintSettings d;
  std::vector<Row> rows;
  auto addInt = [&rows](int csN, const char* caption, int value, int def) {
    if (value != def) rows.push_back({csN, caption, std::to_string(value)});
  };
  // Compared with a tolerance, as the value goes through decimal text: 1.00005 counts as the
  // default 1.0 and gets no row.
  if (std::fabs(s.lineSpacing - d.lineSpacing) > 0.0001) rows.push_back({0, "", SpacingText(s.lineSpacing)});
  addInt(1, "需要签发人吗", s.signerLine, d.signerLine);
  addInt(2, "文号对齐方式：0左、1中、2右", s.numberAlignment, d.numberAlignment);
  addInt(3, "文末加注发文单位吗", s.unitAtEnd, d.unitAtEnd);
  if (s.ruleLines != d.ruleLines) rows.push_back({4, "在附注区域,行后划线行号", s.ruleLines});
  addInt(5, "文号年度括号", s.yearBracket, d.yearBracket);
  addInt(6, "年度在字之中", s.yearInWord, d.yearInWord);
  addInt(7, "附注划线粗度", s.ruleThickness, d.ruleThickness);
  addInt(10, "", s.numberLine, d.numberLine);
  addInt(11, "", s.titleLine, d.titleLine);
  addInt(12, "", s.blankLinesBeforeUnit, d.blankLinesBeforeUnit);
  addInt(20, "", s.paperWidth, d.paperWidth);
  addInt(21, "", s.paperLength, d.paperLength);
  for (int i = 0; i < 4; ++i) addInt(30 + i, "", s.margins[i], d.margins[i]);
  for (int i = 0; i < 6; ++i) addInt(40 + i, "", s.colors[i], d.colors[i]);
  for (int k = 0; k < qvind::kPrintFontCount; ++k)
    for (int m = 0; m <= 13; ++m) {
      // Members are compared in their stored form. If only the height of font 1 changes from 28 to
      // 30, the one font row is number 200 with value "30"; its italic flag would be row 205.
      const std::string v = FontMember(s.fonts[k], m);
      if (v != FontMember(d.fonts[k], m)) rows.push_back({100 * (k + 1) + m, "", v});
    }
  return rows;
}

}  // namespace

// Changing a value here also changes it for every installation whose stored rows lack it, since
// only differences from the defaults are saved.
void CIndicatorPrintSettings::ResetDefaults() {
  lineSpacing = 1.0;
  numberLine = 1500;
  titleLine = 1800;
  blankLinesBeforeUnit = 1;
  paperWidth = 2100;
  paperLength = 2970;
  margins = {200, 250, 200, 200};
  colors = {};
  // Members other than face and height come from the tool's default font and are the same for all
  // six fonts.
  QvLogFont base;
  CQvTool().GetDefaultFont(base);
  for (int k = 0; k < qvind::kPrintFontCount; ++k) {
    fonts[k] = base;
    fonts[k].faceName = kFontDefaults[k].face;
    fonts[k].height = kFontDefaults[k].height;
  }
  signerLine = 1;
  numberAlignment = 1;
  unitAtEnd = 1;
  ruleLines = "1;3;4";
  ruleThickness = 3;
  yearBracket = 4;
  yearInWord = 0;
}

// Starts from the defaults and lays the stored rows over them. Row numbers without a branch are
// ignored. Nothing is checked here, and text that is not a number reads as 0, so callers have to
// run Check or Validate before using the values.
void CIndicatorPrintSettings::Load(CQvDatabase& db) {
  ResetDefaults();
  std::vector<CSysParam> rows;
  CSysParam().LoadCode(kPrintSettingsCode, rows, &db);
  for (const CSysParam& row : rows) {
    const int n = row.m_nCsN;
    const std::string& v = row.m_strCsVal;
    // The row numbers must match those written by DifferingRows. For the fonts, the hundreds
    // select the font and the rest the member: 613 is member 13, the face name, of fonts[5]. The
    // limit of 13 on the remainder shuts out numbers such as 150.
    if (n == 0) lineSpacing = TextToDouble(TrimChars(v, " "));
    else if (n == 1) signerLine = StoredInt(v);
    else if (n == 2) numberAlignment = StoredInt(v);
    else if (n == 3) unitAtEnd = StoredInt(v);
    else if (n == 4) ruleLines = TrimTrailingChars(v, " ");
    else if (n == 5) yearBracket = StoredInt(v);
    else if (n == 6) yearInWord = StoredInt(v);
    else if (n == 7) ruleThickness = StoredInt(v);
    else if (n == 10) numberLine = StoredInt(v);
    else if (n == 11) titleLine = StoredInt(v);
    else if (n == 12) blankLinesBeforeUnit = StoredInt(v);
    else if (n == 20) paperWidth = StoredInt(v);
    else if (n == 21) paperLength = StoredInt(v);
    else if (n >= 30 && n <= 33) margins[n - 30] = StoredInt(v);
    else if (n >= 40 && n <= 45) colors[n - 40] = StoredInt(v);
    else if (n >= 100 && n <= 613 && n % 100 <= 13) SetFontMember(fonts[n / 100 - 1], n % 100, v);
  }
}

// Replaces the whole stored set instead of updating rows, so a value set back to its default loses
// its row. The settings are not checked here; the caller does that first.
void CIndicatorPrintSettings::Save(CQvDatabase& db) const {
  const std::vector<Row> rows = DifferingRows(*this);
  // The delete and the inserts belong to one transaction, committed after the last row, so that a
  // failure between them does not leave the set half replaced.
  ScopedTransaction trans(db);
  db.Execute("Delete From SysCsTab Where Cs=?", {kPrintSettingsCode});
  for (const Row& r : rows)
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
               {kPrintSettingsCode, r.csN, std::string(r.caption), r.value});
  trans.Commit();
}

// The first failing test decides the code and message, so the order matters: later tests can rely
// on earlier ones, and FocusControlFor maps the code to a control. A new code needs a case there
// too.
qvind::SettingsCheck CIndicatorPrintSettings::Check() const {
  if (lineSpacing < 0.1) return {-1, "行距太小！"};
  if (paperWidth < 500 || paperLength < 500) return {-2, "纸张太小！"};
  // Widened to long long because two large stored margins could overflow an int. Margins that add
  // up to exactly the paper width still pass.
  if (static_cast<long long>(paperWidth) < static_cast<long long>(margins[kLeft]) + margins[kRight])
    return {-3, "纸张宽度无法与纸边距匹配！"};
  if (static_cast<long long>(paperLength) < 2LL * margins[kTop]) return {-4, "纸张长度无法与纸边距匹配！"};
  if (numberLine >= titleLine) return {-5, "文号行到上纸边的距离应小开标题行到上纸边的距离！"};
  // The title must start within the upper three quarters of the height above the bottom margin.
  // With the defaults that is (2970 - 200) * 3 / 4 = 2077, so 1800 passes.
  if ((static_cast<long long>(paperLength) - margins[kBottom]) * 3 / 4 < titleLine) return {-6, "标题行位置过于靠下！"};
  if (blankLinesBeforeUnit < 0 || blankLinesBeforeUnit > 5) return {-7, "单位行前空行应在0～5之间！"};
  if (numberAlignment < 0) return {-8, "未选择文号对齐方式！"};
  if (signerLine != 0 && numberAlignment == 2) return {-9, "需要签发人时，文号对不能水平居右！"};
  // A blank text is valid and means no rule lines. Otherwise every part needs a number, so "1;3;"
  // is refused for its empty last part.
  if (!TrimChars(ruleLines, kTrimSet).empty()) {
    for (const std::string& part : qvind::SplitRuleLines(ruleLines)) {
      const std::string piece = TrimChars(part, kTrimSet);
      if (piece.empty() || piece == "-" || !IsNumberText(piece, 0, 0)) return {-10, "行号描述不正确！"};
      // Compared by its digits, so that no number is too long to read.
      const bool negative = piece[0] == '-';
      const std::string digits = TrimChars(piece.substr(negative ? 1 : 0), "0");
      if ((negative && !digits.empty()) || digits.size() > 2 || TextToInt(digits, 0) > 10)
        return {-10, "行号应在0～10之间！"};
    }
  }
  // Tested before the year bracket although its code is the higher number, so with both wrong the
  // thickness is reported.
  if (ruleThickness < 1 || ruleThickness > 10) return {-12, "附注区域线粗应在1～10之间！"};
  if (yearBracket < 0) return {-11, "未选择文号年度用括号！"};
  return {};
}

// Check with its message shown to the user. PreparePages goes on only when the code returned is 0.
int CIndicatorPrintSettings::Validate() const {
  const qvind::SettingsCheck c = Check();
  if (!c.Ok()) ShowMessage(c.message, MessageIcon::Error);
  return c.code;
}
