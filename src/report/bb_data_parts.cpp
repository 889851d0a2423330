// The cell-part and format operations of the report model: the edit state and the
// selection come from the caller (the report document and view own them).

#include <algorithm>

#include "foundation/numbers.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/text_format.h"

namespace {

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Report text comes back as stored. For another part, the leading codes of the report part are put
// in front, because the cell's font lives only there. The result is then longer than the stored
// part and is meant for showing, not for comparing with the stored text.
std::string CQvbbData::GetCellPart(int column, int row, int part) const {
  const std::string& stored = CellText(column, row);
  std::string_view part0 = qvbb::PartOf(stored, 0);
  if (part == qvbb::kPartReport) return std::string(part0);
  return qvbb::LeadingCodes(part0) + std::string(qvbb::PartOf(stored, part));
}

std::string CQvbbData::GetCellDisplayText(int column, int row, int editState, bool keepCodes,
                                          bool formatNumbers) const {
  std::string text = qvbb::GetPartText(CellText(column, row), editState, keepCodes);
  if (!formatNumbers) return text;
  int i = CellIndex(column, row);
  // A cell outside the grid, or one past the end of a shorter aNumFormat, falls back to {2, 2};
  // the index is tested before the cast, so -1 cannot turn into a huge subscript.
  qvbb::Pair format = i >= 0 && static_cast<std::size_t>(i) < aNumFormat.size() ? aNumFormat[static_cast<std::size_t>(i)]
                                                                                 : qvbb::Pair{2, 2};
  // The codes are split off so that the number test and the conversion see only the visible
  // characters; line formatting then puts them back in front. A negative format.first leaves the
  // text as typed.
  std::string codes = qvbb::LeadingCodes(text);
  std::string_view rest = std::string_view(text).substr(codes.size());
  // A text without a digit ("-", ".") is no number to reformat.
  if (format.first < 0 || !HasDigit(rest) || !IsNumberText(rest, -1, -1)) return text;
  return codes + FormatNumber(TextToDouble(rest), 0, format.first, format.second);
}

bool CQvbbData::SetCellPartText(int column, int row, int editState, const std::string& text) {
  int i = CellIndex(column, row);
  // A cell outside the grid is refused and nothing changes. The write is made in place and keeps
  // no old text, so a caller who needs undo must save it first.
  if (i < 0) return false;
  qvbb::ReplacePart(aCell[static_cast<std::size_t>(i)], text, editState);
  return true;
}

std::vector<std::string> CQvbbData::GetAllPlainParts(int part) const {
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(CellCount()));
  // The list runs row by row, left to right: with 3 columns, the cell in column 1 of row 2 is
  // entry 2 * 3 + 1 = 7.
  for (int r = 0; r < nRowNum; ++r)
    for (int c = 0; c < nColNum; ++c) list.push_back(qvbb::GetPlainPart(CellText(c, r), part));
  return list;
}

bool CQvbbData::SetAllParts(const std::vector<std::string>& texts, int part, CellTextsBefore* before) {
  // The sizes are checked before the first write, so a refused list leaves every cell as it was.
  if (static_cast<std::int64_t>(texts.size()) != CellCount() || aCell.size() < texts.size()) return false;
  // The marks only grow and earlier ones stay set. Several calls can therefore share one `before`,
  // which keeps the text each cell had ahead of the first change.
  if (before != nullptr && before->kept.size() < texts.size()) {
    before->kept.resize(texts.size(), 0);
    before->cells.reserve(texts.size());
  }
  std::string replaced;
  for (std::size_t i = 0; i < texts.size(); ++i) SetOnePart(i, texts[i], part, before, replaced);
  return true;
}

bool CQvbbData::SetFlaggedParts(const std::vector<std::string>& texts, const std::vector<char>& flags, int part,
                                CellTextsBefore* before) {
  // There must be at least one flag for each text; surplus flags are ignored. Texts of unflagged
  // cells still have to be present, since position alone ties a text to its cell.
  if (static_cast<std::int64_t>(texts.size()) != CellCount() || aCell.size() < texts.size() ||
      flags.size() < texts.size())
    return false;
  if (before != nullptr && before->kept.size() < texts.size()) {
    before->kept.resize(texts.size(), 0);
    before->cells.reserve(texts.size());
  }
  std::string replaced;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (flags[i]) SetOnePart(i, texts[i], part, before, replaced);
  return true;
}

