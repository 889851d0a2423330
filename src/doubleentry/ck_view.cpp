/*
 * Keeps the voucher grid and the attached table of sub-account postings in step, so that the table
 * shows the postings of the line the caret is on. Both panes work on the document's single current
 * line, so a cell still being edited in the table has to be committed before that line changes.
 * Entering a cell also decides whether the table accepts input, which depends on the line being
 * debit or credit. Amounts typed on a locked voucher line are redirected to the table in two
 * steps, through a remembered cell. The rest turns entry templates into voucher lines and back,
 * and queues the attached tables for printing.
 */
#include "doubleentry/ck_view.h"

#include <algorithm>
#include <cmath>

#include "accounting/voucher_line_sources.h"
#include "docframe/grid_print_job.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_entry_template.h"
#include "doubleentry/ck_kj_view.h"
#include "doubleentry/ck_voucher_hooks.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

using docframe::RegionName;

namespace {

std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// One attached table printed from a view of its own: the document's current line is the
// table's row again before every step (the other tables of the same voucher move it),
// and once the print is over the window's table shows the voucher's caret line again.
class CAttachedTablePrintJob : public CPrintJob {
 public:
  CAttachedTablePrintJob(CCkDoc& doc, int row, bool overlay) : doc_(doc), row_(row), grid_(view_) {
    view_.SetDocument(&doc);
    view_.OnInitialUpdate();
    view_.ShowLine(row, RegionName::TEXT);
    overlay_ = overlay;
  }
  ~CAttachedTablePrintJob() override {
    // The window's own table (if this document has one) follows the voucher's caret again.
    for (CForthView* view : doc_.Views()) {
      auto* attached = dynamic_cast<CCkKjView*>(view);
      if (attached == nullptr) continue;
      CQvzwpzView* voucher = attached->VoucherPane();
      // ShowLine may only bring the rows back; the input state is read before it and restored
      // after it, so printing does not lock or unlock the table.
      const bool editable = attached->IsEditable();
      if (voucher != nullptr) attached->ShowLine(voucher->CurrentRow(), voucher->CurrentRegion());
      attached->SetAttachedEditable(editable);
      if (attached->GetHost() != nullptr) attached->GetHost()->RepaintAll();
    }
    view_.SetDocument(nullptr);
  }

  bool OnPreparePrinting(qvprint::PrintInfo& info) override {
    Select();
    return grid_.OnPreparePrinting(info);
  }
  void OnBeginPrinting(const qvprint::PrintDevice& device) override {
    Select();
    grid_.OnBeginPrinting(device);
  }
  void OnPreparePage(qvprint::PrintInfo& info) override {
    Select();
    grid_.OnPreparePage(info);
  }
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override {
    Select();
    grid_.OnPrint(painter, device, info);
  }
  void OnEndPrinting() override { grid_.OnEndPrinting(); }

 private:
  class PrintView : public CCkKjView {
   public:
    void SetOverlay(bool overlay) { m_bOverlayPrint = overlay; }
  };
  // Runs before each print step that lays out or draws: another job of the same voucher may have
  // moved the document's current line since the last step. The overlay flag is set again along
  // with it.
  void Select() {
    (void)doc_.SelectLine(row_, RegionName::TEXT);
    view_.SetOverlay(overlay_);
  }

  CCkDoc& doc_;
  int row_;
  bool overlay_ = false;
  // Must stay declared before grid_, which is constructed from it: members are built in
  // declaration order and destroyed in reverse, so the view outlives the grid job.
  PrintView view_;
  CGridPrintJob grid_;
};

}  // namespace

CCkDoc* CCkView::GetCkDoc() const { return dynamic_cast<CCkDoc*>(GetDocument()); }

// Takes the first attached table among the document's views. The result is null without a document
// or when no such view is open, so each caller has to test it.
CCkKjView* CCkView::AttachedPane() const {
  if (GetDocument() == nullptr) return nullptr;
  for (CForthView* view : GetDocument()->Views())
    if (auto* attached = dynamic_cast<CCkKjView*>(view)) return attached;
  return nullptr;
}

