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
#include "books/period_sums.h"

namespace qvbooks {

// Numbers texts in the order they are first seen. Open addressing on a cheap hash: the
// texts are short (codes, dates) and few, the table stays in the cache. A slot holds the
// first eight bytes of its text, so that a text of up to eight bytes (most codes, every
// date) is told from the others without reading the texts. The texts are kept one after
// another in one string: each part of a reading numbers every account again, so their
// memory counts several times.
class TextNumbers {
 public:
  TextNumbers() : slots_(kFirstSize) {}
  int Of(std::string_view text) { return Of(text, KeyOf(text)); }

  // What a slot keeps of a text.
  struct Key {
    std::uint64_t head;
    std::uint64_t hash;
    std::uint32_t check;
  };
  [[nodiscard]] static Key KeyOf(std::string_view text);
  /// The number of `text`, whose key is `key` (KeyOf).
  int Of(std::string_view text, const Key& key);
  /// Fetches the slot where the look-up of `key` starts into the cache.
  void Prefetch(const Key& key) const { __builtin_prefetch(&slots_[key.hash & (slots_.size() - 1)]); }
  [[nodiscard]] std::size_t Count() const { return ends_.size(); }
  [[nodiscard]] std::string_view Text(std::size_t number) const {
    const std::size_t begin = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(chars_).substr(begin, ends_[number] - begin);
  }

 private:
  static constexpr std::size_t kFirstSize = 1024;
  struct Slot {
    std::uint64_t head = 0;   // the text's first eight bytes, zeros after a shorter one
    std::uint32_t check = 0;  // bits of the text's hash, its length (at most 255) in the lowest eight
    std::int32_t number = -1;
  };
  [[nodiscard]] bool Matches(const Slot& slot, const Key& key, std::string_view text) const {
    return slot.head == key.head && slot.check == key.check &&
           (text.size() <= 8 || Text(static_cast<std::size_t>(slot.number)) == text);
  }
  void Grow();
  std::vector<Slot> slots_;
  std::string chars_;               // every text, one after another
  std::vector<std::size_t> ends_;  // where each text ends in chars_
  Slot last_;                      // the slot of the text numbered last (number -1: none)
};

// Days of accounts, found as lines are read, in one of two forms, whichever costs less
// for the lines met so far:
//  - a matrix of the accounts met by the dates met (one row an account, one column a date
//    number, or a class of dates), when the lines are at least as many as its cells (it
//    then takes about the memory of the list and hash below): a line's day is found by
//    its place, in one look-up of memory;
//  - otherwise (a large chart with few lines an account, whose matrix would be mostly
//    empty) a flat list of the days met, in the order met, and a hash of the pair
//    (account, date), which doubles when it is half full. The list grows without its days
//    being copied (MappedList). A slot holds the day's place in the list and, in the bits
//    the place does not need, a few bits of the pair's hash, so that a look-up passes
//    other pairs' slots without reading their days (each a cache miss: the days of a year
//    are megabytes read at random).
// The table changes form as the lines come (the sums of a day carry over unchanged and
// go on in the order of the lines), and ends as the list of the days (EndReading).
class DayTable {
 public:
  /// `smallMatrix`: a matrix of up to that many cells is kept whatever the lines (so that
  /// a small chart never needs the hash).
  explicit DayTable(std::size_t smallMatrix = kSmallMatrix) : smallMatrix_(smallMatrix) {}

  // The pair's hash; fetches the place its look-up starts at into the cache.
  std::uint64_t Hash(std::int32_t a, std::int32_t d) const;
  // The day the slots tell for the hash (a hint, checked by Find, or kNone), fetched into
  // the cache.
  std::uint32_t Hint(std::uint64_t hash) const;
  // The day of account a on date d, made when it has none yet; `hint` is tried first. A
  // line is summed into it (the table counts the lines by its calls).
  PeriodSums::Day& Find(std::int32_t a, std::int32_t d, std::uint64_t hash, std::uint32_t hint);
  // No look-up follows: the days go into `days` and the hash or the matrix and their
  // memory go. Not `= {}`, which empties a list but keeps its memory.
  void EndReading();

