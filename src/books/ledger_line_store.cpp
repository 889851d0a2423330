#include "books/ledger_line_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "foundation/heap_policy.h"

namespace qvbooks {

namespace {

// A new block (its bytes not set). Only the bytes written are touched: a block's pages are
// taken as they fill, a large page at a time where the heap grew for it.
std::unique_ptr<char[]> NewBlock(std::size_t bytes) {
  std::unique_ptr<char[]> block(new char[bytes]);
  qvheap::AdviseLargePages();
  return block;
}

// Blocks that stores gave back, for the stores after them, in bytes at most kKeptBytes:
// text blocks (all of one size) and number blocks by their size (one size per kind of
// store). A block taken from here holds an earlier store's bytes, which the new store
// writes over before it reads them.
class KeptBlocks {
 public:
  static KeptBlocks& Instance() {
    static KeptBlocks* const kept = new KeptBlocks;  // never destroyed: stores may go as the program ends
    return *kept;
  }
  // A block of `bytes` that a store gave back, or a new one (its bytes not set).
  std::unique_ptr<char[]> Take(std::size_t bytes) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (Shelf& shelf : shelves_) {
        if (shelf.bytes != bytes || shelf.blocks.empty()) continue;
        std::unique_ptr<char[]> block = std::move(shelf.blocks.back());
        shelf.blocks.pop_back();
        held_ -= bytes;
        return block;
      }
    }
    return NewBlock(bytes);
  }
  // Keeps the block while there is room, else frees it (the pointer is emptied either way).
  void Give(std::unique_ptr<char[]>& block, std::size_t bytes, std::size_t most) noexcept {
    if (!block) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    try {
      if (held_ + bytes <= most) {
        Shelf* shelf = nullptr;
        for (Shelf& s : shelves_)
          if (s.bytes == bytes) shelf = &s;
        if (shelf == nullptr) shelf = &shelves_.emplace_back(Shelf{bytes, {}});
        shelf->blocks.push_back(std::move(block));
        held_ += bytes;
        return;
      }
    } catch (...) {  // no room to keep it: freed below
    }
    block.reset();
  }

 private:
  struct Shelf {
    std::size_t bytes;
    std::vector<std::unique_ptr<char[]>> blocks;
  };
  std::mutex mutex_;
  std::vector<Shelf> shelves_;
  std::size_t held_ = 0;
};

// The bytes of `n` in seven-bit groups, low first.
std::size_t LengthBytes(std::size_t n) {
  std::size_t bytes = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++bytes;
  }
  return bytes;
}

char* PutLength(char* at, std::size_t n) {
  while (n >= 0x80) {
    *at++ = static_cast<char>(0x80 | (n & 0x7f));
    n >>= 7;
  }
  *at++ = static_cast<char>(n);
  return at;
}

const char* GetLength(const char* at, std::size_t& n) {
  n = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    n |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return at;
  }
}

// ---- what each kind of line keeps ------------------------------------------------------------

// The amount and the quantity lines keep the same six texts.
template <typename Line>
void TextsOfLine(const Line& l, std::string&, std::array<std::string_view, 6>& t) {
  t = {l.sYear, l.sMonth, l.sDay, l.sVoucher, l.sSummary, l.sOperator};
}
void TextsOfLine(const CMultiColumnRow& r, std::string& amounts, std::array<std::string_view, 6>& t) {
  amounts.clear();
  for (std::size_t c = 0; c < r.amounts.size(); ++c) {
    const double a = r.amounts[c];
    if (a == 0 && !std::signbit(a)) continue;
    const auto column = static_cast<std::uint32_t>(c);
    char bytes[12];
    std::memcpy(bytes, &column, 4);
    std::memcpy(bytes + 4, &a, 8);
    amounts.append(bytes, sizeof bytes);
  }
  t = {r.sYear, r.sMonth, r.sDay, r.sVoucher, r.sSummary, amounts};
}

template <typename Line>
void SetTexts(Line& l, const std::array<std::string_view, 6>& t, const typename LineFields<Line>::Columns&) {
  l.sYear.assign(t[0]);
  l.sMonth.assign(t[1]);
  l.sDay.assign(t[2]);
  l.sVoucher.assign(t[3]);
  l.sSummary.assign(t[4]);
  l.sOperator.assign(t[5]);
}
void SetTexts(CMultiColumnRow& r, const std::array<std::string_view, 6>& t,
              const LineFields<CMultiColumnRow>::Columns& columns) {
  r.sYear.assign(t[0]);
  r.sMonth.assign(t[1]);
  r.sDay.assign(t[2]);
  r.sVoucher.assign(t[3]);
  r.sSummary.assign(t[4]);
  r.amounts.assign(columns.count, 0.0);
  const std::string_view amounts = t[5];
  for (std::size_t at = 0; at + 12 <= amounts.size(); at += 12) {
    std::uint32_t stored;
    double a;
    std::memcpy(&stored, amounts.data() + at, 4);
    std::memcpy(&a, amounts.data() + at + 4, 8);
    long column = stored;
    if (!columns.map.empty()) column = stored < columns.map.size() ? columns.map[stored] : -1;
    if (column >= 0 && static_cast<std::size_t>(column) < r.amounts.size()) r.amounts[static_cast<std::size_t>(column)] = a;
  }
}

