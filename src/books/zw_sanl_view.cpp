// The ledger view: paging through accounts and column pages, the voucher of a line,
// and printing with carry lines and red rules on a paginated copy of the rows.

#include <algorithm>
#include <utility>

#include "accounting/voucher_doc.h"
#include "accounting/zw_data_type.h"
#include "books/zw_sanl_doc.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "docframe/grid_print_job.h"
#include "foundation/draw/null_painter.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"

using docframe::RegionName;
using namespace qvbooks;

namespace {

constexpr QvColor kRed = 0x0000FF;  // 0x00BBGGRR

// HasApp() is tested first, so GetApp() is not called where no application object exists. The
// voucher command is offered, enabled and run only when this holds.
bool AccountingRegistered() { return HasApp() && GetApp().FindDataType(CZwDataType::kModuleId) != nullptr; }

// The clip is the whole page, from the device's origin to its width and height. The job also uses
// this with a NullPainter, where the view's begin and end steps need a context but nothing is to
// be drawn.
docframe::DrawContext MakeContext(qvdraw::Painter& painter, const qvprint::PrintDevice& device) {
  docframe::DrawContext dc(painter, true);
  dc.dpiX = device.dpiX;
  dc.dpiY = device.dpiY;
  dc.clip = {0, 0, device.pageWidth, device.pageHeight};
  return dc;
}

}  // namespace

/// Every column page of every account of a ledger view in one print run: the pages of
/// each (account, column page) follow one another, starting from the current account;
/// the view is switched to the set a page belongs to before it is drawn, and back to the
/// account and column page it started from at the end.
class CLedgerPrintJob : public CPrintJob {
 public:
  struct PageSet {
    int account = 0;
    int columnPage = 0;
    int pages = 0;
  };

  // The starting position is taken here because every later Activate overwrites the same two
  // document members; Restore has no other source for it.
  CLedgerPrintJob(CZwSanLView& view, CZwSanLDoc& doc) : view_(view), doc_(doc) {
    startAccount_ = doc.nAccountIndex;
    startPage_ = doc.nColumnPage;
  }

  // A counting pass: each set is loaded into the view, asked for its page count, and its copy
  // dropped before the next one. The order of sets_ is the order of the printed pages, and
  // OnPreparePage relies on it.
  bool OnPreparePrinting(qvprint::PrintInfo& info) override {
    sets_.clear();
    const int accounts = std::max(1, doc_.nAccountCount);
    int total = 0;
    for (int k = 0; k < accounts; ++k) {
      // Wraps round the list so that accounts before the current one are printed last: with 3
      // accounts and a start at index 1 the order is 1, 2, 0.
      const int account = (startAccount_ + k) % accounts;
      int columnPages = 1;
      for (int page = 0; page < columnPages; ++page) {
        Activate(account, page, false);
        // The number of column pages is known only after the account is loaded, so the loop starts
        // with a limit of 1 and widens it here. An account with 3 column pages sets the limit to 3
        // on page 0, and pages 1 and 2 follow.
        columnPages = doc_.Form() == kFormMultiColumn ? std::max(1, doc_.nColumnPages) : 1;
        qvprint::PrintInfo one;
        const bool ok = view_.OnPreparePrinting(one);
        view_.EndCopy();
        if (!ok) {
          // The counting pass has already moved the document to another set, so giving up must
          // bring the starting account back before returning.
          Restore();
          return false;
        }
        sets_.push_back({account, page, one.maxPage});
        total += one.maxPage;
      }
    }
    current_ = -1;
    info.minPage = 1;
    info.maxPage = std::max(1, total);
    return true;
  }

  // The device is kept because Activate and OnEndPrinting need its resolution and page size but
  // are not handed it. Resetting current_ makes the first page load and paginate its set again,
  // for this device.
  void OnBeginPrinting(const qvprint::PrintDevice& device) override {
    device_ = device;
    current_ = -1;
  }

