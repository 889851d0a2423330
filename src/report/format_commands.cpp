/*
 * Carries out the format commands on a report's selection and derives what the format bar shows.
 * The font commands share one path: GetSelectionFormat fills the format at the selection's start
 * and a mask of the attributes that vary, one field is changed, and ApplyFormat gets the format
 * with the code naming that attribute. The bar reads the same pair, so a mixed attribute shows as
 * unset and the next toggle sets it throughout. Alignment, zoom and print-mode helpers only
 * compute values or change the modes given to them.
 */
#include "report/format_commands.h"

#include <charconv>

#include "foundation/code_text.h"
#include "foundation/format_codes.h"
#include "foundation/gbk.h"
#include "foundation/text_helpers.h"
#include "report/text_format.h"

namespace qvbb {

namespace {

// Compared for equality, so any other weight, a heavier one included, counts as not bold.
constexpr int kBoldWeight = 700;

struct AlignmentCommand {
  int command;
  int code;
};
// Looked up in both directions, so commands and codes must each stay unique. The command numbers
// do not follow the codes (43311 is 2, 43312 is 1), so neither can be computed from the other.
// Codes above 9 are vertical.
constexpr AlignmentCommand kAlignmentCommands[] = {
    {43310, 0}, {43312, 1}, {43311, 2},  {43327, 3},  {43328, 4},  {43330, 5},
    {43329, 6}, {43331, 7}, {43334, 10}, {43333, 11}, {43332, 12}, {43335, 14},
};

}  // namespace

ToggleResult ToggleFont(CQvbbData& report, int editState, const Selection& selection, FontToggle which) {
  FormatState state;
  std::string mask;
  report.GetSelectionFormat(editState, selection, state, mask);
  ToggleResult result;
  // Bold's codes are the starting values, which is why its case below changes only isSet.
  const std::string* on = &fontcode::kBold;
  const std::string* off = &fontcode::kNotBold;
  bool isSet = false;
  switch (which) {
    case FontToggle::Bold: isSet = state.font.weight == kBoldWeight; break;
    case FontToggle::Italic:
      on = &fontcode::kItalic, off = &fontcode::kNotItalic;
      isSet = state.font.italic;
      break;
    case FontToggle::Underline:
      on = &fontcode::kUnderline, off = &fontcode::kNoUnderline;
      isSet = state.font.underline;
      break;
  }
  // With a bold first cell and a plain second one the mask holds the bold code, so the first
  // toggle sets bold on all; the second finds it uniform and set, and removes it.
  result.shown = MaskHasCode(mask, *on) || !isSet;
  switch (which) {
    case FontToggle::Bold: state.font.weight = result.shown ? kBoldWeight : kNormalWeight; break;
    case FontToggle::Italic: state.font.italic = result.shown; break;
    case FontToggle::Underline: state.font.underline = result.shown; break;
  }
  // The changed field and the code must agree: the on code goes with the set value, the off code
  // with the cleared one.
  result.format = report.ApplyFormat(state, result.shown ? *on : *off, editState, selection);
  return result;
}

std::optional<FormatResult> ApplyFace(CQvbbData& report, int editState, const Selection& selection,
                                      std::string_view face) {
  // Cut before the control characters go, so the result can be shorter than the limit. The
  // unsigned cast matters where char is signed: GBK bytes from 0x80 up would otherwise be negative
  // and be removed.
  std::string name = gbk::Cut(face, kFaceMaxBytes);
  // A face is a value ended by FS: the control characters of the codes cannot be part of it.
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // Also reached by a face of control characters alone; the report has not been touched yet.
  if (name.empty()) return std::nullopt;
  FormatState state;
  std::string mask;
  report.GetSelectionFormat(editState, selection, state, mask);
  state.font.faceName = name;
  return report.ApplyFormat(state, fontcode::kFace, editState, selection);
}

// Only spaces are trimmed. " 12 " gives 12, while "12.5", "+12", "0", "1000" and a number too
// large for int give none.
std::optional<int> ParseFontSize(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || size < 1 || size > 999)
    return std::nullopt;
  return size;
}

std::optional<FormatResult> ApplySizeText(CQvbbData& report, int editState, const Selection& selection,
                                          std::string_view text) {
  // Parsed before the report is read, so a bad text leaves the selection as it was.
  const std::optional<int> size = ParseFontSize(text);
  if (!size) return std::nullopt;
  FormatState state;
  std::string mask;
  report.GetSelectionFormat(editState, selection, state, mask);
  state.font.height = *size;
  return report.ApplyFormat(state, fontcode::kSize, editState, selection);
}

