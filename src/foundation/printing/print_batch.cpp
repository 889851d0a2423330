/*
 * Prints several jobs as one run of pages numbered straight through. Prepare must come first: it
 * asks each job for its page range and paper and fills entries_, on which PageCount, PageOrder and
 * Render rely. Render maps the overall page numbers back to jobs, then drives each job's begin,
 * page and end callbacks against the device. The jobs are held by plain pointer and must outlive
 * the rendering.
 */
#include "foundation/printing/print_batch.h"

#include <algorithm>

#include "foundation/interface_services.h"
#include "foundation/printing/printer_setup.h"

namespace qvprint {

bool PrintBatch::Prepare(std::span<CPrintJob* const> jobs) {
  entries_.clear();
  for (CPrintJob* job : jobs) {
    PrintInfo info;
    if (!job->OnPreparePrinting(info)) {
      // One refusal discards the whole batch, including jobs already prepared.
      entries_.clear();
      return false;
    }
    // Gives a job at least one page even when its maximum lies below its minimum.
    info.maxPage = std::max(info.maxPage, info.minPage);
    info.pageCount = info.maxPage - info.minPage + 1;
    entries_.push_back({job, info, job->HasPreparedPaper() ? job->Paper() : LastPreparedPaper()});
  }
  return true;
}

int PrintBatch::PageCount() const {
  int count = 0;
  for (const Entry& e : entries_) count += e.info.pageCount;
  return count;
}

std::vector<int> PrintBatch::PageOrder(int from, int to) const {
  const int total = PageCount();
  std::vector<int> order;
  // Also keeps the clamps below from getting an upper bound of 0 under their lower bound of 1.
  if (total == 0) return order;
  if (from == 0 && to == 0) {
    from = 1;
    to = total;
  }
  from = std::clamp(from, 1, total);
  to = std::clamp(to, 1, total);
  // A start after the end prints backwards: 5 to 3 gives 5, 4, 3.
  const int step = to >= from ? 1 : -1;
  for (int p = from; p != to + step; p += step) order.push_back(p);
  return order;
}

PrintOutcome PrintBatch::Render(PageDevice& device, int from, int to) {
  // Each page of the order as (job, page within the job); each job's first and last page.
  std::vector<std::pair<std::size_t, int>> pages;
  // With jobs of 3 and 2 pages, overall page 4 skips the first job and becomes page 1 of the
  // second, or 5 if that job's minPage is 5. This pass finishes before any callback, so a job
  // knows its fromPage and toPage from the start. In backward order fromPage is the larger.
  for (int overall : PageOrder(from, to)) {
    std::size_t index = 0;
    int page = overall;
    while (page > entries_[index].info.pageCount) page -= entries_[index++].info.pageCount;
    const int number = entries_[index].info.minPage + page - 1;
    if (pages.empty() || pages.back().first != index) entries_[index].info.fromPage = number;
    entries_[index].info.toPage = number;
    pages.emplace_back(index, number);
  }
  Entry* current = nullptr;
  Entry* finished = nullptr;  // a job that asked for no more of its pages
  PrintDevice metrics;
  auto endCurrent = [&] {
    if (current) current->job->OnEndPrinting();
    current = nullptr;
  };
  for (const auto& [index, number] : pages) {
    Entry& entry = entries_[index];
    if (&entry == finished) continue;
    if (current != &entry) {
      // The previous job is ended before the device begins the next, so a failed BeginJob leaves
      // no job open.
      endCurrent();
      std::optional<PrintDevice> begun = device.BeginJob(entry.paper);
      if (!begun) return PrintOutcome::Failed;
      metrics = *begun;
      current = &entry;
      entry.info.continuePrinting = true;
      entry.job->OnBeginPrinting(metrics);
    }
    entry.info.currentPage = number;
    entry.job->OnPreparePage(entry.info);
    // Checked before NewPage, so a job that stops here causes no blank page. Its remaining pages
    // are skipped and later jobs still print.
    if (!entry.info.continuePrinting) {
      finished = &entry;
      continue;
    }
    qvdraw::Painter* painter = device.NewPage();
    if (painter == nullptr) {
      endCurrent();
      return PrintOutcome::Failed;
    }
    entry.job->OnPrint(*painter, metrics, entry.info);
    // Clearing the flag in OnPrint, unlike in OnPreparePage, ends the whole batch; the outcome is
    // still Printed.
    if (!entry.info.continuePrinting) break;
  }
  endCurrent();
  return PrintOutcome::Printed;
}

// Reports the error and fails without calling any job or reading the request.
PrintOutcome HeadlessPrintRunner::Run(PrintBatch&, const PrintRequest&) {
  ShowMessage(kCannotStartPrinting, MessageIcon::Error);
  return PrintOutcome::Failed;
}

PrintRunner& Runner() { return Services().PrintRunner(); }

}  // namespace qvprint
