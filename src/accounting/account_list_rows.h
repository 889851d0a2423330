#pragma once
// The rows of the account list ("账户目录表", form kind 109): a pure function of the
// listed accounts, so the document and its tests share one rule.

#include <string>
#include <vector>

#include "accounting/zw_subt.h"

namespace qvacc {

/// One listed account as the list shows it.
struct AccountListLine {
  std::string code;       ///< column 2
  std::string name;       ///< column 3: two blanks per level of its parent code, then NA
  std::string level;      ///< column 4: CLAS
  std::string multi;      ///< column 5: "多栏" for a multi-column account
  std::string direction;  ///< column 6: "借"/"贷" below a multi-column parent, else ""
  std::string auxiliary;  ///< column 7: "数量核算", "外币核算" or ""
  bool operator==(const AccountListLine&) const = default;
};

/// The lines of the accounts listed depth-first (code order) under parentCode ("" for
/// the whole chart); parentMulti: the parent keeps a multi-column ledger. A direction
/// shows only for the direct sub-accounts of a multi-column account.
[[nodiscard]] std::vector<AccountListLine> BuildAccountList(const std::vector<CZwSubt>& accounts,
                                                            const std::string& parentCode, bool parentMulti);

/// Integer columns left empty (NULL) in a stored row count as 0.
void NormaliseNullColumns(CZwSubt& account);

/// The accounts below parentCode (the whole chart for ""), in code order.
[[nodiscard]] std::vector<CZwSubt> LoadAccountsBelow(int chartFlag, const std::string& parentCode, CQvDatabase& db);

}  // namespace qvacc
