/*
 * Runs the voucher entry form: it decides which cells may be edited, fills dependent cells after a
 * commit, and carries out the menu and key commands. Columns are addressed by kind, because their
 * display position depends on the form in use, and KindOf and DisplayCol translate between the
 * two. Code that sets a cell itself follows the path of typed input: it stores the text, calls
 * OnCellCommitted for the follow-up cells, then brings the edit cell up to date. Commands arrive
 * through RunVoucherCommand, and IsVoucherCommandEnabled holds the conditions shared by menu and
 * execution. The account chooser, the printer and the sources of generated lines are installed
 * from outside and tested before use.
 */
#include "accounting/voucher_view.h"

#include <algorithm>
#include <cmath>

#include "accounting/exchange_rate.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_line_sources.h"
#include "accounting/voucher_review.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting/zw_data_type.h"
#include "accounting/zw_subt.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/data_type_check.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"

namespace {
// A cell text without surrounding blanks.
std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// The two right-click entries F2 may run; the key stands beside one of them at a time.
constexpr const char* kNextFreeNumberText = "查找连续可用凭证号(&Y)";
constexpr const char* kAccountChartText = "会计科目...(&S)";
}  // namespace
#include "shell/app_session.h"
#include "shell/qv_app.h"

using docframe::RegionName;

namespace qvacc {

namespace {

// The static is built on the first call, so installing a chooser does not depend on the order in
// which global objects are built. OnAccountChart does nothing while none is installed.
AccountChooser& Chooser() {
  static AccountChooser chooser;
  return chooser;
}

// Built on first use like the chooser. Without an installed printer, PrintVouchers takes its own
// path.
VoucherPrinter& Printer() {
  static VoucherPrinter printer;
  return printer;
}

}  // namespace

void InstallAccountChooser(AccountChooser chooser) { Chooser() = std::move(chooser); }
void InstallVoucherPrinter(VoucherPrinter printer) { Printer() = std::move(printer); }

}  // namespace qvacc

// ==== helpers ==============================================================================

int CQvzwpzView::KindOf(int col) const {
  const CQvDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  // The map leads from a displayed column to its index in the form definition. A column outside it
  // gives kind 0.
  const auto& map = doc->DisplayMap();
  if (col < 0 || col >= static_cast<int>(map.size())) return 0;
  // The kind is the type modulo 100, so types 3 and 103 are the same kind.
  return doc->Definition().columns.at(static_cast<std::size_t>(map[static_cast<std::size_t>(col)])).nType % 100;
}

// The reverse of KindOf. A negative result means the column is not displayed, so callers must test
// it before reading a cell.
int CQvzwpzView::DisplayCol(int kind) const { return GetDocument() ? GetDocument()->GetDisplayColumn(kind) : -1; }

std::string CQvzwpzView::NoteName(int row, int col, RegionName region) const {
  const CQvDoc* doc = GetDocument();
  if (doc == nullptr || region == RegionName::TEXT) return {};
  // Any region other than the body and the head is looked up in the foot cells. A cell holds an
  // index into the notes of the definition; an index outside them gives an empty name.
  const auto& cells = region == RegionName::HEAD ? doc->HeadCells() : doc->FootCells();
  if (row < 0 || row >= static_cast<int>(cells.size())) return {};
  const auto& r = cells[static_cast<std::size_t>(row)];
  if (col < 0 || col >= static_cast<int>(r.size())) return {};
  const int index = r[static_cast<std::size_t>(col)];
  const auto& notes = doc->Definition().notes;
  return index >= 0 && index < static_cast<int>(notes.size()) ? notes[static_cast<std::size_t>(index)].sNote : "";
}

bool CQvzwpzView::IsNumberNote(int row, int col, RegionName region) const {
  return NoteName(row, col, region) == "凭证号";
}

bool CQvzwpzView::RowCarriesAmount(int row) const {
  const CQvDoc* doc = GetDocument();
  for (int kind : {CQvzwpzDoc::kColForeign, CQvzwpzDoc::kColRate, CQvzwpzDoc::kColDebit, CQvzwpzDoc::kColCredit}) {
    const int col = DisplayCol(kind);
    // The absolute value makes negative amounts count too, and anything up to 0.00001 is treated
    // as zero.
    if (col >= 0 && std::fabs(TextToDouble(Trim(doc->CellText(row, col)))) > 0.00001) return true;
  }
  return false;
}

// Writes a dependent cell without calling OnCellCommitted, so that one commit does not start
// another for each cell it fills. A negative column is ignored, which lets callers pass the result
// of DisplayCol directly.
void CQvzwpzView::WriteCell(int row, int col, const std::string& text) {
  if (col < 0) return;
  GetDocument()->SetCellText(row, col, RegionName::TEXT, text);
  RedrawBodyCell(row, col);
}

void CQvzwpzView::SumAmounts(int first, int last, double& debit, double& credit) const {
  debit = credit = 0;
  const CQvDoc* doc = GetDocument();
  const int colDebit = DisplayCol(CQvzwpzDoc::kColDebit);
  const int colCredit = DisplayCol(CQvzwpzDoc::kColCredit);
  // Both bounds are inclusive and limited to the existing rows. An empty range leaves both sums at
  // zero.
  last = std::min(last, doc->RowCount() - 1);
  for (int row = std::max(first, 0); row <= last; ++row) {
    if (colDebit >= 0) debit += TextToDouble(Trim(doc->CellText(row, colDebit)));
    if (colCredit >= 0) credit += TextToDouble(Trim(doc->CellText(row, colCredit)));
  }
}

