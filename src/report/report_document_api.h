#pragma once
// The meeting point of the report catalogue and the report window.
//
// The catalogue (the "报表" tab) opens reports without knowing the window: the report
// window's document template derives from CDocTemplateBase and from
// qvbb::IReportDocumentTemplate, and registers itself with CQvApp::AddDocTemplate.
// CBbDataType::OpenReport walks CQvApp::DocTemplates() in registration order and hands
// the request to the first template that implements this interface; with none it tells
// the person that no report module is installed.

#include <string>

namespace qvbb {

/// Where a report document's report lives.
enum class ReportStorage {
  File = 0,      ///< a report file (.QVN) and possibly a sub-table file (.BSJ)
  Database = 1,  ///< a report number and possibly a sub-table number in the year file
};

/// What the catalogue hands to the report window.
struct ReportOpenRequest {
  /// File storage: the report or sub-table file; empty for a new report file.
  /// Database storage: empty.
  std::string path;
  ReportStorage storage = ReportStorage::Database;
  /// Database storage: the report number (bbInfo.nNo); -1 for a new, unsaved report.
  int number = -1;
  /// Database storage: the sub-table number ("1", "2\\1"); empty for the report itself.
  std::string subNumber;
  /// Opened read-only: shown locked, never saved.
  bool locked = false;
};

/// An open report document as the catalogue sees it.
///
/// Caller: the catalogue's "新增子表", right after OpenReportDocument returned the
/// document of a sub-table that does not exist yet. Nothing reaches the year file until
/// the person saves the document.
class IReportDocument {
 public:
  virtual ~IReportDocument() = default;
  /// Sets the name the new sub-table is saved under (bbInfo6/bbInfo7 name).
  virtual void SetReportName(const std::string& name) = 0;
  /// Sets the upward-report number (上报表号, a text of at most 20 characters) the new
  /// sub-table is saved with.
  virtual void SetUpwardReportNumber(const std::string& number) = 0;
};

/// Implemented by the report window's document template.
///
/// Caller: CBbDataType::OpenReport (catalogue Open and New, the open-files dialog).
/// Called on the GUI thread with a signed-in operator and an open year file.
class IReportDocumentTemplate {
 public:
  virtual ~IReportDocumentTemplate() = default;
  /// Opens (or, for number -1 or a sub-table not yet stored, creates) the report
  /// document and shows its window. Returns the document, owned by the template, or
  /// null when it could not be opened; the template has then told the person why.
  [[nodiscard]] virtual IReportDocument* OpenReportDocument(const ReportOpenRequest& request) = 0;
};

}  // namespace qvbb
