#pragma once
// The document of one open report window: the report being edited and its saved copy,
// where the report lives (a report file, or a report number in the year database), the
// change counters that decide whether it changed, the save question on closing and the
// save routing. Window-free: the report window (report/gui) shows it, and whatever needs
// a person (the save-file chooser, the number and name of a new database report, the
// catalogue that shows the saved report, a report's password) comes through Hooks.
//
// A document shows a report or one of its sub-tables (edit state 3: only the cells'
// part 3 is the sub-table's own; the layout is the report's). Opening asks the report's
// passwords; saving a report whose rows or columns were inserted or deleted carries the
// same changes into every sub-table (qvbb_doc_open_save.cpp).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/bb_data.h"
#include "report/file_batch.h"
#include "report/report_folder.h"
#include "report/report_document_api.h"
#include "report/report_edit_hooks.h"
#include "report/report_pages.h"
#include "report/structure_replay.h"
#include "report/undo_step.h"

class CQvDatabase;
class CQvbbDoc;
namespace qvbb {
class FileBatch;
class CReportCalcPrograms;
}

namespace qvbb {
/// What an undo or redo did to the report, for the window to redraw: nothing (empty
/// list), one cell's text, a rectangle of cells, sizes, attributes, lines or formats,
/// or the whole grid (rows or columns).
enum class UndoOutcome { Nothing, Cell, Block, Sizes, Layout, Structure };
}  // namespace qvbb

/// What the document needs from the program, replaceable by tests.
struct QvbbDocHooks {
  /// Why a report file chosen in the save dialog cannot be used: the program's reason,
  /// empty when it can.
  using SaveFileRefusal = std::function<std::string(const std::string& path)>;
  /// The save dialog for a report file (filter "Quvane报表文件(*.QVN)|*.QVN||", extension
  /// "QVN", overwrite prompt); a name the refusal gives a reason for is refused with that
  /// reason alone (no overwrite prompt) and the dialog stays open. None when cancelled.
  std::function<std::optional<std::string>(const SaveFileRefusal& refusal)> chooseSaveFile;
  /// The number, name and upward-report number (上报表号) of a new database report (the
  /// sub-table dialog of a new report); false when cancelled.
  std::function<bool(int& number, std::string& name, std::string& upward)> askNewReport;
  /// After a database save: the catalogue selects the report (number, sub-table number)
  /// and is filled again.
  std::function<void(int number, const std::string& subNumber)> catalogueChanged;
  /// The year database (the application's when not set).
  std::function<CQvDatabase*()> database;
  /// Asks for a report's password (dialog 835 naming the report: its name, or the report
  /// file's path): true only when the person typed exactly `password`. Not set: refused.
  std::function<bool(const std::string& name, const std::string& password)> askPassword;
  /// Every open report document (this one among them), for the check before a save that
  /// changes sub-tables. Not set: none.
  std::function<std::vector<const CQvbbDoc*>()> openDocuments;
  /// The first pane of the report window's status bar while sub-tables are adjusted
  /// ("处理:" and the sub-table).
  std::function<void(const std::string& text)> showStatus;
  /// The wait box on (true) and off (false) while a save adjusts sub-tables.
  std::function<void(bool on)> showWait;
};

class CQvbbDoc : public qvbb::IReportDocument {
 public:
  static constexpr int kCounterCount = 10;
  /// The counter of changes that are no undo steps (zoom, variables, passwords, page setup).
  static constexpr int kSettingsCounter = 8;
  /// The title text of new reports.
  static constexpr const char* kNewDatabaseTitle = "新报表";
  static constexpr const char* kNewFileTitle = "新报表文件";

  CQvbbDoc();

  /// The hooks every new document starts with (the program installs its own).
  [[nodiscard]] static QvbbDocHooks& DefaultHooks();
  QvbbDocHooks hooks;

  // ---- qvbb::IReportDocument ----
  /// A sub-table document keeps the name as the sub-table's own (its catalogue name);
  /// the parent report's name stays.
  void SetReportName(const std::string& name) override {
    if (subTable || !subNumber.empty()) report.sShowName = name;
    else report.sNa = name;
  }
  void SetUpwardReportNumber(const std::string& number) override { report.srptNo = number; }