  PeriodSums::DayList days;  // in the order first met (of the hash), or of the matrix

  // The direct way of the matrix: the pair's cell when the matrix has it (null otherwise:
  // Find makes it), and a line summed into it (Take, before it is summed).
  [[nodiscard]] bool IsMatrix() const { return matrix_; }
  [[nodiscard]] PeriodSums::Day* MatrixCell(std::int32_t a, std::int32_t d) const {
    return matrix_ ? CellAt(a, d) : nullptr;
  }
  void Take(PeriodSums::Day& cell, std::int32_t a, std::int32_t d) {
    ++lines_;
    if (cell.account == 0) {
      cell.account = a + 1;
      cell.date = d;
    }
  }

  // About how many lines are to come (0: not known): a matrix of up to as many cells is
  // kept from the start (at most kExpectedMatrix), since the lines will fill most of it
  // (a hash of the days they make would take about as much room).
  void Expect(std::size_t lines) { expected_ = lines; }

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kSmallMatrix = std::size_t{1} << 16;
  static constexpr std::size_t kExpectedMatrix = std::size_t{1} << 21;
  /// The most days a hash is made for at once from the lines expected (a hash of 8 MiB,
  /// little beside the days of as many lines): a larger reading grows as its days come.
  static constexpr std::size_t kMostExpectedDays = std::size_t{1} << 20;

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

  // The matrix's cell of the pair, or null when its row or column is not there yet.
  [[nodiscard]] PeriodSums::Day* CellAt(std::int32_t a, std::int32_t d) const {
    if (static_cast<std::size_t>(a) >= rowOf_.size() || static_cast<std::size_t>(d) >= width_) return nullptr;
    const std::int32_t row = rowOf_[static_cast<std::size_t>(a)];
    if (row < 0) return nullptr;
    return const_cast<PeriodSums::Day*>(cells_.data()) + static_cast<std::size_t>(row) * width_ +
           static_cast<std::size_t>(d);
  }
  // The day of the pair when the matrix lacks its row or column: the matrix made larger,
  // or the hash taken up when it would be mostly empty.
  PeriodSums::Day& Widen(std::int32_t a, std::int32_t d, std::uint64_t hash);
  // A new pair's account and date counted (its row, the columns needed).
  void Note(std::int32_t a, std::int32_t d);
  // The matrix's days into `days` (in the matrix's order), in the matrix's own memory.
  void MatrixToList();
  // From the matrix to the hash, and back.
  void ToHash();
  void ToMatrix();
  [[nodiscard]] static std::size_t WidthFor(std::size_t dates, std::size_t now);

  // The hash.
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> slots_;  // tag and place, or kEmpty
  int placeBits_ = 16;  // a place is below 2^placeBits - 1 (all ones, with all ones of a tag, is kEmpty)
  std::size_t last_ = 0;

  // The matrix: rows_ rows of width_ cells; a cell's account is the
  // account's number plus one once a line came, 0 before.
  bool matrix_ = true;
  PeriodSums::DayList cells_;
  std::size_t width_ = 0;

  // Of both: each account's row (in the order met, -1 none yet), the accounts met, the
  // columns the dates met need, the lines.
  std::vector<std::int32_t> rowOf_;
  std::size_t rows_ = 0;
  std::size_t dateEnd_ = 0;
  std::size_t lines_ = 0;
  std::size_t nextCheck_ = 0;  // the days at which the hash next asks whether a matrix pays
  std::size_t expected_ = 0;
  std::size_t smallMatrix_;
};

// The lines of one reading summed per account and day, both numbered as first seen. Only
// the days an account has lines are kept, so the memory follows the days the lines fall
// on, never accounts × dates nor the span of the table's row ids.
class LineSums {
 public:
  LineSums() = default;
  /// A matrix of days of up to `smallMatrix` cells is kept whatever the lines (DayTable).
  explicit LineSums(std::size_t smallMatrix) : amounts_(smallMatrix), quantities_(smallMatrix) {}

