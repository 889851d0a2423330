/*
 * Holds the font picker's state and the tables and geometry around it. The model starts from a
 * font, a colour and a code string naming the attributes to leave open. Save records the chosen
 * face and size, and GetFontCodes then writes only the settled attributes into the caller's font
 * and returns their codes. The free functions place the colour popup, lay out and hit-test its
 * swatches, and list substitute faces.
 */
#include "ui/logic/font_codes.h"

#include <charconv>

namespace qvui {

// PopupColorIndex returns positions in this table, so reordering the entries changes what an index
// means.
const std::array<NamedColor, 16>& PopupColors() {
  static const std::array<NamedColor, 16> colors{{
      {Rgb(0, 0, 0), "黑色"},       {Rgb(255, 255, 255), "白色"}, {Rgb(128, 128, 128), "深灰"},
      {Rgb(192, 192, 192), "灰色"}, {Rgb(128, 0, 0), "紫色"},     {Rgb(255, 0, 0), "红色"},
      {Rgb(128, 128, 0), "深黄"},   {Rgb(255, 255, 0), "黄色"},   {Rgb(0, 128, 0), "绿色"},
      {Rgb(0, 255, 0), "鲜绿"},     {Rgb(0, 128, 128), "青色"},   {Rgb(0, 255, 255), "蓝绿"},
      {Rgb(0, 0, 128), "深蓝"},     {Rgb(0, 0, 255), "蓝色"},     {Rgb(128, 0, 128), "深红"},
      {Rgb(255, 0, 255), "粉红"},
  }};
  return colors;
}

int PopupColorIndex(ColorRef c) {
  const auto& colors = PopupColors();
  for (std::size_t i = 0; i < colors.size(); ++i)
    if (colors[i].color == c) return static_cast<int>(i);
  return -1;
}

const std::vector<std::string>& FontSizeList() {
  static const std::vector<std::string> sizes{"8",  "9",  "10", "11", "12", "14", "16", "18",
                                              "20", "22", "24", "26", "28", "36", "48", "72"};
  return sizes;
}

const std::array<const char*, 4>& StyleTabLabels() {
  static const std::array<const char*, 4> labels{"加粗", "斜体", "下划线", "删除线"};
  return labels;
}

namespace {
bool Has(const std::string& codes, const std::string& code) { return codes.find(code) != std::string::npos; }
}  // namespace

FontPickModel::FontPickModel(const QvLogFont& font, ColorRef color, const std::string& codes)
    : font_(font), passedIn_(color), current_(color) {
  using namespace fontcode;
  // The colour code in the input means that no single colour is given; GetFontCodes then reports
  // none unless colorDefined_ has become true.
  colorDefined_ = !Has(codes, kColor);
  keepFace_ = Has(codes, kFace);
  keepSize_ = Has(codes, kSize);
  auto state = [&](const std::string& a, const std::string& b, bool on) {
    // Either form of a style's code, the yes or the no one, leaves that style open.
    if (Has(codes, a) || Has(codes, b)) return StyleState::Keep;
    return on ? StyleState::Yes : StyleState::No;
  };
  // Only 700 counts as bold, the same value that GetFontCodes writes for it.
  styles_[kBoldIndex] = state(kBold, kNotBold, font.weight == 700);
  styles_[kItalicIndex] = state(kItalic, kNotItalic, font.italic);
  styles_[kUnderlineIndex] = state(kUnderline, kNoUnderline, font.underline);
  styles_[kStrikeIndex] = state(kStrike, kNoStrike, font.strikeOut);
}

std::string FontPickModel::InitialSizeText() const {
  return keepSize_ ? std::string() : std::to_string(font_.height);
}

ColorRef FontPickModel::SwatchColor() {
  // White replaces the member itself, not just the returned value, as long as the colour is
  // undefined.
  if (!colorDefined_) current_ = Rgb(255, 255, 255);
  return current_;
}

void FontPickModel::Save(const std::string& selectedFace, const std::string& selectedSize) {
  // A face or size the user did not pick is stored as empty text, which GetFontCodes takes as
  // "leave alone". Save must therefore run before it.
  faceText_ = facePicked_ ? selectedFace : std::string();
  sizeText_ = sizePicked_ ? selectedSize : std::string();
}

std::string FontPickModel::GetFontCodes(QvLogFont& font, ColorRef& color) const {
  using namespace fontcode;
  std::string codes;
  if (!faceText_.empty()) {
    font.faceName = faceText_;
    codes += kFace;
  }
  if (!sizeText_.empty()) {
    int h = 0;
    // from_chars ignores the locale and does not throw; h stays 0 if the text has no leading
    // number.
    std::from_chars(sizeText_.data(), sizeText_.data() + sizeText_.size(), h);
    font.height = h;
    codes += kSize;
  }
  // An unchanged colour is not reported, and the caller's value stays untouched.
  if (changed_ && colorDefined_) {
    color = current_;
    codes += kColor;
  }
  auto apply = [&](int index, const std::string& yes, const std::string& no, auto set) {
    StyleState s = styles_[static_cast<std::size_t>(index)];
    // A style left open adds no code and does not touch the font. The others are reported even if
    // they equal the initial font.
    if (s == StyleState::Keep) return;
    set(s == StyleState::Yes);
    codes += s == StyleState::Yes ? yes : no;
  };
  apply(kBoldIndex, kBold, kNotBold, [&](bool on) { font.weight = on ? 700 : 400; });
  apply(kItalicIndex, kItalic, kNotItalic, [&](bool on) { font.italic = on; });
  apply(kUnderlineIndex, kUnderline, kNoUnderline, [&](bool on) { font.underline = on; });
  apply(kStrikeIndex, kStrike, kNoStrike, [&](bool on) { font.strikeOut = on; });
  return codes;
}

int ColorPopupTop(int y, int ownHeight, int controlHeight, int screenHeight) {
  // A popup that would cross the lower screen edge moves above the control. With y 700, own height
  // 200, control height 20 and screen height 800, the top becomes 700 - 200 - 25 = 475.
  if (y + ownHeight > screenHeight) return y - ownHeight - controlHeight * 5 / 4;
  return y;
}

// Lays out two columns of eight: 0 to 7 run down the left, 8 to 15 down the right. For a frame of
// 0, 0, 100, 168 the inner area is 96 by 160, so h is 20 and q is 24; the first left swatch is 7,
// 7, 28, 25 and the first right one 54, 7, 74, 25.
std::array<WinRect, 16> ColorSwatchRects(const WinRect& frameIn) {
  WinRect f{frameIn.left + 2, frameIn.top + 4, frameIn.right - 2, frameIn.bottom - 4};
  int h = f.Height() / 8;
  int q = f.Width() / 4;
  std::array<WinRect, 16> out{};
  for (int k = 0; k < 8; ++k) {
    int top = f.top + 2 + k * h;
    WinRect left{f.left + 4, top, f.left + q + 3, top + h};
    WinRect right{f.left + 2 * q + 3, top, f.left + 3 * q + 1, top + h};
    auto shrink = [](WinRect r) { return WinRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; };
    out[static_cast<std::size_t>(k)] = shrink(left);
    out[static_cast<std::size_t>(k + 8)] = shrink(right);
  }
  return out;
}

// Points in the gaps between swatches or outside them give -1.
int ColorSwatchAt(const std::array<WinRect, 16>& swatches, int x, int y) {
  for (std::size_t i = 0; i < swatches.size(); ++i)
    if (swatches[i].Contains(x, y)) return static_cast<int>(i);
  return -1;
}

// Candidates are listed in order of preference; a face not named here gets an empty list.
// FacesWithStandIns must name the same faces.
std::vector<std::string> FaceStandIns(const std::string& face) {
  if (face == "宋体" || face == "新宋体") return {"Noto Serif CJK SC", "AR PL UMing CN"};
  if (face == "黑体") return {"Noto Sans CJK SC"};
  if (face == "楷体_GB2312" || face == "楷体") return {"AR PL UKai CN", "Noto Serif CJK SC"};
  if (face == "仿宋_GB2312" || face == "仿宋") return {"AR PL UMing CN", "Noto Serif CJK SC"};
  return {};
}

// Every list ends with the Ming face as the last resort, and an empty face name gets it alone.
std::vector<std::string> PrintFaces(const std::string& face) {
  constexpr const char* kMing = "AR PL UMing CN";
  constexpr const char* kKai = "AR PL UKai CN";
  constexpr const char* kHei = "WenQuanYi Zen Hei";
  if (face == "黑体") return {kHei, kMing};
  if (face == "楷体_GB2312" || face == "楷体") return {kKai, kMing};
  if (face.empty() || face == "宋体" || face == "新宋体" || face == "仿宋_GB2312" || face == "仿宋") return {kMing};
  // Another face keeps its Latin letters and digits; Chinese falls back to the Ming face.
  return {face, kMing};
}

std::vector<std::string> FacesWithStandIns() {
  return {"宋体", "新宋体", "黑体", "楷体_GB2312", "楷体", "仿宋_GB2312", "仿宋"};
}

}  // namespace qvui
