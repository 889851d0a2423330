#pragma once
// CQvDoc, the base document of every table document, with the column formats and the
// answers its numbered operations use.
//
// The conventions stated at the head of docframe/module_api.h hold for every entry below.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docframe/cell_info.h"
#include "docframe/column_caculate.h"
#include "docframe/form_definition.h"
#include "docframe/form_template_entry.h"
#include "docframe/region_name.h"

class CQvDatabase;
class CQvDocTemplate;
class CForthView;

namespace docframe {

/// One body row: the displayed cells in display order, then the document's extra cells.
using Row = std::vector<std::string>;

/// Makes a row a document left to be made when it is first read
/// (CQvDoc::AppendRowsMadeLater): the row's index, its cells and flags as
/// CQvDoc::MakeBlankRow gives them; the row comes out final, as NormaliseNumbers would
/// leave it.
using RowMaker = std::function<void(std::size_t row, Row& cells, std::string& flags)>;

}  // namespace docframe

/// The answer of CQvDoc::GetColumnVisibility.
enum class ColumnVisibility { Hide = 0, Show = 1, Keep = 2 };

/// The part of a definition the properties sheet asks CQvDoc::ApproveDefinitionChange
/// about.
enum class DefinitionPart {
  Any = -1,         // anything differs (item 0)
  Columns = 0,      // item: the first differing column, -1 when the counts differ
  ColumnHeads = 1,  // item: as for columns
  Notes = 2,        // item: as for columns
  Name = 3,         // item 0
  HeadRows = 4,     // nTopNum (item 0)
  Number = 5,       // the template number, to one no template uses (item 0)
  Mark = 6,         // item 0
};

/// The format of one column of the document's definition, from its specification and
/// widths (built by CQvDoc::LoadFormDefinition).
struct CColumnFormat {
  std::string alignment = "LEFT";  // "LEFT", "RIGHT", "MID"
  std::string type = "MDBSTRING";  // type words of the column definition
  int editWidth = 0;               // GBK bytes (nFact modulo 100)
  int moreDecimals = 0;            // nMore, within 0 to 15
  int lessDecimals = 0;            // nLess, within 0 to 15
  int kind = 0;                    // kind digit: 0 data, 1 own, 2 formula
  int scale = 0;                   // power of ten applied when numbers are normalised
  int totals = 0;                  // totals digit: 0 none, 1 summed, 2 formula over the sums
  std::string text;                // sixth part (the formula) after macro expansion
  /// The type begins with "NUMBER".
  [[nodiscard]] bool IsNumber() const;
  /// Numeric for the totals: a "NUMBER" type or a kind digit other than 0.
  [[nodiscard]] bool IsTotalsNumeric() const { return IsNumber() || kind != 0; }
};

// ============================================================================================
// CQvDoc: the base document of every table document
// ============================================================================================
//
// A document binds itself to its template entry, loads or creates its form definition,
// turns it into column formats and a display map, keeps the head and foot input fields and
// the body rows as texts, and offers numbered operations that module documents override
// to supply their data, defaults and saving. The template drives them in a fixed order
// (see doc_template.h); the views read and write every cell through the document.
//
// State a module document reads and writes (protected members below): the database, the
// module and kind, the entry (its nForm is the template number; a document may change it
// and call LoadFormDefinition again), the open flag, the read-only flag, the definition,
// the head and foot fields, the extra-cell count, the display map and widths, the column
// formats, the rows and their flag texts, and the template's remembered conditions.
class CQvDoc {
 public:
  CQvDoc();
  virtual ~CQvDoc();
  CQvDoc(const CQvDoc&) = delete;
  CQvDoc& operator=(const CQvDoc&) = delete;

  // ---- numbered operations, in slot order --------------------------------------------------

