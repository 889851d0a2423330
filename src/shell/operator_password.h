#pragma once
// Operator passwords as column PSD of table OPR keeps them.
//
// Stored form: empty for an operator without a password; otherwise the self-describing
// argon2id text of libsodium ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), which carries
// its own salt and cost. Year files written before hold the password in clear text,
// plain or behind one character of code 8; those are still accepted and are converted
// to the hashed form at the next sign-in. A password never appears in clear in a
// message, a log row or an SQL text written here.

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/progress.h"

class CQvDatabase;

// True for a value in the hashed form.
bool IsHashedPassword(std::string_view stored);

// Whether the typed text is the password of the stored value (any stored form). A hash
// whose cost lies beyond a few times this program's own (kHashCostFactor) is taken as
// not matching without being computed: a planted cost would hold the sign-in for hours.
bool CheckOperatorPassword(const std::string& stored, const std::string& typed);

// How many times this program's own cost (time, memory, lanes) a stored hash may ask.
inline constexpr unsigned kHashCostFactor = 4;
// Whether a hashed value asks no more than kHashCostFactor times this program's cost
// (the larger of the set cost and libsodium's interactive level); false for a value
// whose parameters cannot be read.
[[nodiscard]] bool IsHashCostAcceptable(std::string_view stored);

// The stored form of a typed password: empty for an empty text, else a hash with a new
// salt. Raises std::runtime_error when the hash cannot be made (out of memory).
std::string MakeStoredPassword(const std::string& typed);

// Cost of new hashes. The default is libsodium's interactive level; tests lower it to
// the minimum so that many sign-ins stay quick. Stored values keep the cost they were
// made with, so a changed setting never locks anybody out.
void SetPasswordHashCost(unsigned long long opsLimit, std::size_t memLimit);
void ResetPasswordHashCost();

// Brings every stored password of the year file to the hashed form: widens PSD when
// it is narrower than kPasswordColumnWidth of the year-file schema (keeping its values), then rewrites every
// clear value (a lone character of code 8 becomes empty). Runs with the fail-on-error
// option; engine errors reach the caller. The hashes are made first (progress: one step
// per operator, begun only when there is any), then written in one transaction, each
// only when its operator's value is still the one read. Returns the number of
// operators converted.
int ConvertStoredPasswords(CQvDatabase* db, const ProgressCallback* progress = nullptr);
