#pragma once
// Ledger lines summed per account and day while they are read: the working form of a
// PeriodSums reading. A table read in parts at once gives one LineSums a part; they are
// joined (Merge) and then put in the kept form (Into).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "books/large_block_allocator.h"
#include "books/large_block_allocator.h"
#include "books/period_sums.h"

namespace qvbooks {

// Numbers texts in the order they are first seen. Open addressing on a cheap hash: the
// texts are short (codes, dates) and few, the table stays in the cache. The texts are
// kept one after another in one string: each part of a reading numbers every account
// again, so their memory counts several times.
class TextNumbers {
 public:
  TextNumbers() : slots_(kFirstSize) {}
  int Of(std::string_view text);
  [[nodiscard]] std::size_t Count() const { return ends_.size(); }
  [[nodiscard]] std::string_view Text(std::size_t number) const {
    const std::size_t begin = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(chars_).substr(begin, ends_[number] - begin);
  }

 private:
  static constexpr std::size_t kFirstSize = 1024;
  struct Slot {
    std::uint32_t check = 0;  // the high half of the text's hash
    std::int32_t number = -1;
  };
  void Grow();
  std::vector<Slot> slots_;
  std::string chars_;               // every text, one after another
  std::vector<std::size_t> ends_;  // where each text ends in chars_
  int last_ = -1;
};

// Days of accounts found through a hash of the pair (account, date) while lines are read:
// a flat list of the days met, in the order met, and the hash, which doubles when it is
// half full. The list grows without its days being copied (MappedList). A slot holds the
// day's place in the list and, in the bits the place does not need, a few bits of the
// pair's hash, so that a look-up passes other pairs' slots without reading their days
// (each a cache miss: the days of a year are megabytes read at random).
class DayTable {
 public:
  DayTable() : slots_(kFirstSlots, kEmpty) {}

  // The pair's hash; fetches the slot its look-up starts at into the cache.
  std::uint64_t Hash(std::int32_t a, std::int32_t d) const;
  // The day the slots tell for the hash (a hint, checked by Find, or kNone), fetched into
  // the cache.
  std::uint32_t Hint(std::uint64_t hash) const;
  // The day of account a on date d, made when it has none yet; `hint` is tried first.
  PeriodSums::Day& Find(std::int32_t a, std::int32_t d, std::uint64_t hash, std::uint32_t hint);
  // No look-up follows: the hash and its memory go. Not `= {}`, which empties a list but
  // keeps its memory.
  void EndReading() { slots_ = decltype(slots_)(); }
  // Before the first day: room for `count` days without the hash growing (or its places
  // widening) on the way.
  void Expect(std::size_t count) {
    std::size_t size = slots_.size();
    while (size < 2 * count) size *= 2;
    int bits = placeBits_;
    while (bits < 32 && count + 1 >= (std::size_t{1} << bits)) bits += 4;
    if (days.empty() && (size > slots_.size() || bits > placeBits_)) Rebuild(size, std::min(32, bits));
  }

  PeriodSums::DayList days;  // in the order first met

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

 private:
  static constexpr std::size_t kFirstSlots = 4096;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  [[nodiscard]] std::uint32_t TagOf(std::uint64_t hash) const {
    return placeBits_ == 32 ? 0 : static_cast<std::uint32_t>(hash >> (32 + placeBits_));
  }
  [[nodiscard]] std::uint32_t Slot(std::uint64_t hash, std::uint32_t place) const {
    return placeBits_ == 32 ? place : (TagOf(hash) << placeBits_) | place;
  }
  [[nodiscard]] std::uint32_t PlaceOf(std::uint32_t slot) const {
    return placeBits_ == 32 ? slot : slot & ((std::uint32_t{1} << placeBits_) - 1);
  }
  [[nodiscard]] bool Tagged(std::uint32_t slot, std::uint64_t hash) const {
    return placeBits_ == 32 || (slot >> placeBits_) == TagOf(hash);
  }
  PeriodSums::Day& Cell(std::int32_t a, std::int32_t d, std::uint64_t hash);
  // The hash `size` slots large, its places in `placeBits` bits.
  void Rebuild(std::size_t size, int placeBits);

  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> slots_;  // tag and place, or kEmpty
  int placeBits_ = 16;  // a place is below 2^placeBits - 1 (all ones, with all ones of a tag, is kEmpty)
  std::size_t last_ = 0;
};

// The lines of one reading summed per account and day, both numbered as first seen. Only
// the days an account has lines are kept, so the memory follows the days the lines fall
// on, never accounts × dates nor the span of the table's row ids.
class LineSums {
 public:
  /// The most days Expect makes room for (a hash of 1 MiB): a larger reading grows as its
  /// days come.
  static constexpr std::size_t kMostExpected = std::size_t{1} << 17;
  /// Before the first line: about `lines` lines are coming (at most kMostExpected count),
  /// so that the hash of their days is made once, not doubled on the way.
  void Expect(std::size_t lines) { amounts_.Expect(std::min(lines, kMostExpected)); }

