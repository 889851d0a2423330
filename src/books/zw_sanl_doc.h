#pragma once
// The accounting books (会计账簿, form kind 102): the ledger of one account at a time out
// of a list of accounts, for a range of business months, in the form the account asks
// for (0 three-column, 1 quantity, 2 foreign currency, 9 multi-column), with its view
// that pages through accounts and column pages, opens a line's voucher and prints every
// page with carry lines and red rules. Read-only: nothing is written to the year file.
//
// Extension points for the sub-account books (they derive from both classes):
// - CZwSanLDoc::CollectLines and the Format*Rows operations build the rows;
// - CZwSanLDoc::BuildTitle chooses the form and the captions;
// - CZwSanLDoc::LedgerTable / ChartFlag name the ledger ("P0" and the chart of accounts);
// - CZwSanLView::CarryLayoutNow tells the printing where its cells are.

#include <functional>
#include <string>
#include <vector>

#include "accounting/voucher_doc.h"
#include "books/ledger_format.h"
#include "books/ledger_print.h"
#include "books/multi_column_row.h"
#include "docframe/module_api.h"

namespace qvbooks {

/// What the query-mode chart of accounts is asked and answers for the ledger.
struct LedgerConditions {
  std::string year;                   ///< "%d" of the open year
  std::string startMonth = "01";
  std::string endMonth = "12";
  std::string account;                ///< the current code
  std::vector<std::string> accounts;  ///< the selected codes, in paging order
  int optionA = 0;
  int optionB = 1;
  int multiColumn = 0;
  int hideEmptyColumns = 1;
  int repeatTextColumns = 0;
  int amountColumns = 5;
  int openSubPages = 0;
};

/// The conditions dialog of the ledger (installed by the window library): true on OK
/// with the conditions changed. Without one installed the ledger does not open.
using LedgerConditionsRunner = std::function<bool(CQvDatabase& db, LedgerConditions& conditions)>;
void InstallLedgerConditionsDialog(LedgerConditionsRunner runner);
[[nodiscard]] bool RunLedgerConditionsDialog(CQvDatabase& db, LedgerConditions& conditions);

/// The voucher key of a ledger row: "MM_" of the business month of its date, then the
/// voucher number; "" without a voucher or a month.
[[nodiscard]] std::string VoucherKeyOfRow(int businessMonth, const std::string& voucher);

/// Installs the document and view classes of the books under their names (kinds 102,
/// 106 and 107 of the accounting module are registered only when they are installed).
void InstallBookClasses();

}  // namespace qvbooks

class CZwSanLDoc : public CVoucherBookDoc {
 public:
  static constexpr int kKind = 102;
  static constexpr int kConditionCount = 13;
  /// Hidden cells after the displayed ones: date, voucher, summary, summary tail.
  static constexpr int kHiddenCells = 4;

  // ---- numbered operations ---------------------------------------------------------------
  /// Year, period, the thirteen remembered conditions (reset when damaged) into the members.
  void ReadParameters() override;
  /// The framework's load, then the stored title; in form 9 the page's amount columns.
  void LoadFormDefinition() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  void CompleteDefinition(CFormDefinition& definition) override;
  void InitDefaultColumnHeads(CFormDefinition& definition) override;
  [[nodiscard]] bool IsReadOnly() override { return true; }
  /// Drill-down: start month, end month ("01".."12", start ≤ end) and an account.
  [[nodiscard]] bool SetParameters(const std::vector<std::string>& params) override;
  /// The query-mode chart of accounts; false (not opened) on Cancel.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// BuildTitle, CollectLines, ExpandYearInColumnHeads.
  void LoadRows() override;

  // ---- own operations ----------------------------------------------------------------------
  /// Chooses the current account's form (reloading the definition when it changes), its
  /// name, period and auxiliary caption, the title and the detail flag.
  virtual void BuildTitle();
  /// Reads the current account's lines and builds the rows; the number of ledger lines.
  virtual int CollectLines();
  /// The amount rows of the lines (taken over) and the carry-forward line; the number of
  /// lines. Only the rows read are formatted (a long ledger shows its first screen without
  /// formatting the rest; the rest are formatted as they are read, see
  /// CQvDoc::AppendRowsMadeLater), unless formula columns or scaled number columns ask
  /// for every row at once. The lines are kept compactly until their last row is made.
  virtual int FormatAmountRows(qvbooks::LedgerLineStore lines);
  /// The same from lines in records (the sub-account ledger, the monthly ledger).
  int FormatAmountRows(const std::vector<CLedgerLine>& lines);
  /// The quantity (or foreign-currency) rows of the lines and the carry-forward line, made
  /// as the amount rows are; the number of lines.
  virtual int FormatQuantityRows(qvbooks::QuantityLineStore lines);
  int FormatQuantityRows(const std::vector<CQuantityLedgerLine>& lines);
  /// The rows of the column page in force and the carry-forward row, made as the amount
  /// rows are; the number of rows read.
  virtual int FormatMultiColumnRows(qvbooks::MultiColumnStore rows);
  int FormatMultiColumnRows(const std::vector<CMultiColumnRow>& rows);
  /// The multi-column columns and rows of the current account.
  int LoadMultiColumnRows(qvbooks::MultiColumnStore& rows);
  /// The column page in force from the multi-column state.
  void ComputeColumnPage();
  /// "#fy" in the column heads becomes "%d年" of the open year.
  void ExpandYearInColumnHeads();
  /// The detail flag of an output mode (0: by the current account).
  void ApplyOutputMode(int mode);