void PutNumbers(const CLedgerLine& l, LineFields<CLedgerLine>::Numbers& n) {
  n = {l.dDebit, l.dCredit, l.dBalance, static_cast<std::int8_t>(l.nDirection)};
}
void PutNumbers(const CQuantityLedgerLine& l, LineFields<CQuantityLedgerLine>::Numbers& n) {
  n = {l.dDebitQty, l.dDebitAmount, l.dCreditAmount, l.dCreditQty, l.dBalanceAmount, l.dBalanceQty};
}
void PutNumbers(const CMultiColumnRow& r, LineFields<CMultiColumnRow>::Numbers& n) { n = {r.dBalance}; }

void GetNumbers(const LineFields<CLedgerLine>::Numbers& n, CLedgerLine& l) {
  l.dDebit = n.debit;
  l.dCredit = n.credit;
  l.dBalance = n.balance;
  l.nDirection = n.direction;
}
void GetNumbers(const LineFields<CQuantityLedgerLine>::Numbers& n, CQuantityLedgerLine& l) {
  l.dDebitQty = n.debitQty;
  l.dDebitAmount = n.debitAmount;
  l.dCreditAmount = n.creditAmount;
  l.dCreditQty = n.creditQty;
  l.dBalanceAmount = n.balanceAmount;
  l.dBalanceQty = n.balanceQty;
}
void GetNumbers(const LineFields<CMultiColumnRow>::Numbers& n, CMultiColumnRow& r) { r.dBalance = n.balance; }

}  // namespace

template <class Line>
LineStore<Line>::~LineStore() {
  GiveBack();
}

template <class Line>
LineStore<Line>::LineStore(LineStore&& other) noexcept
    : entries_(std::exchange(other.entries_, {})),
      texts_(std::exchange(other.texts_, {})),
      size_(std::exchange(other.size_, 0)),
      first_(std::exchange(other.first_, 0)),
      entriesHeld_(std::exchange(other.entriesHeld_, {})),
      columns_(std::exchange(other.columns_, {})) {}

template <class Line>
LineStore<Line>& LineStore<Line>::operator=(LineStore&& other) noexcept {
  if (this == &other) return *this;
  GiveBack();
  entries_ = std::exchange(other.entries_, {});
  texts_ = std::exchange(other.texts_, {});
  size_ = std::exchange(other.size_, 0);
  first_ = std::exchange(other.first_, 0);
  entriesHeld_ = std::exchange(other.entriesHeld_, {});
  columns_ = std::exchange(other.columns_, {});
  return *this;
}

template <class Line>
void LineStore<Line>::GiveBack() noexcept {
  KeptBlocks& kept = KeptBlocks::Instance();
  for (auto& block : entries_) kept.Give(block, kEntryBlockBytes, kKeptBytes);
  for (TextBlock& block : texts_) {
    if (block.capacity == kTextBlockBytes) kept.Give(block.bytes, kTextBlockBytes, kKeptBytes);
  }
  entries_.clear();  // the blocks not kept are freed
  texts_.clear();
  entriesHeld_.clear();
  size_ = 0;
  first_ = 0;
}

template <class Line>
void LineStore<Line>::reserve(std::size_t lines) {
  entries_.reserve((first_ + lines + kLinesPerBlock - 1) / kLinesPerBlock);
  texts_.reserve(texts_.size() + 1);
}

template <class Line>
typename LineStore<Line>::TextBlock& LineStore<Line>::RoomFor(std::size_t bytes) {
  if (texts_.empty() || texts_.back().capacity - texts_.back().used < bytes) {
    if (texts_.size() > std::numeric_limits<std::uint16_t>::max())
      throw std::length_error("ledger line store: too many text blocks");
    TextBlock block;
    block.capacity = std::max(bytes, kTextBlockBytes);
    block.bytes = block.capacity == kTextBlockBytes ? KeptBlocks::Instance().Take(kTextBlockBytes)
                                                    : NewBlock(block.capacity);
    texts_.push_back(std::move(block));
  }
  return texts_.back();
}

