/*
 * Joins voucher keys into one unseparated text and cuts such a text back by fixed byte width;
 * whether a key is well formed is a separate test.
 */
#include "accounting/voucher_keys.h"

#include "accounting/voucher_rules.h"
#include "foundation/gbk.h"

namespace qvacc {

std::string JoinVoucherKeys(const std::vector<VoucherKey>& keys) {
  std::string text;
  for (const VoucherKey& k : keys) text += k.Text();
  return text;
}

std::vector<VoucherKey> SplitVoucherKeys(const std::string& text) {
  std::vector<VoucherKey> keys;
  const std::size_t total = gbk::Length(text);
  for (std::size_t at = 0; at + kVoucherKeyBytes <= total; at += kVoucherKeyBytes) {
    const std::string piece = gbk::Sub(text, at, kVoucherKeyBytes);
    if (gbk::Length(piece) != kVoucherKeyBytes) {
      // A two-byte character straddles the cut: the rest is not a key list.
      break;
    }
    // "03_1001" gives month "03" and number "1001". The byte at offset 2 is skipped without being
    // compared with "_".
    keys.push_back({gbk::Sub(piece, 0, 2), gbk::Sub(piece, 3, 4)});
  }
  return keys;
}

bool IsVoucherKey(const VoucherKey& key) {
  if (MonthNumber(key.month) == 0 || gbk::Length(key.number) != 4) return false;
  for (char c : key.number)
    if (c == ' ' || c == '\'' || c == '"' || c == '\0') return false;
  return true;
}

}  // namespace qvacc
