#pragma once
// The grid view of the voucher window: keeps each line consistent while it is typed,
// proposes voucher numbers, balances the voucher (F2), reviews it (F11), steps through
// the chosen vouchers, opens an account's ledger and prints with the page part of the
// number ("第1001(1/3)号"). Its window (CQvzwpzChild) sends the voucher commands to
// RunVoucherCommand.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounting/voucher_doc.h"
#include "accounting/voucher_view_rules.h"
#include "docframe/module_api.h"
#include "foundation/printing/print_job.h"

class CQvzwpzView : public CForthView {
 public:
  // Commands of the voucher window.
  static constexpr int kCmdPick = 43201;
  static constexpr int kCmdMaxNumber = 43202;
  static constexpr int kCmdNextFreeNumber = 43704;
  static constexpr int kCmdAccountChart = 43502;
  static constexpr int kCmdEntryTemplates = 43505;
  static constexpr int kCmdSaveTemplate = 43715;
  static constexpr int kCmdLedger = 43111;
  static constexpr int kCmdPrevious = 43012;
  static constexpr int kCmdNext = 43013;
  static constexpr int kCmdReview = 43701;
  static constexpr int kCmdCancelReview = 43702;
  static constexpr int kCmdToggleReview = 43705;
  static constexpr int kCmdExchangeCarry = 43706;
  static constexpr int kCmdPrint = 57607;
  static constexpr int kCmdOverlayPrint = 43400;
  static constexpr int kCmdFetchFlag = 1100;
  /// The ledger's document kind, opened from a line.
  static constexpr int kLedgerKind = 102;

  [[nodiscard]] CQvzwpzDoc* GetVoucherDoc() const { return dynamic_cast<CQvzwpzDoc*>(GetDocument()); }

