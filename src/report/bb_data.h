#pragma once
// One report (报表) in memory as a grid: the texts of every cell, the layout attributes of
// every cell, the lines at every grid point, row heights and column widths, the print
// settings and page breaks, the view's selection state, the header (name, signature,
// passwords) and the report's own variable table. A plain value: copied, compared,
// loaded and stored; copies are deep.
//
// Indexing: rows and columns count from 0. Per-cell arrays have nRowNum × nColNum
// elements, index row × nColNum + column; per-grid-point arrays have (nRowNum + 1) ×
// (nColNum + 1), index row × (nColNum + 1) + column, the point (r, c) being the top-left
// corner of cell (r, c). Loaders and the shape-changing edits keep the arrays at these
// sizes; readers of single elements (CellIndex, the writers) never go outside them.
//
// Cell texts hold up to four parts joined by the character 0x01: 0 the report text, 1
// the fetch formula, 2 the audit formula, 3 the value of the loaded sub-table. Texts
// are UTF-8; positions inside a cell text (caret, first shown character, text
// selection) count visible characters, format codes not counted.
//
// The operations are spread over the files of this folder by theme: the model, its
// comparisons and change records (bb_data.cpp), report files and their format
// (bb_data_file.cpp), the year database (bb_data_db.cpp, tables in bb_tables.h), cell
// parts and format changes (bb_data_parts.cpp over cell_parts.h and text_format.h).

#include <cstdint>
#include <string>
#include <vector>

#include "formula/var_table.h"
#include "foundation/qv_color.h"
#include "report/bb_change.h"
#include "report/bb_types.h"

class CQvDatabase;
class QvArchiveReader;
class QvArchiveWriter;

namespace qvbb {
class ReportFolder;

/// What a format change did: whether several cells changed, and the change that undoes it.
struct FormatResult {
  bool severalCells = false;
  CQvbbChange undo;
};
}  // namespace qvbb

class CQvbbData {
 public:
  static constexpr const char* kSignature = "Qvbb-> 1.0";
  /// The module whose variable sets the reports use (the table's key is (3, report number)).
  static constexpr int kVariableModule = 3;
  /// The largest grid a file or the database may hold; larger counts are refused as
  /// damaged data before anything is allocated.
  static constexpr int kMaxRows = 65535;
  static constexpr int kMaxColumns = 65535;
  static constexpr int kMaxCells = 4000000;
  /// Whether rows × columns lies within the limits (both at least 1).
  [[nodiscard]] static bool CountsWithinLimits(std::int64_t rows, std::int64_t columns);

  /// An empty grid with the defaults (InitDefaults).
  CQvbbData();

  /// Every field to its value after construction: 0 × 0 cells, one grid point with line
  /// style (1, 1) and colour (0xC0C0C0, 0xC0C0C0), margins (200, 250, 200, 200), fixed
  /// parts (1, 2, 1, 1), paper (2100, 2970), zooms 100, an empty variable table keyed
  /// (3, 0).
  void InitDefaults();
  void CopyFrom(const CQvbbData& other) { *this = other; }

  // ---- cells ------------------------------------------------------------------
  /// Index of cell (column, row) in the per-cell arrays, or -1 outside the grid (or when
  /// the arrays are shorter than the counts say).
  [[nodiscard]] int CellIndex(int column, int row) const;
  [[nodiscard]] int CellCount() const;
  [[nodiscard]] int PointCount() const;
  /// The stored text of a cell ("" outside the grid).
  [[nodiscard]] const std::string& CellText(int column, int row) const;
  /// Sets a stored text; false outside the grid.
  bool SetCellText(int column, int row, std::string text);
  /// Resizes every array to the counts (new elements take their defaults, a negative
  /// count counts as 0). The loaders and the shape-changing edits leave them so.
  void FitArrays();