  void Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu);

  // The reading is over: the lines still on their way are summed, the hashes and their
  // memory go (no Add may follow).
  void EndReading();

  // Adds the days of another reading (of other lines of the same table) after these,
  // giving the other's memory back as its days are copied. A day both readings have is
  // listed twice until Into adds the two. Ends the reading of both.
  void Merge(LineSums&& other);

  // The kept form: accounts in code order, each with its days in date order and the
  // running net sums. The days move into `out`.
  void Into(PeriodSums& out);

 private:
  // A line on its way into its days. A line's day lies at random in a list of megabytes:
  // the line is summed two lines after it came, its slot in the hash fetched into the cache
  // when it comes and its day when the next one comes, each while the engine reads a line.
  struct Pending {
    std::int32_t account;
    std::int32_t date;
    std::uint64_t hash;  // of the pair, in the day tables
    std::uint32_t at;           // its day as the slots told (a hint), or kNone
    std::uint32_t quantityAt;   // the same of its quantities (when it has any)
    std::int32_t f;
    bool voucher;
    double my;
    double nu;
  };
  // Sums the line into its day (and its quantities into theirs).
  void Settle(const Pending& p);
  // Sums the lines on their way.
  void Flush();

  TextNumbers accounts_;
  TextNumbers dates_;
  DayTable amounts_;
  DayTable quantities_;  // the days of lines with a quantity, of quantities
  std::array<Pending, 2> pending_{};
  std::size_t firstPending_ = 0;
  std::size_t pendingCount_ = 0;
};

// What the reading does once a line, kept in the header so that it is inlined into the
// reading's loop.

namespace linesums_detail {

inline std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline std::uint32_t Load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The n bytes at p (n below 8) in one number, read in at most two loads that together
// cover them (for the hash: texts of one length that differ give different numbers).
inline std::uint64_t LoadShort(const char* p, std::size_t n) {
  if (n >= 4) return Load4(p) | (static_cast<std::uint64_t>(Load4(p + n - 4)) << 32);
  if (n == 0) return 0;
  return static_cast<unsigned char>(p[0]) | (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
         (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16);
}

inline std::uint64_t TextHash(std::string_view text) {
  std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    h = (h ^ Load8(text.data() + i)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  h = (h ^ LoadShort(text.data() + i, text.size() - i)) * 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

// a == b, the short texts (codes, dates) compared in place of a call to the library.
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8 && n <= 16)
    return Load8(a.data()) == Load8(b.data()) && Load8(a.data() + n - 8) == Load8(b.data() + n - 8);
  if (n >= 4 && n < 8)
    return Load4(a.data()) == Load4(b.data()) && Load4(a.data() + n - 4) == Load4(b.data() + n - 4);
  return a == b;
}

inline std::uint64_t DayHash(std::int32_t account, std::int32_t date) {
  std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(account)) << 32) |
                    static_cast<std::uint32_t>(date);
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

}  // namespace linesums_detail

inline int TextNumbers::Of(std::string_view text) {
  // Lines come in runs of one voucher: the same date, often the same account.
  if (last_ >= 0 && linesums_detail::SameText(text, Text(static_cast<std::size_t>(last_)))) return last_;
  const std::uint64_t hash = linesums_detail::TextHash(text);
  const auto check = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.number < 0) {
      last_ = static_cast<int>(ends_.size());
      chars_.append(text);
      ends_.push_back(chars_.size());
      slot = {check, last_};
      if (ends_.size() * 2 > slots_.size()) Grow();
      return last_;
    }
    if (slot.check == check && linesums_detail::SameText(Text(static_cast<std::size_t>(slot.number)), text))
      return last_ = slot.number;
  }
}

