#pragma once
// A card: one record drawn as a paper form, a title row over a grid of labelled, ruled
// cells. Cells are placed in card units (an abstract grid in which only ratios matter);
// the page stretches them onto its screen area (pixels) and onto paper (tenths of a
// millimetre, turned into printer dots).

//
// Entry points for a module's card (a fixed-asset card, a bank-voucher card):
//   1. derive the document from CQvCardDoc and fill CardPage().cells in card units
//      (CCardCell::SetFromDefinition); override GetCardTitle / GetTitleHeight when needed;
//   2. show it in a CQvCardView (print layout, drawn by CCardPage::Draw) or in a widget
//      derived from CQvCardFrmWidget (docframe/gui/card_form_widget.h), whose editors are
//      placed over the cells with AlignControlToCell / OffsetControl;
//   3. the views load the stored settings (CCardPageSettings, key = variant + 10 x kind)
//      before laying the page out, run the page setup (CCardPage::RunPageSetup), print
//      and overlay-print the card as exactly one page (CCardPage::PreparePrintScale).

#include <functional>
#include <string>
#include <vector>

#include "docframe/card_page_settings.h"
#include "foundation/draw/draw_types.h"
#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"

class CQvDatabase;
namespace docframe {
class DrawContext;
}
namespace qvprint {
struct PrintInfo;
}

/// What one cell is drawn with: the target, the font (height already scaled for it), the
/// text colour, the overlay flag of the view and the colour behind opaque texts.
struct CardCellDrawContext {
  docframe::DrawContext& dc;
  QvLogFont font;
  QvColor color = 0;
  bool overlay = false;
  QvColor background = QvRgb(255, 255, 255);
};

/// One value of a module's card layout, field by field as the modules list them.
struct CardCellDefinition {
  std::string text;
  int left = 0, top = 0, right = 0, bottom = 0;                   // card units
  int leftLine = 1, topLine = 1, rightLine = 0, bottomLine = 0;   // 0 none, 1 single, 2 double
  int overlay = 1;
  int extra1 = 1, extra2 = 1;
  int alignment = 6;
  int extra3 = 0, extra4 = 2, extra5 = 2;
  int singleLine = 1;
};

class CCardCell {
 public:
  CCardCell() { Init(); }
  virtual ~CCardCell() = default;
  CCardCell(const CCardCell&) = default;
  CCardCell& operator=(const CCardCell&) = default;

  /// Empty text and rectangle, rules left and top, further attributes 1, 1, 0, 2, 2,
  /// single line, centred, printed in overlay printing.
  void Init();
  /// Takes every field of a module's cell definition.
  void SetFromDefinition(const CardCellDefinition& definition);
  /// The title cell: Init, the text, the height below top, no rules, not printed in
  /// overlay printing and centred on one line.
  void SetTitle(int height, const std::string& text);
  /// Draws the cell into rect (device units of the target). Overlay mode holds only on a
  /// printing target with the overlay flag set: it draws no rules and only the texts of
  /// cells whose overlay flag is 1. Rules: 1 single, 2 double (a second line w further,
  /// w = the target's line width); each line drawn on the left or top moves the text
  /// area one unit in. The text splits at every backslash into lines sharing the height
  /// equally; a paragraph (singleLine 0) indents each line with four blanks and wraps at
  /// GBK byte counts without splitting a character.
  void Draw(CardCellDrawContext& context, const qvdraw::Rect& rect) const;
  /// The lines a text is drawn in: split at every backslash; as a paragraph each line
  /// gets four leading blanks (unless it has them) and lines longer than width bytes are
  /// cut at the first character boundary at or after width - 1 bytes (width at least 2).
  [[nodiscard]] static std::vector<std::string> SplitLines(const std::string& text, bool paragraph, int width);

  std::string text;  // a backslash separates lines
  int left = 0, top = 0, right = 0, bottom = 0;  // card units
  int leftLine = 1, topLine = 1, rightLine = 0, bottomLine = 0;
  int extra[5] = {1, 1, 0, 2, 2};  // kept for the modules; not drawn
  int singleLine = 1;  // 1 each line as it is; 0 a paragraph (indent and wrap)
  int alignment = 6;   // 0 left, 2 right, 6 centred
  int overlay = 1;     // printed in overlay printing
};

class CCardPage {
 public:
  CCardPage() = default;
  virtual ~CCardPage() = default;