  // ---- comparisons: one per group that is stored on its own ----------------------
  [[nodiscard]] bool SameHeader(const CQvbbData& o) const;
  [[nodiscard]] bool SamePrintSettings(const CQvbbData& o) const;
  [[nodiscard]] bool SamePageBreaks(const CQvbbData& o) const;
  [[nodiscard]] bool SameSizes(const CQvbbData& o) const;
  [[nodiscard]] bool SameAttributes(const CQvbbData& o) const;
  [[nodiscard]] bool SameCells(const CQvbbData& o) const;
  [[nodiscard]] bool SameVariables(const CQvbbData& o) const;
  /// All seven groups.
  [[nodiscard]] bool SameReport(const CQvbbData& o) const;

  // ---- change records (bb_change.h) --------------------------------------------
  /// The change from this grid (before) to other (after) over the rows and columns both
  /// have: the smallest rectangle holding every cell whose text differs, other's texts
  /// there and "unchanged" for equal cells. Empty when no text differs.
  [[nodiscard]] CQvbbChange BuildChange(const CQvbbData& after) const;
  /// The change from this grid back to the texts a block write replaced: what
  /// BuildChange gives from this grid to the grid as it was, without a copy of the grid.
  [[nodiscard]] CQvbbChange BuildChangeBack(CellTextsBefore&& before) const;
  /// Writes the change with its top-left cell at (column, row); cells outside the grid
  /// are left out. Returns the change that undoes it (at the same place). Texts are
  /// written exactly as the record holds them.
  CQvbbChange ApplyChange(const CQvbbChange& change, int column, int row);
  /// The same at the change's own top-left cell.
  CQvbbChange ApplyChange(const CQvbbChange& change);

  // ---- report files (bb_data_file.cpp, which describes the format) ---------------
  /// Reads a report file (extension QVN), a sub-table file (BSJ) or, with headerOnly,
  /// just the header of either form. Quiet: the result carries the message. On failure
  /// the model is unchanged.
  [[nodiscard]] qvbb::Result ReadFile(const std::string& path, bool headerOnly);
  /// The same for the file at relative below the report's folder held open
  /// (report/report_folder.h), each folder on the way and the file itself opened without
  /// following a link; shownPath names it in messages.
  [[nodiscard]] qvbb::Result ReadFileIn(const qvbb::ReportFolder& folder, const std::string& relative,
                                        const std::string& shownPath, bool headerOnly);
  /// Reads an opened file as ReadFile does (path names it and gives its extension).
  [[nodiscard]] qvbb::Result ReadOpened(QvArchiveReader& ar, const std::string& path, bool headerOnly);
  /// ReadFile, showing its message (when it has one) to the person.
  bool LoadFile(const std::string& path, bool headerOnly);
  /// Writes a report file (QVN) or sub-table file (BSJ) through a temporary file beside
  /// the target, renamed over it when complete: on failure the old file is unchanged.
  /// Refuses another extension and a grid without rows or columns ("空文件，不予存盘").
  [[nodiscard]] qvbb::Result WriteFile(const std::string& path) const;
  /// WriteFile, showing its message on failure.
  bool SaveFile(const std::string& path) const;

  /// The pieces of the file forms, read into and written from this model. A reader
  /// that fails has changed the model partly: ReadFile reads into a copy.
  [[nodiscard]] qvbb::Result ReadHeader(QvArchiveReader& ar);
  void WriteHeader(QvArchiveWriter& ar) const;
  [[nodiscard]] qvbb::Result ReadSubTable(QvArchiveReader& ar);
  void WriteSubTable(QvArchiveWriter& ar) const;
  [[nodiscard]] qvbb::Result ReadReport(QvArchiveReader& ar);
  void WriteReport(QvArchiveWriter& ar) const;

  // ---- the year database (bb_data_db.cpp, tables in bb_tables.h) -----------------
  // The whole-report operations catch every engine error and answer through their
  // result; on failure a load leaves the model unchanged and a save writes nothing (one
  // transaction). A value too long for its column is refused before anything is
  // written, the message naming the cell ("单元格B3") or the field.
  [[nodiscard]] qvbb::Result LoadFromDatabase(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db);
  [[nodiscard]] qvbb::Result SaveToDatabase(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db) const;
  /// With compare, writes only the groups that differ from saved (the sub-table rows,
  /// when subNo is not empty, always); without, every group.
  [[nodiscard]] qvbb::Result SaveChangedToDatabase(const CQvbbData& saved, bool compare, int nNo,
                                               const std::string& subNo, CQvDatabase& db) const;
  /// The header and one sub-table's values (whole cell texts) of a report designated as
  /// "<year file>\<report number>\<sub-table levels>"; a designation without a year file
  /// uses db (which must be open).
  [[nodiscard]] qvbb::Result LoadSubTableFromDatabase(const std::string& reportPath, CQvDatabase& db);