void CQvbbData::SetListedParts(const std::vector<std::pair<std::size_t, std::string_view>>& texts, int part,
                               CellTextsBefore* before) {
  // A negative CellCount would become a huge size after the cast, hence the max with 0. Entries
  // with an index at or past this limit are skipped without notice, unlike the list setters above,
  // which refuse the call.
  const std::size_t cells = std::min(static_cast<std::size_t>(std::max(CellCount(), 0)), aCell.size());
  if (before != nullptr && before->kept.size() < cells) before->kept.resize(cells, 0);
  std::string replaced;
  // If an index occurs twice, the later text wins, while `before` still holds the text from ahead
  // of the first. The views must stay valid during the whole loop.
  for (const auto& [i, text] : texts)
    if (i < cells) SetOnePart(i, text, part, before, replaced);
}

// New report text takes over the codes of the old report text; other parts are stored as given.
// When `before` is set, its `kept` must already reach past i, which the three callers see to.
void CQvbbData::SetOnePart(std::size_t i, std::string_view text, int part, CellTextsBefore* before,
                           std::string& replaced) {
  std::string& cell = aCell[i];
  const bool built = part == qvbb::kPartReport
                         ? qvbb::WithPart(cell, qvbb::ApplyCodesOf(qvbb::PartOf(cell, 0), text), part, replaced)
                         : qvbb::WithPart(cell, text, part, replaced);
  if (!built) return;  // WithPart writes nothing that leaves the text as it is
  // The old text is moved out, not copied, so this must come after WithPart has read the cell and
  // before the new text is assigned. A cell already marked is not saved again.
  if (before != nullptr && !before->kept[i]) {
    before->kept[i] = 1;
    before->cells.emplace_back(i, std::move(cell));
  }
  cell = std::move(replaced);
}

// ---- format changes ------------------------------------------------------------------

namespace {

// The areas of a range selection, each limited to the grid.
std::vector<qvbb::Rect> RangeAreas(const qvbb::Selection& s, int columns, int rows) {
  // The main range comes first, and GetSelectionFormat takes its starting format from that entry.
  // An empty grid gives no areas, since there is no cell to clamp to. Areas may overlap.
  std::vector<qvbb::Rect> areas;
  if (columns <= 0 || rows <= 0) return areas;
  areas.push_back(s.Range());
  for (const qvbb::Rect& r : s.extraAreas) areas.push_back(r.Normalized());
  for (qvbb::Rect& r : areas) qvbb::ClampSelection(r.left, r.top, r.right, r.bottom, columns, rows);
  return areas;
}

}  // namespace

// `state` receives the format at one starting point, and `mask` gathers where the rest of the
// selection differs from it. The mask is cleared first, so it stays empty when there is nothing to
// compare.
void CQvbbData::GetSelectionFormat(int editState, const qvbb::Selection& selection, qvbb::FormatState& state,
                                   std::string& mask) const {
  mask.clear();
  // Codes are kept and numbers are not reformatted: the codes are what gets parsed, and
  // reformatting could shift the character positions of the selection.
  auto text = [&](int c, int r) { return GetCellDisplayText(c, r, editState, true, false); };
  if (selection.mode == qvbb::kSelectRange) {
    std::vector<qvbb::Rect> areas = RangeAreas(selection, nColNum, nRowNum);
    if (areas.empty()) {
      state = qvbb::DefaultFormatState();
      return;
    }
    state = qvbb::ParseFormatState(text(areas[0].left, areas[0].top), 1);
    for (const qvbb::Rect& a : areas)
      for (int r = a.top; r <= a.bottom; ++r)
        for (int c = a.left; c <= a.right; ++c) {
          std::string t = text(c, r);
          // Empty cells are passed over, so a blank cell in the range does not count as a
          // difference.
          if (!t.empty()) qvbb::CollectFormatDifferences(t, 0, qvbb::VisibleLength(t), state, mask);
        }
    return;
  }
  std::string t = text(selection.current.x, selection.current.y);
  if (selection.mode == qvbb::kSelectText) {
    // The selection may run backwards: start 5 and end 2 give lo 2 and hi 5, and the state is read
    // at position 3, the first selected character.
    int lo = std::min(selection.textStart, selection.textEnd), hi = std::max(selection.textStart, selection.textEnd);
    state = qvbb::ParseFormatState(t, lo + 1);
    if (lo != hi) qvbb::CollectFormatDifferences(t, lo, hi, state, mask);
    return;
  }
  state = qvbb::ParseFormatState(t, selection.caret);
}

