// Printing indicator documents: one run for all documents, what each page shows, and
// the documents that are skipped or cannot be laid out.

#include "indicator_doc_fixture.h"
#include "indicators/indicator_print_job.h"
#include "scripted_printing.h"
#include "shell/qv_operator.h"

namespace indtest {
namespace {

// Fixture for print runs against recorded printing services. Tests store their documents first,
// then call Printing and only afterwards create the job, so that the recorder exists before
// anything is printed.
class PrintJob : public IndicatorDocTest {
 protected:
  // The printing services are destroyed first and ui_ is installed again, so the base class tears
  // down with its own services in place.
  void TearDown() override {
    printing_.reset();
    InstallServices(&ui_);
    IndicatorDocTest::TearDown();
  }
  // Created on first use and kept until reset, so repeated calls within a test return the same
  // recorder with its counts.
  PrintingServices& Printing() {
    if (!printing_) printing_ = std::make_unique<PrintingServices>();
    return *printing_;
  }
  // A reviewed expenditure document with its texts.
  void StoreDocument(const std::string& dh, int number, const std::string& text) {
    CIndicatorRecord h = Header(dh, 0);
    h.WNZ = "财预";
    h.WNO = number;
    h.TP = "关于下达教育经费的通知";
    h.OPNO2 = "102";
    h.OPNO3 = "102";
    h.Text = text;
    h.CopyTo = "抄送：\r\n市财政局                    2026年3月15日印发";
    // The record is stored before WriteTexts adds its texts. The row's 10000 matches the 1万元 named
    // in the document text.
    Store(h, {Line(h, "30101", 10000)});
    h.WriteTexts(db_);
  }
  static std::vector<std::string> PageTexts(RecordingPrintRunner& runner) {
    std::vector<std::string> all;
    for (const auto& page : runner.pages)
      for (const std::string& t : page->Texts()) all.push_back(t);
    return all;
  }
  std::unique_ptr<PrintingServices> printing_;
};

// The last two lines are the issuing unit and the date. Their leading blanks do not survive
// printing: the unit comes out with trailing blanks instead, which centre it over the date.
constexpr const char* kText = "一中：\r\n    现下达指标1万元。\r\n    此款请专款专用，特此通知\r\n    市财政局\r\n    二○二六年三月十五日";

TEST_F(PrintJob, ADocumentPrintsItsNumberSignerTitleTextAndNote) {
  StoreDocument("00001", 12, kText);
  // The signer's name is read from the database by the number StoreDocument sets, so the expected
  // text does not depend on a fixed name.
  CQvOperator signer;
  ASSERT_TRUE(GetOperator("102", signer, &db_));
  PrintingServices& p = Printing();
  CIndicatorPrintJob job(db_);
  EXPECT_EQ(job.PrintDocuments({"00001"}), qvprint::PrintOutcome::Printed);
  // The message after << is evaluated only if the check fails, so at(0) is not reached on an empty
  // list.
  EXPECT_TRUE(p.shown.empty()) << p.shown.at(0).text;
  ASSERT_EQ(p.runner.runs, 1);
  EXPECT_EQ(p.runner.requests.at(0).target, qvprint::PrintTarget::Dialog);
  ASSERT_EQ(p.runner.pages.size(), 1u);
  EXPECT_EQ(PageTexts(p.runner),
            (std::vector<std::string>{"财预〔2026〕12号", "签发：" + signer.m_sName, "关于下达教育经费的通知", "一中：",
                                      "    现下达指标1万元。", "    此款请专款专用，特此通知", "市财政局      ",
                                      "二○二六年三月十五日", "抄送：", "市财政局                    2026年3月15日印发"}));
  const RecordingPainter& page = *p.runner.pages.at(0);
  // 254 dpi: one dot per 0.1 mm; the printer's border of 50 is taken off.
  const DrawOp number = page.TextOp("财预〔2026〕12号");
  EXPECT_EQ(number.text.y, 1500 - 50);
  EXPECT_EQ(number.text.align, qvdraw::Align::Centre);
  // The middle between the left margin at 200 and the right edge at 1900 is 1050, less the border
  // of 50 gives 1000.
  EXPECT_EQ(number.text.x, (200 + 1900) / 2 - 50);
  EXPECT_EQ(number.font.faceName, "仿宋_GB2312");
  // 18 hundredths of an inch at 254 dpi are 45.72 dots, cut to 45.
  EXPECT_EQ(number.font.height, 45);  // 18 hundredths of an inch
  EXPECT_TRUE(number.text.opaque);
  const DrawOp sign = page.TextOp("签发：" + signer.m_sName);
  EXPECT_EQ(sign.text.align, qvdraw::Align::Right);
  EXPECT_GT(sign.text.clip->left, number.text.clip->left);  // does not cover the number
  EXPECT_EQ(page.Of(DrawOp::Line).size(), 3u);  // rules "1;3;4", also below the note's lines
}

// Cancelling still counts as one run but leaves no pages.
TEST_F(PrintJob, SeveralDocumentsAreOneRunAndCancelPrintsNone) {
  StoreDocument("00001", 1, kText);
  StoreDocument("00002", 2, kText);
  {
    PrintingServices& p = Printing();
    p.runner.cancel = true;
    CIndicatorPrintJob job(db_);
    EXPECT_EQ(job.PrintDocuments({"00001", "00002"}), qvprint::PrintOutcome::Cancelled);
    EXPECT_EQ(p.runner.runs, 1);
    EXPECT_TRUE(p.runner.pages.empty());
  }
  // A fresh recorder starts again without the cancel flag and with its run count at zero.
  printing_.reset();
  PrintingServices& p = Printing();
  CIndicatorPrintJob job(db_);
  // No document 99999 is stored; it is skipped and the two around it still print, one page each.
  EXPECT_EQ(job.PrintDocuments({"00001", "99999", "00002"}), qvprint::PrintOutcome::Printed);
  EXPECT_EQ(p.runner.runs, 1);
  ASSERT_EQ(p.runner.pages.size(), 2u);
  EXPECT_EQ(p.runner.pages[1]->Texts().at(0), "财预〔2026〕2号");
}

TEST_F(PrintJob, AnUnpaginatedDocumentIsToldAndTheOthersPrint) {
  // Two lines are too few for a text that must end with unit and date, so pagination refuses this
  // document.
  StoreDocument("00001", 1, "一中：\r\n二○二六年三月十五日");
  StoreDocument("00002", 2, kText);
  PrintingServices& p = Printing();
  CIndicatorPrintJob job(db_);
  EXPECT_EQ(job.PrintDocuments({"00001", "00002"}), qvprint::PrintOutcome::Printed);
  EXPECT_EQ(p.OnlyMessage(), "无法分页！");
  ASSERT_EQ(p.runner.pages.size(), 1u);
  EXPECT_EQ(p.runner.pages[0]->Texts().at(0), "财预〔2026〕2号");
}

TEST_F(PrintJob, UnusableSettingsPrintNothing) {
  StoreDocument("00001", 1, kText);
  // This value breaks the rule that the number line lies above the title line. The check comes
  // before printing starts, hence the outcome Cancelled with no run at all.
  AddParam(9153, 10, "", "1800");
  PrintingServices& p = Printing();
  CIndicatorPrintJob job(db_);
  EXPECT_EQ(job.PrintDocuments({"00001"}), qvprint::PrintOutcome::Cancelled);
  EXPECT_EQ(p.OnlyMessage(), "文号行到上纸边的距离应小开标题行到上纸边的距离！");
  EXPECT_EQ(p.runner.runs, 0);
}

}  // namespace
}  // namespace indtest
