#pragma once
// The two tables the treasury module keeps in every year file: the slips (YsMoney, one
// row per slip line) and the bank and fund accounts (YsBank, one row per account).
// YsBank marks a file the module has prepared; a file that lacks either table gets it
// when it is opened.

#include <string>

class CQvDatabase;

namespace qvtreasury {

/// Creates a table of the slip layout under `name`; the index YsMoney(Fs,DH) only when
/// the name is "YsMoney" (any case). Engine errors raise CQvDbException.
void CreateYsMoneyTable(const std::string& name, CQvDatabase& db);
/// Creates a table of the bank-account layout under `name`; the index YsBank(KNO) only
/// when the name is "YsBank" (any case). Engine errors raise CQvDbException.
void CreateYsBankTable(const std::string& name, CQvDatabase& db);

/// Creates whichever of YsBank and YsMoney is missing, both in one transaction. On a
/// file that already had YsBank, and only outside the extra-budgetary form, income
/// postings of PM (KNO0 beginning "2") and indicator rows of YsZb whose unit KNO4 has at
/// most two characters take the income bearer unit (nothing when there is none), in the
/// same transaction. Returns true when a table was created.
bool OpenTreasuryTables(CQvDatabase& db, bool extraBudgetary);

}  // namespace qvtreasury
