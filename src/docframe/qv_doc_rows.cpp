// The base document's rows, cells and note fields. Cells outside the rows or columns
// read empty and are never written; row moves are clamped to the rows there are.

#include <algorithm>

#include "docframe/qv_doc.h"
#include "foundation/heap_policy.h"
#include "foundation/text_helpers.h"

using docframe::RegionName;
using docframe::Row;

namespace {

// Displayed columns of a definition (nType 100 or more), as definition indexes in order.
std::vector<int> DisplayedColumns(const CFormDefinition& definition) {
  std::vector<int> shown;
  for (std::size_t i = 0; i < definition.columns.size(); ++i)
    if (definition.columns[i].IsDisplayed()) shown.push_back(static_cast<int>(i));
  return shown;
}

bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

const CColumnFormat* CQvDoc::DisplayedFormat(int col) const {
  if (!InRange(col, m_displayMap.size())) return nullptr;
  const int index = m_displayMap[static_cast<std::size_t>(col)];
  return InRange(index, m_columnFormats.size()) ? &m_columnFormats[static_cast<std::size_t>(index)] : nullptr;
}

// ---- rows made later ---------------------------------------------------------------------

void CQvDoc::AppendRowsMadeLater(std::size_t count, docframe::RowMaker maker) {
  MakeAllRows();  // one maker at a time
  if (count == 0 || !maker) return;
  m_firstToMake = m_rows.size();
  m_rows.resize(m_rows.size() + count);
  m_rowFlags.resize(m_rows.size());
  m_toMake.assign(count, 1);
  m_rowsToMake = count;
  m_rowMaker = std::move(maker);
}

void CQvDoc::ClearRows() {
  m_rows.clear();
  m_rowFlags.clear();
  m_rowMaker = nullptr;
  m_toMake.clear();
  m_rowsToMake = 0;
  m_firstToMake = 0;
}

void CQvDoc::MakeRow(std::size_t row) const {
  if (m_rowsToMake == 0 || row < m_firstToMake) return;
  const std::size_t k = row - m_firstToMake;
  if (k >= m_toMake.size() || m_toMake[k] == 0 || row >= m_rows.size()) return;
  m_toMake[k] = 0;
  Row& cells = m_rows[row];
  if (m_rowFlags.size() < m_rows.size()) m_rowFlags.resize(m_rows.size());
  std::string& flags = m_rowFlags[row];
  const_cast<CQvDoc*>(this)->MakeBlankRow(cells, flags);
  if (--m_rowsToMake > 0) {
    m_rowMaker(k, cells, flags);
    return;
  }
  // The last row: the maker (and what it keeps) goes once it has made it.
  const docframe::RowMaker last = std::move(m_rowMaker);
  m_rowMaker = nullptr;
  m_toMake.clear();
  last(k, cells, flags);
}

void CQvDoc::MakeAllRows() const {
  for (std::size_t row = m_firstToMake; m_rowsToMake > 0 && row < m_rows.size(); ++row) MakeRow(row);
  // Rows removed behind the maker's back leave nothing to make.
  m_rowMaker = nullptr;
  m_toMake.clear();
  m_rowsToMake = 0;
}

const std::vector<Row>& CQvDoc::Rows() const {
  MakeAllRows();
  return m_rows;
}

const std::vector<std::string>& CQvDoc::RowFlags() const {
  MakeAllRows();
  return m_rowFlags;
}

// ---- cells -------------------------------------------------------------------------------

std::string CQvDoc::CellText(int row, int col) const {
  if (!InRange(row, m_rows.size())) return std::string();
  MakeRow(static_cast<std::size_t>(row));
  const Row& cells = m_rows[static_cast<std::size_t>(row)];
  return InRange(col, cells.size()) ? cells[static_cast<std::size_t>(col)] : std::string();
}

int CQvDoc::MakeBlankRow(Row& row, std::string& flags) {
  qvheap::AdviseLargePages();  // a window's rows come a large page at a time where the heap grew
  row.assign(static_cast<std::size_t>(m_nDisplayed + std::max(0, m_nExtraCells)), std::string());
  flags.assign(static_cast<std::size_t>(m_nDisplayed), '0');
  return m_nDisplayed;
}

void CQvDoc::AppendBlankRow() {
  Row row;
  std::string flags;
  MakeBlankRow(row, flags);
  m_rows.push_back(std::move(row));
  m_rowFlags.push_back(std::move(flags));
}

void CQvDoc::GetCellInfo(int row, int col, RegionName region, docframe::CellInfo& info) {
  info.text.clear();
  if (region == RegionName::TEXT) {
    if (const CColumnFormat* format = DisplayedFormat(col)) {
      info.type = format->type;
      info.maxLength = format->editWidth;
      info.decimals = format->moreDecimals;
    } else {
      info.type = "STRING";
      info.maxLength = 0;
      info.decimals = 0;
    }
    info.text = CellText(row, col);
    return;
  }
  const bool foot = IsFootRegion(region);
  const auto& cells = foot ? m_footCells : m_headCells;
  const auto& values = foot ? m_footValues : m_headValues;
  info.type = "STRING";
  info.decimals = 0;
  info.maxLength = 0;
  if (!InRange(row, cells.size()) || !InRange(col, cells[static_cast<std::size_t>(row)].size())) return;
  const int note = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  if (InRange(note, m_definition.notes.size()))
    info.maxLength = std::max(0, m_definition.notes[static_cast<std::size_t>(note)].FieldWidth());
  if (InRange(col, values[static_cast<std::size_t>(row)].size()))
    info.text = values[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void CQvDoc::SetCellText(int row, int col, RegionName region, const std::string& text) {
  if (region == RegionName::TEXT) {
    if (!InRange(row, m_rows.size())) return;
    MakeRow(static_cast<std::size_t>(row));
    Row& cells = m_rows[static_cast<std::size_t>(row)];
    if (InRange(col, cells.size())) cells[static_cast<std::size_t>(col)] = text;
    return;
  }
  auto& values = IsFootRegion(region) ? m_footValues : m_headValues;
  if (!InRange(row, values.size())) return;
  auto& fields = values[static_cast<std::size_t>(row)];
  if (InRange(col, fields.size())) fields[static_cast<std::size_t>(col)] = text;
}

void CQvDoc::AppendRows(int count) {
  MakeAllRows();
  if (count > 0) {
    for (int i = 0; i < count; ++i) AppendBlankRow();
    return;
  }
  const std::size_t drop = std::min<std::size_t>(static_cast<std::size_t>(-static_cast<long long>(count)), m_rows.size());
  m_rows.resize(m_rows.size() - drop);
  m_rowFlags.resize(std::min(m_rowFlags.size(), m_rows.size()));
  if (m_rows.empty()) AppendBlankRow();
}

void CQvDoc::InsertRows(int first, int last, int count) {
  MakeAllRows();
  // Rows and their flags move together; a document whose flag list fell out of step
  // gets it made whole first.
  while (m_rowFlags.size() < m_rows.size()) m_rowFlags.emplace_back(static_cast<std::size_t>(m_nDisplayed), '0');
  m_rowFlags.resize(m_rows.size());
  const long long size = static_cast<long long>(m_rows.size());
  const long long moved = std::min<long long>(count > 0 ? count : -static_cast<long long>(count), size);
  if (moved <= 0) return;
  Row blank;
  std::string blankFlags;
  MakeBlankRow(blank, blankFlags);
  auto removeAt = [this](long long at, long long n) {
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + n);
    m_rowFlags.erase(m_rowFlags.begin() + at, m_rowFlags.begin() + at + n);
  };
  auto insertAt = [&](long long at, long long n) {
    m_rows.insert(m_rows.begin() + at, static_cast<std::size_t>(n), blank);
    m_rowFlags.insert(m_rowFlags.begin() + at, static_cast<std::size_t>(n), blankFlags);
  };
  if (count > 0) {
    // The rows after last go (the final rows when fewer follow), blank rows come at first.
    removeAt(std::clamp<long long>(static_cast<long long>(last) + 1, 0, size - moved), moved);
    insertAt(std::clamp<long long>(first, 0, size - moved), moved);
  } else {
    // Blank rows come after last, the rows just before first go.
    insertAt(std::clamp<long long>(static_cast<long long>(last) + 1, 0, size), moved);
    removeAt(std::clamp<long long>(static_cast<long long>(first) - moved, 0, size), moved);
  }
}

int CQvDoc::FindTotalCaptionColumn() {
  int candidate = -1;
  int candidateWidth = 0;
  for (int col = 0; col < m_nDisplayed; ++col) {
    const CColumnFormat* format = DisplayedFormat(col);
    if (format == nullptr) continue;
    if (format->IsNumber() || format->kind >= 1) {
      if (candidate >= 0) break;
      continue;
    }
    const int width = InRange(col, m_displayWidths.size()) ? m_displayWidths[static_cast<std::size_t>(col)] : 0;
    if (candidate < 0 || width > candidateWidth) {
      candidate = col;
      candidateWidth = width;
    }
  }
  return candidate;
}

int CQvDoc::GetDisplayColumn(int code, const CFormDefinition* definition) const {
  const CFormDefinition& def = definition ? *definition : m_definition;
  std::vector<int> computed;
  if (definition) computed = DisplayedColumns(def);
  const std::vector<int>& shown = definition ? computed : m_displayMap;
  for (std::size_t pos = 0; pos < shown.size(); ++pos) {
    const int index = shown[pos];
    if (InRange(index, def.columns.size()) && def.columns[static_cast<std::size_t>(index)].nType % 100 == code % 100)
      return static_cast<int>(pos);
  }
  return -1;
}

int CQvDoc::GetColumnIndex(int code, const CFormDefinition* definition) const {
  const CFormDefinition& def = definition ? *definition : m_definition;
  for (std::size_t i = 0; i < def.columns.size(); ++i)
    if (def.columns[i].nType % 100 == code % 100) return static_cast<int>(i);
  return -1;
}

bool CQvDoc::FindNote(const std::string& name, int& row, int& cell, bool& foot) const {
  for (bool inFoot : {false, true}) {
    const auto& cells = inFoot ? m_footCells : m_headCells;
    for (std::size_t r = 0; r < cells.size(); ++r)
      for (std::size_t c = 0; c < cells[r].size(); ++c) {
        const int note = cells[r][c];
        if (InRange(note, m_definition.notes.size()) && m_definition.notes[static_cast<std::size_t>(note)].sNote == name) {
          row = static_cast<int>(r);
          cell = static_cast<int>(c);
          foot = inFoot;
          return true;
        }
      }
  }
  return false;
}

bool CQvDoc::GetNoteText(const std::string& name, std::string& value) const {
  value.clear();
  int row = 0, cell = 0;
  bool foot = false;
  if (!FindNote(name, row, cell, foot)) return false;
  const auto& values = foot ? m_footValues : m_headValues;
  if (InRange(row, values.size()) && InRange(cell, values[static_cast<std::size_t>(row)].size()))
    value = values[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)];
  return true;
}

void CQvDoc::NotifyAllNotes(bool fetch) {
  for (bool foot : {false, true}) {
    auto& cells = foot ? m_footCells : m_headCells;
    auto& values = foot ? m_footValues : m_headValues;
    for (std::size_t r = 0; r < cells.size() && r < values.size(); ++r)
      for (std::size_t c = 0; c < cells[r].size() && c < values[r].size(); ++c)
        OnNoteChanged(cells[r][c], values[r][c], fetch);
  }
}

bool CQvDoc::LocateColumnGroup(const CFormDefinition* definition, int& first, std::vector<int>& codes,
                               const std::vector<int>& listed) const {
  const CFormDefinition& def = definition ? *definition : m_definition;
  const std::vector<int> shown = definition ? DisplayedColumns(def) : m_displayMap;
  first = -1;
  std::string marks;
  for (std::size_t pos = 0; pos < shown.size(); ++pos) {
    const int index = shown[pos];
    bool hit = false;
    if (InRange(index, def.columns.size())) {
      const int code = def.columns[static_cast<std::size_t>(index)].nType % 100;
      for (int wanted : listed)
        if (code == wanted % 100) {
          codes.push_back(wanted);
          if (first < 0) first = static_cast<int>(pos);
          hit = true;
          break;
        }
    }
    marks += hit ? '1' : '0';
  }
  // One unbroken run of 1s (or none at all).
  const std::size_t begin = marks.find('1');
  if (begin == std::string::npos) return true;
  const std::size_t end = marks.find_last_of('1');
  return marks.find('0', begin) == std::string::npos || marks.find('0', begin) > end;
}

bool CQvDoc::IsRowBlank(int row) const {
  if (!InRange(row, m_rows.size())) return true;
  MakeRow(static_cast<std::size_t>(row));
  const Row& cells = m_rows[static_cast<std::size_t>(row)];
  for (int col = 0; col < m_nDisplayed && InRange(col, cells.size()); ++col)
    if (!TrimChars(cells[static_cast<std::size_t>(col)], " \n\t\r").empty()) return false;
  return true;
}

bool CQvDoc::AreAllRowsBlank() const {
  for (int row = 0; row < RowCount(); ++row)
    if (!IsRowBlank(row)) return false;
  return true;
}