// Goes from the displayed column through the display map to the column definition and keeps the
// last two digits of its type, so a type of 205 gives 5. Without a document, or with an index
// outside either table, the result is 0.
int CCkView::ColumnKind(int col) const {
  const CQvDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  const auto& map = doc->DisplayMap();
  if (col < 0 || col >= static_cast<int>(map.size())) return 0;
  const auto& columns = doc->Definition().columns;
  const int index = map[static_cast<std::size_t>(col)];
  if (index < 0 || index >= static_cast<int>(columns.size())) return 0;
  return columns[static_cast<std::size_t>(index)].nType % 100;
}

std::unique_ptr<CQvzwpzView> CCkView::NewPrintView() const { return std::make_unique<CCkView>(); }

void CCkView::InitLayout() {
  CQvzwpzView::InitLayout();
  // The attached pane may not have been initialised when the layout is first built; OnViewReady
  // then makes up for the skipped call.
  if (CCkKjView* attached = AttachedPane(); attached != nullptr && attached->IsReady())
    attached->ShowLine(m_nRow, m_region);
}

void CCkView::OnViewReady() {
  CQvzwpzView::OnViewReady();
  CCkKjView* attached = AttachedPane();
  if (attached == nullptr) return;
  // The pane is initialised first if needed, since it has to be ready before it can show a line.
  if (!attached->IsReady()) attached->OnInitialUpdate();
  attached->ShowLine(m_nRow, m_region);
}

void CCkView::OnEnterCell(int row, int col, RegionName region) {
  CCkKjView* attached = AttachedPane();
  // The table's cell still being typed into is taken as Enter would take it (a code
  // looked up, a price or an amount worked out, the line following the table's total)
  // while the table still stands on the line the caret leaves.
  if (attached != nullptr && attached->GetHost() != nullptr && attached->IsEditable())
    attached->Editor().CommitEditCell();
  CQvzwpzView::OnEnterCell(row, col, region);
  CCkDoc* doc = GetCkDoc();
  if (attached == nullptr || doc == nullptr) return;
  // Comes after the base class has moved the caret and after the commit above, because from here
  // on the table stands on the new line.
  attached->ShowLine(row, region);
  if (!m_bEditable) return;
  // The table starts out locked on every cell entered. The returns below leave it so, and only the
  // side test near the end opens it again.
  attached->SetAttachedEditable(false);
  FollowLineSide(row, region);
  const int kind = ColumnKind(col);
  if (!doc->IsMultiDimensionalLine() || region != RegionName::TEXT || kind < CQvzwpzDoc::kColDebit) return;
  const int colDebit = doc->GetDisplayColumn(CQvzwpzDoc::kColDebit);
  const int colCredit = doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);
  if (colDebit < 0 || colCredit < 0) return;
  // A line without a side yet takes it from the first amount column entered: debit gives 1, credit
  // -1. Any other column leaves the side open and the table locked. Once the side is set, the
  // table's rows and layout are built again for it.
  if (doc->LineDirection() == 0) {
    if (col == colDebit)
      doc->SetLineDirection(1);
    else if (col == colCredit)
      doc->SetLineDirection(-1);
    else
      return;
    attached->EnsureRows();
    attached->InitLayout();
    attached->SyncEditCell();
    if (attached->GetHost() != nullptr) attached->UpdateScrollSizes(true);
  }
  // Input is open only while the caret is in the amount column of the line's own side. On a debit
  // line (1), entering the credit column keeps the table locked.
  const bool editable =
      (doc->LineDirection() == 1 && col == colDebit) || (doc->LineDirection() == -1 && col == colCredit);
  attached->SetAttachedEditable(editable);
  // Into the cell entered: the voucher's current cell is still the one the caret leaves.
  // A line whose table holds no amount yet keeps what was typed on it (the save says
  // when the two differ).
  if (editable && std::fabs(doc->SumLinePostings(0, doc->CountLinePostings())) > 0.0001)
    attached->UpdateVoucherAmount(row, col);
}

void CCkView::FollowLineSide(int row, RegionName region) {
  CCkDoc* doc = GetCkDoc();
  CCkKjView* attached = AttachedPane();
  if (doc == nullptr || attached == nullptr || region != RegionName::TEXT || !doc->IsMultiDimensionalLine()) return;
  // Zero means that nothing had to move, so the voucher is not marked as modified and no message
  // appears.
  if (doc->FollowLineSide(row) == 0) return;
  // The table would stand empty, its rows on the other side, and take the amount from
  // nothing at the next save: the rows follow the amount, and the person is told.
  attached->ShowLine(row, region);
  m_bModified = true;
  // Read after the move, so the message names the side the postings now stand on.
  const char* side = doc->LineDirection() > 0 ? "借方" : "贷方";
  ShowMessage(FormatString("科目“%s”的金额在%s，它的多维子目随之移到%s。", doc->LineAccount().c_str(), side, side),
              MessageIcon::Information);
}

