#pragma once
// The indicator ledger documents (指标账), read-only grid documents over the indicator
// rows and, for some ledgers, the postings and slips:
//
//   kind 223 CZbBookDoc0   指标总账            dialog 926   BuildIndicatorLedger (general)
//   kind 224 CZbBookDoc    上级指标账          dialog 926   BuildIndicatorLedger (superior)
//   kind 225 CZbBookDoc    本级待分指标账      dialog 926   BuildIndicatorLedger (own level)
//   kind 226 CZbBookDoc3   单位指标账          unit picker  BuildUnitLedger
//   kind 227 CZbBookDoc4   单位指标支出账      unit picker  BuildUnitExpenditureLedger
//   kind 228 CZbBookDoc5   上下级指标对账单    unit picker  BuildReconciliationStatement
//   kind 229 CZbTcBookDoc  三栏式指标账        dialog 935   BuildThreeColumnLedger
//
// The ledger index is the kind minus 223. None is created with File New; a ledger is
// loaded when opened and again on refresh or when the view changes an option. Each
// template remembers the last conditions for the run of the program only (nothing is
// written to the year file); a damaged remembered value reads as its default.
//
// Columns: code = nType % 100 (1 月, 2 日, 3 单号, 4 代码, 5 名称, 6 文号, 7 摘要, 8 on the
// amounts); the unit ledger's category columns have code 0, kind digit 1 and their
// category code (without group digit) as sixth spec part.

#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "doubleentry/item_name_table.h"
#include "indicators/indicator_record.h"
#include "indicators/ledger_conditions.h"

class CZbBookDoc : public CQvDoc {
 public:
  static constexpr int kFirstKind = 223;
  enum Ledger { kGeneral = 0, kSuperior = 1, kOwnLevel = 2, kUnit = 3, kExpenditure = 4, kReconciliation = 5,
                kThreeColumn = 6 };
  /// Column codes of the texts.
  enum Code { kMonth = 1, kDay = 2, kNumber = 3, kCode = 4, kName = 5, kDocument = 6, kSummary = 7, kFirstAmount = 8 };

  CZbBookDoc();
  ~CZbBookDoc() override;

  // ---- overrides of CQvDoc ----
  /// The remembered conditions of the template (defaults when none), the ledger index,
  /// layout count 10.
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// 摘要 always shown; 文号 never in the unit expenditure ledger.
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// File New: false. Dialog 926 with the conditions; Cancel: false.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  /// The conditions go back into the template's memory, then the base closes.
  void OnCloseDocument() override;

  // ---- own operations ----
  /// The two head texts ("科目" and "部门" notes) from the conditions.
  virtual void UpdateHeadTexts();
  /// Turns records into grid rows: `textPositions[code]` is the display position of the
  /// text column of that code (-1 hidden), `amountPositions[k]` that of amount k.
  /// Unit rows show no code and their name one level deeper than the account above.
  /// Without records one blank row. Then UpdateHeadTexts.
  void BuildRows(const std::vector<int>& textPositions, const std::vector<int>& amountPositions,
                 const std::vector<CIndicatorRecord>& records);
  /// The display positions of codes 1 to 7 and of the amounts (codes 8 to the layout count).
  void StandardPositions(std::vector<int>& textPositions, std::vector<int>& amountPositions) const;

  [[nodiscard]] int LedgerIndex() const { return m_nLedger; }
  [[nodiscard]] int LayoutCount() const { return m_nLayout; }
  [[nodiscard]] qvind::LedgerConditions& Conditions() { return m_conditions; }
  [[nodiscard]] const std::string& HeadText(int which) const { return m_headText[which == 0 ? 0 : 1]; }
  /// Stores the conditions into the template's memory (what closing does).
  void RememberConditions();
  /// Forgets what every template remembers (tests).
  static void ForgetRemembered();

 protected:
  /// Runs the builder under a wait box; an engine error is shown and leaves no rows.
  template <typename Build>
  [[nodiscard]] std::vector<CIndicatorRecord> LoadWith(Build build);
  void AddAmountColumns(CFormDefinition& definition, const std::vector<const char*>& captions, int fact);

  int m_nLedger = 0;
  int m_nLayout = 10;
  qvind::LedgerConditions m_conditions;
  std::string m_headText[2];
  qvde::ItemNameTable m_names;
};

/// 指标总账: seven amount columns under two-row heads.
class CZbBookDoc0 : public CZbBookDoc {
 public:
  void ReadParameters() override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  void InitDefaultColumnHeads(CFormDefinition& definition) override;
};

/// 单位指标账: a total and one column per indicator category.
class CZbBookDoc3 : public CZbBookDoc {
 public:
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// File New: false. The unit picker on the remembered unit; Cancel: false.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  void UpdateHeadTexts() override;
  /// The displayed category columns in display order: positions and category codes.
  void CategoryColumns(std::vector<int>& positions, std::vector<std::string>& codes) const;
};

/// 单位指标支出账.
class CZbBookDoc4 : public CZbBookDoc3 {
 public:
  void InitDefaultColumns(CFormDefinition& definition) override;
  void LoadRows() override;
};

/// 上下级指标对账单: against the unit's own ledger set, opened read-only from its PRG path.
class CZbBookDoc5 : public CZbBookDoc3 {
 public:
  void InitDefaultColumns(CFormDefinition& definition) override;
  void LoadRows() override;
};

/// 三栏式指标账.
class CZbTcBookDoc : public CZbBookDoc {
 public:
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// File New: false. Dialog 935; Cancel: false.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  void UpdateHeadTexts() override;
};

namespace qvind {
/// Installs the ledger documents and CZbBookView under their class names.
void InstallLedgerClasses();
}  // namespace qvind
