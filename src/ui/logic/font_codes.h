#pragma once
// The rules of the font dialog and its colour popup, without widgets: the attribute codes
// (ESC followed by a letter) that name which attributes are kept or were set, the 16
// colours, the size list, the popup's geometry, and the installed faces that stand for
// the Chinese face names stored in the data.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/format_codes.h"
#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"
#include "ui/logic/window_place.h"

namespace qvui {

// A colour as stored: red in the low byte, then green, then blue.
using ColorRef = QvColor;
constexpr ColorRef Rgb(int r, int g, int b) { return QvRgb(r, g, b); }
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// The dialog edits the stored logical font (QvLogFont): its height is the size as
// written in the size list; weight 700 is bold.

// The attribute codes: the one table of the format codes.
namespace fontcode = ::fontcode;

enum class StyleState { Yes, No, Keep };
enum StyleIndex { kBoldIndex = 0, kItalicIndex = 1, kUnderlineIndex = 2, kStrikeIndex = 3 };

struct NamedColor {
  ColorRef color;
  const char* label;
};
// Left column indices 0-7 top to bottom, right column 8-15.
const std::array<NamedColor, 16>& PopupColors();
// The first of the 16 colours equal to c, or -1.
int PopupColorIndex(ColorRef c);
const std::vector<std::string>& FontSizeList();
// The style tabs "加粗", "斜体", "下划线", "删除线".
const std::array<const char*, 4>& StyleTabLabels();

class FontPickModel {
 public:
  FontPickModel(const QvLogFont& font, ColorRef color, const std::string& codes);

  const QvLogFont& Font() const { return font_; }
  bool KeepFace() const { return keepFace_; }
  bool KeepSize() const { return keepSize_; }
  // The size text to preselect (empty when kept).
  std::string InitialSizeText() const;

  bool ColorDefined() const { return colorDefined_; }
  ColorRef CurrentColor() const { return current_; }
  ColorRef ColorPassedIn() const { return passedIn_; }
  StyleState Style(int index) const { return styles_[static_cast<std::size_t>(index)]; }
  void SetStyle(int index, StyleState s) { styles_[static_cast<std::size_t>(index)] = s; }

  void FacePicked() { facePicked_ = true; }
  void SizePicked() {
    sizePicked_ = true;
    changed_ = true;
  }
  // The popup's answers: a colour, or "keep".
  void ColorChosen(ColorRef c) {
    colorDefined_ = true;
    changed_ = true;
    current_ = c;
  }
  void ColorKept() { colorDefined_ = false; }
  // The swatch: an undefined colour is shown white.
  ColorRef SwatchColor();
  // The colour of the preview: the current one when defined, else the one passed in.
  ColorRef PreviewColor() const { return colorDefined_ ? current_ : passedIn_; }

  // OK: takes the list selections as the picks (only those the user picked).
  void Save(const std::string& selectedFace, const std::string& selectedSize);
  // After OK: writes the chosen attributes into font and color and returns their codes.
  std::string GetFontCodes(QvLogFont& font, ColorRef& color) const;

 private:
  QvLogFont font_;
  ColorRef passedIn_;
  ColorRef current_;
  bool colorDefined_ = true;
  bool keepFace_ = false, keepSize_ = false;
  std::array<StyleState, 4> styles_{};
  bool facePicked_ = false, sizePicked_ = false, changed_ = false;
  std::string faceText_, sizeText_;
};

// The popup's top: moved above the control it drops from when it would leave the screen.
int ColorPopupTop(int y, int ownHeight, int controlHeight, int screenHeight);
// The 16 swatch rectangles inside the popup's frame control rectangle.
std::array<WinRect, 16> ColorSwatchRects(const WinRect& frame);
// The swatch under a point, or -1.
int ColorSwatchAt(const std::array<WinRect, 16>& swatches, int x, int y);

// Installed faces that stand for a face name stored in the data, best first; empty for a
// face that needs no stand-in. The stored name itself is never changed.
std::vector<std::string> FaceStandIns(const std::string& storedFace);
// The stored face names that have stand-ins.
std::vector<std::string> FacesWithStandIns();
// The installed faces that print a face name stored in the data, best first, ending with
// a face that holds the Chinese characters. Printed pages and PDF files use only faces
// that draw the CJK radicals (U+2E80-U+2FDF) apart from the ideographs: a font that maps
// both to one glyph makes the PDF text layer read "部⻔" for "部门", because the writer
// names each glyph by the lowest code point that reaches it.
std::vector<std::string> PrintFaces(const std::string& storedFace);

}  // namespace qvui