void CCkView::OnCellCommitted(const std::string& text, int row, int col, RegionName region) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || region != RegionName::TEXT || ColumnKind(col) != CQvzwpzDoc::kColAccount) {
    // Only account codes in the body need special treatment. After an edit outside the body the
    // attached table's scroll sizes are worked out again.
    CQvzwpzView::OnCellCommitted(text, row, col, region);
    if (region != RegionName::TEXT)
      if (CCkKjView* attached = AttachedPane(); attached != nullptr && attached->GetHost() != nullptr)
        attached->UpdateScrollSizes(true);
    return;
  }
  const std::string code = Trim(text);
  // Plain accounts take the ordinary path. Only accounts with sub-accounts go on to the line limit
  // and to CommitLineAccount.
  if (doc->IsPlainAccount(code)) {
    CQvzwpzView::OnCellCommitted(text, row, col, region);
    return;
  }
  // An account with sub-accounts stands on at most two lines (a debit and a credit one).
  int others = 0;
  for (int r = 0; r < doc->RowCount(); ++r)
    if (r != row && Trim(doc->CellText(r, col)) == code) ++others;
  // The row being edited is not counted, so two others would make this the third line. With the
  // code already on rows 0 and 3, typing it on row 5 empties that cell; with only row 0 holding
  // it, it is accepted.
  if (others >= 2) {
    doc->SetCellText(row, col, RegionName::TEXT, "");
    RedrawBodyCell(row, col);
    return;
  }
  // The table is moved to this row first, so that it stands on the line whose account is then
  // committed.
  if (CCkKjView* attached = AttachedPane()) attached->ShowLine(row, RegionName::TEXT);
  CommitLineAccount(code, row);
}

// Handles typing on an amount that the attached table supplies: explains why the cell is locked
// and remembers where GoToPostings is to continue. It returns false, with nothing shown or
// remembered, unless the caret is on an amount in the body of an editable voucher and the row's
// account is the document's current multi-dimensional one.
bool CCkView::OnLockedAmountTyped() {
  CCkDoc* doc = GetCkDoc();
  const int kind = ColumnKind(m_nCol);
  if (doc == nullptr || !m_bEditable || m_region != RegionName::TEXT ||
      (kind != CQvzwpzDoc::kColDebit && kind != CQvzwpzDoc::kColCredit))
    return false;
  const int colAccount = doc->GetDisplayColumn(CQvzwpzDoc::kColAccount);
  if (colAccount < 0 || m_nRow < 0 || m_nRow >= doc->RowCount()) return false;
  const std::string account = Trim(doc->CellText(m_nRow, colAccount));
  if (account.empty() || account != doc->LineAccount() || !doc->IsMultiDimensionalLine()) return false;
  ShowMessage("“" + account + "”按多维子目核算，它的金额在下面的附表中按子目逐条录入，本行金额是附表各行的合计。",
              MessageIcon::Information);
  // The line's own side: the table takes input only there.
  const int side = doc->LineDirection() < 0 ? CQvzwpzDoc::kColCredit : CQvzwpzDoc::kColDebit;
  // Without a side yet, the column typed in is kept. Otherwise the line's own side wins: typing in
  // the debit column of a credit line remembers the credit column.
  m_postingsCell = {m_nRow, doc->LineDirection() == 0 ? m_nCol : doc->GetDisplayColumn(side)};
  return true;
}