// ==== layout and cells =====================================================================

void CQvzwpzView::InitLayout() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  m_nFormFootRows = 1;
  // A new voucher starts with the caret on its number, placed before the base layout runs. An
  // existing voucher keeps the caret where it is.
  if (doc != nullptr && !doc->IsExisting()) {
    int row = 0;
    int cell = 0;
    bool foot = false;
    if (doc->FindNote("凭证号", row, cell, foot)) {
      m_nRow = row;
      m_nCol = cell;
      m_region = foot ? RegionName::FOOT : RegionName::HEAD;
    }
  }
  CForthView::InitLayout();
}

void CQvzwpzView::GetCellInfo(int row, int col, RegionName region, docframe::CellInfo& info) {
  // The base call fills the whole structure first; for notes just the type is then replaced. Date
  // parts and the attachment count take digits, and the other notes refuse the characters listed
  // in the type text.
  CForthView::GetCellInfo(row, col, region, info);
  if (region == RegionName::TEXT) return;
  const std::string name = NoteName(row, col, region);
  if (name == "制证年" || name == "制证月" || name == "制证日" || name == "附件数")
    info.type = "STRING DIGIT";
  else
    info.type = "STRING NOT |[]'\"";
}

bool CQvzwpzView::CanEditCell(int row, int col, RegionName region) {
  if (region != RegionName::TEXT) return true;
  const int kind = KindOf(col);
  if (kind >= 3 && kind <= 9) return false;
  // Decided before the account column is looked up, so the summary can be edited even in a form
  // without that column.
  if (kind == CQvzwpzDoc::kColSummary) return true;
  const int colAccount = DisplayCol(CQvzwpzDoc::kColAccount);
  if (colAccount < 0) return false;
  CQvzwpzDoc* doc = GetVoucherDoc();
  const std::string account = Trim(doc->CellText(row, colAccount));
  // Amount cells open once the row's account passes IsPlainAccount. InsertGeneratedLines relies on
  // the same test while it fills a row.
  if (kind >= 10 && kind <= 49) return doc->IsPlainAccount(account);
  // A row that already carries an amount locks its account cell, unless the present account passes
  // IsPlainAccount. A row without amounts can always change its account.
  if (kind == CQvzwpzDoc::kColAccount) return !RowCarriesAmount(row) || doc->IsPlainAccount(account);
  return true;
}

// Does the follow-up work after a cell has received its text. Code in this class that sets a cell
// on the user's behalf must call it as well, or the name, the line kind and the dependent amounts
// would stay out of step.
void CQvzwpzView::OnCellCommitted(const std::string& text, int row, int col, RegionName region) {
  if (region != RegionName::TEXT) {
    const std::string note = NoteName(row, col, region);
    if (note == "凭证号") {
      CommitVoucherNumber(row, col, region);
    } else if (note == "制证年" || note == "制证月" || note == "制证日") {
      // A proposed number goes along into the month the date now lies in.
      if (GetVoucherDoc()->FollowDateWithNumber() && GetHost() != nullptr) UpdateScrollSizes(true);
    }
    return;
  }
  const int kind = KindOf(col);
  if (kind == CQvzwpzDoc::kColAccount) {
    const std::string code = Trim(text);
    // A code that fails the test is wiped from the cell and goes no further, so no name or kind is
    // looked up for it.
    if (!GetVoucherDoc()->IsPlainAccount(code)) {
      WriteCell(row, col, "");
      return;
    }
    CommitLineAccount(code, row);
  } else if (kind >= 10 && kind <= 49) {
    CommitLineNumber(col, row, text);
    RedrawTotals();
  }
}

void CQvzwpzView::CommitVoucherNumber(int row, int col, RegionName region) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  docframe::CellInfo info;
  // The base version is called directly because just the cell's text is needed, not the type set
  // by the override.
  CForthView::GetCellInfo(row, col, region, info);
  std::string number = info.text;
  (void)qvacc::NormalizeVoucherNumber(number, *doc->GetDatabase());
  // The text is written back whatever message the normalising returned. ProposeVoucherNumber is
  // the place where that message is shown.
  doc->SetCellText(row, col, region, number);
}

void CQvzwpzView::CommitLineAccount(const std::string& code, int row) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  CZwSubt account(CZwSubt::kAccounts);
  const int count = qvacc::CountAccounts(code, account, *doc->GetDatabase());
  // The line kind comes from the account found, with "0" for an unknown account or an empty value.
  // OnEnterCell later compares this cell with "2" to decide whether to propose a rate.
  doc->SetRowCell(row, doc->KindCell(), count > 0 && !account.FZ().empty() ? account.FZ() : "0");
  const int colAccount = DisplayCol(CQvzwpzDoc::kColAccount);
  // A code matching no account or several is flagged, and GetCellTextColor then draws the cell in
  // blue. An empty code is not marked.
  if (count != 1 && !code.empty()) {
    doc->SetRowFlag(row, colAccount, '1');
  } else {
    doc->SetRowFlag(row, colAccount, '0');
  }
  // The name goes to its column or, when that is not displayed, to the name cell of the row, from
  // which CustomDrawCell appends it to the code.
  const std::string name = count > 0 ? account.NA() : std::string();
  const int colName = DisplayCol(CQvzwpzDoc::kColName);
  if (colName >= 0)
    WriteCell(row, colName, name);
  else
    doc->SetRowCell(row, doc->NameCell(), name);
}