template <class Line>
void LineStore<Line>::PutTexts(const Line& line, LineEntry& e) {
  std::array<std::string_view, kTexts> texts;
  TextsOfLine(line, scratch_, texts);
  std::size_t bytes = 0;
  for (const std::string_view t : texts) bytes += LengthBytes(t.size()) + t.size();
  TextBlock& block = RoomFor(bytes);
  e.offset = static_cast<std::uint32_t>(block.used);
  e.block = static_cast<std::uint16_t>(texts_.size() - 1);
  char* at = block.bytes.get() + block.used;
  for (const std::string_view t : texts) at = PutLength(at, t.size());
  for (const std::string_view t : texts) {
    if (!t.empty()) std::memcpy(at, t.data(), t.size());
    at += t.size();
  }
  block.used += bytes;
}

template <class Line>
void LineStore<Line>::push_back(const Line& line) {
  const std::size_t inBlock = size_ % kLinesPerBlock;
  if (size_ == entries_.size() * kLinesPerBlock) entries_.push_back(KeptBlocks::Instance().Take(kEntryBlockBytes));
  LineEntry& e = reinterpret_cast<LineEntry*>(entries_.back().get())[inBlock];
  PutTexts(line, e);  // before the count: a failure leaves the store as it was
  PutNumbers(line, e.numbers);
  ++size_;
}

template <class Line>
void LineStore<Line>::Rewrite(std::size_t k, const Line& line) {
  LineEntry& e = Entry(k);
  PutTexts(line, e);
  PutNumbers(line, e.numbers);
}

template <class Line>
void LineStore<Line>::SetNumbers(std::size_t k, const Line& line) {
  PutNumbers(line, Entry(k).numbers);
}

template <class Line>
void LineStore<Line>::DropFirst() {
  if (!empty()) ++first_;
}

template <class Line>
void LineStore<Line>::Release(std::size_t k) {
  if (k >= size()) return;
  if (entriesHeld_.empty()) {
    // Counted once, when the reader first lets a line go: which lines each block holds.
    entriesHeld_.assign(entries_.size(), 0);
    for (TextBlock& t : texts_) t.held = 0;
    for (std::size_t i = 0; i < size(); ++i) {
      ++entriesHeld_[(i + first_) / kLinesPerBlock];
      ++texts_[Entry(i).block].held;
    }
  }
  const std::size_t entryBlock = (k + first_) / kLinesPerBlock;
  TextBlock& t = texts_[Entry(k).block];
  // Freed, not kept for later stores: the rows made of these lines are what takes the room.
  if (t.held > 0 && --t.held == 0) t.bytes.reset();
  if (entriesHeld_[entryBlock] > 0 && --entriesHeld_[entryBlock] == 0) entries_[entryBlock].reset();
}

template <class Line>
void LineStore<Line>::TextsOf(const LineEntry& e, std::array<std::string_view, kTexts>& texts) const {
  const char* at = texts_[e.block].bytes.get() + e.offset;
  std::size_t lengths[kTexts];
  for (std::size_t& n : lengths) at = GetLength(at, n);
  for (std::size_t i = 0; i < kTexts; ++i) {
    texts[i] = std::string_view(at, lengths[i]);
    at += lengths[i];
  }
}

template <class Line>
void LineStore<Line>::Read(std::size_t k, Line& line) const {
  const LineEntry& e = Entry(k);
  std::array<std::string_view, kTexts> texts;
  TextsOf(e, texts);
  SetTexts(line, texts, columns_);
  GetNumbers(e.numbers, line);
}

template <class Line>
void LineStore<Line>::ReadNumbers(std::size_t k, Line& line) const {
  GetNumbers(Entry(k).numbers, line);
}

template <class Line>
Line LineStore<Line>::At(std::size_t k) const {
  Line line;
  Read(k, line);
  return line;
}

template <class Line>
std::size_t LineStore<Line>::BytesHeld() const {
  std::size_t bytes = 0;
  for (const auto& block : entries_)
    if (block) bytes += kEntryBlockBytes;
  for (const TextBlock& t : texts_)
    if (t.bytes) bytes += t.capacity;
  return bytes;
}

template <class Line>
LineStore<Line> LineStore<Line>::Of(const std::vector<Line>& lines) {
  LineStore store;
  store.reserve(lines.size());
  for (const Line& line : lines) store.push_back(line);
  return store;
}

template class LineStore<CLedgerLine>;
template class LineStore<CQuantityLedgerLine>;
template class LineStore<CMultiColumnRow>;

}  // namespace qvbooks
