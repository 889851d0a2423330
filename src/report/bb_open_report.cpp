/*
 * Finds the first of the application's document templates that offers the report interface and
 * passes the open request to it; when none does, the user gets an error message and the caller a
 * null pointer.
 */
#include "foundation/interface_services.h"
#include "report/bb_data_type.h"
#include "shell/qv_app.h"

qvbb::IReportDocumentTemplate* CBbDataType::FindReportTemplate() {
  if (!HasApp()) return nullptr;
  for (const std::unique_ptr<CDocTemplateBase>& docTemplate : GetApp().DocTemplates())
    if (auto* reports = dynamic_cast<qvbb::IReportDocumentTemplate*>(docTemplate.get())) return reports;
  return nullptr;
}

qvbb::IReportDocument* CBbDataType::OpenReport(const qvbb::ReportOpenRequest& request) {
  if (qvbb::IReportDocumentTemplate* reports = FindReportTemplate()) return reports->OpenReportDocument(request);
  ShowMessage("没有安装报表处理模块！", MessageIcon::Error);
  return nullptr;
}
