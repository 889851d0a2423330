#pragma once
// A card: one record drawn as a paper form, a title row over a grid of labelled, ruled
// cells. Cells are placed in card units (an abstract grid in which only ratios matter);
// the page stretches them onto its screen area (pixels) and onto paper (tenths of a
// millimetre, turned into printer dots).

#include <string>
#include <vector>

#include "foundation/draw/draw_types.h"
#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"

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

  std::vector<CCardCell> cells;
  CCardCell title;  // its height is the title height in card units
  int screenLeft = 10, screenTop = 10, screenRight = 10, screenBottom = 10;    // pixels
  int printLeft = 200, printTop = 200, printRight = 200, printBottom = 200;    // 0.1 mm
  int screenWidth = 790, screenHeight = 470;                                  // pixels
  int paperWidth = 2100, paperLength = 2970;  // 0.1 mm, as oriented
  QvColor titleColor = 0;
  QvColor bodyColor = 0;
  qvdraw::Rect bounds;  // card units
  QvLogFont titleFont;
  QvLogFont bodyFont;
  bool landscape = false;
  double scaleX = 0.0, scaleY = 0.0;            // pixels per card unit
  double printScaleX = 0.0, printScaleY = 0.0;  // printer dots per card unit
  double dotsPerTenthX = 1.0, dotsPerTenthY = 1.0;
  double fontFactor = 1.0;
  int settingsKey = 0;  // SysCsTab row number of the page settings
};