void CQvzwpzView::CommitLineNumber(int col, int row, const std::string& committed) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  const int cx = DisplayCol(CQvzwpzDoc::kColForeign);
  const int cr = DisplayCol(CQvzwpzDoc::kColRate);
  const int cd = DisplayCol(CQvzwpzDoc::kColDebit);
  const int cc = DisplayCol(CQvzwpzDoc::kColCredit);
  // The edited column is taken from the committed text and the others from their cells. A column
  // that is not displayed yields no value at all, which differs from a displayed cell worth zero.
  auto value = [&](int c) -> std::optional<double> {
    if (c < 0) return std::nullopt;
    return TextToDouble(Trim(c == col ? committed : doc->CellText(row, c)));
  };
  const int kind = KindOf(col);
  // The initial value stands for the debit column alone; a kind that is none of the four returns
  // before it is used.
  qvacc::LineColumn edited = qvacc::LineColumn::Debit;
  if (kind == CQvzwpzDoc::kColForeign)
    edited = qvacc::LineColumn::Foreign;
  else if (kind == CQvzwpzDoc::kColRate)
    edited = qvacc::LineColumn::Rate;
  else if (kind == CQvzwpzDoc::kColCredit)
    edited = qvacc::LineColumn::Credit;
  else if (kind != CQvzwpzDoc::kColDebit)
    return;
  const qvacc::LineRewrite out = qvacc::CommitLineNumber(edited, {value(cx), value(cr), value(cd), value(cc)});
  // A field without a value leaves its cell as it is. The rewrites come before the quantity is
  // copied, so the quantity takes the foreign amount as it stands after the calculation.
  if (out.x) WriteCell(row, cx, *out.x);
  if (out.r) WriteCell(row, cr, *out.r);
  if (out.d) WriteCell(row, cd, *out.d);
  if (out.c) WriteCell(row, cc, *out.c);
  // The quantity cell follows the foreign-amount column.
  if (cx >= 0) doc->SetRowCell(row, doc->QuantityCell(), Trim(doc->CellText(row, cx)));
}

void CQvzwpzView::OnEnterCell(int row, int col, RegionName region) {
  if (region != RegionName::TEXT || !m_bEditable) return;
  CQvzwpzDoc* doc = GetVoucherDoc();
  // The row is checked against the row count before it is used as an index below, since the caret
  // may stand on an empty line past the document's rows.
  if (KindOf(col) != CQvzwpzDoc::kColRate || row >= doc->RowCount()) return;
  if (doc->Rows()[static_cast<std::size_t>(row)][static_cast<std::size_t>(doc->KindCell())] == "2")
    ProposeExchangeRate(row, col);
}

void CQvzwpzView::ProposeExchangeRate(int row, int col) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  const int colAccount = DisplayCol(CQvzwpzDoc::kColAccount);
  // A rate already in the cell is never overwritten.
  if (colAccount < 0 || !Trim(doc->CellText(row, col)).empty()) return;
  // The lookup uses the voucher date, so with an invalid date no rate is proposed and no message
  // appears.
  if (!doc->CheckVoucherDate().empty()) return;
  const double rate =
      qvacc::LookupExchangeRate(doc->Head().T, Trim(doc->CellText(row, colAccount)), *doc->GetDatabase(), 1);
  // A rate of practically zero counts as none found, and the cell stays empty.
  if (std::fabs(rate) < 1e-6) return;
  const std::string text = qvacc::VoucherNumberText(rate, 6);
  doc->SetCellText(row, col, RegionName::TEXT, text);
  // Handled as typed input, so the amounts that depend on the rate are worked out again and the
  // totals redrawn.
  OnCellCommitted(text, row, col, RegionName::TEXT);
  RedrawBodyCell(row, col);
  SyncEditCell();
}

void CQvzwpzView::OnLeaveCell(int, int col, RegionName region) {
  // The account can call for another set of columns. The switch waits until the cell is left, as
  // columns may change position with it.
  if (region == RegionName::TEXT && m_bEditable && KindOf(col) == CQvzwpzDoc::kColAccount) SwitchLineForm();
}

void CQvzwpzView::SwitchLineForm() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr || !doc->SwitchFormIfNeeded()) return;
  // The flag is carried across the new layout, so a change of form neither marks the voucher as
  // modified nor loses an earlier mark.
  const bool modified = m_bModified;
  InitLayout();
  m_bModified = modified;
  UpdateScrollSizes(true);
}

void CQvzwpzView::GetHeadNoteValue(CFormHeadNote& note) {
  const CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr) return;
  if (note.sNote == "制证员")
    note.sWords = doc->MakerText();
  else if (note.sNote == "复核员" || note.sNote == "记账员")
    note.sWords = doc->ReviewerText();
}

QvColor CQvzwpzView::GetCellTextColor(int col, int row, RegionName region) {
  const CQvDoc* doc = GetDocument();
  if (region == RegionName::TEXT && doc != nullptr && row >= 0 && row < doc->RowCount()) {
    // Each row has one flag character per column; '0' or a missing character means the normal
    // colour.
    const std::string& flags = doc->RowFlags()[static_cast<std::size_t>(row)];
    if (col >= 0 && col < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(col)] != '0')
      return QvRgb(0, 0, 255);
  }
  return CForthView::GetCellTextColor(col, row, region);
}

