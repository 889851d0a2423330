#pragma once
// The accounting voucher window's document (记账凭证, form kind 100): one voucher at a
// time, its head in the note fields, its fetch flag in the frame's combo and its entry
// lines as grid rows; the list of vouchers chosen in the voucher list and stepping
// through it. The double-entry voucher document derives from it and overrides
// FillLineRows and SaveLineExtras to carry its posting rows.
//
// Entry points for the books:
// - a ledger opens a voucher by key with qvacc::OpenVoucherByKey (or the module's
//   OpenFormWithParams(kKind, 0, {"TT_CER"}));
// - the ledger documents derive from CVoucherBookDoc, whose close stores the window state
//   under form 0.

#include <memory>
#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "accounting/voucher_store.h"
#include "docframe/module_api.h"

/// Base of the voucher and ledger documents: their window state is always kept under
/// form 0, whichever form they show when they close.
class CVoucherBookDoc : public CQvDoc {
 public:
  void OnCloseDocument() override;

 protected:
  /// The remembered conditions of form 0 (the voucher window switches forms, its
  /// conditions stay one set).
  [[nodiscard]] std::vector<std::string>& Conditions();
  /// Writes a cell of a row being built; nothing when the column is not shown (-1) or
  /// beyond the row.
  static void PutCell(docframe::Row& row, int column, const std::string& text);
};

class CQvzwpzDoc : public CVoucherBookDoc {
 public:
  static constexpr int kKind = 100;
  // Column kinds (code modulo 100).
  static constexpr int kColSummary = 1;
  static constexpr int kColAccount = 2;
  static constexpr int kColName = 3;
  static constexpr int kColForeign = 10;
  static constexpr int kColRate = 14;
  static constexpr int kColDebit = 20;
  static constexpr int kColCredit = 22;
  /// The key list of a new voucher.
  static constexpr const char* kPlaceholderKeys = "1234567";

  // ---- numbered operations ---------------------------------------------------------------
  void SetTitle(const std::string& title) override;
  /// Form 0, no keys, three hidden cells per row, 15 remembered conditions.
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// Read-only without right 0116, when reviewed, or made by another operator.
  [[nodiscard]] bool IsReadOnly() override;
  /// One voucher key ("TT_CER"): true when that voucher exists (it is then loaded).
  [[nodiscard]] bool SetParameters(const std::vector<std::string>& params) override;
  /// New: needs right 0116 ("您无记账凭证制作权！"). Open: the voucher list; its first
  /// chosen voucher.
  [[nodiscard]] bool AskConditions(bool open) override;
  void InitNewDocument() override;
  /// Opening: the lines of the voucher the conditions loaded. Reading again (F5): the
  /// head and lines stored under the number the voucher was read or saved with; a voucher
  /// never stored, or no longer stored, is a new voucher again (InitNewDocument).
  void LoadRows() override;
  void OnNoteChanged(int noteIndex, std::string& value, bool fetch) override;
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;

  // ---- the document's own operations -------------------------------------------------------
  /// Fills the rows from the stored lines of the current voucher (notes first).
  virtual void FillLineRows();
  /// Every row as typed, before blank rows are left out and the lines are built: a
  /// derived module checks what its rows carry beyond the grid (a line whose amount
  /// is summed from rows of its own); false refuses the save (it said why), nothing is
  /// written and the window stays changed. Base: true.
  [[nodiscard]] virtual bool CheckTypedRows();
  /// The checked lines about to be stored, before the store's own checks: a derived
  /// module may merge or rewrite them; false refuses the save (it said why), nothing is
  /// written. Base: true, lines unchanged.
  [[nodiscard]] virtual bool PrepareLinesForStore(std::vector<CVoucherLine>& lines);
  /// Rows a derived module writes with the voucher, inside its save transaction after
  /// the head; false undoes the whole save (the derived module says why). Base: true.
  [[nodiscard]] virtual bool SaveLineExtras(const CVoucherHead& head, const std::vector<CVoucherLine>& lines,
                                            CQvDatabase& db);