  // Turns a page of the whole run into a set and a page within it by subtracting the sets passed
  // over. With sets of 3, 2 and 4 pages, page 5 leaves 2 after the first set and so is page 2 of
  // the second; page 10 outlasts all three and ends the run.
  void OnPreparePage(qvprint::PrintInfo& info) override {
    int page = info.currentPage;
    for (std::size_t s = 0; s < sets_.size(); ++s) {
      if (page <= sets_[s].pages) {
        // Reloading and paginating happen only when the set changes; consecutive pages of one set
        // are drawn from the same copy.
        if (static_cast<int>(s) != current_) {
          current_ = static_cast<int>(s);
          Activate(sets_[s].account, sets_[s].columnPage, true);
        }
        pageInSet_ = page;
        return;
      }
      page -= sets_[s].pages;
    }
    info.continuePrinting = false;
  }

  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override {
    // The view knows only the set it shows, so it gets a copy of the info numbered from 1 to that
    // set's page count. The caller's info keeps the numbering of the whole run.
    qvprint::PrintInfo local = info;
    local.currentPage = pageInSet_;
    local.minPage = 1;
    local.maxPage = current_ >= 0 ? sets_[static_cast<std::size_t>(current_)].pages : 1;
    local.fromPage = 1;
    local.toPage = local.maxPage;
    docframe::DrawContext dc = MakeContext(painter, device);
    view_.OnPrepareDC(dc, &local);
    view_.OnPrint(dc, local);
  }

  void OnEndPrinting() override {
    qvdraw::NullPainter painter;
    docframe::DrawContext dc = MakeContext(painter, device_);
    qvprint::PrintInfo info;
    view_.OnEndPrinting(dc, info);
    current_ = -1;
    Restore();
  }

  /// Back on the account and column page the print started from.
  void Restore() {
    view_.EndCopy();
    Activate(startAccount_, startPage_, false);
  }

 private:
  // The order matters: the old copy goes first, the indices are set before Refresh reads them, and
  // pagination comes last because it copies the rows Refresh has just loaded. The counting pass
  // and Restore pass false for paginate.
  void Activate(int account, int columnPage, bool paginate) {
    view_.EndCopy();
    doc_.nAccountIndex = account;
    doc_.nColumnPage = columnPage;
    view_.Refresh();
    if (paginate) {
      qvdraw::NullPainter painter;
      docframe::DrawContext dc = MakeContext(painter, device_);
      qvprint::PrintInfo info;
      view_.OnBeginPrinting(dc, info);
      view_.PreparePrintPages();
    }
  }

  CZwSanLView& view_;
  CZwSanLDoc& doc_;
  std::vector<PageSet> sets_;
  qvprint::PrintDevice device_;
  int current_ = -1;
  int pageInSet_ = 1;
  int startAccount_ = 0;
  int startPage_ = 0;
};

// ==== layout and notes =====================================================================

void CZwSanLView::InitLayout() {
  // The key is emptied before the framework lays out, since OnColumnWidthChanged stores nothing
  // while it is empty. It is filled again only for a multi-column ledger with a database.
  naCarryRows.clear();
  m_sWidthKey.clear();
  CForthView::InitLayout();
  CZwSanLDoc* doc = Doc();
  if (doc == nullptr || doc->Form() != kFormMultiColumn || doc->GetDatabase() == nullptr) return;
  // Kind 1 is the first column page, 2 a later page that repeats the four text columns, 3 a later
  // page without them. With 5 amount columns the keys are 109, 209 and 305, so each layout keeps
  // its own widths.
  int kind = 1;
  int columns = doc->nPageColumns + 4;
  if (doc->nColumnPage > 0) {
    kind = doc->bRepeatTextColumns ? 2 : 3;
    columns = doc->bRepeatTextColumns ? doc->nPageColumns + 4 : doc->nPageColumns;
  }
  m_sWidthKey = std::to_string(100 * kind + columns);
  m_printSettings.LoadFieldWidths(*doc->GetDatabase(), doc->GetKind(), m_sWidthKey);
  NormalizeColumnWidths();
}

void CZwSanLView::OnColumnWidthChanged(int col) {
  CForthView::OnColumnWidthChanged(col);
  CZwSanLDoc* doc = Doc();
  if (m_sWidthKey.empty() || doc == nullptr || doc->GetDatabase() == nullptr) return;
  (void)m_printSettings.SetFieldWidths(ColumnWidths());
  try {
    m_printSettings.SaveFieldWidths(*doc->GetDatabase(), doc->GetKind(), m_sWidthKey);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("栏目宽度未能保存：", e);
  }
}