  // ---- titles ----
  /// A title longer than 30 GBK bytes becomes its first 28 bytes (no half character) and "...".
  void SetTitle(const std::string& title);
  [[nodiscard]] const std::string& GetTitle() const { return title_; }
  [[nodiscard]] const std::string& GetPathName() const { return pathName_; }
  /// Database: "新报表" for number −1, else "(%d)%s" (number, report name) or
  /// "(%d)%s\%s" with the sub-table number; file: the report file path ("新报表文件"
  /// without one) or the sub-table path, the title being the file's name.
  void SetPathName();

  // ---- changes ----
  /// False for an empty grid or a read-only document; true when never saved, after a row
  /// or column insertion or deletion, or while a change counter is not 0.
  [[nodiscard]] bool IsModified() const;
  /// Counts a change that is no undo step (zoom, page setup, ...).
  void MarkSettingsChanged() { ++counters[kSettingsCounter]; }
  /// Zeroes the change counters and the shown format states.
  void ResetEditMarks();
  /// The save question of a changed document (Yes, No, Cancel): true when the window may
  /// close (saved or not wanted), false on Cancel or a failed save.
  [[nodiscard]] bool SaveModified();
  /// The question SaveModified asks (empty when the document is unchanged).
  [[nodiscard]] std::string SaveQuestion() const;
  /// Whether the save command is enabled.
  [[nodiscard]] bool CanSave() const;

  // ---- opening and saving ----
  /// A new empty report (both file paths emptied).
  bool OnNewDocument();
  /// Opens the report (file storage: the path); the saved copy then equals it.
  bool OnOpenDocument(const std::string& path);
  /// The save command: routes to SaveReport (a read-only or missing file asks for a name).
  bool DoFileSave();
  /// Saves into the database (number −1 asks for number and name) or into the file
  /// (no path asks for one: a report's file; for a sub-table its report's file, the
  /// sub-table's texts going into the ".BSJ" of the same title beside it, never over one
  /// already there). Every failure has been shown; the document then stays changed.
  /// A file save of a report (sub-table) whose file was not there at its opening asks
  /// before it replaces a file of that name found now; No writes nothing (false).
  bool SaveReport(const std::optional<std::string>& path, int number);
  /// A new empty report: edit state 0, not a sub-table, default variables, marks reset.
  void InitNewReport();
  /// OpenFromDatabase for the database storage, else OpenFromFile(path).
  bool OpenReport(const std::string& path);
  /// Loads report `number` (and sub-table `subNumber` when not empty: edit state 3).
  /// A modify password (a lone read password counts as one) is asked unless the
  /// document is read-only; declined, "你想以只读方式打开此报表吗？" Yes makes the document
  /// read-only and asks the read password (when set). A read-only document asks only
  /// the read password. False, document unchanged, when not given, declined or not loaded.
  bool OpenFromDatabase();
  /// Opens a ".QVN" report or a ".BSJ" sub-table (shown over the report file that
  /// CQvTool::FindReportFile finds; none: "\n\n无母表文件!"); another extension gives
  /// "\n\n该文件名无效!". A missing report file is a new report, a missing sub-table file
  /// a new (writable) sub-table. The password of the wanted mode is asked when set; a
  /// sub-table file of another size is shown only when the person agrees, over the
  /// cells both have. False, document unchanged, on any refusal. The report's folder is
  /// opened first and held (reportFolder); the report and the sub-table are read through
  /// it. A folder name that holds no folder (a pipe, a file) opens nothing and says so;
  /// a folder that is not there gives a new report. Whether each file was there is kept
  /// (reportFileNew, subTableFileNew).
  bool OpenFromFile(const std::string& path);
  /// Writes the document's files: a sub-table document its ".BSJ" (the cells' parts 3)
  /// and, with alsoReport, the report file; a report document the report file (parts 3
  /// removed). All or nothing (temporary files renamed when all are written). A
  /// read-only document writes nothing and succeeds. On success the change marks and
  /// the structure-change list are cleared. Refused, nothing written, when the report's
  /// folder is not the one the report was opened from, or when a file that was not there
  /// at the opening has appeared since (unless the person agreed to replace it).
  bool WriteFiles(bool alsoReport);
  /// The save that carries row and column changes into the sub-tables: refused (false,
  /// nothing written) while another window shows the report or one of its sub-tables;
  /// a sub-table that cannot follow is named and keeps its contents, the rest is
  /// written. Files: every adjusted sub-table and the report replaced together (the
  /// report last); database: sub-tables and report in one transaction.
  bool SaveWithSubTables();
  /// True, after the message naming them, when other open documents show the same
  /// report (same storage; database: same number; files: same report path).
  [[nodiscard]] bool CheckOpenReports() const;
  /// Replays the structure-change list on a sub-table's texts and checks the result has
  /// the report's size; on failure shows ReportStructureError and leaves the grid.
  [[nodiscard]] bool ApplyStructureChanges(const std::string& label, qvbb::TextGrid& grid) const;
  /// Reads a sub-table file, adjusts it and adds it to the batch; a file that cannot be
  /// read or follow is named in a message and left out.
  void AdjustSubTableFile(const std::string& path, qvbb::FileBatch& batch) const;
  /// Adjusts, inside the caller's transaction, every stored sub-table of the report but
  /// the document's own; raises CQvDbException on engine errors.
  void AdjustSubTablesInDatabase(CQvDatabase& db) const;
  /// The message of a sub-table that cannot follow (error icon).
  static void ReportStructureError(const std::string& label, qvbb::StructureVerdict verdict);
  void AfterDatabaseSave();

