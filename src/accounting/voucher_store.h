#pragma once
// The voucher store: the one place where vouchers are numbered, written, renumbered and
// deleted, and where older files get what the store needs of their lines.

#include "shell/database.h"

namespace qvacc {

/// Gives older P0 lines their operator numbers: opening lines (no voucher number)
/// without an operator get the lowest operator number other than the administrator's
/// "101", and every voucher's lines get the maker of their head. Nothing changes when
/// the file has no operator but "101". One transaction; engine errors raise.
void FillLineOperatorNumbers(CQvDatabase& db);

}  // namespace qvacc