void CZwSanLView::GetHeadNoteValue(CFormHeadNote& note) {
  const CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return;
  if (note.sNote == "账户代码")
    note.sWords = doc->sAccount;
  else if (note.sNote == "账户名称")
    note.sWords = doc->sAccountName;
  else if (note.sNote == "日期")
    note.sWords = doc->sPeriod;
  else if (note.sNote == "辅助核算")
    note.sWords = doc->sAuxiliary;
  else if (note.sNote == "页码" || note.sNote == "套打页码") {
    // Only the "#pc" mark is replaced; the other words of the note stay. Column page index 1 gives
    // "2-", and a ledger with a single column page outside the multi-column form gets an empty
    // string.
    const bool pages = doc->Form() == kFormMultiColumn || doc->nColumnPages > 1;
    note.sWords = ReplaceText(note.sWords, "#pc", pages ? std::to_string(doc->nColumnPage + 1) + "-" : "");
  }
}

// ==== commands =============================================================================

void CZwSanLView::AddContextMenuCommands(docframe::CommandList& menu) {
  const CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return;
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  // The output and paging commands are offered in every form; their state says when they apply.
  add({kCmdAutoOutput, "自动选择输出方式"});
  add({kCmdDetailOutput, "输出明细记录"});
  add({kCmdSummaryOutput, "输出汇总记录"});
  if (AccountingRegistered()) add({kCmdVoucher, "查凭证"});
  add.Separator();
  // Option A is one command with two captions, chosen by the chart; option B is offered only when
  // the chart flag is not 1.
  if (doc->ChartFlag() != 1) {
    add({kCmdOptionB, "含本账户账簿记录"});
    add({kCmdOptionA, "含对方账户账簿记录"});
  } else {
    add({kCmdOptionA, "包含未核凭证"});
  }
  add.Separator();
  add({kCmdPrevAccount, "上一个账户\tCtrl+PaUp"});
  add({kCmdNextAccount, "下一个账户\tCtrl+PaDn"});
  add.Separator();
  add({kCmdLeftPage, "左栏页\tCtrl+←"});
  add({kCmdRightPage, "右栏页\tCtrl+→"});
  add.Separator();
  menu.InsertBefore(57642, {kCmdRefresh, "刷新"});
}

// The result says whether the command applies now. The check marks are set before the switch
// because the two option commands fall through to the default, which is true.
bool CZwSanLView::UpdateContextMenuCommands(int command) {
  CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return false;
  const bool multiPages = doc->Form() == kFormMultiColumn && doc->nColumnPages > 1;
  if (docframe::CommandItem* item = m_contextMenu.FindItem(command)) {
    if (command == kCmdOptionA) item->checked = doc->bOptionA != 0;
    if (command == kCmdOptionB) item->checked = doc->bOptionB != 0;
  }
  switch (command) {
    case kCmdPrevAccount: return doc->nAccountCount >= 2 && doc->nAccountIndex > 0;
    case kCmdNextAccount: return doc->nAccountCount >= 2 && doc->nAccountIndex < doc->nAccountCount - 1;
    case kCmdLeftPage: return multiPages && doc->nColumnPage > 0;
    case kCmdRightPage: return multiPages && doc->nColumnPage < doc->nColumnPages - 1;
    case kCmdVoucher: {
      if (!AccountingRegistered() || !HasModuleRight(CZwDataType::kModuleId, "14")) return false;
      if (m_region != RegionName::TEXT || m_nRow < 0 || m_nRow >= doc->RowCount()) return false;
      // The cell one past the first hidden cell holds the voucher number. A line without one has
      // nothing to open, so the command is off there.
      return !doc->CellText(m_nRow, doc->DisplayedCount() + 1).empty();
    }
    // The mode already in force is not offered again, and the quantity and foreign-currency forms
    // have no choice of output mode.
    case kCmdAutoOutput: return doc->nOutputMode != 0 && doc->Form() != kFormQuantity && doc->Form() != kFormForeign;
    case kCmdDetailOutput: return doc->nOutputMode != 1 && doc->Form() != kFormQuantity && doc->Form() != kFormForeign;
    case kCmdSummaryOutput: return doc->nOutputMode != 2 && doc->Form() != kFormQuantity && doc->Form() != kFormForeign;
    default: return true;
  }
}