// ==== menus ================================================================================

void CQvzwpzView::AddContextMenuCommands(docframe::CommandList& menu) {
  docframe::CommandItem separator;
  separator.separator = true;
  const docframe::CommandItem items[] = {
      {kCmdNextFreeNumber, kNextFreeNumberText},
      {kCmdMaxNumber, "查找最大凭证号(&M)\tCtrl+F2"},
      {kCmdAccountChart, std::string(kAccountChartText) + "\tF2"},
      {kCmdEntryTemplates, "分录模板..."},
      {kCmdSaveTemplate, "保存为分录模板..."},
      {kCmdLedger, "查分类账"},
      separator,
      {kCmdPrevious, "上一张凭证\tCtrl+PaUp"},
      {kCmdNext, "下一张凭证\tCtrl+PaDn"},
      separator,
      {kCmdReview, "复核登账\tF11"},
      {kCmdCancelReview, "取消复核\tF11"},
      separator,
      {kCmdExchangeCarry, "结转汇兑损益"},
      separator,
  };
  docframe::CommandList::Cursor add = menu.CursorBefore(57635);
  for (const auto& item : items) add(item);
}

bool CQvzwpzView::UpdateContextMenuCommands(int command) {
  // Tied to a single id because ShowPickKey sets the texts of both entries at once.
  if (command == kCmdNextFreeNumber) ShowPickKey();
  return IsVoucherCommandEnabled(command);
}

void CQvzwpzView::ShowPickKey() {
  // F2 picks: on the voucher number it finds the next free number, elsewhere it opens the
  // chart of accounts. The menu names the key beside the one entry it runs from here.
  const bool onNumber = m_region != RegionName::TEXT && IsNumberNote(m_nRow, m_nCol, m_region);
  if (docframe::CommandItem* item = m_contextMenu.FindItem(kCmdNextFreeNumber))
    item->text = std::string(kNextFreeNumberText) + (onNumber ? "\tF2" : "");
  if (docframe::CommandItem* item = m_contextMenu.FindItem(kCmdAccountChart))
    item->text = std::string(kAccountChartText) + (onNumber ? "" : "\tF2");
}

// Asked by the menu and again when a command runs, so a shortcut key meets the same conditions as
// the menu entry.
bool CQvzwpzView::IsVoucherCommandEnabled(int id) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr) return false;
  const std::string me = qvacc::SignedInOperator();
  const bool readOnly = doc->IsReadOnlyFlag();
  switch (id) {
    case kCmdPrevious:
    case kCmdNext: return doc->Keys().size() > 1;
    case kCmdLedger: return m_region == RegionName::TEXT && HasRight("0101");
    case kCmdMaxNumber:
    case kCmdNextFreeNumber: return !readOnly && IsNumberNote(m_nRow, m_nCol, m_region);
    case kCmdEntryTemplates: return HasRight("0121") || HasRight("0122");
    // The operator recorded in OPP cannot review the voucher, and an operator already in OPN means
    // it has been reviewed.
    case kCmdReview: return me != doc->Head().OPP && doc->Head().OPN.empty() && HasRight("0117");
    case kCmdCancelReview:
      // Reviews are cancelled by the operator who made them. The test for an empty name matters
      // because an unreviewed voucher has an empty OPN, which would equal it. The month must lie
      // after the closed ones, compared as two-digit text: with 3 closed months "03" is below "04"
      // but not below "03".
      return me == doc->Head().OPN && !me.empty() &&
             IntToFixedText(qvacc::ClosedMonths(*doc->GetDatabase()), 2) < doc->Head().TT && HasRight("0118");
    case kCmdExchangeCarry: return m_region == RegionName::TEXT && HasRight("0124") && !readOnly;
    case kCmdSaveTemplate: return HasRight("0122");
    case kCmdFetchFlag: return !readOnly;
    default: return true;
  }
}

bool CQvzwpzView::TakesVoucherCommand(int id) {
  // The same ids as the cases in RunVoucherCommand; a new command has to be added to both.
  return docframe::IsOneOf(id, {kCmdMaxNumber, kCmdNextFreeNumber, kCmdAccountChart, kCmdEntryTemplates,
                                kCmdSaveTemplate, kCmdExchangeCarry, kCmdLedger, kCmdPrevious, kCmdNext, kCmdReview,
                                kCmdCancelReview, kCmdToggleReview, kCmdPrint, kCmdOverlayPrint});
}

