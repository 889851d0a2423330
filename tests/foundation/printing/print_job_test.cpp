/*
 * Runs print jobs against a scripted runner and checks page order, callbacks, paper and outcomes.
 * Each counting job logs its steps and draws one text per page, so a whole run can be compared as
 * two lists: the log and the page texts. All jobs are prepared before the first page is printed,
 * which is why one refusal stops the entire run.
 */
#include <gtest/gtest.h>

#include "foundation/printing/print_batch.h"
#include "foundation/printing/print_job.h"
#include "scripted_printing.h"

using namespace qvprint;

namespace {

// A job of a number of pages that notes its steps and writes its name and page number.
class CountingJob : public CPrintJob {
 public:
  // The log is held by reference and shared between jobs, so it records their combined order and
  // must outlive them.
  CountingJob(std::string name, int pages, std::vector<std::string>& log) : name_(std::move(name)), pages_(pages), log_(log) {}
  bool OnPreparePrinting(PrintInfo& info) override {
    log_.push_back(name_ + " prepare");
    // A negative page count makes the job refuse, after the attempt has been logged.
    if (pages_ < 0) return false;
    if (!CPrintJob::OnPreparePrinting(info)) return false;
    info.maxPage = pages_;
    return true;
  }
  void OnBeginPrinting(const PrintDevice& device) override {
    log_.push_back(name_ + " begin " + std::to_string(device.paper.width));
  }
  void OnPrint(qvdraw::Painter& painter, const PrintDevice&, PrintInfo& info) override {
    qvdraw::TextRun run;
    run.text = name_ + std::to_string(info.currentPage);
    painter.DrawText(run);
    // The page is already drawn when the flag is cleared, so page stopAfter is still part of the
    // output. The default 0 matches no page, as numbering starts at 1.
    if (info.currentPage == stopAfter) info.continuePrinting = false;
  }
  void OnEndPrinting() override { log_.push_back(name_ + " end"); }
  int stopAfter = 0;

 private:
  std::string name_;
  int pages_;
  std::vector<std::string>& log_;
};

std::vector<std::string> PageTexts(const RecordingPrintRunner& runner) {
  std::vector<std::string> texts;
  // Expects at least one text on each page; at() throws on an empty one.
  for (const auto& page : runner.pages) texts.push_back(page->Texts().at(0));
  return texts;
}

}  // namespace

TEST(PrintJobs, SeveralPaginationsRunInOneOutputEachOnItsOwnPaper) {
  PrintingServices services;
  std::vector<std::string> log;
  CountingJob a("a", 2, log);
  CountingJob b("b", 3, log);
  b.pageWidth = 2970;
  b.pageLength = 4200;
  CPrintJob* jobs[] = {&a, &b};
  EXPECT_EQ(PrintJobs(jobs, {PrintTarget::Preview, {}}), PrintOutcome::Printed);
  EXPECT_EQ(services.runner.runs, 1);
  // Page numbers restart with each job even though both share one run.
  EXPECT_EQ(PageTexts(services.runner), (std::vector<std::string>{"a1", "a2", "b1", "b2", "b3"}));
  // Begin and end enclose each job separately, so the second can start on its own paper: 2970 by
  // 4200 is A3 in tenths of a millimetre, after the default width of 2100.
  EXPECT_EQ(log, (std::vector<std::string>{"a prepare", "b prepare", "a begin 2100", "a end", "b begin 2970", "b end"}));
  EXPECT_EQ(services.runner.devices.at(1).paper.name, "A3");
}

// Ranges number the pages of the run, not of a job: with two pages each, a holds 1 and 2, b holds
// 3 and 4, so 2 to 3 gives a2 and b1. Leaving both at 0 prints everything.
TEST(PrintJobs, PageRangesCountAcrossJobsAndRunBackwards) {
  struct Case {
    int from, to;
    std::vector<std::string> pages;
  } cases[] = {
      {0, 0, {"a1", "a2", "b1", "b2"}},
      {2, 3, {"a2", "b1"}},
      {4, 1, {"b2", "b1", "a2", "a1"}},  // from above to: descending
      {0, 9, {"a1", "a2", "b1", "b2"}},  // brought into the run's pages
  };
  for (const Case& c : cases) {
    PrintingServices services;
    services.runner.from = c.from;
    services.runner.to = c.to;
    std::vector<std::string> log;
    CountingJob a("a", 2, log);
    CountingJob b("b", 2, log);
    CPrintJob* jobs[] = {&a, &b};
    EXPECT_EQ(PrintJobs(jobs, {PrintTarget::Dialog, {}}), PrintOutcome::Printed);
    EXPECT_EQ(PageTexts(services.runner), c.pages) << c.from << "-" << c.to;
  }
}

TEST(PrintJobs, RefusalsCancelsStopsAndTheHeadlessRunner) {
  PrintingServices services;
  std::vector<std::string> log;
  CountingJob ok("a", 1, log);
  CountingJob refuses("b", -1, log);
  CPrintJob* jobs[] = {&ok, &refuses};
  EXPECT_EQ(PrintJobs(jobs, {}), PrintOutcome::Cancelled);
  EXPECT_EQ(services.runner.runs, 0);  // nothing printed when one job refuses

  // Here the job agrees and the runner cancels, so the request has been recorded and can be
  // examined although nothing is printed.
  services.runner.cancel = true;
  EXPECT_EQ(ok.Print(kPrintCommand), PrintOutcome::Cancelled);
  EXPECT_EQ(services.runner.requests.back().target, PrintTarget::Dialog);
  services.runner.cancel = false;

  // A job ends the run after a page by clearing the continue flag.
  CountingJob stops("s", 5, log);
  stops.stopAfter = 2;
  EXPECT_EQ(stops.Print(kPrintDirectCommand), PrintOutcome::Printed);
  EXPECT_EQ(services.runner.requests.back().target, PrintTarget::Direct);
  // Two of the five pages come out, and the end step still runs after the early stop.
  EXPECT_EQ(services.runner.pages.size(), 2u);
  EXPECT_EQ(log.back(), "s end");

  // A printer that refuses the paper ends the job with its message.
  services.printers.forcedSheet = std::make_pair(100, 100);
  // A plain job suffices, since the paper is refused before any page content matters.
  CPrintJob fields;
  EXPECT_EQ(fields.Print(kPrintCommand), PrintOutcome::Cancelled);
  EXPECT_EQ(services.LastMessage(), "打印机不支持这种规格的纸张！");
}

TEST(PrintJobs, WithoutAWindowSystemNothingPrints) {
  // These services install no print runner, so the outcome is a failure with a message, not a
  // cancellation.
  ScriptedServices services;
  CPrintJob job;
  EXPECT_EQ(job.Print(kPrintCommand), PrintOutcome::Failed);
  EXPECT_EQ(services.OnlyMessage(), "无法启动打印作业。");
}

TEST(PrintJobs, DocumentNameIsTheCaptionCutWithoutAHalfCharacter) {
  // 40 bytes whose 31st byte is the first half of a two-byte character.
  const std::string caption = std::string(30, 'a') + "预算软件" + "12";
  EXPECT_EQ(DocumentName(caption), std::string(30, 'a'));
  // 29 bytes plus one two-byte character make exactly 31, so the first character stays and the
  // second is dropped whole.
  EXPECT_EQ(DocumentName(std::string(29, 'b') + "预算"), std::string(29, 'b') + "预");
  EXPECT_EQ(DocumentName("部门预算"), "部门预算");
}
