#pragma once
// The reports fetch formulas read: report files, sub-table files and sub-tables kept in
// a year data file, through the quiet readers of the report model. Installed with the
// formula environment (formula/formula_environment.h).

#include "formula/formula_environment.h"

class CReportFormulaSource : public formula::ReportSource {
 public:
  /// A QVN file gives its whole stored cell texts, a BSJ file its values; a damaged or
  /// unreadable file is false with the reader's message.
  [[nodiscard]] bool LoadFile(const std::string& path, formula::ReportCells& out, std::string& message) override;
  /// The header's size and the values of the sub-table `subNo` (the report's own row of
  /// values for an empty subNo); false for a report without a header row, a sub-table
  /// without a catalogue row, or an engine error.
  [[nodiscard]] bool LoadFromDatabase(CQvDatabase& db, int number, const std::string& subNo,
                                      formula::ReportCells& out, std::string& message) override;
  /// As LoadFromDatabase; a wait for another program that the person stopped is
  /// `stopped`, with the layer's sentence as the message.
  [[nodiscard]] bool LoadFromDatabaseOrStop(CQvDatabase& db, int number, const std::string& subNo,
                                            formula::ReportCells& out, std::string& message, bool& stopped) override;
};
