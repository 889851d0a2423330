#pragma once
// The document of one open report window: the report being edited and its saved copy,
// where the report lives (a report file, or a report number in the year database), the
// change counters that decide whether it changed, the save question on closing and the
// save routing. Window-free: the report window (report/gui) shows it, and whatever needs
// a person (the save-file chooser, the number and name of a new database report, the
// catalogue that shows the saved report) comes through Hooks.
//
// This first form opens and saves report files (.QVN) and reports of the year database
// that have no passwords; sub-table files (.BSJ), sub-tables and protected reports are
// refused with a message, and so is a save after row or column insertions that would
// leave the report's sub-tables behind.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/bb_data.h"
#include "report/report_document_api.h"
#include "report/report_pages.h"

class CQvDatabase;

/// What the document needs from the program, replaceable by tests.
struct QvbbDocHooks {
  /// The save dialog for a report file (filter "Quvane报表文件(*.QVN)|*.QVN||", extension
  /// "QVN", overwrite prompt); none when cancelled.
  std::function<std::optional<std::string>()> chooseSaveFile;
  /// The number and name of a new database report (the sub-table dialog of a new report);
  /// false when cancelled.
  std::function<bool(int& number, std::string& name)> askNewReport;
  /// After a database save: the catalogue selects the report (number, sub-table number)
  /// and is filled again.
  std::function<void(int number, const std::string& subNumber)> catalogueChanged;
  /// The year database (the application's when not set).
  std::function<CQvDatabase*()> database;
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
  void SetReportName(const std::string& name) override { report.sNa = name; }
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
  /// (no path asks for one). Every failure has been shown; the document then stays changed.
  bool SaveReport(const std::optional<std::string>& path, int number);
  void InitNewReport();
  bool OpenReport(const std::string& path);
  bool WriteFiles(bool alsoReport);
  bool SaveWithSubTables();
  void AfterDatabaseSave();

  // ---- state ----
  CQvbbData report;  // the working report
  CQvbbData saved;   // as last loaded or saved
  bool compare = true;
  qvbb::StripModes strips;
  int editState = 0;
  std::array<int, kCounterCount> counters{};
  std::string reportPath;
  std::string subTablePath;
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

 private:
  [[nodiscard]] CQvDatabase* Database() const;
  [[nodiscard]] bool HasSubTables(bool& failed) const;
  bool SaveToDatabase(bool whole);

  std::string title_;
  std::string pathName_;
};