  /// About how many lines are to come (a bound of them; 0 when not known): the sums take
  /// the form that suits them from the first line on. Only the amounts' days: few lines
  /// carry a quantity (most accounts keep none), so their table grows as they come.
  void Expect(std::size_t lines) { amounts_.Expect(lines); }

  /// The lines are summed by classes of dates instead of by date: two dates share a class
  /// when no cut lies between them, a cut before each of `starts` (a date not before it
  /// lies after the cut) and after each of `ends` (a date after it lies after the cut);
  /// both sorted, byte by byte. The sums then answer exactly the periods whose start is
  /// one of `starts` and whose end one of `ends` (PeriodSums::Answers), with far fewer
  /// days: about one an account and month, where by date a wide chart has nearly one a
  /// line, each found at random in tens of megabytes. Given before the first line.
  void CutDates(std::vector<std::string> starts, std::vector<std::string> ends);

  void Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu);

  /// Whether the amounts are summed in a matrix now (DayTable).
  [[nodiscard]] bool InMatrix() const { return amounts_.IsMatrix(); }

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
  // lines wait in a batch (of kBatch), each line's slot in the hash fetched into the cache
  // when it comes; when the batch is full, every line's day is found from its slot and
  // fetched, and then the lines are summed in the order they came. The look-ups of a
  // batch wait on memory side by side, where one line at a time waited for each.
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
  // A line whose days the matrices have (the direct way): summed when the next line
  // comes, its cells fetched meanwhile. Its cells stay where they are until then (the
  // matrices grow only on the other way, which sums it first).
  struct Direct {
    PeriodSums::Day* amount;
    PeriodSums::Day* quantity;  // null without a quantity
    std::int32_t account;
    std::int32_t date;
    std::int32_t f;
    bool voucher;
    double my;
    double nu;
  };
  void SettleDirect();
  // Sums the lines on their way.
  void Flush();
  // A line whose account and date are numbered.
  void AddNumbered(std::int32_t a, std::int32_t d, bool voucher, int f, double my, double nu);
  // The lines waiting for their accounts' numbers (Staged), numbered and passed on.
  void Unstage();

  // Lines wait for their accounts' numbers in a batch (of kStaged): each code's slot in
  // the table of codes (of a large chart, out of the cache) is fetched when the line
  // comes; when the batch is full, the codes are numbered and the lines' days fetched
  // together, and then the lines are passed on in the order they came. Each code is
  // copied (the engine's text lasts until the next line); a longer one is numbered at
  // once, after the lines waiting.
  static constexpr std::size_t kStaged = 32;
  static constexpr std::size_t kStagedCode = 40;
  struct Staged {
    TextNumbers::Key key;
    std::int32_t date;
    std::int32_t f;
    bool voucher;
    std::uint8_t size;
    double my;
    double nu;
    char code[kStagedCode];
  };
  std::array<Staged, kStaged> staged_{};
  std::array<std::int32_t, kStaged> stagedAccount_{};
  std::size_t stagedCount_ = 0;

  // The date numbered last is new: its key (dateKey_) noted.
  void NoteDate(std::string_view date);
  // The class of a date: the cuts before it.
  [[nodiscard]] std::int32_t ClassOf(std::string_view date) const;
  [[nodiscard]] bool ByClass() const { return !starts_.empty() || !ends_.empty(); }
  std::vector<std::string> starts_;  // the cuts (none: the sums are by date)
  std::vector<std::string> ends_;
  // What the day tables number as a line's date: by date number, the date's own number,
  // or the number of its class (numbered as first met).
  std::vector<std::int32_t> dateKey_;
  std::vector<std::int32_t> classOf_;      // by class number: the class
  std::vector<std::int32_t> classNumber_;  // by class: its number, -1 none

