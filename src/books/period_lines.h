#pragma once
// Ledger lines summed per account and day while they are read: the working form of a
// PeriodSums reading. A table read in parts at once gives one LineSums a part; they are
// joined (Merge) and then put in the kept form (Into).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// The lines of one reading summed per account and day, both numbered as first seen. Only
// the days an account has lines are kept (a flat list found through a hash of the pair),
// so the memory follows the days the lines fall on, never accounts × dates nor the span
// of the table's row ids: the list grows without its days being copied (MappedList), the
// hash doubles when it is half full.
class LineSums {
 public:
  LineSums() : slots_(kFirstSlots, kEmpty) {}

  void Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu);

  // The reading is over: the hash and its memory go (no Add may follow). Not `= {}`,
  // which empties a list but keeps its memory.
  void EndReading() { slots_ = decltype(slots_)(); }

  // Adds the days of another reading (of other lines of the same table) after these,
  // giving the other's memory back as its days are copied. A day both readings have is
  // listed twice until Into adds the two. Ends the reading of both.
  void Merge(LineSums&& other);

  // The kept form: accounts in code order, each with its days in date order and the
  // running net sums. The days move into `out`.
  void Into(PeriodSums& out);

 private:
  static constexpr std::size_t kFirstSlots = 4096;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  PeriodSums::Day& Cell(std::int32_t a, std::int32_t d);
  void Grow();

  TextNumbers accounts_;
  TextNumbers dates_;
  PeriodSums::DayList days_;  // in the order first met
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> slots_;  // index into days_, or kEmpty
  std::size_t last_ = 0;
};

// What the reading does once a line, kept in the header so that it is inlined into the
// reading's loop.

namespace linesums_detail {

inline std::uint64_t TextHash(std::string_view text) {
  std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, text.data() + i, 8);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, text.data() + i, text.size() - i);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  return h ^ (h >> 29);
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
  if (last_ >= 0 && text == Text(static_cast<std::size_t>(last_))) return last_;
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
    if (slot.check == check && Text(static_cast<std::size_t>(slot.number)) == text) return last_ = slot.number;
  }
}

// The day of account a on date d, made when it has none yet.
inline PeriodSums::Day& LineSums::Cell(std::int32_t a, std::int32_t d) {
  // Lines come in runs of one voucher: the same date, often the same account.
  if (last_ < days_.size() && days_[last_].account == a && days_[last_].date == d) return days_[last_];
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = linesums_detail::DayHash(a, d) & mask;; i = (i + 1) & mask) {
    const std::uint32_t at = slots_[i];
    if (at == kEmpty) {
      slots_[i] = static_cast<std::uint32_t>(days_.size());
      last_ = days_.size();
      days_.push_back({d, a, {}, {}});
      if (days_.size() * 2 > slots_.size()) Grow();
      return days_[last_];
    }
    if (days_[at].account == a && days_[at].date == d) return days_[last_ = at];
  }
}

inline void LineSums::Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu) {
  PeriodSums::Day& day = Cell(accounts_.Of(account), dates_.Of(date));
  if (voucher && f > 0) {
    day.own[0] += my;
    day.own[1] += nu;
  } else if (voucher && f < 0) {
    day.own[2] += my;
    day.own[3] += nu;
  }
  day.running[0] += f * my;
  day.running[1] += f * nu;
}

}  // namespace qvbooks
