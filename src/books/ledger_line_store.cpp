#include "books/ledger_line_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace qvbooks {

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
    block.bytes.reset(new char[block.capacity]);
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
  if (inBlock == 0) entries_.push_back(std::make_unique_for_overwrite<LineEntry[]>(kLinesPerBlock));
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