  /// The year database the report lives in or reads from (the hook's, else the
  /// application's); null when none is open.
  [[nodiscard]] CQvDatabase* YearDatabase() const { return Database(); }
  /// The source-report generating program of the summary (F8), kept with the report in
  /// its attribute text (database: the attribute pieces; report file: the item after the
  /// variables): empty, or an optional settings header and the program text.
  [[nodiscard]] const std::string& SummaryProgram() const { return report.sAttrText; }
  void SetSummaryProgram(std::string program) { report.sAttrText = std::move(program); }

  // ---- state ----
  CQvbbData report;  // the working report
  CQvbbData saved;   // as last loaded or saved
  bool compare = true;
  qvbb::StripModes strips;
  int editState = 0;
  std::array<int, kCounterCount> counters{};
  std::string reportPath;
  std::string subTablePath;
  // The folder the report's files were opened from (or, when it was not there then,
  // first saved into), held open while the document lives: the report and its
  // sub-tables are read and written through it, and a save that finds another folder
  // under its name writes nothing.
  qvbb::ReportFolder reportFolder;
  // The report file (the sub-table file) was not there when the document was opened:
  // a file of that name found at the save is replaced only when the person agrees.
  bool reportFileNew = false;
  bool subTableFileNew = false;
  bool subTable = false;
  bool readOnly = false;
  qvbb::ReportStorage storage = qvbb::ReportStorage::File;
  int number = -1;
  std::string subNumber;
  std::vector<qvbb::Rect> structureChanges;  // start column, start row, column count, row count
  // The format bar's shown states.
  bool boldShown = false;
  bool italicShown = false;
  bool underlineShown = false;
  int shownHorizontal = -1;
  int shownVertical = -1;

  /// The fetch formulas compiled for F5, kept while the report is open (each with the
  /// text it was compiled from, so a changed formula is compiled again).
  std::shared_ptr<qvbb::CReportCalcPrograms> calcPrograms;

  /// The window's format bar and status texts (filled by the report window).
  qvbb::EditViewHooks viewHooks;

  // ---- undo journal (qvbb_doc_undo.cpp) ----
  // Every change of the open report is one step. The usual order of a command: copy what
  // it will change, change the report, build the step from the copy (nothing changed:
  // no step) and PushUndo(step, take position as needed, true, true).
  static constexpr int kUndoLimit = 20;