  // The per-table readers and writers. They raise CQvDbException on engine errors and
  // run inside the caller's transaction.
  [[nodiscard]] bool ReadHeaderRow(int nNo, CQvDatabase& db);
  void WriteHeaderRow(int nNo, CQvDatabase& db) const;
  [[nodiscard]] bool ReadPrintRow(int nNo, CQvDatabase& db);
  void WritePrintRow(int nNo, CQvDatabase& db) const;
  int ReadPageBreaks(int nNo, CQvDatabase& db);
  void WritePageBreaks(int nNo, CQvDatabase& db) const;
  int ReadSizes(int nNo, CQvDatabase& db);
  void WriteSizes(int nNo, CQvDatabase& db) const;
  int ReadAttributes(int nNo, CQvDatabase& db);
  void WriteAttributes(int nNo, CQvDatabase& db) const;
  void ReadCellParts(int nNo, CQvDatabase& db);
  void WriteCellParts(int nNo, CQvDatabase& db) const;
  void ReadSubTableRows(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db);
  void WriteSubTableRows(int nNo, const std::string& subNo, bool valuesOnly, CQvDatabase& db) const;
  void ReadCatalogRow(int nNo, const std::string& subNo, CQvDatabase& db);
  void WriteCatalogRow(int nNo, const std::string& subNo, CQvDatabase& db) const;
  /// Fails with the message for the first value that does not fit its column.
  [[nodiscard]] qvbb::Result CheckStorable(const std::string& subNo, bool valuesOnly) const;

  // ---- cell parts (cell_parts.h) --------------------------------------------------
  /// Part 0 as stored for part 0; otherwise the leading codes of part 0 and the part.
  [[nodiscard]] std::string GetCellPart(int column, int row, int part) const;
  /// The text of the edit state's part (qvbb::GetPartText); with formatNumbers a number
  /// is shown in the cell's number format.
  [[nodiscard]] std::string GetCellDisplayText(int column, int row, int editState, bool keepCodes,
                                               bool formatNumbers) const;
  /// Writes the edit state's part of a cell (qvbb::ReplacePart); false outside the grid.
  bool SetCellPartText(int column, int row, int editState, const std::string& text);
  /// The part without codes of every cell, row by row.
  [[nodiscard]] std::vector<std::string> GetAllPlainParts(int part) const;
  /// Writes one part of every cell from a list of exactly nRowNum × nColNum texts (part
  /// 0 keeps each cell's leading codes); false, nothing changed, for another length.
  /// `before`, when given, keeps the text of each cell the write changes.
  bool SetAllParts(const std::vector<std::string>& texts, int part, CellTextsBefore* before = nullptr);
  /// The same for the cells whose `flags` entry is not 0 (the caller knows every other
  /// cell holds its text already, so that writing it would change nothing).
  bool SetFlaggedParts(const std::vector<std::string>& texts, const std::vector<char>& flags, int part,
                       CellTextsBefore* before = nullptr);
  /// The same for the listed cells only, each given by its index (row × nColNum +
  /// column) and its text (the caller knows every other cell holds its text already);
  /// indices outside the grid are passed over.
  void SetListedParts(const std::vector<std::pair<std::size_t, std::string_view>>& texts, int part,
                      CellTextsBefore* before = nullptr);

