#pragma once
// One account of the chart of accounts SUBT (or one item of the item chart XM, which
// has the same columns). The table record base builds its statements; this record adds
// its input rules, the references that forbid deleting it or follow a change of its
// code into every module's tables, and the switch to and from multi-dimensional
// sub-accounts (the sub-account groups K0 to K4 whose postings live in PM).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounting/sql_text.h"
#include "foundation/records/qv_data.h"

class CZwSubt : public CQvData {
 public:
  /// Table flags: the chart of accounts or the item chart.
  static constexpr int kItems = 0;
  static constexpr int kAccounts = 1;

  CZwSubt() : CZwSubt(kItems) {}
  explicit CZwSubt(int tableFlag);
  CZwSubt(const CZwSubt& other) : CQvData(other), tableFlag_(other.tableFlag_) { InitFieldCounts(); }
  CZwSubt& operator=(const CZwSubt& other);

  [[nodiscard]] std::unique_ptr<CQvData> CreateNew() const override { return std::make_unique<CZwSubt>(tableFlag_); }

  int GetTableFlag() const { return tableFlag_; }
  void SetTableFlag(int flag) { tableFlag_ = flag; }
  /// "Subt" or "XM".
  std::string TableName() const { return tableFlag_ != 0 ? "Subt" : "XM"; }
  /// The reference kind of the chart: "SUBT" or "XM".
  std::string ReferenceKind() const { return tableFlag_ != 0 ? "SUBT" : "XM"; }

  // Named fields (the base's value arrays).
  std::int32_t& CLAS() { return m_arLong[0]; }  ///< level 1..13
  std::int32_t& DLF() { return m_arLong[1]; }   ///< -1 credit column, else debit
  std::int32_t& DLW() { return m_arLong[2]; }   ///< column width 0..99
  std::string& KNO() { return m_arText[0]; }    ///< code, levels joined by "-"
  std::string& NA() { return m_arText[1]; }     ///< name
  std::string& OP() { return m_arText[2]; }     ///< "0" ordinary, "a" multi-dimensional, else in use elsewhere
  std::string& FZ() { return m_arText[3]; }     ///< "0" none, "1" quantities, "2" foreign currency
  std::string& FZN() { return m_arText[4]; }    ///< unit or currency code
  std::string& DL() { return m_arText[5]; }     ///< "1" multi-column ledger
  /// The sub-account group marks K0..K4: empty or a digit "0".."9".
  std::string& K(int i) { return m_arText[static_cast<std::size_t>(6 + i)]; }
  std::int32_t CLAS() const { return m_arLong[0]; }
  std::int32_t DLF() const { return m_arLong[1]; }
  std::int32_t DLW() const { return m_arLong[2]; }
  const std::string& KNO() const { return m_arText[0]; }
  const std::string& NA() const { return m_arText[1]; }
  const std::string& OP() const { return m_arText[2]; }
  const std::string& FZ() const { return m_arText[3]; }
  const std::string& FZN() const { return m_arText[4]; }
  const std::string& DL() const { return m_arText[5]; }
  const std::string& K(int i) const { return m_arText[static_cast<std::size_t>(6 + i)]; }

  // --- record description and hooks ---------------------------------------------
  void GetTableInfo(std::string& table, std::vector<std::string>& names) override;
  void InitFieldCounts() override;
  /// The account itself or a descendant in use by another part ("OP<>'0'"), then every
  /// module's references of the kind to the code or a descendant.
  void GetReferenceQueries(std::vector<std::string>& queries) override;
  /// After the code changed from old's: rewrites the code and its descendants' codes in
  /// every module's referring column (raises on an engine error; the caller's
  /// transaction then leaves nothing half renamed).
  void UpdateReferences(CQvDatabase* db, const CQvData& old) override;
  /// Level 1..13, column direction -1..1, width 0..99, code of at most 13 separators
  /// and 25 bytes, name of at most 30 bytes without | [ ].
  void GetFieldRules(std::vector<CQvFieldRule>& rules) override;
  /// A level must be at least 1 (the type check alone lets a typed 0 through).
  bool CheckFieldRule(CQvFieldRule& rule) override;
  /// A batch change that would give quantity accounting to an account with
  /// sub-accounts sets it to "0" instead (PrepareCopy).
  void AdjustBatchMask(CQvDatabase* db, CQvData& mask, const CQvData& values) override;

  /// When the target is to keep quantities (FZ "1") while the source keeps something,
  /// and this account has sub-accounts in the database, the target gets FZ "0".
  void PrepareCopy(CQvDatabase* db, CZwSubt& target, const CZwSubt& source);

  // --- multi-dimensional sub-accounts ---------------------------------------------
  /// Loads the account with OP "a"; its name becomes the path of names. False when the
  /// code is unknown or the account is not multi-dimensional.
  [[nodiscard]] bool LoadMultiDimAccount(const std::string& code, CQvDatabase* db);
  /// Every multi-dimensional account in code order, each named by its path.
  int ListMultiDimAccounts(CQvDatabase* db, std::vector<CZwSubt>& accounts);
  /// Whether this account may become multi-dimensional: it exists, has no
  /// sub-accounts, is ordinary (OP "0") and has no lines in P0 or PM. On refusal the
  /// message says why.
  [[nodiscard]] bool CheckCanBecomeMultiDim(std::string& message, CQvDatabase* db);
  /// Writes the record's marks and DLF and OP "a" in one transaction after the checks;
  /// on refusal nothing changes and the stop box says why.
  [[nodiscard]] bool EnableMultiDim(CQvDatabase* db);
  /// Writes a changed structure (marks, OP "a", DLF) or a changed DLF alone.
  void SaveMultiDimStructure(const CZwSubt& old, CQvDatabase* db);
  /// Back to an ordinary account; refused (stop box) while PM holds its lines.
  [[nodiscard]] bool DisableMultiDim(CQvDatabase* db);
  /// Clears the record, then KNO and K0..K4 from the postings of PM: the one value
  /// when there is one, "=" when there are several, empty when none.
  void DeriveFromPostings(CQvDatabase* db);
  /// One copy of this record per code, with that code.
  void MakeRecordsForCodes(const std::vector<std::string>& codes, std::vector<CZwSubt>& records) const;
  /// Which of the groups 0..9 a multi-dimensional account uses.
  void ListUsedGroups(CQvDatabase* db, std::array<bool, 10>& used);

 private:
  int tableFlag_ = kItems;
};

namespace qvacc {

/// The captions of the sub-account groups 0..9: "%d%s" from SysCsTab 9011, else "9单位"
/// for group 9 and the digit for the others.
void LoadSubAccountGroupNames(std::vector<std::string>& captions, CQvDatabase* db);

}  // namespace qvacc