// Returns true for an id it knows, even when the command is disabled and nothing happens. Most
// cases ask IsVoucherCommandEnabled here.
bool CQvzwpzView::RunVoucherCommand(int id) {
  switch (id) {
    case kCmdMaxNumber:
      if (IsVoucherCommandEnabled(id)) ProposeVoucherNumber(true);
      return true;
    case kCmdNextFreeNumber:
      if (IsVoucherCommandEnabled(id)) ProposeVoucherNumber(false);
      return true;
    case kCmdAccountChart: OnAccountChart(); return true;
    case kCmdEntryTemplates:
      if (IsVoucherCommandEnabled(id)) OnEntryTemplate();
      return true;
    case kCmdSaveTemplate:
      if (IsVoucherCommandEnabled(id)) OnSaveLinesAsTemplate();
      return true;
    case kCmdExchangeCarry:
      if (IsVoucherCommandEnabled(id)) OnFxCarryOver();
      return true;
    case kCmdLedger:
      if (IsVoucherCommandEnabled(id)) OnLedger();
      return true;
    case kCmdPrevious:
    case kCmdNext: ShowVoucher(id == kCmdNext); return true;
    case kCmdReview:
    case kCmdCancelReview:
    // OnReview checks the right itself, because a toggle must first be resolved into reviewing or
    // cancelling.
    case kCmdToggleReview: OnReview(id); return true;
    case kCmdPrint:
    case kCmdOverlayPrint: PrintVouchers(id == kCmdOverlayPrint); return true;
    default: return false;
  }
}

bool CQvzwpzView::HandleEnterKey() {
  if (m_region != RegionName::TEXT || KindOf(m_nCol) != CQvzwpzDoc::kColAccount) return false;
  CQvzwpzDoc* doc = GetVoucherDoc();
  const std::string code = Trim(doc->CellText(m_nRow, m_nCol));
  CZwSubt account(CZwSubt::kAccounts);
  // False leaves Enter to its usual handling, which happens when the code names exactly one
  // account. An empty, unknown or ambiguous code opens the chart instead.
  if (!code.empty() && qvacc::CountAccounts(code, account, *doc->GetDatabase()) == 1) return false;
  OnAccountChart();
  return true;
}

// ==== F2, numbers, chooser ==================================================================

void CQvzwpzView::PickCellValue() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (m_region != RegionName::TEXT) {
    if (IsNumberNote(m_nRow, m_nCol, m_region)) ProposeVoucherNumber(false);
    return;
  }
  // On a read-only voucher the chart still opens, but OnAccountChart takes nothing from it.
  if (doc->IsReadOnlyFlag()) {
    OnAccountChart();
    return;
  }
  const int kind = KindOf(m_nCol);
  if (kind == CQvzwpzDoc::kColSummary) {
    CopyCellFromAbove();
    return;
  }
  if (kind == CQvzwpzDoc::kColDebit || kind == CQvzwpzDoc::kColCredit) {
    const int cd = DisplayCol(CQvzwpzDoc::kColDebit);
    const int cc = DisplayCol(CQvzwpzDoc::kColCredit);
    // A balancing amount is offered only while both amount cells of the line are empty, so an
    // entered amount is never replaced.
    if (!Trim(doc->CellText(m_nRow, cd)).empty() || !Trim(doc->CellText(m_nRow, cc)).empty()) return;
    if (!CanEditCell(m_nRow, m_nCol, m_region)) return;
    std::vector<std::pair<std::string, std::string>> rows;
    // The current line is passed along with the others; its two amounts are empty at this point.
    for (int r = 0; r < doc->RowCount(); ++r) rows.emplace_back(doc->CellText(r, cd), doc->CellText(r, cc));
    const std::string text = qvacc::BalancingAmount(rows, kind == CQvzwpzDoc::kColDebit);
    doc->SetCellText(m_nRow, m_nCol, RegionName::TEXT, text);
    // The follow-up cells are filled first and the edit cell is synchronised afterwards, so that
    // it picks up the new text.
    OnCellCommitted(text, m_nRow, m_nCol, RegionName::TEXT);
    OnEnterCell(m_nRow, m_nCol, RegionName::TEXT);
    SyncEditCell();
    m_bModified = true;
    RedrawBodyCell(m_nRow, m_nCol);
    return;
  }
  OnAccountChart();
}

void CQvzwpzView::ProposeVoucherNumber(bool maximum) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr || doc->IsReadOnlyFlag()) return;
  // Called with false before Head() is read and with true after the new number is stored there.
  // Code that changes the head between these calls must keep that order.
  doc->NotifyAllNotes(false);
  CQvDatabase& db = *doc->GetDatabase();
  std::string number = doc->Head().CER;
  std::string message = qvacc::NormalizeVoucherNumber(number, db);
  // A message about the number takes precedence; the date is checked when the number raised none.
  // Either one stops the proposal before a number is sought.
  if (message.empty()) message = doc->ValidateVoucherDate();
  if (!message.empty()) {
    ShowMessage(message + "\n无法产生凭证号！");
    return;
  }
  // The new number stays in the class of the number now entered and in the voucher's own month.
  // The flag chooses between the number after the highest and the first gap.
  const std::string cls = qvacc::FindVoucherClassOfNumber(number, db);
  const std::string proposed = maximum ? qvacc::NextVoucherNumber(cls, doc->Head().TT, db)
                                       : qvacc::FirstFreeVoucherNumber(cls, doc->Head().TT, db);
  if (proposed.empty()) {
    ShowMessage(std::string(qvacc::kNoNumberLeft) + "\n无法产生凭证号！");
    return;
  }
  doc->Head().CER = proposed;
  doc->NoteProposedNumber();
  doc->NotifyAllNotes(true);
  int row = 0;
  int cell = 0;
  bool foot = false;
  if (doc->FindNote("凭证号", row, cell, foot)) {
    m_nRow = row;
    m_nCol = cell;
    m_region = foot ? RegionName::FOOT : RegionName::HEAD;
  }
  SyncEditCell();
  m_bModified = true;
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

