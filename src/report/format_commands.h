#pragma once
// The bodies of the report window's format commands, without windows: the font toggles
// and the face and size of the format bar, the format bar's shown state, the alignment
// and line commands with their fixed codes, the zoom and print-mode toggles and the
// status texts. Each works on the document's report and its selection; the window
// redraws and records the undo step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/bb_data.h"
#include "report/cell_alignment.h"
#include "report/cell_borders.h"
#include "report/report_pages.h"

class CQvbbDoc;

namespace qvbb {

// ---- fonts ------------------------------------------------------------------------
enum class FontToggle { Bold, Italic, Underline };

/// What a font toggle did: the shown flag it leaves (true: the attribute is now set)
/// and the format change.
struct ToggleResult {
  bool shown = false;
  FormatResult format;
};

/// Bold, italic or underline on the selection: set on all when it is mixed or not set
/// at the selection's start, otherwise removed from all.
ToggleResult ToggleFont(CQvbbData& report, int editState, const Selection& selection, FontToggle which);

/// The longest face name a cell stores, in GBK bytes.
inline constexpr std::size_t kFaceMaxBytes = 31;
/// Sets the face on the selection (cut to kFaceMaxBytes GBK bytes, no half character);
/// none for an empty face.
std::optional<FormatResult> ApplyFace(CQvbbData& report, int editState, const Selection& selection,
                                      std::string_view face);
/// The size of a typed or chosen text: a whole number from 1 to 999, else none.
[[nodiscard]] std::optional<int> ParseFontSize(std::string_view text);
/// Sets the size of the text on the selection; none (nothing done) for a text that is
/// not a whole number from 1 to 999.
std::optional<FormatResult> ApplySizeText(CQvbbData& report, int editState, const Selection& selection,
                                          std::string_view text);

// ---- the format bar -----------------------------------------------------------------
/// What the format bar shows for a selection: the face and size (none when they vary),
/// the three toggles and the alignment codes (-1 when they vary).
struct FormatBarState {
  std::optional<std::string> face;
  std::optional<int> size;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int horizontal = -1;
  int vertical = -1;
  bool operator==(const FormatBarState&) const = default;
};
/// The state from the selection's format summary (state at its start, mask of the kinds
/// that vary) and its alignment.
[[nodiscard]] FormatBarState ComputeFormatBarState(const FormatState& state, std::string_view mask,
                                                   const AlignmentState& alignment);
/// The same, read from the report and selection.
[[nodiscard]] FormatBarState ReadFormatBarState(const CQvbbData& report, int editState, const Selection& selection);

/// The texts of the size combo and of the zoom combo.
[[nodiscard]] const std::vector<std::string>& SizeComboTexts();
[[nodiscard]] const std::vector<std::string>& ZoomComboTexts();
/// The zoom of an item of the zoom combo (item × 25 + 25) and the item of a zoom.
[[nodiscard]] int ZoomOfItem(int item);
[[nodiscard]] int ItemOfZoom(int zoom);

// ---- alignment and lines --------------------------------------------------------------
/// The alignment commands: horizontal codes 0-7, vertical codes 10, 11, 12, 14 (code
/// modulo 10 on the vertical axis); none for another command.
[[nodiscard]] std::optional<int> AlignmentCodeOfCommand(int commandId);
[[nodiscard]] int AlignmentCommandOfCode(int code);
/// What an alignment command writes: a horizontal code the selection already has
/// throughout changes nothing (false); a vertical code sets only the vertical axis.
struct AlignmentRequest {
  int horizontal = 0;
  int vertical = 0;
  bool setHorizontal = false;
  bool setVertical = false;
};
[[nodiscard]] std::optional<AlignmentRequest> AlignmentRequestOfCode(int code, const AlignmentState& state);

// ---- zoom, print modes, status texts ----------------------------------------------------
/// Row-by-row (rows) or column-by-column printing toggled; setting one clears the other.
void TogglePrintMode(StripModes& modes, bool rows);
/// "%s栏,%d行": the column's letters and the row counted from 1.
[[nodiscard]] std::string CellPositionText(int column, int row);
/// "%d 行高：%.1lf毫米" and "%s 栏宽：%.1lf毫米".
[[nodiscard]] std::string RowResizeText(int row, double millimetres);
[[nodiscard]] std::string ColumnResizeText(int column, double millimetres);
/// Millimetres of a pixel length at a screen zoom (percent) and device scale.
[[nodiscard]] double PixelsToMillimetres(int pixels, int zoom, double scale);

}  // namespace qvbb