  /// The ledger table and the chart this document reads.
  [[nodiscard]] virtual std::string LedgerTable() const { return "P0"; }
  [[nodiscard]] virtual int ChartFlag() const { return 1; }
  /// The form in force (the template number).
  [[nodiscard]] int Form() const { return m_entry.nForm; }
  /// The remembered conditions (form 0's set).
  [[nodiscard]] std::vector<std::string>& Parameters() { return Conditions(); }
  /// Where the carry-forward line goes ("" date: it never goes).
  [[nodiscard]] virtual qvbooks::CarryForward CarryForwardRule();

  // ---- state (the view reads and changes it, then reloads) -----------------------------------
  std::vector<std::string> saAccounts;
  int nAccountCount = 0;
  int nAccountIndex = 0;
  std::string sAccount;
  std::string sAccountName;
  std::string sStartMonth = "01";
  std::string sEndMonth = "12";
  std::string sYear;
  std::string sPeriod;
  std::string sAuxiliary;
  int nOutputMode = 0;
  int bDetail = 1;
  int bSummaryAccount = 0;
  int bOptionA = 0;
  int bOptionB = 1;
  int bOpenSubAccounts = 0;
  int nColumnCount = 0;
  int nDebitColumns = 0;
  int nFirstPageColumns = 5;
  int nFirstPageWidth = 0;
  int nColumnPages = 1;
  int nColumnPage = 0;
  int nPageFirstColumn = 0;
  int nPageColumns = 0;
  int nPageDebitColumns = 0;
  int nPageColumnPos = -1;
  int bMultiColumn = 0;
  int bHideEmptyColumns = 1;
  int bRepeatTextColumns = 0;
  std::vector<std::string> saColumnCodes;
  std::vector<std::string> saColumnNames;
  std::vector<int> naColumnWidths;
  std::string sStoredTitle;

 protected:
  /// Where the cells of a ledger row go in the document's rows now.
  [[nodiscard]] qvbooks::LedgerRowPlaces RowPlaces() const;
  /// Appends a row for each line of the store, `write(line, places, row)` filling a blank
  /// row: made when first read (the store kept until the last row is made), or all at
  /// once when the rows may not wait (RowsMayWait).
  template <class Line, class Write>
  void AppendLineRows(qvbooks::LineStore<Line>&& lines, Write write);
  /// Rows formatted when they are read give the texts of rows formatted at once: no
  /// formula column (its formulas run over every row) and no number column whose
  /// normalising would change a normalised text again (a scale, more than six decimals).
  [[nodiscard]] bool RowsMayWait() const;
  /// Writes parameters 0..12 from the members.
  void StoreParameters();
};

class CZwSanLView : public CForthView {
 public:
  static constexpr int kCmdAutoOutput = 43509;
  static constexpr int kCmdDetailOutput = 43510;
  static constexpr int kCmdSummaryOutput = 43511;
  static constexpr int kCmdVoucher = 43111;
  static constexpr int kCmdOptionA = 43512;
  static constexpr int kCmdOptionB = 43513;
  static constexpr int kCmdPrevAccount = 43012;
  static constexpr int kCmdNextAccount = 43013;
  static constexpr int kCmdLeftPage = 43026;
  static constexpr int kCmdRightPage = 43027;
  static constexpr int kCmdRefresh = 43112;
  static constexpr int kCmdPrint = 57607;
  static constexpr int kCmdOverlayPrint = 43400;

  void InitLayout() override;
  /// In the multi-column form, a width the person changed is stored at once under the
  /// layout's key (see WidthKey), for the year file and the document kind; a store error is
  /// shown and the width stays on screen.
  void OnColumnWidthChanged(int col) override;
  /// The key the multi-column form keeps its column widths under: "%d" of 100 × page kind
  /// + displayed columns ("" in the other forms or without a year file).
  [[nodiscard]] const std::string& WidthKey() const { return m_sWidthKey; }
  void GetHeadNoteValue(CFormHeadNote& note) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  /// While a detail ledger prints, the body cells come from the paginated copy.
  void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) override;
  /// While a detail ledger prints, the body cells are drawn from the paginated copy.
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  /// The carry lines of a detail ledger on a paginated copy of its rows.
  void PreparePrintPages() override;
  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  void OnBeginPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info) override;
  void OnEndPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info) override;
  /// The framework's drawing, then the red rules on paper (detail ledger only).
  void OnDraw(docframe::DrawContext& dc) override;

  /// Prints every column page of every account from the current one, as one print run of
  /// pages, and comes back to the account it started from. False when the print failed or
  /// was cancelled.
  bool PrintAllPages(bool overlay);
  /// Reloads the document and lays the view out again.
  void Refresh();
  /// Opens the voucher of the current row ("查凭证"); the key it opened ("" for none).
  std::string OpenCurrentVoucher();

  /// Where the carry lines read and write their cells in the current layout.
  [[nodiscard]] virtual qvbooks::CarryLayout CarryLayoutNow() const;
  /// The printed copy while printing (empty otherwise).
  [[nodiscard]] const qvbooks::PrintedRows& Printed() const { return m_printed; }
  /// Drops the paginated copy: the view shows the document's rows again.
  void EndCopy();
  /// Prints into this PDF file instead of asking for a printer ("" again: the dialog).
  void SetPdfTarget(const std::string& path) { printTarget_ = path; }
  /// The positions of the carry lines of the print in progress.
  std::vector<int> naCarryRows;

 protected:
  [[nodiscard]] CZwSanLDoc* Doc() const { return dynamic_cast<CZwSanLDoc*>(GetDocument()); }

 private:
  qvbooks::PrintedRows m_printed;
  bool m_bPaginated = false;
  std::string printTarget_;
  std::string m_sWidthKey;
};