  // ---- view hooks -------------------------------------------------------------------------
  void InitLayout() override;
  void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) override;
  bool CanEditCell(int row, int col, docframe::RegionName region) override;
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  void OnEnterCell(int row, int col, docframe::RegionName region) override;
  void OnLeaveCell(int row, int col, docframe::RegionName region) override;
  void GetHeadNoteValue(CFormHeadNote& note) override;
  QvColor GetCellTextColor(int col, int row, docframe::RegionName region) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool HandleEnterKey() override;
  void ExpandNoteMacros(docframe::DrawContext& dc, CFormHeadNote& note) override;
  void PickCellValue() override;
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  void DrawTotalsFrame(docframe::DrawContext& dc) override;
  void DrawTotals(docframe::DrawContext& dc) override;

  // ---- voucher operations -----------------------------------------------------------------
  /// Runs a voucher command (table above); false for any other id or a disabled one.
  bool RunVoucherCommand(int id);
  /// Whether the id is one of the voucher commands RunVoucherCommand runs.
  [[nodiscard]] static bool TakesVoucherCommand(int id);
  /// Whether a voucher command is enabled now.
  [[nodiscard]] bool IsVoucherCommandEnabled(int id);
  /// Puts "F2" beside the right-click entry the key runs at the caret: 查找连续可用凭证号
  /// on the voucher number, 会计科目... elsewhere.
  void ShowPickKey();
  void CommitVoucherNumber(int row, int col, docframe::RegionName region);
  void CommitLineAccount(const std::string& code, int row);
  void CommitLineNumber(int col, int row, const std::string& committed);
  /// Ctrl+F2 (maximum) or F2 on the number: the next or the first free number.
  void ProposeVoucherNumber(bool maximum);
  void ProposeExchangeRate(int row, int col);
  void SwitchLineForm();
  /// Review (unreviewed, another operator's) or cancel the review (mine, month open).
  void OnReview(int command);
  void ShowVoucher(bool forward);
  void OnAccountChart();
  void OnLedger();
  /// The fetch flag chosen in the frame's combo (index 0..9).
  void OnFetchFlagChosen(int index);
  /// Commands 57607/43400: the installed printer, or PrintKeyList on the print dialog
  /// (the current printer when direct printing is set).
  void PrintVouchers(bool overlay);
  /// Prints every existing voucher of the key list once, in key-list order, as one print
  /// job (one dialog, one preview, one PDF): the save question first (Cancel prints
  /// nothing, No prints the stored vouchers), then each voucher from a loaded copy of
  /// its own (the window is not stepped, each copy numbers its own pages). A new voucher
  /// prints what the window shows. overlay: onto pre-printed forms. The outcome;
  /// Cancelled when nothing was there to print.
  qvprint::PrintOutcome PrintKeyList(const qvprint::PrintRequest& request, bool overlay);
  /// The print jobs of one voucher, appended in printing order. Base: the voucher's grid.
  /// The double-entry view puts the line's attached tables before it.
  virtual void AddVoucherPrintJobs(CQvzwpzView& voucher, std::vector<std::unique_ptr<CPrintJob>>& jobs);

  /// Inserts generated entry lines before the caret row ("没有有效的凭证分录行！" for
  /// none): summary, account, the amount on its side (0 to 2 decimals), the quantity,
  /// each checked by the cell's input rule and committed like typing; the caret then
  /// stands on the row after them, column 0, and the view is modified.
  void InsertGeneratedLines(const std::vector<CVoucherLine>& lines);
  /// 43505: an entry template chosen and run for the voucher date; its lines inserted
  /// and the voucher's fetch flag set to the template's. Only in a body cell of an
  /// editable voucher. Virtual: the double-entry voucher fills postings too.
  virtual void OnEntryTemplate();
  /// An entry template chosen for the voucher and the voucher date it runs for.
  struct ChosenEntryTemplate {
    int number = 0;  ///< the template's number
    int bz = 0;      ///< the template's fetch flag
    int year = 0;
    int month = 0;
    int day = 0;
  };
  /// Asks the installed chooser for an entry template (there is one) and checks the
  /// voucher date of `doc`: false when none is chosen, the template is not found or the
  /// date is refused (said to the person).
  [[nodiscard]] bool ChooseEntryTemplate(CQvzwpzDoc& doc, CQvDatabase& db, ChosenEntryTemplate& chosen);
  /// 43715: the voucher's valid lines stored as a new entry template. Virtual: the
  /// double-entry voucher stores a line's postings as its template lines.
  virtual void OnSaveLinesAsTemplate();
  /// 43706: the exchange gain and loss lines of the voucher's month inserted; log 106.
  void OnFxCarryOver();

  /// The debit and credit totals of the rows from first to last (inclusive).
  void SumAmounts(int first, int last, double& debit, double& credit) const;

 private:
  [[nodiscard]] bool IsNumberNote(int row, int col, docframe::RegionName region) const;
  [[nodiscard]] std::string NoteName(int row, int col, docframe::RegionName region) const;
  [[nodiscard]] int KindOf(int col) const;
  [[nodiscard]] int DisplayCol(int kind) const;
  [[nodiscard]] bool RowCarriesAmount(int row) const;
  void WriteCell(int row, int col, const std::string& text);

 protected:
  /// An empty view of this class for the print copies (a derived view makes its own).
  [[nodiscard]] virtual std::unique_ptr<CQvzwpzView> NewPrintView() const;
};

namespace qvacc {

/// The account chooser (installed by the window library): start code and whether a code
/// is to be picked; true with the code chosen on OK.
using AccountChooser = std::function<bool(const std::string& start, bool pick, std::string& code)>;
void InstallAccountChooser(AccountChooser chooser);

/// Prints the vouchers of a document's key list in one job (installed by the window
/// library; without one only the current voucher is printed through the view).
using VoucherPrinter = std::function<void(CQvzwpzView& view, bool overlay)>;
void InstallVoucherPrinter(VoucherPrinter printer);

/// Installs the document and view classes of the voucher window and the voucher summary
/// under their names ("CQvzwpzDoc", "CQvzwpzView", "CQvzwpzAllDoc", "CQvzwpzAllView"),
/// unless a class of that name is installed already (a derived module's stays).
void InstallVoucherClasses();

}  // namespace qvacc