bool CCkView::GoToPostings() {
  const auto [row, col] = m_postingsCell;
  // The remembered cell is used up before any test, so a jump that cannot be made is not tried
  // again later. A row of -1 means that none is waiting.
  m_postingsCell = {-1, -1};
  CCkDoc* doc = GetCkDoc();
  CCkKjView* attached = AttachedPane();
  if (row < 0 || doc == nullptr || attached == nullptr || row >= doc->RowCount()) return false;
  // The voucher caret goes to the remembered cell first, because the table accepts input only
  // while the caret is in the line's own amount column (see OnEnterCell).
  if (m_nRow != row || m_nCol != col || m_region != RegionName::TEXT)
    GoToCell(row, col, 0, RegionName::TEXT, 0, 0, true);
  SyncEditCell();
  // The table's first row without an amount (else its last row), at its first code.
  const int amountCol = doc->GetColumnOf(CCkDoc::kPartAmount);
  const int rows = doc->CountLinePostings();
  // With three rows and amounts on the first two, the target is row 2. With no rows at all it
  // stays -1 and is raised to 0 in the GoToCell call.
  int target = rows - 1;
  for (int r = 0; r < rows; ++r)
    if (Trim(doc->AttachedCellText(r, amountCol)).empty()) {
      target = r;
      break;
    }
  int column = amountCol;
  // Counting down lets the lowest displayed slot win: with slots 1 and 3 shown, the caret goes to
  // slot 1. If no code slot is shown, the amount column remains.
  for (int slot = 4; slot >= 0; --slot)
    if (doc->GetColumnOf(slot) >= 0) column = doc->GetColumnOf(slot);
  attached->GoToCell(std::max(0, target), std::max(0, column), 0, RegionName::TEXT, 0, 0, true);
  attached->SyncEditCell();
  return true;
}

void CCkView::AddContextMenuCommands(docframe::CommandList& menu) {
  CQvzwpzView::AddContextMenuCommands(menu);
  // The base class fills the menu first, so that the new command and its separator can be placed
  // ahead of command 57635.
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  add({kCmdSwitchPane, "窗口切换\tF6"});
  add.Separator();
}

bool CCkView::UpdateContextMenuCommands(int command) {
  return command == kCmdSwitchPane || CQvzwpzView::UpdateContextMenuCommands(command);
}

// The option comes from this view's document, but the rows come from the voucher passed in, which
// may have a different one. Each multi-dimensional line gets its own job, queued ahead of the base
// class's jobs. The job stores the row number, since this loop itself keeps changing the current
// line.
void CCkView::AddVoucherPrintJobs(CQvzwpzView& voucher, std::vector<std::unique_ptr<CPrintJob>>& jobs) {
  auto* doc = dynamic_cast<CCkDoc*>(voucher.GetDocument());
  CCkDoc* own = GetCkDoc();
  if (doc != nullptr && own != nullptr && own->GetOption(CCkDoc::Option::PrintAttachedTables)) {
    for (int row = 0; row < doc->RowCount(); ++row) {
      if (doc->SelectLine(row, RegionName::TEXT) == 0) break;
      if (doc->IsMultiDimensionalLine())
        jobs.push_back(std::make_unique<CAttachedTablePrintJob>(*doc, row, voucher.IsOverlayPrinting()));
    }
  }
  CQvzwpzView::AddVoucherPrintJobs(voucher, jobs);
}

// Every cancelled or failed step returns before the voucher is touched. Only when the template has
// produced lines is the open cell committed, and the head and the lines are then filled.
void CCkView::OnEntryTemplate() {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || doc->GetDatabase() == nullptr || m_region != RegionName::TEXT || doc->IsReadOnlyFlag()) return;
  CQvDatabase& db = *doc->GetDatabase();
  ChosenEntryTemplate chosen;
  if (!ChooseEntryTemplate(*doc, db, chosen)) return;
  qvde::TemplateVoucher generated;
  if (!qvde::RunTemplateVoucher(db, chosen.number, chosen.year, chosen.month, chosen.day, generated)) return;
  if (generated.lines.empty()) {
    ShowMessage("没有有效的凭证分录行！");
    return;
  }
  if (GetHost() != nullptr) Editor().CommitEditCell();
  doc->Head().bz = std::to_string(chosen.bz);
  AddTemplateVoucher(generated);
}

