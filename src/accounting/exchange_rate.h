#pragma once
// Currencies (WBT), exchange rates (WBR) and the rate of a foreign-currency account.

#include <string>

#include "shell/database.h"

/// One rate row of WBR: MY1 of the foreign currency are worth MY2 in local money.
class CExchangeRate {
 public:
  std::string code;
  double MY1 = 0;
  double MY2 = 0;
  /// MY2 / MY1; 0 when MY1 is 0.
  [[nodiscard]] double Rate() const { return MY1 == 0 ? 0 : MY2 / MY1; }
};

/// One currency of WBT: its code, name and exchange-difference account.
class CCurrency {
 public:
  std::string WNO;
  std::string NA;
  std::string HO;

  /// Reads the currency's name and exchange-difference account (trimmed). Both outputs
  /// are emptied first; false when there is no such currency. Engine errors raise.
  [[nodiscard]] static bool Load(const std::string& code, std::string& name, std::string& account, CQvDatabase& db);
};

namespace qvacc {

/// The rate of a foreign-currency account at a date "yyyymmdd": the rate of the latest
/// WBR row of its currency on or before the date. 0 for an empty code, an account that
/// has sub-accounts or is not kept in a foreign currency (FZ "2"), a date before the
/// currency's first rate, and a rate row whose MY1 is 0. chart: nonzero for SUBT, 0 for
/// XM. Engine errors raise.
[[nodiscard]] double LookupExchangeRate(const std::string& date, const std::string& account, CQvDatabase& db,
                                        int chart);

/// The name of a currency; "" when there is none.
[[nodiscard]] std::string GetCurrencyName(const std::string& code, CQvDatabase& db);

}  // namespace qvacc