  /// Binds the document to its entry. Base: the year database of the application becomes
  /// the document's; the definition is keyed (database, kind, entry's template number);
  /// extra cells become 0; " %d " with the kind is appended to docframe::OpeningKinds();
  /// the template's remembered conditions of the template number are read from the year
  /// file (SysCsTab code 9000, CsN the kind); then ReadParameters.
  /// Caller: the template, step 3 of both openings, once.
  virtual void BindTemplate();
  /// Base: nothing. Modules take their remembered parameters (RememberedConditions) into
  /// their conditions. Caller: BindTemplate, last.
  virtual void ReadParameters();
  /// Loads the stored definition of (kind, template number) or builds and stores the
  /// defaults. Base: keys the definition again and empties the column formats, the display
  /// map, the head and foot fields and the rows; a stored form takes its mark into the
  /// entry, loads its parts and runs ApplyColumnVisibility; otherwise InitDefaultTitle,
  /// InitDefaultColumns, InitDefaultNotes. Then CompleteDefinition. Without columns it ends
  /// here. Otherwise the display map is built (columns whose nType is 100 or more); a
  /// definition built from defaults gets InitDefaultColumnHeads and is written whole, once,
  /// in one transaction (a text over its limit: a message and nothing written), or kept
  /// for StorePendingDefinitions while an opening defers the store; then
  /// OnDefinitionLoaded, the column formats (ParseSpec, edit width, decimals), the "@nn"
  /// column macros of the sixth parts expanded, and the foot, then the head fields (one
  /// empty value and a "0" flag per input note, row by row in note order).
  /// Caller: the template, step 5; modules after changing the template number.
  virtual void LoadFormDefinition();
  /// Base: nothing. Modules set sFna, nTopNum and nOpen of a new definition.
  /// Caller: LoadFormDefinition when nothing is stored, first of the defaults.
  virtual void InitDefaultTitle(CFormDefinition& definition);
  /// Base: only ApplyColumnVisibility. Modules append their columns (CFormColumn::Set),
  /// then call ApplyColumnVisibility. Caller: LoadFormDefinition when nothing is stored.
  virtual void InitDefaultColumns(CFormDefinition& definition);
  /// Base: nothing. Modules adjust a loaded or default definition (columns they always
  /// need). Caller: LoadFormDefinition, after loading or the defaults.
  virtual void CompleteDefinition(CFormDefinition& definition);
  /// Base: for each column whose code is not 0, GetColumnVisibility: Show makes it
  /// displayed (code + 100), Hide hidden (code), Keep leaves it. Returns the column count.
  /// Caller: LoadFormDefinition after loading a stored form; InitDefaultColumns.
  virtual int ApplyColumnVisibility(CFormDefinition& definition);
  /// Base: Keep. Caller: ApplyColumnVisibility, per column index of the definition.
  virtual ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column);
  /// Base: nothing. Modules append their notes (CFormHeadNote::Set).
  /// Caller: LoadFormDefinition when nothing is stored, after InitDefaultColumns.
  virtual void InitDefaultNotes(CFormDefinition& definition);
  /// Whether the document must not be edited or saved. Base: true.
  /// Caller: UpdateReadOnly (before every close question, the view's layout, Save).
  [[nodiscard]] virtual bool IsReadOnly();
  /// Drill-down parameter texts. Base: refused (false).
  /// Caller: the template's OpenFormDocumentWithParams, instead of AskConditions.
  [[nodiscard]] virtual bool SetParameters(const std::vector<std::string>& params);
  /// The module's conditions dialog; false cancels the opening (the dialog says why).
  /// Base: true. Caller: the template, step 4 (open: 1 File Open, 0 File New); after
  /// refused parameters with 1.
  [[nodiscard]] virtual bool AskConditions(bool open);
  /// Base: AppendBlankRow. Caller: ShowFormDocument for a new document.
  virtual void InitNewDocument();
  /// Base: nothing. Modules read their rows. Caller: ShowFormDocument for an opened
  /// document; CForthView::OnReload.
  virtual void LoadRows();
  /// Collects the formula columns and prepares the evaluator. Base: for each displayed
  /// column of kind 2 in display order, its display position (from 0) and its formula;
  /// false without a message when there is none or no row; comments are stripped, the
  /// label "N:" read as the formula's order and column ranges expanded (a failure shows
  /// "栏公式：“<formula>”出错！" and answers false); the formulas are ordered by label
  /// (unlabelled first); the column variables are typed and the evaluator set to the
  /// document's database, prepared and put in statement mode wanting label 0.
  /// Caller: ComputeFormulaColumns; the totals of the view on a row of sums.
  [[nodiscard]] virtual bool PrepareFormulas(CColumnCaculate& evaluator, std::vector<int>& positions,
                                             std::vector<std::string>& formulas);
  /// Evaluates the prepared formulas on one row, each once, in order: the column variables
  /// take the row's cells as values; a formula's result (empty when it fails) replaces its
  /// cell and its variable, so later formulas see it; an empty formula keeps the cell.
  /// Caller: ComputeFormulaColumns for every row; the view's totals on a row of sums.
  virtual void ComputeRowFormulas(CColumnCaculate& evaluator, const std::vector<int>& positions,
                                  const std::vector<std::string>& formulas, docframe::Row& row);
  /// Turns each range "#cA:B" outside quoted texts into a sum "(#cA+...+#cB)" (only
  /// "(#cB)" when A is not below B): "#c1:3*2" gives "(#c1+#c2+#c3)*2". A colon that
  /// does not end "#c" and digits and start digits is left alone, as is a range of more
  /// than 1000 columns. Caller: PrepareFormulas.
  [[nodiscard]] static std::string ExpandColumnRanges(const std::string& formula);
  /// Base: an evaluator from docframe::MakeColumnEvaluator, PrepareFormulas, then
  /// ComputeRowFormulas for every row. Caller: ShowFormDocument on opening (before
  /// NormaliseNumbers); CForthView::OnReload; modules after changing values.
  virtual void ComputeFormulaColumns();
  /// Base: every cell of a displayed "NUMBER" column is read as a number (separators
  /// removed, a text that is no number reads as 0), multiplied by ten to the column's
  /// scale and written back rounded to its most decimals, without trailing zeros or
  /// separators (zero becomes the empty text). Caller: ShowFormDocument on opening, after
  /// ComputeFormulaColumns; CForthView::OnReload.
  virtual void NormaliseNumbers();
  /// Fills row with displayed + extra empty cells and flags with one "0" per displayed
  /// column; returns the displayed count. Caller: row operations; the view's totals; the
  /// making of a row made later.
  virtual int MakeBlankRow(docframe::Row& row, std::string& flags);
  /// Appends a blank row and its flags. Caller: ShowFormDocument when there is no row;
  /// InitNewDocument; row operations.
  virtual void AppendBlankRow();
  /// An input field changed or is to be filled: noteIndex indexes the definition's notes;
  /// fetch false stores value into the document, true puts the document's value into
  /// value. Base: nothing. Caller: NotifyAllNotes.
  virtual void OnNoteChanged(int noteIndex, std::string& value, bool fetch);
  /// Base: one full-height block per displayed column (columns and rows from 1, the text
  /// the caption). Caller: LoadFormDefinition when nothing is stored, before writing it.
  virtual void InitDefaultColumnHeads(CFormDefinition& definition);
  /// Base: nothing. Caller: LoadFormDefinition after the display map, before the formats.
  virtual void OnDefinitionLoaded(CFormDefinition& definition);
  /// Base: appends a full-height block (rows 1 to nTopNum, the caption) for each listed
  /// column code that is displayed, at its display position from 1. Caller: module
  /// overrides of InitDefaultColumnHeads.
  virtual void SpanColumnHeads(CFormDefinition& definition, const std::vector<int>& codes);
  /// Writes the document; false on failure (the module says why). Base: true.
  /// Caller: DoFileSave with flag 0.
  [[nodiscard]] virtual bool SaveToDatabase(int flag);
  /// Whether closing must ask to save, with the question (empty for the default one).
  /// Base: empties the question, false. Caller: SaveModified.
  [[nodiscard]] virtual bool HasChangesToSave(std::string& question);
  /// Base: true (card documents answer false). Caller: the template, properties only.
  [[nodiscard]] virtual bool CanEditProperties();
  /// Whether this document's structure is the model of a copy added to its template.
  /// Base: true. A document whose structure serves no copy (a catalogue over the
  /// template's tables) answers false; the copy then starts from its own defaults.
  /// Caller: the template list's "增加文档模板".
  [[nodiscard]] virtual bool IsCopyModel() const { return true; }
  /// A cell as the views see it. TEXT: the body cell at (row, display position col) with
  /// its column's type, edit width and most decimals; HEAD and every other region: the
  /// input field's current value, "STRING", the note's field width (nColPecent / 100)
  /// and 0 decimals. A cell that does not exist reads empty (the type and width of its
  /// column when the column exists). Caller: CForthView::GetCellInfo.
  virtual void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info);
  /// Stores the text into the body cell or the input field; a cell that does not exist is
  /// left alone. Caller: CForthView::SetCellText.
  virtual void SetCellText(int row, int col, docframe::RegionName region, const std::string& text);
  /// count > 0 appends that many blank rows; otherwise the last min(-count, rows) rows go,
  /// and one blank row comes when none is left. Caller: CForthView::AppendRows.
  virtual void AppendRows(int count);
  /// Moves blank rows, keeping the row count. count > 0: the count rows after last are
  /// removed and as many blank rows inserted at first; count <= 0: -count blank rows are
  /// inserted after last and as many rows before first removed. Positions and counts are
  /// clamped to the rows (a removal past the end takes the final rows).
  /// Caller: CForthView::InsertRows (after AppendRows(count) with the former last row).
  virtual void InsertRows(int first, int last, int count);
  /// The properties sheet asks for each changed part of the definition (step 1, old the
  /// reference definition, new the edited one); false refuses (the module shows why).
  /// Base: true.
  [[nodiscard]] virtual bool ApproveDefinitionChange(int step, DefinitionPart part, int item,
                                                     const CFormDefinition& oldDefinition,
                                                     const CFormDefinition& newDefinition);
  /// The display position that takes the totals caption: the widest text column before
  /// the first numeric one after a text column; -1 when none. Caller: the workbook export.
  [[nodiscard]] virtual int FindTotalCaptionColumn();

  // ---- framework operations ------------------------------------------------------------------

  /// Ignores the text: the title is the entry's name, cut to 28 GBK bytes with "..." when
  /// it is longer than 30. Caller: ShowFormDocument.
  virtual void SetTitle(const std::string& title);
  [[nodiscard]] const std::string& GetTitle() const { return m_strTitle; }
  /// Base: true. Caller: ShowFormDocument after the frame is made.
  [[nodiscard]] virtual bool OnNewDocument();
  /// Form documents are never opened from a file: false.
  [[nodiscard]] virtual bool OnOpenDocument(const std::string& path);
  /// Closes the document: the remembered conditions rewrite their SysCsTab 9000 rows in
  /// the year file (one transaction), the module's template list is refilled
  /// keeping its selection, the frames go and the document is deleted; when no document
  /// remains open, the main bars and the template box come back. The object is gone
  /// afterwards. Caller: the close command (57602) after SaveModified allowed it.
  virtual void OnCloseDocument();
  /// Whether the document may close: the views' open edits are taken first
  /// (CommitViewEdits); a read-only document closes without a question;
  /// HasChangesToSave false closes; otherwise Yes/No/Cancel with its question or
  /// "当前文档已发生了变化，存盘吗？": Cancel keeps it, Yes saves (a failed save keeps it),
  /// No closes. Caller: the close command, the view's reopening, the end of the session,
  /// a module's move to another record, the window's 重新读取 before the rows are read again.
  [[nodiscard]] virtual bool SaveModified();
  /// Save (57603): the views' open edits taken (CommitViewEdits), then SaveToDatabase(0);
  /// on success the views' edit marks are cleared.
  [[nodiscard]] virtual bool DoFileSave();
  /// Takes what the screen shows: every view shown in a window commits the cell being
  /// typed into as Enter or Tab would (GridEditor::CommitEditCell, so the module's
  /// OnCellCommitted sees the text), before anything reads the rows to save, check or
  /// compute them. Views without a window have no open edit. Caller: DoFileSave,
  /// SaveModified, and a view's own commands that read the rows (the department budget
  /// table's 刷新).
  void CommitViewEdits();
  /// Properties (43405): the document-properties sheet ("文档属性") on this document, then
  /// the first view's current cell entered again.
  void OnProperties();
  /// Save, then close; the document is gone when it answers true.
  bool OnFileClose();
  /// The document's commands: 57603 enabled when not read-only, 57602 always, 43405 when
  /// nTopNum is not 0, 43414 when not read-only, 57600 (new, from the window) disabled
  /// for an open-only entry. 1 enabled, 0 disabled, -1 not a command of the document.
  [[nodiscard]] virtual int GetCommandState(int id);
  /// Runs one of those commands (43414 belongs to the view); false for any other id. After
  /// 57602 answered true the document may be gone.
  virtual bool OnCommand(int id);

  // ---- calls ---------------------------------------------------------------------------------

  /// Stores IsReadOnly as the read-only flag and returns it.
  bool UpdateReadOnly();
  bool UpdateEditable() { return UpdateReadOnly(); }
  [[nodiscard]] bool IsReadOnlyFlag() const { return m_bReadOnly; }
  /// One of the document's views holds unsaved edits and the document is not read-only.
  [[nodiscard]] bool IsViewModified() const;
  /// The display position of the first displayed column whose code matches code modulo
  /// 100, in the definition given or the document's own; -1 when none is displayed.
  [[nodiscard]] int GetDisplayColumn(int code, const CFormDefinition* definition = nullptr) const;
  /// The same among all columns: the column index, or -1.
  [[nodiscard]] int GetColumnIndex(int code, const CFormDefinition* definition = nullptr) const;
  /// The input field named exactly name: the head rows first, then the foot rows; its
  /// row, its position in the row and whether it is in the foot.
  [[nodiscard]] bool FindNote(const std::string& name, int& row, int& cell, bool& foot) const;
  /// The field's current value; false and an empty value when there is no such field.
  [[nodiscard]] bool GetNoteText(const std::string& name, std::string& value) const;
  /// OnNoteChanged for every input field, head rows first, each row from left to right.
  void NotifyAllNotes(bool fetch);
  /// Walks the displayed columns of the definition (the document's own when null): each
  /// one whose code is listed appends that code to codes and the first one's display
  /// position goes to first (-1 when none). True when those columns stand side by side
  /// (or none is displayed).
  [[nodiscard]] bool LocateColumnGroup(const CFormDefinition* definition, int& first, std::vector<int>& codes,
                                       const std::vector<int>& listed) const;
  /// Every displayed cell is empty after trimming blanks, tabs and line breaks; a row
  /// that does not exist and a document without displayed columns count as blank.
  [[nodiscard]] bool IsRowBlank(int row) const;
  [[nodiscard]] bool AreAllRowsBlank() const;
  /// The number columns after the formulas (NormaliseNumbers).
  void ComputeTotals() { NormaliseNumbers(); }

  // ---- what the template and the views read -------------------------------------------------

  [[nodiscard]] CQvDatabase* GetDatabase() const { return m_pDatabase; }
  [[nodiscard]] int GetModule() const { return m_nModule; }
  [[nodiscard]] int GetKind() const { return m_nKind; }
  [[nodiscard]] const CFormTemplateEntry& GetEntry() const { return m_entry; }
  [[nodiscard]] bool IsOpened() const { return m_bOpen; }
  [[nodiscard]] CQvDocTemplate* GetTemplate() const { return m_pTemplate; }
  [[nodiscard]] CFormDefinition& Definition() { return m_definition; }
  [[nodiscard]] const CFormDefinition& Definition() const { return m_definition; }
  [[nodiscard]] int DisplayedCount() const { return m_nDisplayed; }
  [[nodiscard]] int ExtraCells() const { return m_nExtraCells; }
  [[nodiscard]] const std::vector<int>& DisplayMap() const { return m_displayMap; }
  [[nodiscard]] const std::vector<int>& DisplayWidths() const { return m_displayWidths; }
  /// The format of the column behind a display position (null outside the display map).
  [[nodiscard]] const CColumnFormat* DisplayedFormat(int col) const;
  [[nodiscard]] const std::vector<CColumnFormat>& ColumnFormats() const { return m_columnFormats; }
  /// Every row counts, made or not (see AppendRowsMadeLater).
  [[nodiscard]] int RowCount() const { return static_cast<int>(m_rows.size()); }
  /// Every row, whole: rows still to be made (AppendRowsMadeLater) are all made first, in
  /// order, once. For the readers of the whole table (a ledger's printing, tests); a
  /// reader of single rows (painting, the current row's commands) takes CellText, which
  /// makes only the row it reads.
  [[nodiscard]] const std::vector<docframe::Row>& Rows() const;
  /// The rows' flags, every row made first as for Rows.
  [[nodiscard]] const std::vector<std::string>& RowFlags() const;
  /// The body cell's text (hidden extra cells included), the row made first when it is
  /// still to be made; empty for a cell that does not exist.
  [[nodiscard]] std::string CellText(int row, int col) const;
  /// The rows still to be made: 0 unless the document appended rows made later.
  [[nodiscard]] std::size_t RowsToBeMade() const { return m_rowsToMake; }
  /// Per head (foot) row: the definition's note index of each input field, its current
  /// value and its flag character.
  [[nodiscard]] const std::vector<std::vector<int>>& HeadCells() const { return m_headCells; }
  [[nodiscard]] const std::vector<std::vector<int>>& FootCells() const { return m_footCells; }
  [[nodiscard]] const std::vector<std::vector<std::string>>& HeadValues() const { return m_headValues; }
  [[nodiscard]] const std::vector<std::vector<std::string>>& FootValues() const { return m_footValues; }
  /// The template's remembered conditions of the document's template number (kept for
  /// the run, stored when the document closes).
  [[nodiscard]] std::vector<std::string>& RememberedConditions();
  /// Writes the remembered conditions into their SysCsTab 9000 rows of the year file (one
  /// transaction; a database error is shown and nothing else happens), as closing does:
  /// for a document that keeps a choice although it does not open.
  void StoreRememberedConditions();
  /// Shown without a window of its own (a hidden opening).
  [[nodiscard]] bool IsEmbedded() const { return m_bEmbedded; }

  // ---- views ---------------------------------------------------------------------------------

  /// Takes a view (the template adds the first); the view is bound to this document.
  CForthView* AddView(std::unique_ptr<CForthView> view);
  [[nodiscard]] std::vector<CForthView*> Views() const;
  [[nodiscard]] CForthView* GetFirstView() const;

  // ---- set by the template -------------------------------------------------------------------
  void AttachTemplate(CQvDocTemplate* docTemplate, int module, int kind, const CFormTemplateEntry& entry,
                      bool open);
  void SetEmbedded(bool embedded) { m_bEmbedded = embedded; }
  /// From now until StorePendingDefinitions, a definition LoadFormDefinition builds from
  /// defaults is kept instead of written (the last one of each template number), so that
  /// an opening writes the forms it used once, together, however often its module
  /// changed its template number while reading the rows (a ledger whose account takes
  /// another form). Caller: the template, before LoadFormDefinition.
  void DeferDefinitionStore() { m_bDeferDefinitionStore = true; }
  /// Writes the kept definitions in one transaction (each one's text over its limit is
  /// said and that form left unwritten, as SaveWhole) and writes at once from then on.
  /// Caller: the template, once the rows are read (or before the properties sheet).
  void StorePendingDefinitions();

 protected:
  /// Appends `count` rows that are made only when first read, so that a long listing
  /// shows its first screen without making the rest: `maker` gets the k-th of these rows
  /// (k from 0) when CellText, IsRowBlank,
  /// GetCellInfo or SetCellText of that row, or with every other such row from Rows,
  /// RowFlags, AppendRows, InsertRows and ComputeFormulaColumns (formulas run over whole
  /// rows); NormaliseNumbers leaves such rows alone (the maker gives them final).
  /// ClearRows and LoadFormDefinition drop the rows and the maker. Caller: a module's
  /// LoadRows on emptied rows (the ledger's amount rows); never with formula columns or
  /// number columns that normalising twice would change (a scale), whose rows it makes
  /// at once.
  void AppendRowsMadeLater(std::size_t count, docframe::RowMaker maker);
  /// Empties the rows and their flags, rows still to be made and their maker included.
  void ClearRows();
  /// The number cells of one row as NormaliseNumbers leaves them (the base's rule).
  void NormaliseRowNumbers(docframe::Row& row) const;

  // The head (false) or foot (true) fields of a region: TEXT has none, HEAD the head,
  // every other region the foot.
  [[nodiscard]] static bool IsFootRegion(docframe::RegionName region) {
    return region != docframe::RegionName::HEAD;
  }

  CQvDatabase* m_pDatabase = nullptr;  // the open year database, not owned
  int m_nModule = 0;
  int m_nKind = 0;                     // nFlag
  CFormTemplateEntry m_entry;          // its nForm is the template number
  bool m_bOpen = false;                // opened (true) or created new
  bool m_bReadOnly = false;            // the last IsReadOnly
  CFormDefinition m_definition;
  std::vector<std::vector<int>> m_headCells;  // per head row: note indexes of its input fields
  std::vector<std::vector<int>> m_footCells;
  std::vector<std::vector<std::string>> m_headValues;  // per head row: the fields' values
  std::vector<std::vector<std::string>> m_footValues;
  std::vector<std::string> m_headFlags;  // per head row: one flag character per field
  std::vector<std::string> m_footFlags;
  int m_nDisplayed = 0;                  // displayed columns
  int m_nExtraCells = 0;                 // cells every row keeps after its displayed cells
  std::vector<int> m_displayWidths;      // per displayed column: nFact / 100
  std::vector<int> m_displayMap;         // per displayed column: its definition index
  std::vector<CColumnFormat> m_columnFormats;  // per definition column
  // Rows still to be made are empty here until a const reader makes them (hence mutable).
  mutable std::vector<docframe::Row> m_rows;
  mutable std::vector<std::string> m_rowFlags;  // per row: one character per displayed column
  CQvDocTemplate* m_pTemplate = nullptr;
  std::string m_strTitle;
  bool m_bEmbedded = false;

 private:
  void BuildColumnFormats();
  void ExpandColumnMacros();
  void BuildNoteAreas();
  // Makes the row when it is still to be made; every row still to be made.
  void MakeRow(std::size_t row) const;
  void MakeAllRows() const;

  // The rows made later: m_rowMaker makes the rows [m_firstToMake, m_firstToMake +
  // m_toMake.size()) whose m_toMake entry is set; m_rowsToMake of them are left.
  mutable docframe::RowMaker m_rowMaker;
  mutable std::vector<char> m_toMake;
  mutable std::size_t m_rowsToMake = 0;
  std::size_t m_firstToMake = 0;
  std::vector<std::unique_ptr<CForthView>> m_views;
  bool m_bDeferDefinitionStore = false;
  std::vector<CFormDefinition> m_pendingDefinitions;  // built from defaults, not yet written
};