// Old cell texts are saved whole, with all their parts, before any change. The flag in the result
// is true for a range selection and false for a single cell.
qvbb::FormatResult CQvbbData::ApplyFormat(const qvbb::FormatState& state, const std::string& mask, int editState,
                                          const qvbb::Selection& selection) {
  auto apply = [&](int c, int r, int first, int last) {
    if (editState != qvbb::kPartReport) {
      // Only the report text keeps format codes: the formulas and the sub-table values
      // are shown in the font its leading codes give the cell. There the change goes to
      // the whole of the cell's report text, every other part kept as it is.
      std::string stored = CellText(c, r);
      // Without a separator the whole stored text is report text: substr up to npos takes all of
      // it, and nothing is appended afterwards.
      const std::size_t separator = stored.find(qvbb::kPartSeparator);
      const std::string report = stored.substr(0, separator);
      std::string formatted = qvbb::ApplyFormatToText(report, 0, qvbb::VisibleLength(report), state, mask);
      if (separator != std::string::npos) formatted.append(stored, separator, std::string::npos);
      SetCellText(c, r, formatted);
      return;
    }
    std::string part = GetCellPart(c, r, editState);
    SetCellPartText(c, r, editState, qvbb::ApplyFormatToText(part, first, last, state, mask));
  };
  if (selection.mode == qvbb::kSelectRange) {
    std::vector<qvbb::Rect> areas = RangeAreas(selection, nColNum, nRowNum);
    if (areas.empty()) return {true, {}};
    // One undo block covers all areas. Areas (0,0)-(1,1) and (3,3)-(4,4) give the box (0,0)-(4,4),
    // 25 cells, of which at most 8 change.
    qvbb::Rect all = areas[0];
    for (const qvbb::Rect& a : areas)
      all = {std::min(all.left, a.left), std::min(all.top, a.top), std::max(all.right, a.right),
             std::max(all.bottom, a.bottom)};
    CQvbbChange undo(all.left, all.top, all.right - all.left + 1, all.bottom - all.top + 1);
    for (int r = all.top; r <= all.bottom; ++r)
      for (int c = all.left; c <= all.right; ++c) undo.Set(c - all.left, r - all.top, CellText(c, r));
    for (const qvbb::Rect& a : areas)
      for (int r = a.top; r <= a.bottom; ++r)
        for (int c = a.left; c <= a.right; ++c) apply(c, r, 0, qvbb::VisibleLength(GetCellPart(c, r, editState)));
    // Cells between the areas, and cells that had the format already, are marked unchanged. This
    // has to wait until all areas are done, because overlapping areas write the same cell twice.
    for (int r = all.top; r <= all.bottom; ++r)
      for (int c = all.left; c <= all.right; ++c)
        if (const std::string* old = undo.At(c - all.left, r - all.top); old && *old == CellText(c, r))
          undo.SetUnchanged(c - all.left, r - all.top);
    return {true, std::move(undo)};
  }
  int c = selection.current.x, r = selection.current.y;
  if (CellIndex(c, r) < 0) return {false, {}};
  // With no text selected both ends sit at the caret, so ApplyFormatToText receives an empty span.
  // In edit states other than the report text, `apply` ignores the span and formats the whole
  // cell.
  int first = selection.caret, last = selection.caret;
  if (selection.mode == qvbb::kSelectText && selection.textStart != selection.textEnd) {
    first = selection.textStart;
    last = selection.textEnd;
  }
  CQvbbChange undo(c, r, 1, 1);
  // A copy is needed, because `apply` rewrites the cell it comes from.
  std::string old = CellText(c, r);
  apply(c, r, first, last);
  if (old != CellText(c, r)) undo.Set(0, 0, std::move(old));
  return {false, std::move(undo)};
}