  /// Records a step. clearRedo with undoSide empties the redo side (steps and
  /// snapshots). takePosition copies the report's caret and current cell into the step;
  /// the step's edit state becomes the document's. On the undo side a 21st step drops
  /// the oldest (and, for kind 10, the oldest undo snapshot); otherwise it goes to the
  /// redo side. Every kind but 10 is counted (CountChange; up on the undo side).
  void PushUndo(CUndoStep step, bool takePosition, bool undoSide, bool clearRedo);
  /// Takes the newest step of the undo side (undoSide) or the redo side out; false when
  /// that side is empty. Snapshots stay where they are (UndoRedo moves them).
  [[nodiscard]] bool PopUndo(CUndoStep& step, bool undoSide);
  /// Turns a newest undo step of kind 1 into kind 0: the next typing starts a new step.
  void CloseTypingStep();
  /// Adjusts the change counters for a step of the kind recorded in the edit state (add
  /// on the undo side, subtract on the redo side). Nothing for a read-only report.
  void CountChange(bool add, int editState, qvbb::UndoKind kind);
  /// Whether the newest undo step is an open typing step (kind 1) of this cell in the
  /// current edit state: further typing there records nothing.
  [[nodiscard]] bool ContinuesTyping(int column, int row) const;
  /// Records a change of one cell's stored text (kinds 0 and 1) from its text before,
  /// with the given caret, unless kind 1 continues a typing step. Clears redo.
  void RecordCellChange(qvbb::UndoKind kind, int column, int row, int caret, std::string before);
  /// Records a change of a rectangle of cells (the report before the change against
  /// the report now); false, nothing recorded, when no text differs.
  bool RecordBlockChange(const CQvbbData& before, qvbb::UndoKind kind = qvbb::UndoKind::Block);
  /// The same from the texts a block write replaced (CQvbbData::SetAllParts).
  bool RecordBlockChange(CellTextsBefore&& before, qvbb::UndoKind kind);

  /// Each compares the arrays saved before a change with the report's current ones,
  /// writes the old values of every entry that differs (in index order) and the kind
  /// into the step, and says whether any differs. Entries beyond a saved array count
  /// as 0.
  [[nodiscard]] bool BuildSizeChange(const std::vector<std::int32_t>& widthsBefore,
                                     const std::vector<std::int32_t>& heightsBefore, CUndoStep& step) const;
  [[nodiscard]] bool BuildCellAttrChange(const std::vector<qvbb::Pair>& layoutBefore,
                                         const std::vector<qvbb::Pair>& firstBefore,
                                         const std::vector<qvbb::Pair>& lastBefore, CUndoStep& step) const;
  [[nodiscard]] bool BuildGridChange(const std::vector<qvbb::Pair>& stylesBefore,
                                     const std::vector<qvbb::ColorPair>& coloursBefore,
                                     const std::vector<QvColor>& backsBefore, CUndoStep& step) const;
  [[nodiscard]] bool BuildNumberFormatChange(const std::vector<qvbb::Pair>& formatsBefore, CUndoStep& step) const;
  /// Write the step's values into the report's arrays (only indices inside the grid)
  /// and make the step's cell and caret current again.
  void ApplySizeChange(const CUndoStep& step);
  void ApplyCellAttrChange(const CUndoStep& step);
  void ApplyGridChange(const CUndoStep& step);
  void ApplyNumberFormatChange(const CUndoStep& step);

  /// Before inserting or deleting rows or columns: keeps a snapshot of the report,
  /// appends the change (start column, start row, column count, row count; counts
  /// negative for a deletion) to the structure-change list and records a kind-10 step.
  void RecordStructureChange(const qvbb::Rect& change);

  /// Undo (undo) or redo: takes the newest step of that side, makes its edit state the
  /// document's, writes its old state back and records the state it replaced on the
  /// other side. Kind 10 exchanges the report with its snapshot and keeps the
  /// structure-change list in step. Nothing when the side is empty.
  qvbb::UndoOutcome UndoRedo(bool undo);

