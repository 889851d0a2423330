#include "books/ledger_line_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace qvbooks {

// Number blocks and text blocks of kTextBlockBytes that stores gave back, in bytes at
// most kKeptBytes; a block taken from here holds an earlier store's bytes, which the new
// store writes over before it reads them.
struct LedgerLineStore::Kept {
  std::mutex mutex;
  std::vector<std::unique_ptr<LineEntry[]>> entries;
  std::vector<std::unique_ptr<char[]>> texts;
  std::size_t bytes = 0;

  static Kept& Instance() {
    static Kept* const kept = new Kept;  // never destroyed: stores may go as the program ends
    return *kept;
  }
  // The last block kept in `blocks` (of `blockBytes` each), or null when none is.
  template <class T>
  std::unique_ptr<T[]> Take(std::vector<std::unique_ptr<T[]>>& blocks, std::size_t blockBytes) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (blocks.empty()) return nullptr;
    std::unique_ptr<T[]> block = std::move(blocks.back());
    blocks.pop_back();
    bytes -= blockBytes;
    return block;
  }
  std::unique_ptr<LineEntry[]> TakeEntries() {
    if (auto block = Take(entries, kEntryBlockBytes)) return block;
    return std::make_unique_for_overwrite<LineEntry[]>(kLinesPerBlock);
  }
  std::unique_ptr<char[]> TakeText() {
    if (auto block = Take(texts, kTextBlockBytes)) return block;
    // Only the bytes written are touched: a block's pages are taken as they fill.
    return std::unique_ptr<char[]>(new char[kTextBlockBytes]);
  }
  static constexpr std::size_t kEntryBlockBytes = kLinesPerBlock * sizeof(LineEntry);
};

LedgerLineStore::~LedgerLineStore() { GiveBack(); }

LedgerLineStore& LedgerLineStore::operator=(LedgerLineStore&& other) noexcept {
  if (this == &other) return *this;
  GiveBack();
  entries_ = std::move(other.entries_);
  texts_ = std::move(other.texts_);
  size_ = std::exchange(other.size_, 0);
  other.entries_.clear();
  other.texts_.clear();
  return *this;
}

void LedgerLineStore::GiveBack() noexcept {
  if (entries_.empty() && texts_.empty()) return;
  Kept& kept = Kept::Instance();
  {
    const std::lock_guard<std::mutex> lock(kept.mutex);
    try {
      for (auto& block : entries_) {
        if (kept.bytes + Kept::kEntryBlockBytes > kKeptBytes) break;
        kept.entries.push_back(std::move(block));
        kept.bytes += Kept::kEntryBlockBytes;
      }
      for (TextBlock& block : texts_) {
        if (block.capacity != kTextBlockBytes || !block.bytes) continue;
        if (kept.bytes + kTextBlockBytes > kKeptBytes) break;
        kept.texts.push_back(std::move(block.bytes));
        kept.bytes += kTextBlockBytes;
      }
    } catch (...) {  // no room to keep them: the rest are freed below
    }
  }
  entries_.clear();  // the blocks not kept are freed
  texts_.clear();
  size_ = 0;
}

void LedgerLineStore::reserve(std::size_t lines) {
  const std::size_t blocks = (lines + kLinesPerBlock - 1) / kLinesPerBlock;
  entries_.reserve(blocks);
  texts_.reserve(texts_.size() + 1);
}

LedgerLineStore::TextBlock& LedgerLineStore::RoomFor(std::size_t bytes) {
  if (texts_.empty() || texts_.back().capacity - texts_.back().used < bytes) {
    TextBlock block;
    block.capacity = std::max(bytes, kTextBlockBytes);
    // Only the bytes written are touched: a block's pages are taken as they fill.
    block.bytes = block.capacity == kTextBlockBytes ? Kept::Instance().TakeText()
                                                    : std::unique_ptr<char[]>(new char[block.capacity]);
    texts_.push_back(std::move(block));
  }
  return texts_.back();
}

namespace {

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

}  // namespace

void LedgerLineStore::push_back(const CLedgerLine& line) {
  const std::string* texts[kTexts] = {&line.sYear,    &line.sMonth,   &line.sDay,
                                      &line.sVoucher, &line.sSummary, &line.sOperator};
  std::size_t bytes = 0;
  for (const std::string* t : texts) bytes += LengthBytes(t->size()) + t->size();
  TextBlock& block = RoomFor(bytes);
  if (texts_.size() > std::numeric_limits<std::uint16_t>::max() + std::size_t{1})
    throw std::length_error("ledger line store: too many text blocks");

  const std::size_t inBlock = size_ % kLinesPerBlock;
  if (inBlock == 0) entries_.push_back(Kept::Instance().TakeEntries());
  LineEntry& e = entries_.back()[inBlock];
  e.debit = line.dDebit;
  e.credit = line.dCredit;
  e.balance = line.dBalance;
  e.offset = static_cast<std::uint32_t>(block.used);
  e.block = static_cast<std::uint16_t>(texts_.size() - 1);
  e.direction = static_cast<std::int8_t>(line.nDirection);
  char* at = block.bytes.get() + block.used;
  for (const std::string* t : texts) at = PutLength(at, t->size());
  for (const std::string* t : texts) {
    if (!t->empty()) std::memcpy(at, t->data(), t->size());
    at += t->size();
  }
  block.used += bytes;
  ++size_;
}

void LedgerLineStore::Read(std::size_t k, CLedgerLine& line) const {
  const LineEntry& e = Entry(k);
  const char* at = texts_[e.block].bytes.get() + e.offset;
  std::size_t lengths[kTexts];
  for (std::size_t& n : lengths) at = GetLength(at, n);
  std::string* texts[kTexts] = {&line.sYear,    &line.sMonth,   &line.sDay,
                                &line.sVoucher, &line.sSummary, &line.sOperator};
  for (std::size_t i = 0; i < kTexts; ++i) {
    texts[i]->assign(at, lengths[i]);
    at += lengths[i];
  }
  line.dDebit = e.debit;
  line.dCredit = e.credit;
  line.dBalance = e.balance;
  line.nDirection = e.direction;
}

CLedgerLine LedgerLineStore::At(std::size_t k) const {
  CLedgerLine line;
  Read(k, line);
  return line;
}

std::size_t LedgerLineStore::BytesHeld() const {
  std::size_t bytes = entries_.size() * kLinesPerBlock * sizeof(LineEntry);
  for (const TextBlock& t : texts_) bytes += t.capacity;
  return bytes;
}

LedgerLineStore LedgerLineStore::Of(const std::vector<CLedgerLine>& lines) {
  LedgerLineStore store;
  store.reserve(lines.size());
  for (const CLedgerLine& line : lines) store.push_back(line);
  return store;
}

}  // namespace qvbooks