void CQvzwpzView::OnAccountChart() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  // An account is taken over only in an editable account cell of a voucher that is not read-only.
  // Elsewhere the chart opens for looking, without a start code.
  const bool pick = m_region == RegionName::TEXT && KindOf(m_nCol) == CQvzwpzDoc::kColAccount && !doc->IsReadOnlyFlag() &&
                    CanEditCell(m_nRow, m_nCol, m_region);
  const std::string start = pick ? Trim(doc->CellText(m_nRow, m_nCol)) : std::string();
  std::string code;
  // The tests run from left to right: no chooser installed, chooser cancelled, then nothing to
  // take over. The chooser therefore still opens when pick is false.
  if (!qvacc::Chooser() || !qvacc::Chooser()(start, pick, code) || !pick) return;
  doc->SetCellText(m_nRow, m_nCol, RegionName::TEXT, code);
  OnCellCommitted(code, m_nRow, m_nCol, RegionName::TEXT);
  OnEnterCell(m_nRow, m_nCol, RegionName::TEXT);
  SyncEditCell();
  m_bModified = true;
  RedrawBodyCell(m_nRow, m_nCol);
}

void CQvzwpzView::OnLedger() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  const int colAccount = DisplayCol(CQvzwpzDoc::kColAccount);
  // The ledger needs an account from the current row; without the column or a code the command
  // ends silently.
  if (colAccount < 0) return;
  const std::string code = Trim(doc->CellText(m_nRow, colAccount));
  if (code.empty() || !HasApp()) return;
  if (auto* module = dynamic_cast<CFormDataType*>(GetApp().Modules().Find(CZwDataType::kModuleId)))
    (void)module->OpenFormWithParams(kLedgerKind, 0, {"01", "12", code});
}

// ==== review, stepping, fetch flag =========================================================

void CQvzwpzView::OnReview(int command) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  // The read-only state is brought up to date before it is tested, as a voucher still open for
  // editing is not reviewed.
  doc->UpdateEditable();
  if (!doc->IsReadOnlyFlag()) return;
  CVoucherHead& head = doc->Head();
  const std::string me = qvacc::SignedInOperator();
  // The present state decides the direction, which is what makes the toggle work. An explicit
  // review or cancel that does not fit the state does nothing.
  const bool review = head.OPN.empty();
  if (command == kCmdReview && !review) return;
  if (command == kCmdCancelReview && review) return;
  if (!IsVoucherCommandEnabled(review ? kCmdReview : kCmdCancelReview)) return;
  std::string message;
  CQvDatabase& db = *doc->GetDatabase();
  if (review) {
    // The head in memory changes after the call has succeeded, so a refused review leaves the
    // display as it was.
    if (!qvacc::ReviewVoucher(message, head.TT, head.CER, db)) {
      ShowMessage(message, MessageIcon::None);
      return;
    }
    head.OPN = me;
    head.MK = "4";
    doc->SetReviewerText(doc->OperatorText(me));
  } else {
    if (!qvacc::CancelVoucherReview(message, head.TT, head.CER, db)) {
      ShowMessage(message, MessageIcon::None);
      return;
    }
    head.OPN.clear();
    head.MK = "0";
    doc->SetReviewerText("");
  }
  if (GetHost() != nullptr) UpdateScrollSizes(true);
}

void CQvzwpzView::ShowVoucher(bool forward) {
  // The caret leaves the current cell while the old voucher is still loaded. This happens even
  // when there is no voucher to step to.
  GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, true);
  CQvzwpzDoc* doc = GetVoucherDoc();
  // The next voucher keeps the columns as they stand (widths stored or dragged), unless
  // its lines ask for another set of columns.
  const std::vector<int> widths = m_columnWidths;
  if (!doc->StepVoucher(forward)) return;
  InitLayout();
  // An equal number of columns is taken to mean the same set; otherwise the widths from the new
  // layout stand.
  if (widths.size() == m_columnWidths.size()) m_columnWidths = widths;
  m_bModified = false;
  UpdateScrollSizes(true);
}

void CQvzwpzView::OnFetchFlagChosen(int index) {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr || doc->IsReadOnlyFlag()) return;
  // No selection counts as the first entry. Choosing the value already set returns below without
  // marking the voucher as modified.
  if (index < 0) index = 0;
  if (index == TextToInt(doc->Head().bz, 0)) return;
  doc->Head().bz = std::to_string(index);
  m_bModified = true;
}

// ==== generated lines ========================================================================