  // ---- format changes (text_format.h) --------------------------------------------
  /// The format at the selection and the kinds of code that vary inside it.
  void GetSelectionFormat(int editState, const qvbb::Selection& selection, qvbb::FormatState& state,
                          std::string& mask) const;
  /// Sets the mask's attributes on the selection: the whole texts of every cell of a
  /// range (mode 2), else the current cell's text selection (or an empty range at the
  /// caret). Outside edit state 0 (formulas, sub-table values, which keep no codes) the
  /// whole report text of each cell takes them, and with it the cell's font. The result
  /// tells whether several cells changed and holds the change that undoes it.
  qvbb::FormatResult ApplyFormat(const qvbb::FormatState& state, const std::string& mask, int editState,
                             const qvbb::Selection& selection);
  /// The model's own selection fields as a selection.
  [[nodiscard]] qvbb::Selection Selection() const;

 private:
  // One cell's part for SetAllParts and SetListedParts (`replaced` is working room).
  void SetOnePart(std::size_t i, std::string_view text, int part, CellTextsBefore* before, std::string& replaced);
  // Writes every group (saved == nullptr) or those that differ from saved, in one transaction.
  [[nodiscard]] qvbb::Result SaveGroups(const CQvbbData* saved, int nNo, const std::string& subNo, bool valuesOnly,
                                        CQvDatabase& db) const;

 public:

  // ---- fields ------------------------------------------------------------------
  std::string sShowName;   // the shown name: a sub-table's catalogue name, else the report name
  std::string srptNo;      // upward-report number
  std::string sAttrText;   // free text kept with the attributes: the summary program
  std::string sNa;         // report name
  std::string sCopyRight;  // signature, "Qvbb-> 1.0"
  std::string sWritePsd;   // modify password (empty: none), as typed
  std::string sReadPsd;    // read password (empty: none), as typed
  std::int32_t nRowNum = 0;
  std::int32_t nColNum = 0;
  std::vector<std::int32_t> aRowHeight;  // per row, 0.1 mm
  std::vector<std::int32_t> aColWidth;   // per column, 0.1 mm
  std::vector<qvbb::Pair> aLineStyle;        // per grid point: (vertical line down, horizontal line right)
  std::vector<qvbb::ColorPair> aLineColor;   // per grid point: colours of the same two lines
  std::vector<QvColor> aBackColor;       // per cell, 0xFFFFFF default
  std::vector<qvbb::Pair> aLayout;           // per cell: (horizontal code, vertical code)
  std::vector<qvbb::Pair> aBlockFirst;       // per cell: (first column, first row) of its block
  std::vector<qvbb::Pair> aBlockLast;        // per cell: (last column, last row) of its block
  std::vector<qvbb::Pair> aNumFormat;        // per cell: (minimum decimals, maximum decimals), (2, 2)
  std::vector<std::string> aCell;        // per cell: the parts joined by 0x01
  qvbb::Rect rectBound;                      // margins, 0.1 mm
  qvbb::Rect rectStatic;                     // repeated columns and rows: left, top, right, bottom
  qvbb::Size sizePaper;                      // paper as used (already turned when turned)
  std::vector<std::int32_t> aColBreak;   // column page-break lines
  std::vector<std::int32_t> aRowBreak;   // row page-break lines
  std::int32_t bIsRowFirst = 0;          // % 2: pages run across first; / 2 != 0: paper turned
  std::int32_t nScrFact = 100;           // screen zoom, percent
  std::int32_t nLpFact = 100;            // print zoom, percent
  qvbb::Point ptCurrent;                     // the cell with the caret
  std::int32_t nFirstChar = 0;           // first shown character of the current cell
  std::int32_t nCaret = 0;               // caret in the current cell
  std::int32_t nSelMode = 0;             // 0 current cell, 1 text selection, 2 range of cells
  std::vector<qvbb::Rect> aExtraArea;        // further areas of a multi-area selection
  qvbb::Point ptAnchor;                      // where the range starts
  qvbb::Point ptRangeEnd;                    // where it ends
  std::int32_t nTextSelStart = 0;        // text selection in the current cell
  std::int32_t nTextSelEnd = 0;
  CQvVarTable varTable;                  // keyed (3, report number)

  /// True when the paper is turned.
  [[nodiscard]] bool PaperTurned() const { return bIsRowFirst / 2 != 0; }
};
