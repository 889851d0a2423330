// Printing the vouchers of the key list: each from a loaded copy of its own, all in one
// print job.
#include <set>
#include <string>

#include "accounting/voucher_doc.h"
#include "accounting/voucher_view.h"
#include "docframe/grid_print_job.h"
#include "docframe/view_host.h"

std::unique_ptr<CQvzwpzDoc> CQvzwpzDoc::NewPrintCopy() const { return std::make_unique<CQvzwpzDoc>(); }

// Builds a separate document for one voucher on the window's database, so printing does not
// disturb the rows being shown. The key must be set before OnNewDocument and LoadRows. Null means
// that a part was missing or the voucher did not open.
std::unique_ptr<CQvzwpzDoc> CQvzwpzDoc::LoadPrintCopy(const qvacc::VoucherKey& key, std::unique_ptr<CForthView> view) {
  std::unique_ptr<CQvzwpzDoc> copy = NewPrintCopy();
  if (!copy || !view) return nullptr;
  // No template: the copy neither reads nor writes the window's remembered conditions.
  copy->AttachTemplate(nullptr, m_nModule, m_nKind, m_entry, true);
  copy->m_pDatabase = m_pDatabase;
  copy->ReadParameters();
  if (!copy->SetParameters({key.Text()})) return nullptr;
  copy->LoadFormDefinition();
  // Ownership of the view passes to the copy; the returned pointer is kept for the initial update,
  // which comes once the rows are there.
  CForthView* shown = copy->AddView(std::move(view));
  copy->SetEmbedded(true);
  if (!copy->OnNewDocument()) return nullptr;
  copy->LoadRows();
  if (copy->RowCount() == 0) copy->AppendBlankRow();
  copy->UpdateReadOnly();
  shown->OnInitialUpdate();
  return copy;
}

std::unique_ptr<CQvzwpzView> CQvzwpzView::NewPrintView() const { return std::make_unique<CQvzwpzView>(); }

void CQvzwpzView::AddVoucherPrintJobs(CQvzwpzView& voucher, std::vector<std::unique_ptr<CPrintJob>>& jobs) {
  jobs.push_back(std::make_unique<CGridPrintJob>(voucher));
}

qvprint::PrintOutcome CQvzwpzView::PrintKeyList(const qvprint::PrintRequest& request, bool overlay) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  // Pending edits are settled first because the copies are loaded from the database, not from this
  // window.
  if (doc == nullptr || !doc->SaveModified()) return qvprint::PrintOutcome::Cancelled;

  std::vector<std::unique_ptr<CQvzwpzDoc>> copies;
  std::vector<CQvzwpzView*> vouchers;
  if (doc->Keys().empty()) {
    vouchers.push_back(this);  // a new voucher: what the window shows
  } else {
    docframe::HostWait wait(GetHost());
    std::set<std::string> printed;
    for (const qvacc::VoucherKey& key : doc->Keys()) {
      // A key that occurs twice in the list is printed once, at its first place.
      if (!printed.insert(key.Text()).second) continue;
      std::unique_ptr<CQvzwpzDoc> copy = doc->LoadPrintCopy(key, NewPrintView());
      if (!copy) continue;  // deleted meanwhile
      vouchers.push_back(dynamic_cast<CQvzwpzView*>(copy->GetFirstView()));
      // The copies must live until PrintJobs returns, since the views and the jobs built on them
      // point into these documents.
      copies.push_back(std::move(copy));
    }
  }
  std::vector<std::unique_ptr<CPrintJob>> jobs;
  for (CQvzwpzView* voucher : vouchers) {
    if (voucher == nullptr) continue;
    voucher->m_bOverlayPrint = overlay;
    AddVoucherPrintJobs(*voucher, jobs);
  }
  qvprint::PrintOutcome outcome = qvprint::PrintOutcome::Cancelled;
  if (!jobs.empty()) {
    std::vector<CPrintJob*> run;
    for (const auto& job : jobs) run.push_back(job.get());
    outcome = qvprint::PrintJobs(run, request);
  }
  // This view may itself have been printed with the overlay flag set, so the flag is cleared
  // before the window is laid out and painted again.
  m_bOverlayPrint = false;
  if (docframe::ViewHost* host = GetHost()) {
    UpdateScrollSizes(true);
    host->RepaintAll();
  }
  return outcome;
}
