/*
 * Checks how a request to open a report finds its template. Each test builds scripted services and
 * an application, registers fake templates, and calls the static OpenReport, which either hands
 * the request to a report template or shows an error and returns null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "report/bb_data_type.h"
#include "scripted_services.h"
#include "shell/qv_app.h"

namespace {

class FakeReportDocument : public qvbb::IReportDocument {
 public:
  // The parameter hides the member of the same name, hence this->.
  void SetReportName(const std::string& name) override { this->name = name; }
  void SetUpwardReportNumber(const std::string& number) override { upward = number; }
  std::string name;
  std::string upward;
};

// A template of another kind first, then the report window's.
class OtherTemplate : public CDocTemplateBase {
 public:
  OtherTemplate() : CDocTemplateBase(1, 101) {}
  int CountOpenDocuments() const override { return 0; }
  bool CloseAllDocuments() override { return true; }
};

// Differs from OtherTemplate in also implementing IReportDocumentTemplate. It records each request
// and returns its own member document, so the pointer is good only while the template lives.
class FakeReportTemplate : public CDocTemplateBase, public qvbb::IReportDocumentTemplate {
 public:
  FakeReportTemplate() : CDocTemplateBase(3, 304) {}
  int CountOpenDocuments() const override { return 0; }
  bool CloseAllDocuments() override { return true; }
  qvbb::IReportDocument* OpenReportDocument(const qvbb::ReportOpenRequest& request) override {
    requests.push_back(request);
    return &document;
  }
  std::vector<qvbb::ReportOpenRequest> requests;
  FakeReportDocument document;
};

TEST(OpenReport, WithoutReportTemplateTellsThePerson) {
  ScriptedServices services;
  CQvApp app;
  app.AddDocTemplate(std::make_unique<OtherTemplate>());
  EXPECT_EQ(CBbDataType::OpenReport({"", qvbb::ReportStorage::Database, 5, "1", false}), nullptr);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, "没有安装报表处理模块！");
  EXPECT_EQ(services.shown[0].icon, MessageIcon::Error);
}

TEST(OpenReport, HandsTheRequestToTheFirstReportTemplate) {
  ScriptedServices services;
  CQvApp app;
  app.AddDocTemplate(std::make_unique<OtherTemplate>());
  // The application takes ownership; the returned pointer lets the test look into the fake
  // afterwards.
  auto* reports = static_cast<FakeReportTemplate*>(app.AddDocTemplate(std::make_unique<FakeReportTemplate>()));
  qvbb::IReportDocument* doc = CBbDataType::OpenReport({"", qvbb::ReportStorage::Database, 5, "2\\1", true});
  EXPECT_EQ(doc, &reports->document);
  ASSERT_EQ(reports->requests.size(), 1u);
  EXPECT_EQ(reports->requests[0].number, 5);
  // The escaped text is three characters, 2\1, and must arrive unchanged.
  EXPECT_EQ(reports->requests[0].subNumber, "2\\1");
  EXPECT_TRUE(reports->requests[0].locked);
  EXPECT_TRUE(services.shown.empty());
}

}  // namespace