void CQvzwpzView::InsertGeneratedLines(const std::vector<CVoucherLine>& lines) {
  if (lines.empty()) {
    ShowMessage("没有有效的凭证分录行！");
    return;
  }
  // Pending input is committed first, while the edit cell still belongs to its original row; the
  // insertion below moves rows.
  Editor().CommitEditCell();
  const int n = static_cast<int>(lines.size());
  // The caret row is limited to the body, and an empty body gives row 0. With 10 body rows, the
  // caret on row 3 and two lines, the new lines take rows 3 and 4 and the caret ends on row 5.
  const int current = std::clamp(m_nRow, 0, std::max(0, m_nBodyRows - 1));
  m_region = RegionName::TEXT;
  AppendRows(n);
  InsertRows(current, m_nBodyRows - 1, n);
  m_nBodyRows += n;
  for (int i = 0; i < n; ++i) {
    const CVoucherLine& line = lines[static_cast<std::size_t>(i)];
    const int row = current + i;
    // The layout may change after an account (the form with quantities), so the
    // columns are read afresh for each cell.
    for (int col = 0; col < m_nColumns; ++col) {
      // The test looks at the account already written in this row, so the account has to be in
      // place before the amount cells accept anything.
      if (!CanEditCell(row, col, RegionName::TEXT)) continue;
      const int kind = KindOf(col);
      // The text stays empty for kinds not handled below. An amount goes to debit for F of 1 or
      // more and to credit for a negative F; a line with F 0 fills neither. Thousands commas are
      // removed so that the cell gets a plain number.
      std::string text;
      if (kind == CQvzwpzDoc::kColSummary)
        text = line.MRY;
      else if (kind == CQvzwpzDoc::kColAccount)
        text = line.KNO;
      else if ((kind == CQvzwpzDoc::kColDebit && line.F >= 1) || (kind == CQvzwpzDoc::kColCredit && line.F < 0))
        text = RemoveChars(Trim(FormatNumber(line.MY, 0, 0, 2)), ",");
      else if (kind == CQvzwpzDoc::kColForeign)
        text = RemoveChars(Trim(FormatNumber(line.NU, 0, 0, 4)), ",");
      docframe::CellInfo info;
      GetCellInfo(row, col, RegionName::TEXT, info);
      // A text that does not suit the type, length or decimals of the cell is skipped, and the
      // remaining cells of the line are still filled.
      if (!CheckDataType(text, text, -1, info.type, info.maxLength, info.decimals)) continue;
      SetCellText(row, col, RegionName::TEXT, text);
      OnCellCommitted(text, row, col, RegionName::TEXT);
      // The caret does not move through these cells, so OnLeaveCell does not switch the form and
      // it has to be done here.
      if (kind == CQvzwpzDoc::kColAccount) SwitchLineForm();
    }
  }
  m_nRow = std::min(current + n, m_nBodyRows - 1);
  m_nCol = m_nAnchorCol = 0;
  m_nCaretPos = 0;
  SyncEditCell();
  UpdateScrollSizes(false);
  ScrollToCurrentCell();
  UpdateScrollSizes(true);
  RedrawTotals();
  m_bModified = true;
}

void CQvzwpzView::OnEntryTemplate() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr || m_region != RegionName::TEXT || doc->IsReadOnlyFlag()) return;
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  // Both hooks are needed, one to choose the template and one to produce its lines.
  if (!sources.chooseTemplate || !sources.runTemplate) return;
  CQvDatabase& db = *doc->GetDatabase();
  ChosenEntryTemplate chosen;
  if (!ChooseEntryTemplate(*doc, db, chosen)) return;
  std::vector<CVoucherLine> lines;
  if (!sources.runTemplate(db, chosen.number, chosen.year, chosen.month, chosen.day, lines)) return;
  // Taken over after the template has run, so a failed or cancelled run leaves the head unchanged.
  doc->Head().bz = std::to_string(chosen.bz);
  InsertGeneratedLines(lines);
}

bool CQvzwpzView::ChooseEntryTemplate(CQvzwpzDoc& doc, CQvDatabase& db, ChosenEntryTemplate& chosen) {
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  if (!sources.chooseTemplate) return false;
  int number = 0;
  if (!sources.chooseTemplate(db, number)) return false;
  CEntryTemplate entry;
  if (entry.LoadByNumber(number, db).empty()) return false;
  // The date is checked before it is cut into parts. The result structure is filled after all
  // checks, so it is untouched when false is returned.
  const std::string dateError = doc.CheckVoucherDate();
  if (!dateError.empty()) {
    ShowMessage(dateError);
    return false;
  }
  const std::string& date = doc.Head().T;
  chosen.number = number;
  chosen.bz = entry.bz;
  // The date is read by position: "20240305" gives 2024, 3 and 5. A text too short for month or
  // day gives 0 for that part.
  chosen.year = TextToInt(date.substr(0, 4), 0);
  chosen.month = TextToInt(date.size() >= 6 ? date.substr(4, 2) : std::string(), 0);
  chosen.day = TextToInt(date.size() >= 8 ? date.substr(6, 2) : std::string(), 0);
  return true;
}

void CQvzwpzView::OnSaveLinesAsTemplate() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr) return;
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  if (!sources.addTemplate) return;
  // Brings text still in the edit cell into the document, so that it is among the lines collected
  // below.
  Editor().CommitEditCell();
  std::vector<CVoucherLine> lines;
  doc->CheckEntryLines(lines);
  if (lines.empty()) {
    ShowMessage("无有效分录行！", MessageIcon::Information);
    return;
  }
  CQvDatabase& db = *doc->GetDatabase();
  CEntryTemplate proposed;
  // The summary of the first valid line serves as the proposed name; the list was found not to be
  // empty above.
  proposed.NA = lines.front().MRY;
  if (!sources.addTemplate(db, proposed)) return;
  const std::string failure = qvacc::StoreLinesAsTemplate(proposed, lines, db);
  if (!failure.empty()) ShowMessage(failure, MessageIcon::Error);
}