  /// The next (forward) or previous voucher of the key list, skipping vanished keys;
  /// false with one key, when none other exists, or when the save question is cancelled.
  [[nodiscard]] bool StepVoucher(bool forward);
  /// The valid rows as lines, in row order; the number of faulty rows (an account not in
  /// the chart, or amount and quantity of opposite signs on an auxiliary account).
  /// firstFault gets the first faulty row (0-based; -1 when none).
  int CheckEntryLines(std::vector<CVoucherLine>& lines, int* firstFault = nullptr);
  /// The first row CheckEntryLines neither makes a line of nor counts as faulty although
  /// something is typed in it: no amount and no quantity, or an amount without an
  /// account (0-based; -1 when none). Such a row is never left out without a word: the
  /// save is refused naming it (IncompleteRowText) and closing asks.
  [[nodiscard]] int FirstIncompleteRow();
  /// The save's refusal for a row FirstIncompleteRow found, "\n\n不能存盘！" included:
  /// "第%d行分录未录入金额" or "第%d行分录未录入会计科目". A derived module may say what
  /// its own rows of the line hold instead.
  [[nodiscard]] virtual std::string IncompleteRowText(int row);
  /// Stores the notes into the head, then ValidateVoucherDate.
  [[nodiscard]] std::string CheckVoucherDate();
  /// The date rules on the head: "" when valid; sets TT from the date.
  [[nodiscard]] std::string ValidateVoucherDate();
  /// A row's auxiliary kind is "1" or "2".
  [[nodiscard]] bool HasForeignOrQuantityLines() const;
  /// The rows taken out of the grid (lines, names, kind and flag characters).
  void CollectLineRows(std::vector<CVoucherLine>& lines, std::vector<std::string>& names, std::string& kinds,
                       std::string& flags);
  /// The rows built again from what CollectLineRows took.
  void SetLineRows(const std::vector<CVoucherLine>& lines, const std::vector<std::string>& names,
                   const std::string& kinds, const std::string& flags);
  /// True for an empty code or an account whose OP is empty or "0".
  [[nodiscard]] bool IsPlainAccount(const std::string& code);
  /// When the lines need the other form (quantities or foreign amounts), switches to it
  /// keeping rows and notes; true when it switched.
  bool SwitchFormIfNeeded();
  /// The number the program proposed for a new voucher follows the business month of its
  /// date: while the number shown is still the proposed one (the person has not typed his
  /// own), a date moved into another month gets that month's first free number of the
  /// same class, and the notes show it. Stores the notes first; true when the number
  /// changed.
  bool FollowDateWithNumber();
  /// The number now in the head is the program's proposal for the head's month (a new
  /// voucher's, or one the view proposed at the person's request).
  void NoteProposedNumber();

  // ---- what the view reads ------------------------------------------------------------------
  [[nodiscard]] CVoucherHead& Head() { return m_head; }
  [[nodiscard]] const CVoucherHead& LoadedHead() const { return m_loadedHead; }
  [[nodiscard]] bool IsExisting() const { return m_bExisting; }
  [[nodiscard]] const std::string& MakerText() const { return m_strMaker; }
  [[nodiscard]] const std::string& ReviewerText() const { return m_strReviewer; }
  void SetReviewerText(const std::string& text) { m_strReviewer = text; }
  [[nodiscard]] int FormNumber() const { return m_entry.nForm; }
  [[nodiscard]] const std::vector<qvacc::VoucherKey>& Keys() const { return m_keys; }
  [[nodiscard]] int KeyIndex() const { return m_nKeyIndex; }
  /// The list text of the keys (kPlaceholderKeys for a new voucher).
  [[nodiscard]] std::string KeyListText() const;
  /// The hidden cells of a row: n the name, n + 1 the auxiliary kind, n + 2 the quantity.
  [[nodiscard]] int NameCell() const { return m_nDisplayed; }
  [[nodiscard]] int KindCell() const { return m_nDisplayed + 1; }
  [[nodiscard]] int QuantityCell() const { return m_nDisplayed + 2; }
  /// Sets a cell of a row without checks (hidden cells too); nothing outside the rows.
  void SetRowCell(int row, int cell, const std::string& text);
  /// The row's flag character of the display column.
  void SetRowFlag(int row, int col, char flag);
  /// Maker or reviewer as shown: name "(" number ")"; "" for no such operator.
  [[nodiscard]] std::string OperatorText(const std::string& number);

  /// A loaded copy of the stored voucher of key, shown by view (made ready), for printing
  /// a voucher of the key list without stepping this window: same module, kind and
  /// database, no template (the window's remembered conditions stay untouched). Null
  /// when the voucher no longer exists.
  [[nodiscard]] std::unique_ptr<CQvzwpzDoc> LoadPrintCopy(const qvacc::VoucherKey& key,
                                                          std::unique_ptr<CForthView> view);

 protected:
  /// Head from the key; true when the voucher exists.
  bool LoadKey(const qvacc::VoucherKey& key);
  void LoadOperatorTexts();
  /// Reads the displayed number cell of a row as a number (0 when not displayed).
  [[nodiscard]] double CellNumber(int row, int kind) const;
  /// Reloads the definition of the current form and fills the rows.
  void ReloadForm();
  /// An empty document of this class for LoadPrintCopy (a derived document makes its own).
  [[nodiscard]] virtual std::unique_ptr<CQvzwpzDoc> NewPrintCopy() const;

  CVoucherHead m_head;
  CVoucherHead m_loadedHead;
  std::string m_strMaker;
  std::string m_strReviewer;
  int m_nKeyIndex = 0;
  std::vector<qvacc::VoucherKey> m_keys;  // empty: the placeholder of a new voucher
  bool m_bExisting = false;
  // The number the program proposed and the month it was proposed for; empty once the
  // person typed a number of his own, and for a stored voucher.
  std::string m_proposedNumber;
  std::string m_proposedMonth;
};

namespace qvacc {

/// A number as the voucher cells show it: at most maxDecimals, no separators, "" for 0.
[[nodiscard]] std::string VoucherNumberText(double value, int maxDecimals);

/// Opens the voucher of a key ("TT_CER") in the voucher window of the accounting module;
/// null (silently) when it does not exist or the module is missing.
CQvDoc* OpenVoucherByKey(const std::string& key);

}  // namespace qvacc