FormatBarState ComputeFormatBarState(const FormatState& state, std::string_view mask, const AlignmentState& alignment) {
  FormatBarState bar;
  // Where the mask has the code, the value at the selection's start does not hold for the rest, so
  // the field stays empty.
  if (!MaskHasCode(mask, fontcode::kFace)) bar.face = state.font.faceName;
  if (!MaskHasCode(mask, fontcode::kSize)) bar.size = state.font.height;
  bar.bold = !MaskHasCode(mask, fontcode::kBold) && state.font.weight == kBoldWeight;
  bar.italic = !MaskHasCode(mask, fontcode::kItalic) && state.font.italic;
  bar.underline = !MaskHasCode(mask, fontcode::kUnderline) && state.font.underline;
  // A negative code leaves the -1 that also stands for varying alignment.
  if (alignment.sameHorizontal && alignment.codes.first >= 0) bar.horizontal = alignment.codes.first;
  if (alignment.sameVertical && alignment.codes.second >= 0) bar.vertical = alignment.codes.second;
  return bar;
}

FormatBarState ReadFormatBarState(const CQvbbData& report, int editState, const Selection& selection) {
  FormatState state;
  std::string mask;
  report.GetSelectionFormat(editState, selection, state, mask);
  return ComputeFormatBarState(state, mask, GetAlignmentState(report, selection));
}

const std::vector<std::string>& SizeComboTexts() {
  static const std::vector<std::string> texts{"8",  "9",  "10", "11", "12", "14", "16", "18",
                                              "20", "22", "24", "26", "28", "36", "48", "72"};
  return texts;
}

// The position in the list is the item number ZoomOfItem and ItemOfZoom compute with, so the steps
// must stay 25 apart, starting at 25.
const std::vector<std::string>& ZoomComboTexts() {
  static const std::vector<std::string> texts{" 25%", " 50%", " 75%", "100%", "125%", "150%", "175%", "200%"};
  return texts;
}

int ZoomOfItem(int item) { return item * 25 + 25; }
// Whole-number division: 110 gives item 3, the one for 100%. The result is not limited to the
// list: 400 gives 15, and 0 gives -1.
int ItemOfZoom(int zoom) { return (zoom - 25) / 25; }

std::optional<int> AlignmentCodeOfCommand(int commandId) {
  for (const AlignmentCommand& a : kAlignmentCommands)
    if (a.command == commandId) return a.code;
  return std::nullopt;
}

// 0 stands for a code without a command, such as 8 or 13.
int AlignmentCommandOfCode(int code) {
  for (const AlignmentCommand& a : kAlignmentCommands)
    if (a.code == code) return a.command;
  return 0;
}

std::optional<AlignmentRequest> AlignmentRequestOfCode(int code, const AlignmentState& state) {
  AlignmentRequest request;
  if (code > 9) {
    // 12 becomes 2 on the vertical axis. Unlike a horizontal code, a vertical one is requested
    // even when the selection already has it.
    request.vertical = code % 10;
    request.setVertical = true;
    return request;
  }
  // In a mixed selection the code may equal the first one and must still be written, hence the
  // test of sameHorizontal.
  if (state.sameHorizontal && state.codes.first == code) return std::nullopt;
  request.horizontal = code;
  request.setHorizontal = true;
  return request;
}

void TogglePrintMode(StripModes& modes, bool rows) {
  bool& flag = rows ? modes.rows : modes.columns;
  flag = !flag;
  // Only switching on clears the other mode; switching off leaves it alone, so both can be off.
  if (flag) (rows ? modes.columns : modes.rows) = false;
}

// The row is counted from 0 here: row 4 is shown as 5.
std::string CellPositionText(int column, int row) {
  return ColumnIndexToLetters(column) + "栏," + std::to_string(row + 1) + "行";
}

namespace {
std::string Millimetres(double mm) { return FormatString("%.1f", mm); }
}  // namespace

std::string RowResizeText(int row, double millimetres) {
  return std::to_string(row + 1) + " 行高：" + Millimetres(millimetres) + "毫米";
}

std::string ColumnResizeText(int column, double millimetres) {
  return ColumnIndexToLetters(column) + " 栏宽：" + Millimetres(millimetres) + "毫米";
}

double PixelsToMillimetres(int pixels, int zoom, double scale) {
  // Pixels per millimetre at this zoom: zoom 100 and scale 0.5 give 5, so 200 pixels are 40 mm. A
  // zoom or scale of 0 gives 0.0 instead of a division by zero.
  const double divisor = zoom * scale * 0.01 * 10;
  return divisor > 0 ? pixels / divisor : 0.0;
}

}  // namespace qvbb