  // ---- rows, columns and their sizes (qvbb_doc_grid.cpp) ----
  /// Inserts `count` rows before row `start` (a start outside 0 .. rows appends). The new
  /// rows copy the height, cell attributes and upper grid edge of the row at the start
  /// (the last row when appending; 70, white cells and thin lines in 12632256 in an
  /// empty report) and are empty. Vertical spans below that row move down, spans
  /// reaching it grow (one starting on it too). Nothing for count ≤ 0.
  void InsertRows(int start, int count);
  /// The same for columns (width 300 in an empty report; left grid edges).
  void InsertColumns(int start, int count);
  /// Removes rows b .. b + d − 1 and columns a .. a + c − 1 with everything of theirs;
  /// spans shrink, and one left with a single cell becomes a plain alignment. The
  /// current cell and the range ends move with the cells; the selection is dropped.
  /// Impossible arguments change nothing.
  void DeleteRowsColumns(int a, int b, int c, int d);
  /// A position after removing `count` from `first` on, within 0 .. remaining − 1.
  [[nodiscard]] static int ShiftCellAfterDelete(int position, int first, int count, int remaining);
  /// The selection's rectangle and sizes (nothing for an empty grid).
  [[nodiscard]] qvbb::SizeQuery GetSizes() const;
  /// The height for every row of the rectangle, the width for every column (as they
  /// apply), only inside the grid.
  void SetSizes(const qvbb::Rect& range, int width, int height, bool applyWidths, bool applyHeights);
  /// The stored size of screen pixels at the report's zoom (truncated); only inside the grid.
  void SetColumnWidthFromPixels(int column, int pixels);
  void SetRowHeightFromPixels(int row, int pixels);
  /// With exactly one selected block containing the column (row, for column −1) every
  /// column (row) of the block takes the size; false otherwise.
  bool ResizeSelected(int column, int row, int pixels);
  /// A dragged border: the row's (column's) new size in pixels measured from its own
  /// start, negative when the border went before it (then it and the ones before close
  /// until one holds the border). One selected block holding it takes the size too.
  /// Records one size step; false when nothing changed.
  bool DragBorder(bool rowBorder, int index, std::int64_t size);

  [[nodiscard]] const std::vector<CUndoStep>& UndoList() const { return undo_; }
  [[nodiscard]] const std::vector<CUndoStep>& RedoList() const { return redo_; }
  [[nodiscard]] const std::vector<CQvbbData>& UndoSnapshots() const { return undoSnapshots_; }
  [[nodiscard]] const std::vector<CQvbbData>& RedoSnapshots() const { return redoSnapshots_; }
  /// Empties both sides (a report opened or reloaded).
  void ClearUndo();

 private:
  [[nodiscard]] CQvDatabase* Database() const;
  bool SaveToDatabase(bool whole);
  bool SaveDatabaseWithSubTables();
  [[nodiscard]] bool AskPassword(const std::string& name, const std::string& password) const;
  /// The bytes of the document's files, added to the batch (sub-table first, report last).
  [[nodiscard]] qvbb::Result AddOwnFiles(bool alsoReport, qvbb::FileBatch& batch) const;
  /// The folder a save writes into: the one held, else (the report's folder was not
  /// there at its opening, or a name was chosen) the folder of reportPath opened now into
  /// fresh. Null, after the message, when it cannot be opened.
  [[nodiscard]] qvbb::ReportFolder* FolderForSave(qvbb::ReportFolder& fresh);
  /// Adds the document's files to the batch and writes it into the folder; on success
  /// a fresh folder becomes the one held.
  bool CommitFiles(bool alsoReport, qvbb::FileBatch& batch, qvbb::ReportFolder& folder);
  /// AdjustSubTableFile, reading through the folder.
  void AdjustSubTableFileIn(const qvbb::ReportFolder& folder, const std::string& path, qvbb::FileBatch& batch) const;
  /// Asks before a save replaces files that were not there when the document was opened
  /// (Yes/No naming them, No the default); false on No.
  [[nodiscard]] bool ConfirmFilesMadeMeanwhile();
  /// Whether a file of the report's set is there: looked at through the folder held,
  /// else by its name.
  [[nodiscard]] bool FileThere(const std::string& path) const;

  void TakePosition(CUndoStep& step) const;
  void RestorePosition(const CUndoStep& step);
  bool RecordChangeBack(CQvbbChange back, qvbb::UndoKind kind);

  std::string title_;
  std::string pathName_;
  std::vector<CUndoStep> undo_;
  std::vector<CUndoStep> redo_;
  std::vector<CQvbbData> undoSnapshots_;
  std::vector<CQvbbData> redoSnapshots_;
};