// This list must match the cases of RunModuleCommand; a new command has to be added in both
// places.
bool CZwSanLView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdAutoOutput, kCmdDetailOutput, kCmdSummaryOutput, kCmdVoucher, kCmdOptionA, kCmdOptionB, kCmdPrevAccount, kCmdNextAccount, kCmdLeftPage, kCmdRightPage, kCmdRefresh, kCmdPrint, kCmdOverlayPrint});
}

bool CZwSanLView::RunModuleCommand(int id) {
  CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return false;
  switch (id) {
    case kCmdAutoOutput:
    case kCmdDetailOutput:
    case kCmdSummaryOutput: {
      const int before = doc->bDetail;
      // The three output ids are consecutive, so the difference is the mode itself: 43509 gives 0,
      // 43510 gives 1, 43511 gives 2. Renumbering them separately would break this.
      doc->ApplyOutputMode(id - kCmdAutoOutput);
      // Going from automatic to an explicit mode may leave the detail flag as it was; the rows are
      // then still right and no reload is needed.
      if (doc->bDetail != before) Refresh();
      std::vector<std::string>& c = doc->Parameters();
      // Slots 3 and 4 are written only when the list has its full thirteen entries, so a short
      // list is not indexed past its end.
      if (c.size() == CZwSanLDoc::kConditionCount) {
        c[3] = std::to_string(doc->nOutputMode);
        c[4] = std::to_string(doc->bDetail);
      }
      return true;
    }
    case kCmdVoucher:
      (void)OpenCurrentVoucher();
      return true;
    case kCmdOptionA:
      doc->bOptionA = doc->bOptionA ? 0 : 1;
      Refresh();
      return true;
    case kCmdOptionB:
      doc->bOptionB = doc->bOptionB ? 0 : 1;
      Refresh();
      return true;
    case kCmdPrevAccount:
    case kCmdNextAccount:
      if (doc->nAccountCount < 2) return true;
      doc->nAccountIndex = std::clamp(doc->nAccountIndex + (id == kCmdNextAccount ? 1 : -1), 0,
                                      doc->nAccountCount - 1);
      // The next account may have fewer column pages, or none of its own, so paging starts again
      // at the first.
      doc->nColumnPage = 0;
      Refresh();
      return true;
    case kCmdLeftPage:
    case kCmdRightPage:
      if (doc->Form() != kFormMultiColumn) return true;
      // The inner max keeps the upper bound from dropping to -1 when there are no column pages;
      // std::clamp requires the lower bound not to exceed the upper.
      doc->nColumnPage = std::clamp(doc->nColumnPage + (id == kCmdRightPage ? 1 : -1), 0,
                                    std::max(0, doc->nColumnPages - 1));
      Refresh();
      return true;
    case kCmdRefresh:
      Refresh();
      return true;
    case kCmdPrint:
    case kCmdOverlayPrint:
      (void)PrintAllPages(id == kCmdOverlayPrint);
      return true;
    default:
      return false;
  }
}

