#pragma once
// Reviewing a voucher (复核登账) makes it count in the books: after every check of its
// head, lines, accounts and sub-account postings, the head and its lines get the state
// "4" and the reviewer, and every module marks its own rows of the voucher (rules
// "CERDIR_UPDATE_OPNO" and "CERDIR_UPDATE_MK"). The reviewer is the signed-in operator.
// Checks and writes run in one immediate transaction, so what was checked is what is
// marked, whole or not at all. Refusals set the message, which starts with
// "凭证：<month>_<number>\n", and write nothing; engine errors raise.

#include <string>

#include "shell/database.h"

namespace qvacc {

/// True when the voucher was reviewed (message untouched); false with the reason: it
/// does not exist, the reviewer made it, it is reviewed already, its month is closed,
/// it has no line, a line has no summary or an account that is missing or not of the
/// lowest level, its sub-account postings do not fit the account (zero rows, dimension
/// codes that should be empty or not, unknown or non-lowest items, a sum that differs
/// from the line by more than 0.0001, rows of no line), debit and credit differ by more
/// than 0.001, or it lacks a debit or a credit line.
[[nodiscard]] bool ReviewVoucher(std::string& message, const std::string& month, const std::string& number,
                                 CQvDatabase& db);
/// True when the review was taken back; false with the reason: no such voucher, not
/// reviewed, reviewed by another operator, or its month closed.
[[nodiscard]] bool CancelVoucherReview(std::string& message, const std::string& month, const std::string& number,
                                       CQvDatabase& db);

}  // namespace qvacc