void CQvzwpzView::OnFxCarryOver() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr) return;
  qvacc::VoucherLineSources& sources = qvacc::InstalledLineSources();
  if (!sources.fxCarryOver) return;
  const std::string dateError = doc->CheckVoucherDate();
  if (!dateError.empty()) {
    ShowMessage(dateError);
    return;
  }
  std::string missing;
  // The source can return lines and a message about missing data together. The lines go in first
  // and the message follows, so a partial result is kept.
  const std::vector<CVoucherLine> lines = sources.fxCarryOver(doc->Head().TT, *doc->GetDatabase(), missing);
  InsertGeneratedLines(lines);
  if (!missing.empty()) ShowMessage(missing);
  CQvLogEntry(1, 6, "结转汇兑损益");
}

// ==== drawing and printing ==================================================================

void CQvzwpzView::ExpandNoteMacros(docframe::DrawContext& dc, CFormHeadNote& note) {
  CForthView::ExpandNoteMacros(dc, note);
  // The caption below is for paper; on screen the base expansion is all that happens.
  if (!dc.IsPrinting()) return;
  if (note.sNote == "凭证号后缀") {
    // On paper the note before the number carries the whole caption, so this one is emptied and
    // CustomDrawCell suppresses the number cell itself.
    note.sWords.clear();
  } else if (note.sNote == "凭证号前导") {
    const CQvzwpzDoc* doc = GetVoucherDoc();
    const int perPage = GetRowsPerPage(true);
    const int pages = qvacc::VoucherPageCount(doc->RowCount(), perPage);
    // With 20 rows per page and scrollTop 40 the page is 40 / 20 + 1 = 3. The test avoids a
    // division by zero.
    const int page = perPage > 0 ? dc.scrollTop / perPage + 1 : 1;
    note.sWords = qvacc::VoucherNumberCaption(GetVoucherDoc()->Head().CER, page, pages);
  }
}

bool CQvzwpzView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, RegionName region) {
  if (region == RegionName::TEXT) {
    const CQvzwpzDoc* doc = GetVoucherDoc();
    // The default drawing is used when names have their own column; otherwise code and name share
    // the account cell.
    if (KindOf(col) != CQvzwpzDoc::kColAccount || DisplayCol(CQvzwpzDoc::kColName) >= 0) return false;
    if (row < 0 || row >= doc->RowCount()) return false;
    const std::string code = doc->CellText(row, col);
    const std::string& name = doc->Rows()[static_cast<std::size_t>(row)][static_cast<std::size_t>(doc->NameCell())];
    DrawFormattedAligned(row, col, dc, name.empty() ? code : code + " " + name, "LEFT", region, 0);
    return true;
  }
  // True without drawing anything leaves the number cell blank on paper, where the caption from
  // ExpandNoteMacros already contains the number.
  return dc.IsPrinting() && IsNumberNote(row, col, region);
}

void CQvzwpzView::DrawTotalsFrame(docframe::DrawContext& dc) {
  const int colAccount = DisplayCol(CQvzwpzDoc::kColAccount);
  if (colAccount >= 0) DrawFormattedAligned(0, colAccount, dc, "合      计", "MID", RegionName::FORMFOOT, 0);
  for (int kind : {CQvzwpzDoc::kColAccount, CQvzwpzDoc::kColDebit, CQvzwpzDoc::kColCredit}) {
    const int col = DisplayCol(kind);
    if (col >= 0) DrawFootColumnLines(col, dc);
  }
}

void CQvzwpzView::DrawTotals(docframe::DrawContext& dc) {
  const CQvzwpzDoc* doc = GetVoucherDoc();
  int last = doc->RowCount() - 1;
  // A printed page shows the total carried from the first row up to its own last row, so just the
  // final page shows the total of the whole voucher.
  if (dc.IsPrinting()) {
    const int perPage = GetRowsPerPage(true);
    if (perPage > 0) last = std::min(last, dc.scrollTop + perPage - 1);
  }
  double debit = 0;
  double credit = 0;
  SumAmounts(0, last, debit, credit);
  const int colSummary = DisplayCol(CQvzwpzDoc::kColSummary);
  const std::string difference = qvacc::BalanceDifferenceText(debit, credit);
  // The difference text goes under the summary column and is left out when that column is hidden
  // or the text is empty.
  if (colSummary >= 0 && !difference.empty())
    DrawFormattedAligned(0, colSummary, dc, difference, "MID", RegionName::FORMFOOT, 0);
  const int cd = DisplayCol(CQvzwpzDoc::kColDebit);
  const int cc = DisplayCol(CQvzwpzDoc::kColCredit);
  if (cd >= 0) DrawFormattedAligned(0, cd, dc, Trim(FormatNumber(debit, 0, 2, 2)), "RIGHT", RegionName::FORMFOOT, 0);
  if (cc >= 0) DrawFormattedAligned(0, cc, dc, Trim(FormatNumber(credit, 0, 2, 2)), "RIGHT", RegionName::FORMFOOT, 0);
}

void CQvzwpzView::PrintVouchers(bool overlay) {
  // An installed printer takes over the whole job, and m_bLastPrintResult is not set here in that
  // case.
  if (qvacc::Printer()) {
    qvacc::Printer()(*this, overlay);
    return;
  }
  qvprint::PrintRequest request;
  request.target = m_bDirectPrint ? qvprint::PrintTarget::Direct : qvprint::PrintTarget::Dialog;
  // Every outcome other than Printed is recorded as false.
  m_bLastPrintResult = PrintKeyList(request, overlay) == qvprint::PrintOutcome::Printed;
}