inline std::uint64_t DayTable::Hash(std::int32_t a, std::int32_t d) const {
  const std::uint64_t hash = linesums_detail::DayHash(a, d);
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  return hash;
}

inline std::uint32_t DayTable::Hint(std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Passing the slots of other pairs by their tags (the first few: a slot further on is
  // found when the line is summed).
  for (std::size_t i = hash & mask, n = 0; n < 8; i = (i + 1) & mask, ++n) {
    const std::uint32_t slot = slots_[i];
    if (slot == kEmpty) return kNone;
    if (!Tagged(slot, hash)) continue;
    const std::uint32_t at = PlaceOf(slot);
    if (at < days.size()) __builtin_prefetch(&days[at], 1);
    return at;
  }
  return kNone;
}

// The day of account a on date d, made when it has none yet.
inline PeriodSums::Day& DayTable::Cell(std::int32_t a, std::int32_t d, std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == kEmpty) {
      last_ = days.size();
      slots_[i] = Slot(hash, static_cast<std::uint32_t>(last_));
      days.push_back({d, a, {}, 0.0});
      // Half full: twice the slots. The next place would not fit its bits: four more.
      const bool full = days.size() * 2 > slots_.size();
      const bool wide = placeBits_ < 32 && days.size() + 1 >= (std::size_t{1} << placeBits_);
      if (full || wide) Rebuild(full ? slots_.size() * 2 : slots_.size(), wide ? std::min(32, placeBits_ + 4) : placeBits_);
      return days[last_];
    }
    if (!Tagged(slot, hash)) continue;
    const std::uint32_t at = PlaceOf(slot);
    if (days[at].account == a && days[at].date == d) return days[last_ = at];
  }
}

inline PeriodSums::Day& DayTable::Find(std::int32_t a, std::int32_t d, std::uint64_t hash, std::uint32_t hint) {
  // Lines come in runs of one voucher: the same date, often the same account.
  if (last_ < days.size() && days[last_].account == a && days[last_].date == d) return days[last_];
  if (hint < days.size() && days[hint].account == a && days[hint].date == d) return days[last_ = hint];
  return Cell(a, d, hash);
}

inline void LineSums::Settle(const Pending& p) {
  PeriodSums::Day& day = amounts_.Find(p.account, p.date, p.hash, p.at);
  if (p.voucher && p.f > 0)
    day.own[0] += p.my;
  else if (p.voucher && p.f < 0)
    day.own[1] += p.my;
  day.running += p.f * p.my;
  // A quantity of 0 adds nothing to sums that start at +0 (+0 + -0 is +0).
  if (p.nu == 0) return;
  PeriodSums::Day& quantity = quantities_.Find(p.account, p.date, p.hash, p.quantityAt);
  if (p.voucher && p.f > 0)
    quantity.own[0] += p.nu;
  else if (p.voucher && p.f < 0)
    quantity.own[1] += p.nu;
  quantity.running += p.f * p.nu;
}

inline void LineSums::Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu) {
  // The line two before this one goes into its day, fetched while this one was read.
  if (pendingCount_ == 2) {
    Settle(pending_[firstPending_]);
    firstPending_ ^= 1;
    --pendingCount_;
  }
  // The one before learns where its day is from its slot, fetched while this one was read.
  if (pendingCount_ == 1) {
    Pending& p = pending_[firstPending_];
    p.at = amounts_.Hint(p.hash);
    if (p.nu != 0) p.quantityAt = quantities_.Hint(p.hash);
  }
  const std::int32_t a = accounts_.Of(account);
  const std::int32_t d = dates_.Of(date);
  Pending& p = pending_[(firstPending_ + pendingCount_) % 2];
  p = {a, d, amounts_.Hash(a, d), DayTable::kNone, DayTable::kNone, f, voucher, my, nu};
  if (nu != 0) (void)quantities_.Hash(a, d);  // the same hash: its slot fetched
  ++pendingCount_;
}

}  // namespace qvbooks
