#pragma once
// Lists of voucher keys as the voucher window, the voucher list, drill-downs and the
// private clipboard carry them: each key is month "TT", "_" and number "CER", seven GBK
// bytes, and a list is the keys joined without separator.

#include <string>
#include <vector>

#include "accounting/voucher_store.h"

namespace qvacc {

/// Key length in GBK bytes.
inline constexpr std::size_t kVoucherKeyBytes = 7;

/// The keys' texts joined without separator.
[[nodiscard]] std::string JoinVoucherKeys(const std::vector<VoucherKey>& keys);
/// Cuts a list text every seven GBK bytes: month = bytes 1-2, number = bytes 4-7. A piece
/// shorter than seven bytes at the end (a damaged text) is dropped; a character is never
/// split. Pieces are not checked: use IsVoucherKey before trusting one.
[[nodiscard]] std::vector<VoucherKey> SplitVoucherKeys(const std::string& text);
/// Whether a key can name a stored voucher: month "01".."12" and a number of four GBK
/// bytes without blanks or quotes.
[[nodiscard]] bool IsVoucherKey(const VoucherKey& key);

}  // namespace qvacc
