#pragma once
// What shapes a printed indicator document (指标文书): paper and margins, the places of
// the number and title lines, the line spacing, six fonts with their colours and the
// layout switches. Kept as rows of SysCsTab code 9153 in the year file, one row for each
// value that differs from its default. Lengths are tenths of a millimetre and font
// heights hundredths of an inch until a print job converts them to printer dots.

#include <array>
#include <string>
#include <vector>

#include "foundation/qv_log_font.h"

class CQvDatabase;

namespace qvind {

/// The SysCsTab code of the settings.
inline constexpr int kPrintSettingsCode = 9153;
/// Bytes of a stored face name (the face field of a logical font less its terminator).
inline constexpr std::size_t kFaceNameBytes = 31;

/// The fonts in their order: 文号, 标题, 单位, 正文, 落款, 附注.
enum class PrintFont { Number = 0, Title = 1, Unit = 2, Body = 3, Closing = 4, Note = 5 };
inline constexpr int kPrintFontCount = 6;

/// The result of checking settings: code 0 usable, otherwise a negative code with its
/// message.
struct SettingsCheck {
  int code = 0;
  std::string message;
  [[nodiscard]] bool Ok() const { return code == 0; }
};

/// The rule-line text cut at every ";" (the pieces untrimmed; "" gives one empty piece).
[[nodiscard]] std::vector<std::string> SplitRuleLines(const std::string& text);

}  // namespace qvind

class CIndicatorPrintSettings {
 public:
  /// The defaults (ResetDefaults).
  CIndicatorPrintSettings() { ResetDefaults(); }

  /// Every member to its default: A4 2100 x 2970, margins 200/250/200/200, number line
  /// 1500, title line 1800, one blank line, spacing 1.0, black, fonts 仿宋_GB2312 18,
  /// 黑体 28, 宋体 18, 楷体_GB2312 18, 宋体 18, 楷体_GB2312 14, signer line on, number
  /// centred, issuing unit at end on, rules "1;3;4" of thickness 3, bracket kind 4.
  void ResetDefaults();

  /// Defaults, then every row of code 9153 applied by its CsN (unknown CsN ignored; a
  /// value that is not a number reads 0; a face name is cut to 31 GBK bytes on a
  /// character boundary). Engine errors raise CQvDbException.
  void Load(CQvDatabase& db);
  /// Replaces the rows of code 9153 by one row per member that differs from its default,
  /// in one transaction: a failure raises CQvDbException and keeps the stored rows.
  void Save(CQvDatabase& db) const;

  /// The first unusable value, tested in a fixed order (see the codes in the .cpp);
  /// nothing is shown.
  [[nodiscard]] qvind::SettingsCheck Check() const;
  /// Check, with its message shown as an error box; returns the code (0 usable).
  [[nodiscard]] int Validate() const;

  [[nodiscard]] QvLogFont& Font(qvind::PrintFont f) { return fonts[static_cast<int>(f)]; }
  [[nodiscard]] const QvLogFont& Font(qvind::PrintFont f) const { return fonts[static_cast<int>(f)]; }
  [[nodiscard]] int Color(qvind::PrintFont f) const { return colors[static_cast<int>(f)]; }

  bool operator==(const CIndicatorPrintSettings&) const = default;

  double lineSpacing = 1.0;      ///< gap between lines as a multiple of the unit font's height
  int numberLine = 1500;         ///< document-number line from the paper's top edge
  int titleLine = 1800;          ///< first title line from the top edge
  int blankLinesBeforeUnit = 1;  ///< empty lines between title and addressee unit
  int paperWidth = 2100;
  int paperLength = 2970;
  std::array<int, 4> margins{200, 250, 200, 200};  ///< left, top, right, bottom
  std::array<int, 6> colors{};                     ///< Windows colour values (0x00BBGGRR)
  std::array<QvLogFont, 6> fonts;
  int signerLine = 1;          ///< 0/1: "签发：" on the number line
  int numberAlignment = 1;     ///< 0 left, 1 centred, 2 right
  int unitAtEnd = 1;           ///< 0/1: the issuing unit above the date
  std::string ruleLines = "1;3;4";  ///< note lines after which a rule is drawn
  int ruleThickness = 3;       ///< 1..10
  int yearBracket = 4;         ///< bracket kind 0..11 of the year in the document number
  int yearInWord = 0;          ///< 0/1: the number word holds the year itself

  enum Margin { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
};