// BuildTitle comes first because it chooses the form and columns that CollectLines fills. The year
// mark is expanded next, as a reloaded definition brings it back, and the layout is made last from
// the finished columns. A current row of 40 becomes 11 when only 12 rows remain, and 0 when none
// do.
void CZwSanLView::Refresh() {
  CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return;
  doc->BuildTitle();
  (void)doc->CollectLines();
  doc->ExpandYearInColumnHeads();
  InitLayout();
  if (m_nRow > doc->RowCount() - 1) m_nRow = std::max(0, doc->RowCount() - 1);
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

std::string CZwSanLView::OpenCurrentVoucher() {
  CZwSanLDoc* doc = Doc();
  CQvDatabase* db = doc == nullptr ? nullptr : doc->GetDatabase();
  if (db == nullptr || !AccountingRegistered()) return std::string();
  if (m_nRow < 0 || m_nRow >= doc->RowCount()) return std::string();
  const int n = doc->DisplayedCount();
  const std::string voucher = doc->CellText(m_nRow, n + 1);
  if (voucher.empty()) return std::string();
  // The business month comes from the hidden date cell through the period calendar, not from the
  // digits of the date. Month 3 with voucher 12 gives the key "03_12".
  const int month = CPeriodCalendar::GetMonthOfDate(doc->CellText(m_nRow, n), *db);
  const std::string key = VoucherKeyOfRow(month, voucher);
  if (key.empty()) return key;
  (void)qvacc::OpenVoucherByKey(key);
  return key;
}

// ==== printing =============================================================================

qvbooks::CarryLayout CZwSanLView::CarryLayoutNow() const {
  CarryLayout layout;
  const CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return layout;
  layout.displayed = doc->DisplayedCount();
  // OnDraw gives RedRules the same choice of 1 or 3; change both together.
  layout.voucherCell = doc->ChartFlag() == 1 ? 1 : 3;
  layout.voucher = doc->GetDisplayColumn(ledgercol::kVoucher);
  layout.summary = doc->GetDisplayColumn(ledgercol::kSummary);
  layout.debitQty = doc->GetDisplayColumn(ledgercol::kDebitQty);
  layout.debit = doc->GetDisplayColumn(ledgercol::kDebit);
  layout.creditQty = doc->GetDisplayColumn(ledgercol::kCreditQty);
  layout.credit = doc->GetDisplayColumn(ledgercol::kCredit);
  layout.debitPrice = doc->GetDisplayColumn(ledgercol::kDebitPrice);
  layout.creditPrice = doc->GetDisplayColumn(ledgercol::kCreditPrice);
  // A negative position means the page has no amount columns placed, and the layout then keeps its
  // defaults for them.
  if (doc->Form() == kFormMultiColumn && doc->nPageColumnPos >= 0) {
    layout.pageFirst = doc->nPageColumnPos;
    layout.pageColumns = doc->nPageColumns;
  }
  return layout;
}

// The framework fills everything first, then only the text is replaced. Row numbers refer to the
// copy while it exists, so the document's row of the same number would be a different line once
// carry lines are inserted.
void CZwSanLView::GetCellInfo(int row, int col, RegionName region, docframe::CellInfo& info) {
  CForthView::GetCellInfo(row, col, region, info);
  if (!m_bPaginated || region != RegionName::TEXT || row < 0 || row >= static_cast<int>(m_printed.rows.size())) return;
  const docframe::Row& cells = m_printed.rows[static_cast<std::size_t>(row)];
  info.text = col >= 0 && static_cast<std::size_t>(col) < cells.size() ? cells[static_cast<std::size_t>(col)] : "";
}

bool CZwSanLView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  const CZwSanLDoc* doc = Doc();
  if (!m_bPaginated || doc == nullptr || region != RegionName::TEXT) return false;
  std::string text;
  // A row or column outside the copy is drawn blank and still reported as drawn; returning false
  // would let the framework draw the document's cell instead.
  if (row >= 0 && row < static_cast<int>(m_printed.rows.size())) {
    const docframe::Row& cells = m_printed.rows[static_cast<std::size_t>(row)];
    if (col >= 0 && static_cast<std::size_t>(col) < cells.size()) text = cells[static_cast<std::size_t>(col)];
  }
  const CColumnFormat* format = doc->DisplayedFormat(col);
  // Drawing here replaces the framework's, so number columns must be given their least and most
  // decimals at this point.
  if (format != nullptr && format->IsNumber())
    text = FormatNumber(TextToDouble(text), 0, format->lessDecimals, format->moreDecimals);
  DrawFormattedAligned(row, col, dc, text, format != nullptr ? format->alignment : "LEFT", RegionName::TEXT, 0);
  return true;
}

// Pagination always starts from the document's rows, never from an earlier copy, so repeating it
// cannot insert carry lines twice. A summary ledger gets no copy and prints the document's rows
// directly.
void CZwSanLView::PreparePrintPages() {
  EndCopy();
  CZwSanLDoc* doc = Doc();
  if (doc == nullptr || !doc->bDetail) return;
  m_printed = PaginateLedger(doc->Rows(), GetRowsPerPage(true), CarryLayoutNow());
  naCarryRows = m_printed.inserted;
  m_bPaginated = true;
  // The body must be as long as the copy, carry lines included, or the last rows would not be
  // reached.
  m_nBodyRows = std::max(1, static_cast<int>(m_printed.rows.size()));
}