  /// The smallest left and top and the largest right and bottom over the cells, starting
  /// from the first cell; all 0 without cells.
  [[nodiscard]] qvdraw::Rect GetCellBounds() const;
  /// Computes the cell bounds and the screen scales. A page whose cells have no width or
  /// no height (or no cells at all) gets scales of 0: it lays nothing out.
  void LayOut();
  /// In screen pixels: the title rectangle (titleOnly) or the cell's; an empty rectangle
  /// for an index outside the cells.
  [[nodiscard]] qvdraw::Rect GetCellRect(int index, bool titleOnly) const;
  /// A copy of the cell (an empty cell for an index outside the cells).
  [[nodiscard]] CCardCell GetCell(int index) const;

  /// Keeps the key, loads the stored settings of the key (from db, else the
  /// application's parameter database; constructor defaults without either), makes the
  /// title cell (the stored title when not empty, else the given one) and takes the
  /// screen size when both stored values are non-zero, margins, paper, colours, fonts
  /// and orientation as loaded. Engine errors raise CQvDbException.
  void LoadPageSettings(int key, int titleHeight, const std::string& titleText, CQvDatabase* db = nullptr);
  /// The settings the page holds now, as the page-setup dialog starts from them.
  [[nodiscard]] CCardPageSettings CurrentSettings() const;
  /// Takes what the page-setup dialog accepted (title when not empty, print margins,
  /// screen size, paper, colours, fonts, orientation).
  void TakeSettings(const CCardPageSettings& settings);
  /// Runs the installed page-setup dialog on the page's screen size, title and key; true
  /// when it closed with OK (the page then holds the new values; the caller lays the page
  /// out again). False without a dialog or on Cancel (nothing changed).
  bool RunPageSetup(CQvDatabase* db = nullptr);
  /// Draws the title and every cell on the target: screen margins and scales on the
  /// screen; on a printer the print margins less the printer's unprintable borders, the
  /// print scales and the fonts times the font factor. A page without a layout (no cells,
  /// or cells without width or height) draws nothing.
  void Draw(docframe::DrawContext& dc, bool overlay, QvColor background = QvRgb(255, 255, 255)) const;
  /// Prepares the printer for the page's paper and margins (the application's, else the
  /// program's printer preparation) and the print scales; the card is one page. False
  /// (nothing changed) when the printer refuses.
  [[nodiscard]] bool PreparePrintScale(qvprint::PrintInfo& info);
  /// The device's resolution: dots per 0.1 mm (dpi x 0.003937824, the two exchanged for
  /// a landscape page), the print scales from the paper and the font factor (dpi / 100,
  /// the vertical resolution upright, the horizontal one landscape).
  void SetPrinterResolution(int dpiX, int dpiY);
  /// Whether the page lays anything out (cells with a width and a height).
  [[nodiscard]] bool HasLayout() const { return scaleX > 0 && scaleY > 0; }

  std::vector<CCardCell> cells;
  CCardCell title;  // its height is the title height in card units
  int screenLeft = 10, screenTop = 10, screenRight = 10, screenBottom = 10;    // pixels
  int printLeft = 200, printTop = 200, printRight = 200, printBottom = 200;    // 0.1 mm
  int screenWidth = 790, screenHeight = 470;                                  // pixels
  int paperWidth = 2100, paperLength = 2970;  // 0.1 mm, as oriented
  QvColor titleColor = 0;
  QvColor bodyColor = 0;
  qvdraw::Rect bounds;  // card units
  QvLogFont titleFont = CCardPageSettings().titleFont;  // until the settings are loaded
  QvLogFont bodyFont = CCardPageSettings().bodyFont;
  bool landscape = false;
  double scaleX = 0.0, scaleY = 0.0;            // pixels per card unit
  double printScaleX = 0.0, printScaleY = 0.0;  // printer dots per card unit
  double dotsPerTenthX = 1.0, dotsPerTenthY = 1.0;
  double fontFactor = 1.0;
  int settingsKey = 0;  // SysCsTab row number of the page settings

 private:
  // A cell's rectangle (index -1: the title) at the margins with the scales.
  [[nodiscard]] qvdraw::Rect RectWith(int index, int left, int top, double sx, double sy) const;
};

namespace docframe {
/// The card page-setup dialog: edits the settings (started from the page) and saves them
/// on the parameter database on OK; true when accepted. The window library installs it.
using CardPageSetupPrompt = std::function<bool(CCardPageSettings& settings, CQvDatabase* db)>;
void SetCardPageSetupPrompt(CardPageSetupPrompt prompt);
[[nodiscard]] const CardPageSetupPrompt& GetCardPageSetupPrompt();
/// A length times a scale, truncated toward zero and kept inside the int range.
[[nodiscard]] int TruncateToInt(double value);
}  // namespace docframe