  TextNumbers accounts_;
  TextNumbers dates_;
  DayTable amounts_;
  // The days of lines with a quantity, of quantities: few lines and accounts have one, so
  // its matrix starts small (a larger one, filled with zeros at once, was most of the
  // memory such a table took).
  DayTable quantities_{kSmallQuantityMatrix};
  static constexpr std::size_t kSmallQuantityMatrix = std::size_t{1} << 12;
  Direct direct_{};
  bool hasDirect_ = false;
  static constexpr std::size_t kBatch = 64;
  std::array<Pending, kBatch> pending_{};
  std::size_t pendingCount_ = 0;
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

inline TextNumbers::Key TextNumbers::KeyOf(std::string_view text) {
  std::uint64_t head = 0;
  if (text.size() >= 8) {
    std::memcpy(&head, text.data(), 8);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i)
      head |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  std::uint64_t hash = head ^ (text.size() * 0x9E3779B97F4A7C15ull);
  if (text.size() > 8) hash ^= linesums_detail::TextHash(text.substr(8));
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 31;
  hash *= 0x94D049BB133111EBull;
  hash ^= hash >> 29;
  const auto check = (static_cast<std::uint32_t>(hash >> 32) & ~0xFFu) |
                     static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), 255));
  return {head, hash, check};
}

inline int TextNumbers::Of(std::string_view text, const Key& key) {
  // Lines come in runs of one voucher: the same date, often the same account.
  if (last_.number >= 0 && Matches(last_, key, text)) return last_.number;
  for (std::size_t i = key.hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.number < 0) {
      chars_.append(text);
      ends_.push_back(chars_.size());
      slot = {key.head, key.check, static_cast<std::int32_t>(ends_.size() - 1)};
      last_ = slot;
      if (ends_.size() * 2 > slots_.size()) Grow();
      return last_.number;
    }
    if (Matches(slot, key, text)) {
      last_ = slot;
      return slot.number;
    }
  }
}

inline std::uint64_t DayTable::Hash(std::int32_t a, std::int32_t d) const {
  const std::uint64_t hash = linesums_detail::DayHash(a, d);
  if (matrix_) {
    if (const PeriodSums::Day* cell = CellAt(a, d)) __builtin_prefetch(cell, 1);
  } else {
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  return hash;
}

inline std::uint32_t DayTable::Hint(std::uint64_t hash) const {
  if (matrix_) return kNone;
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
      Note(a, d);
      // Half full: twice the slots. The next place would not fit its bits: four more.
      const bool full = days.size() * 2 > slots_.size();
      const bool wide = placeBits_ < 32 && days.size() + 1 >= (std::size_t{1} << placeBits_);
      if (full || wide) Rebuild(full ? slots_.size() * 2 : slots_.size(), wide ? std::min(32, placeBits_ + 4) : placeBits_);
      if (days.size() >= nextCheck_) {
        // As many lines as the cells a matrix would have: the matrix from now on.
        nextCheck_ = days.size() + std::max<std::size_t>(1024, days.size() / 8);
        if (rows_ * WidthFor(dateEnd_, 0) <= lines_) {
          ToMatrix();
          return *CellAt(a, d);
        }
      }
      return days[last_];
    }
    if (!Tagged(slot, hash)) continue;
    const std::uint32_t at = PlaceOf(slot);
    if (days[at].account == a && days[at].date == d) return days[last_ = at];
  }
}

inline PeriodSums::Day& DayTable::Find(std::int32_t a, std::int32_t d, std::uint64_t hash, std::uint32_t hint) {
  ++lines_;
  if (matrix_) {
    PeriodSums::Day* cell = CellAt(a, d);
    if (cell == nullptr) return Widen(a, d, hash);
    if (cell->account == 0) {
      cell->account = a + 1;
      cell->date = d;
    }
    return *cell;
  }
  // Lines come in runs of one voucher: the same date, often the same account.
  if (last_ < days.size() && days[last_].account == a && days[last_].date == d) return days[last_];
  if (hint < days.size() && days[hint].account == a && days[hint].date == d) return days[last_ = hint];
  return Cell(a, d, hash);
}

namespace linesums_detail {

// One line's figure (amount or quantity) summed into its day: a voucher line's into its
// debit or credit by the sign of F, every line's into the net sum.
inline void AddLine(PeriodSums::Day& day, bool voucher, int f, double value) {
  if (voucher && f > 0)
    day.own[0] += value;
  else if (voucher && f < 0)
    day.own[1] += value;
  day.running += f * value;
}

}  // namespace linesums_detail

