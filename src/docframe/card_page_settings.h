#pragma once
// The stored page settings of one card (title, paper, orientation, print margins, the
// screen area the card fills, the title and body fonts with their colours) and the
// checks of the card page-setup dialog. The settings are SysCsTab rows of code 9003 in
// the parameter database: CsN = the key (view variant + 10 x document kind), CsNa = the
// value's code, CsVal = the value as text.
//
// Codes: "10" title; "20"-"23" left, top, right, bottom margin; "30", "31" paper width
// and length upright; "40", "41" title and body colour; "50" landscape; "60", "61" screen
// width and height; "100"-"113" and "200"-"213" the fourteen fields of the title and
// body font (height, width, escapement, orientation, weight, italic, underline,
// strike-out, character set, output precision, clip precision, quality, pitch and
// family, face). A value equal to the one loading starts from is not written, except
// "10", "60" and "61".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"

class CQvDatabase;

class CCardPageSettings {
 public:
  static constexpr int kCode = 9003;
  enum Side { Left, Top, Right, Bottom, SideCount };

  /// Empty title, both fonts from the default font with the title font at height 24 in
  /// "黑体" and the body font at height 12, colours 0, margins 200, A4 upright, screen
  /// size 0 (the document's own), key 0.
  CCardPageSettings();

  /// Reads the key's rows over the current values (a value without a row stays as it
  /// is). Unknown codes are ignored; numbers that do not read count 0; font heights are
  /// bounded (0 takes the height loading starts from), face names are cut to 31 GBK
  /// bytes, lengths and sizes are bounded so that later arithmetic cannot overflow. A
  /// landscape page ends with its paper width and length exchanged (as oriented).
  /// Engine errors raise CQvDbException.
  void Load(CQvDatabase& db);
  /// Replaces the key's rows in one transaction (see the codes above). Engine errors
  /// raise CQvDbException and leave the stored rows as they were.
  void Save(CQvDatabase& db) const;

  /// The rows Save writes, (code, value) in code order, the paper upright.
  [[nodiscard]] std::vector<std::pair<int, std::string>> StoredRows() const;
  /// Takes one stored row; false for a code that names no value.
  bool SetStoredRow(int code, const std::string& value);

  std::string title;  // empty: the card's own title
  QvLogFont titleFont;
  QvLogFont bodyFont;
  QvColor titleColor = 0;
  QvColor bodyColor = 0;
  int margins[SideCount] = {200, 200, 200, 200};  // 0.1 mm
  int paperWidth = 2100;                          // 0.1 mm, as oriented
  int paperLength = 2970;
  int screenWidth = 0;  // pixels; 0 keeps the document's own
  int screenHeight = 0;
  bool landscape = false;
  int key = 0;
};

namespace docframe {

/// The longest title the dialog takes and the settings store, GBK bytes.
inline constexpr std::size_t kCardTitleBytes = 200;

/// The paper sizes the page-setup dialog lists ("%d x %d name", upright).
[[nodiscard]] const std::vector<std::string>& CardPaperChoices();
/// The paper box's text for an upright paper: the listed item that begins with
/// "width x length", else that text followed by " 自定义".
[[nodiscard]] std::string CardPaperText(int width, int length);

/// What the page-setup dialog hands to its check (texts as typed, the orientation).
struct CardPageSetupInput {
  std::string paper;
  std::string left, top, right, bottom;
  std::string screenWidth, screenHeight;
  bool landscape = false;
};

/// The control a refusal focuses.
enum class CardSetupField { Paper, LeftMargin, TopMargin, ScreenWidth };

/// The verdict of OK: accepted, or the message and the control to focus.
struct CardPageSetupVerdict {
  bool accepted = false;
  std::string message;
  CardSetupField focus = CardSetupField::Paper;
};

/// Reads the paper text: the width is the number the text (blanks on the left skipped)
/// begins with, written as "%d" writes it; the length is the number that starts at the
/// first digit after it (0 when there is none). A number that does not fit an int
/// counts as missing. False when the width is missing.
[[nodiscard]] bool ReadCardPaper(std::string_view text, int& width, int& length);

/// The checks of OK in order (paper width, paper size, the margins against the paper as
/// it is turned, the screen size). When accepted the values are in settings (the paper
/// as oriented); settings are left alone otherwise.
[[nodiscard]] CardPageSetupVerdict ApplyCardPageSetup(const CardPageSetupInput& input, CCardPageSettings& settings);

}  // namespace docframe
