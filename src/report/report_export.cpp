// The cell texts of a report export, the text form and the export command.
#include "report/report_export.h"

#include <algorithm>

#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "report/cell_parts.h"
#include "report/text_format.h"
#include "shell/export_file.h"
#include "shell/qv_app.h"

namespace qvbb {

namespace {

// An empty text counts as blank as well, since all_of holds when there is nothing to test.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The proposed file name: the report's name without folder separators.
std::string ProposedName(const CQvbbData& report) {
  std::string name = report.sNa.empty() ? std::string(kUnnamedReportExport) : report.sNa;
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  return name;
}

}  // namespace

void GetTextFontAt(std::string_view text, int position, QvLogFont& font, QvColor& colour, const QvLogFont* baseFont,
                   const QvColor* baseColour) {
  // The base font and the base colour replace the defaults independently of one another, so a
  // caller may give just one of them.
  FormatState start = DefaultFormatState();
  if (baseFont != nullptr) start.font = *baseFont;
  if (baseColour != nullptr) start.colour = *baseColour;
  const FormatState state = ParseFormatState(text, std::max(position, 0), &start);
  font = state.font;
  colour = state.colour;
}

std::string CellExportText(const CQvbbData& report, int column, int row, int editState) {
  // Asked before CellText, so that a text is only fetched for a cell inside the grid.
  if (report.CellIndex(column, row) < 0) return {};
  const std::string& stored = report.CellText(column, row);
  std::string text = GetPlainPart(stored, kPartReport);
  // With kPartReport as the edit state the same part would be read again, so the second read is
  // skipped. If this part is blank too, its blanks are returned as they are.
  if (IsBlank(text) && editState != kPartReport) text = GetPlainPart(stored, editState);
  // Bytes are enough here: in UTF-8 these three values never occur inside a longer character. A CR
  // LF pair becomes two blanks.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::string ReportExportText(const CQvbbData& report, int editState) {
  std::string text;
  for (int row = 0; row < report.nRowNum; ++row)
    for (int column = 0; column < report.nColNum; ++column) {
      // The separator goes in front of a cell, so nothing trails the last one: two rows of two
      // cells give "a\tb\nc\td".
      if (column > 0) text += '\t';
      else if (row > 0) text += '\n';
      text += CellExportText(report, column, row, editState);
    }
  return text;
}

// Leaves value untouched when the answer is false.
bool ExportsAsNumber(std::string_view text, double& value) {
  if (!IsNumberText(text, 0, -1)) return false;
  // Skips the sign, so that "-007" is refused like "007", while "0" and "-0.5" pass because no
  // digit follows their first zero.
  std::size_t i = text.starts_with('-') ? 1 : 0;
  if (i + 1 < text.size() && text[i] == '0' && text[i + 1] != '.') return false;  // "007": a code
  int significant = 0;
  bool leading = true;
  for (char c : text.substr(i)) {
    if (c < '0' || c > '9') continue;
    // Zeros in front of the first other digit do not count, on either side of the point: "-0.050"
    // has two significant digits, the 5 and the 0 after it.
    if (leading && c == '0') continue;
    leading = false;
    ++significant;
  }
  // significant is 0 for "0" as well as for a text without digits, so digits are looked for
  // separately.
  const bool anyDigit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!anyDigit || significant > 15) return false;
  value = TextToDouble(text);
  return true;
}

Result ExportReportText(const CQvbbData& report, const std::string& path, int editState) {
  std::string error;
  if (!qvexport::WriteWholeTextFile(path, ReportExportText(report, editState), false, error))
    return Result::Fail(error);
  return Result::Ok();
}

ExportOutcome ExportReport(const CQvbbData& report, int editState, const ReportExportHooks& hooks) {
  const std::string name = ProposedName(report);
  if (!hooks.choose) return ExportOutcome::Cancelled;
  const std::optional<qvexport::ExportFileChoice> choice =
      hooks.choose(name, {qvexport::ExportType::Text, qvexport::ExportType::Workbook});
  if (!choice) return ExportOutcome::Cancelled;

  // Pairs busy(true) with busy(false) through the destructor, which also runs when the writing
  // throws. It keeps a reference, so the hook must outlive it.
  struct Busy {
    const std::function<void(bool)>& busy;
    explicit Busy(const std::function<void(bool)>& b) : busy(b) { if (busy) busy(true); }
    ~Busy() { if (busy) busy(false); }
  };
  Result written;
  {
    // The inner block ends the busy state before a failure message is shown.
    Busy busy(hooks.busy);
    written = choice->type == qvexport::ExportType::Workbook ? ExportReportExcel(report, choice->path, editState)
                                                             : ExportReportText(report, choice->path, editState);
  }
  if (!written) {
    ShowMessage(written.message, MessageIcon::Error);
    return ExportOutcome::Failed;
  }
  // The note carries the proposed name, with separators already replaced by "_", even when the
  // person chose a different file name.
  const std::string note = "“" + name + "”导出：“" + choice->path + "”";
  if (hooks.log) hooks.log(note);
  else GetApp().LogExport(note);
  return ExportOutcome::Written;
}

}  // namespace qvbb
