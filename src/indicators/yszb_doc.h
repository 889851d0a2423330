#pragma once
// The indicator document (指标文书): one head (date, handling number 单号, document
// number 文号, summary, operation kind, title, body, note, signer, operators) and a grid
// of indicator rows (department, unit, source account, account, category, amount).
// CYsZbDoc0 (kind 0 income budget table), CYsZbDoc1 (kinds 1 superior indicator document
// and 2 own-level reserve) and CYsZbDoc2 (kinds 3 and 4 expenditure documents) decide the
// title, the shown columns, the right and how a stored document is chosen.
//
// Grid rows: the displayed cells, then seven hidden cells: the names of the codes of
// columns 1 to 5 and the full codes (group digit first) of the source account and the
// account. Codes carry their dimension digit when stored (8 department, 9 unit, 6
// category, the group digit for accounts) and are shown without it.
//
// A document remembers its head and open settings in the 47 parameter texts of its
// template entry. A new document takes the date, the number word, the signer and the
// display flags from them, but starts with an empty summary, title, body and note and the
// kind's default operation (年初预算; 上级指标 always 1). The save runs the
// head check, the row checks and questions, then the store's one transaction (a refusal
// or an engine error leaves the stored document as it was).

#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_hooks.h"
#include "indicators/yszb_kinds.h"

namespace qvind {
/// Column codes of the grid.
inline constexpr int kColDepartment = 1;
inline constexpr int kColUnit = 2;
inline constexpr int kColSource = 3;
inline constexpr int kColAccount = 4;
inline constexpr int kColCategory = 5;
inline constexpr int kColAccountName = 6;
inline constexpr int kColAmount = 7;
/// Hidden cells behind the displayed ones.
inline constexpr int kHiddenNames = 0;         // + code - 1 for codes 1..5
inline constexpr int kHiddenSourceCode = 5;
inline constexpr int kHiddenAccountCode = 6;
inline constexpr int kHiddenCells = 7;
/// Whether a column code holds a code looked up as a sub-account item.
[[nodiscard]] inline bool IsCodeColumn(int code) { return code >= kColDepartment && code <= kColCategory; }
}  // namespace qvind

class CYsZbDoc : public CQvDoc {
 public:
  CYsZbDoc();
  ~CYsZbDoc() override;

  // ---- overrides of CQvDoc ----
  /// Reads the 47 parameter texts (defaults when the list has another length) and sets
  /// the kind from template and entry; a new document leaves out the texts and the
  /// operation kind (see above).
  void ReadParameters() override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// The base load, then the column map.
  void LoadFormDefinition() override;
  /// Read-only without the kind's right, when reviewed, kind 4 taken by another second
  /// operator, kind 3 with a second operation or another maker, kinds 0-2 another maker.
  [[nodiscard]] bool IsReadOnly() override;
  /// One blank row, the signed-in operator as maker, the signer cleared for kinds 0-2,
  /// the next free handling number, the saved copy equal to the head.
  void InitNewDocument() override;
  /// Loads the current handling number of the open list.
  void LoadRows() override;
  /// The save in its order. A read-only document: "该文档是只读的，不能存盘！" and false
  /// (nothing written, the document stays changed). A document never stored without a
  /// valid row: "未录入指标明细\n没有有效记录行！" and false. Rows with errors saved
  /// around after Yes: the stored rows counted, the others named, and false (the rows left
  /// out are still to be saved).
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;
  /// Stores the parameter texts, the listed entry back, then the base close.
  void OnCloseDocument() override;

  // ---- own operations ----
  /// Date, month, summary and handling number; kinds 1-4 also the document number.
  /// Shows the first failure (error icon) and answers false.
  [[nodiscard]] virtual bool CheckHead();
  /// A number word is chosen and the number is above 0; else "未选择文号字！" / "文号不正确！".
  [[nodiscard]] bool CheckDocNumber();
  /// Replaces the grid rows by the records.
  void FillRows(const std::vector<CIndicatorRecord>& records);
  /// The records of the grid rows with the row checks; `errors` empty when every
  /// non-blank row passed.
  /// What every row of the document starts from: the head, without its maker, with the
  /// income bearer unit and the only department where the file has one.
  [[nodiscard]] CIndicatorRecord RowModel() const;
  void GatherRows(std::string& errors, std::vector<CIndicatorRecord>& records);
  /// The rows as the document's text tells them, saved or not: every non-blank row with
  /// an amount, holding those of its codes that name existing items. A row the save would
  /// refuse for a code the text does not name (an empty category or department, a unit
  /// with sub-units) still counts, so the text never leaves out what the grid shows.
  [[nodiscard]] std::vector<CIndicatorRecord> RowsForText();
  void CompactRepeats();
  void ExpandRepeats();
  /// The display position of each column code 1..7 (-1 hidden).
  void BuildColumnMap();
  [[nodiscard]] int ColumnOf(int code) const;
  /// The column code of a display position (0 when none).
  [[nodiscard]] int CodeAt(int col) const;
  void BuildSignatureTexts();
  /// Takes the open dialog's choice: filters, category and the open list.
  void TakeOpenSelection(const qvind::IndicatorOpenRequest& request);
  /// The grid filled with what remains of the superior document DM; false when none.
  [[nodiscard]] bool LoadSourceRemainder();
  /// Entry from LB and kind, form reloaded (rows cleared), one blank row.
  void RelayoutForEntry();
  /// 重新读取: a stored document loads its stored head and rows again; one never stored
  /// (or no longer there) becomes a new document again as it started: the head as it was
  /// made (date, number word, operation kind), the signed-in operator as maker, the next
  /// free handling number and document number, one blank row.
  void ReadAgain();
  /// Moves through the open list (wrapping) and loads; false with fewer than two.
  bool StepOpenList(bool next);