// May be called with no copy in place. The body length returns to the document's row count, at
// least 1 so that an empty ledger keeps one body row.
void CZwSanLView::EndCopy() {
  m_printed = {};
  naCarryRows.clear();
  m_bPaginated = false;
  if (CZwSanLDoc* doc = Doc()) m_nBodyRows = std::max(1, doc->RowCount());
}

bool CZwSanLView::OnPreparePrinting(qvprint::PrintInfo& info) {
  const bool ok = CForthView::OnPreparePrinting(info);
  if (!ok) EndCopy();
  return ok;
}

void CZwSanLView::OnBeginPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info) {
  CForthView::OnBeginPrinting(dc, info);
  // A preview that draws its pages again gets the same copy again.
  CZwSanLDoc* doc = Doc();
  if (!m_bPaginated && doc != nullptr && doc->bDetail) PreparePrintPages();
}

void CZwSanLView::OnEndPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info) {
  CForthView::OnEndPrinting(dc, info);
  EndCopy();
}

void CZwSanLView::OnDraw(docframe::DrawContext& dc) {
  CForthView::OnDraw(dc);
  CZwSanLDoc* doc = Doc();
  if (!dc.IsPrinting() || !m_bPaginated || doc == nullptr || !doc->bDetail || m_bOverlayPrint) return;
  const int perPage = GetRowsPerPage(true);
  if (perPage <= 0) return;
  const std::vector<RedRule> rules =
      RedRules(m_printed.rows, doc->DisplayedCount(), doc->ChartFlag() == 1 ? 1 : 3);
  // The rules are computed over the whole copy, so r is a row of the copy and not of the page.
  // With 50 rows, 20 to a page and a top row of 40, the loop covers rows 40 to 49.
  const int first = GetScrollTop(&dc);
  const int last = std::min(first + perPage, static_cast<int>(rules.size()));
  const int w = dc.LineWidth();
  const qvdraw::Pen pen{w, qvdraw::LineStyle::Solid, kRed};
  const int left = GetColumnLineX(0, true, RegionName::TEXT, 0);
  const int right = GetColumnLineX(m_nColumns, true, RegionName::TEXT, 0);
  for (int r = first; r < last; ++r) {
    const RedRule rule = rules[static_cast<std::size_t>(r)];
    if (rule == RedRule::None) continue;
    // The rule sits one line width above the lower edge of its row, and the second line of a
    // double rule three widths higher: with an edge at 200 and a width of 2 they are at 198 and
    // 192.
    const int y = GetRowLineY(r + 1, &dc, RegionName::TEXT) - w;
    dc.Painter().DrawLine({left, y}, {right, y}, pen);
    if (rule == RedRule::Double) dc.Painter().DrawLine({left, y - 3 * w}, {right, y - 3 * w}, pen);
  }
}

bool CZwSanLView::PrintAllPages(bool overlay) {
  CZwSanLDoc* doc = Doc();
  if (doc == nullptr) return false;
  // The destructor clears the overlay flag on every way out, exceptions included, so a later
  // ordinary print does not inherit it.
  struct Overlay {
    Overlay(bool& flag, bool on) : flag(flag) { flag = on; }
    ~Overlay() { flag = false; }
    bool& flag;
  } guard(m_bOverlayPrint, overlay);
  CLedgerPrintJob job(*this, *doc);
  qvprint::PrintRequest request;
  request.target = m_bDirectPrint ? qvprint::PrintTarget::Direct : qvprint::PrintTarget::Dialog;
  // A PDF path overrides both the direct printer and the dialog.
  if (!printTarget_.empty()) {
    request.target = qvprint::PrintTarget::Pdf;
    request.pdfPath = printTarget_;
  }
  const qvprint::PrintOutcome outcome = job.Print(request);
  // Repeats the return to the starting account whatever the outcome, so it does not depend on the
  // run having reached OnEndPrinting.
  job.Restore();
  m_bLastPrintResult = outcome == qvprint::PrintOutcome::Printed;
  if (GetHost() != nullptr) GetHost()->RepaintAll();
  return outcome == qvprint::PrintOutcome::Printed;
}