inline void LineSums::Settle(const Pending& p) {
  linesums_detail::AddLine(amounts_.Find(p.account, p.date, p.hash, p.at), p.voucher, p.f, p.my);
  // A quantity of 0 adds nothing to sums that start at +0 (+0 + -0 is +0).
  if (p.nu == 0) return;
  linesums_detail::AddLine(quantities_.Find(p.account, p.date, p.hash, p.quantityAt), p.voucher, p.f, p.nu);
}

inline void LineSums::SettleDirect() {
  hasDirect_ = false;
  const Direct& p = direct_;
  PeriodSums::Day& day = *p.amount;
  amounts_.Take(day, p.account, p.date);
  linesums_detail::AddLine(day, p.voucher, p.f, p.my);
  if (p.quantity == nullptr) return;
  PeriodSums::Day& quantity = *p.quantity;
  quantities_.Take(quantity, p.account, p.date);
  linesums_detail::AddLine(quantity, p.voucher, p.f, p.nu);
}

inline void LineSums::Unstage() {
  const std::size_t count = stagedCount_;
  stagedCount_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Staged& s = staged_[i];
    stagedAccount_[i] = accounts_.Of(std::string_view(s.code, s.size), s.key);
    // Where its day is looked for (of the amounts: a quantity's is found beside it).
    (void)amounts_.Hash(stagedAccount_[i], s.date);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Staged& s = staged_[i];
    AddNumbered(stagedAccount_[i], s.date, s.voucher, s.f, s.my, s.nu);
  }
}

inline void LineSums::Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu) {
  std::int32_t d = dates_.Of(date);
  if (static_cast<std::size_t>(d) >= dateKey_.size()) NoteDate(date);
  d = dateKey_[static_cast<std::size_t>(d)];
  if (account.size() > kStagedCode) {
    if (stagedCount_ > 0) Unstage();
    AddNumbered(accounts_.Of(account), d, voucher, f, my, nu);
    return;
  }
  const TextNumbers::Key key = TextNumbers::KeyOf(account);
  accounts_.Prefetch(key);
  Staged& staged = staged_[stagedCount_++];
  staged.key = key;
  staged.date = d;
  staged.f = f;
  staged.voucher = voucher;
  staged.size = static_cast<std::uint8_t>(account.size());
  staged.my = my;
  staged.nu = nu;
  if (!account.empty()) std::memcpy(staged.code, account.data(), account.size());
  if (stagedCount_ == kStaged) Unstage();
}

inline void LineSums::AddNumbered(std::int32_t a, std::int32_t d, bool voucher, int f, double my, double nu) {
  // The direct way, while the matrices have the line's days (and no line waits on the
  // other way: the lines of a day are summed in the order they come).
  if (amounts_.IsMatrix()) {
    if (pendingCount_ > 0) Flush();  // before the cells are found: summing may move them
    PeriodSums::Day* amount = amounts_.MatrixCell(a, d);
    PeriodSums::Day* quantity = nu != 0 && amount != nullptr ? quantities_.MatrixCell(a, d) : nullptr;
    if (amount != nullptr && (nu == 0 || quantity != nullptr)) {
      __builtin_prefetch(amount, 1);
      if (quantity != nullptr) __builtin_prefetch(quantity, 1);
      if (hasDirect_) SettleDirect();
      direct_ = {amount, quantity, a, d, f, voucher, my, nu};
      hasDirect_ = true;
      return;
    }
  }
  if (hasDirect_) SettleDirect();
  // The line waits in a batch: its slot in the hash is fetched now, and the batch's days
  // are looked for together when it is full.
  Pending& p = pending_[pendingCount_++];
  p = {a, d, amounts_.Hash(a, d), DayTable::kNone, DayTable::kNone, f, voucher, my, nu};
  if (nu != 0) (void)quantities_.Hash(a, d);  // the same hash: its slot fetched
  if (pendingCount_ == kBatch) Flush();
}

}  // namespace qvbooks