void CCkView::OnSaveLinesAsTemplate() {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr || doc->GetDatabase() == nullptr) return;
  CQvDatabase& db = *doc->GetDatabase();
  // Takes in the cell still being typed into, so that its text is part of the lines collected
  // below.
  if (GetHost() != nullptr) Editor().CommitEditCell();
  doc->NotifyAllNotes(false);
  std::vector<CVoucherLine> lines;
  (void)doc->CheckEntryLines(lines);
  CPostingRecordArray postings;
  const std::string refusal = doc->BuildLinePostings(doc->Head(), lines, postings);
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return;
  }
  if (lines.empty()) {
    ShowMessage("无有效分录行！", MessageIcon::Information);
    return;
  }
  // The lines are known not to be empty here, so the first line's summary can serve as the
  // proposed template name.
  const std::vector<CEntryTemplateLine> templateLines = qvde::TemplateLinesOf(lines, postings);
  CEntryTemplate entryTemplate;
  entryTemplate.NA = lines.front().MRY;
  entryTemplate.bz = TextToInt(doc->Head().bz, 0);
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  // With an installed template dialog, only the lines are stored here, and an empty text from
  // StoreTemplateLines means success. Without one, the next number is merely a proposal that the
  // person may change, so saving can still meet a number already taken.
  if (sources.addTemplate) {
    // The template dialog stores the template itself; its lines follow.
    if (!sources.addTemplate(db, entryTemplate)) return;
    const std::string failure = qvacc::StoreTemplateLines(entryTemplate, templateLines, db);
    if (!failure.empty()) ShowMessage(failure, MessageIcon::Error);
    return;
  }
  int number = qvacc::NextEntryTemplateNumber(db);
  std::string name = entryTemplate.NA;
  if (!qvde::AskTemplateNumber(number, name)) return;
  entryTemplate.N = number;
  entryTemplate.NA = name;
  if (!qvde::SaveEntryTemplate(entryTemplate, templateLines, db))
    ShowMessage(FormatString("分录模板%d已存在，没有保存！", number));
}

void CCkView::AddTemplateVoucher(const qvde::TemplateVoucher& generated) {
  CCkDoc* doc = GetCkDoc();
  if (doc == nullptr) return;
  const int colSummary = doc->GetDisplayColumn(CQvzwpzDoc::kColSummary);
  const int colAccount = doc->GetDisplayColumn(CQvzwpzDoc::kColAccount);
  const int colDebit = doc->GetDisplayColumn(CQvzwpzDoc::kColDebit);
  const int colCredit = doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);
  // The summary column may be hidden, but the account and both amount columns are required. This
  // is tested before the first cell is written, so a voucher is not left half filled.
  if (colAccount < 0 || colDebit < 0 || colCredit < 0) return;
  int row = 0;
  // The row index only moves forward, so generated lines keep their order while filling the gaps
  // between existing ones. If only row 2 of rows 0 to 3 is blank, the first line goes to row 2 and
  // the second to a new row 4.
  for (const CVoucherLine& line : generated.lines) {
    while (row < doc->RowCount() && !doc->IsRowBlank(row)) ++row;
    if (row >= doc->RowCount()) doc->AppendRows(1);
    if (colSummary >= 0) doc->SetCellText(row, colSummary, RegionName::TEXT, line.MRY);
    doc->SetCellText(row, colAccount, RegionName::TEXT, line.KNO);
    // The account is committed before the amount and quantity of the same row are written.
    CommitLineAccount(line.KNO, row);
    // An F of 1 or more puts the amount in the debit column, anything else in the credit column.
    doc->SetCellText(row, line.F >= 1 ? colDebit : colCredit, RegionName::TEXT, qvacc::VoucherNumberText(line.MY, 2));
    doc->SetRowCell(row, doc->QuantityCell(), qvacc::VoucherNumberText(line.NU, 4));
    ++row;
  }
  // The postings are loaded after the loop, when every voucher line they belong to is in place.
  doc->LoadPostings(generated.postings);
  m_bModified = true;
  // The layout puts the caret back on the voucher's head: the line it stood on stays
  // current, so that the attached table shows that line's postings at once.
  const int currentRow = m_nRow;
  const int currentCol = m_nCol;
  const RegionName region = m_region;
  InitLayout();
  // Restored only if the caret was in the body and the new layout has cells. The clamp covers a
  // grid that became smaller: row 7 of 5 body rows becomes row 4. The members are set directly
  // instead of through OnEnterCell, so the attached table is moved by the ShowLine call that
  // follows.
  if (region == RegionName::TEXT && m_nBodyRows > 0 && m_nColumns > 0) {
    m_region = RegionName::TEXT;
    m_nRow = m_nAnchorRow = std::clamp(currentRow, 0, m_nBodyRows - 1);
    m_nCol = m_nAnchorCol = std::clamp(currentCol, 0, m_nColumns - 1);
    m_nCaretPos = 0;
    SyncEditCell();
  }
  if (CCkKjView* attached = AttachedPane(); attached != nullptr && attached->IsReady())
    attached->ShowLine(m_nRow, m_region);
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}
