#pragma once
// The document template of report windows (resource 304): opens a report document with
// what the report catalogue hands over (qvbb::ReportOpenRequest), shows it in a report
// window inside the main window and keeps its open documents. While a report window is
// open the main window's template box and bars are hidden; when the last document window
// closes they come back.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/report_document_api.h"
#include "shell/doc_template_base.h"

class CQvbbChildFrm;
class CQvbbDoc;
class QMdiArea;

class CQvbbDocTemplate : public CDocTemplateBase, public qvbb::IReportDocumentTemplate {
 public:
  static constexpr int kResourceId = 304;
  static constexpr int kModuleId = 3;
  CQvbbDocTemplate();
  ~CQvbbDocTemplate() override;

  /// The catalogue's way in: see qvbb::IReportDocumentTemplate.
  [[nodiscard]] qvbb::IReportDocument* OpenReportDocument(const qvbb::ReportOpenRequest& request) override;
  /// Opens (or makes new) a report document and its window; null when it could not be
  /// opened (the person has been told why).
  CQvbbDoc* OpenReportDocument(const std::string& path, qvbb::ReportStorage storage, int number,
                               const std::string& subNumber, bool readOnly, bool visible);

  int CountOpenDocuments() const override;
  bool CloseAllDocuments() override;
  /// The open documents, oldest first.
  [[nodiscard]] std::vector<CQvbbDoc*> Documents() const;
  /// The window of a document; null when it has none.
  [[nodiscard]] CQvbbChildFrm* FrameOf(const CQvbbDoc* document) const;

  /// Where report windows open (the main window's document area by default; tests set
  /// their own).
  static std::function<QMdiArea*()>& AreaProvider();

 private:
  void Closed(CQvbbChildFrm* frame);
  [[nodiscard]] QMdiArea* Area() const;

  struct Entry {
    std::unique_ptr<CQvbbDoc> owned;  // documents without a window
    CQvbbDoc* document = nullptr;
    QPointer<CQvbbChildFrm> frame;
  };
  std::vector<Entry> entries_;
  int untitled_ = 0;
};