  // ---- hidden cells ----
  [[nodiscard]] std::string Hidden(int row, int which) const;
  void SetHidden(int row, int which, const std::string& text);
  /// The full code of a code column's cell (group digit first; accounts from the hidden
  /// full code, else the kind's default digit).
  [[nodiscard]] std::string FullCode(int row, int code) const;
  /// Sets the error flag of a displayed column.
  void SetErrorFlag(int row, int col, bool on);
  [[nodiscard]] bool HasErrorFlag(int row, int col) const;

  // ---- state ----
  [[nodiscard]] qvind::DocKind Kind() const { return m_kind; }
  [[nodiscard]] qvind::FormEntry Entry() const { return {m_entry.nForm}; }
  [[nodiscard]] CIndicatorRecord& Head() { return m_head; }
  [[nodiscard]] const CIndicatorRecord& SavedHead() const { return m_saved; }
  [[nodiscard]] bool Exists() const { return m_bExists; }
  [[nodiscard]] const std::string& Right() const { return m_strRight; }
  [[nodiscard]] std::vector<std::string>& OpenList() { return m_openList; }
  [[nodiscard]] int OpenIndex() const { return m_nOpenIndex; }
  [[nodiscard]] bool Abbreviated() const { return m_bAbbreviated; }
  void SetAbbreviated(bool on) { m_bAbbreviated = on; }
  [[nodiscard]] bool ShowCode() const { return m_bShowCode; }
  void SetShowCode(bool on) { m_bShowCode = on; }
  [[nodiscard]] const std::string& MakerSignature() const { return m_strMaker; }
  [[nodiscard]] const std::string& ReviewerSignature() const { return m_strReviewer; }
  [[nodiscard]] const qvind::DocParameters& Settings() const { return m_settings; }
  /// The last texts generated for body, note and title.
  std::string lastBody, lastNote, lastTitle;
  /// The leading digit of a bare account code typed in this kind (0 income, else 3).
  [[nodiscard]] char DefaultAccountDigit() const { return m_kind == qvind::DocKind::Income ? '0' : '3'; }
  /// Whether a row has a non-blank displayed cell.
  [[nodiscard]] bool HasNonBlankRow() const { return !AreAllRowsBlank(); }

 protected:
  /// The open dialog of kinds 1-4 (925); kind 0 overrides with 924.
  bool RunOpenDialog(const std::string& lbPattern, bool twoOperators);
  void SetRight(const std::string& right) { m_strRight = right; }

  qvind::DocKind m_kind = qvind::DocKind::Income;
  CIndicatorRecord m_head;
  CIndicatorRecord m_saved;
  bool m_bExists = false;
  std::string m_strRight = "51";
  std::vector<std::string> m_openList;
  int m_nOpenIndex = 0;
  bool m_bAbbreviated = false;
  bool m_bShowCode = true;
  qvind::DocParameters m_settings;
  std::string m_strMaker = "制作：";
  std::string m_strReviewer = "复核：";
  int m_columnMap[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

 private:
  void WriteParameters();
};

class CYsZbDoc0 : public CYsZbDoc {
 public:
  void InitDefaultTitle(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  [[nodiscard]] bool AskConditions(bool open) override;
};

class CYsZbDoc1 : public CYsZbDoc {
 public:
  void InitDefaultTitle(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  [[nodiscard]] bool AskConditions(bool open) override;
  [[nodiscard]] bool CheckHead() override;
};

class CYsZbDoc2 : public CYsZbDoc1 {
 public:
  void InitDefaultTitle(CFormDefinition& definition) override;
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  [[nodiscard]] bool AskConditions(bool open) override;
};

namespace qvind {
/// Installs CYsZbDoc0-2 and CYsZbView under their class names.
void InstallIndicatorDocClasses();
/// Whether the business-department dimension has exactly one lowest-level item (its
/// full code then in `code`).
[[nodiscard]] bool SingleDepartment(CQvDatabase& db, std::string& code);
}  // namespace qvind
