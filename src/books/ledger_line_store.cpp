#include "books/ledger_line_store.h"

#include <algorithm>
#include <cstring>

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

void LedgerLineStore::push_back(const CLedgerLine& line) {
  const std::string* texts[kTexts] = {&line.sYear,    &line.sMonth,   &line.sDay,
                                      &line.sVoucher, &line.sSummary, &line.sOperator};
  std::size_t bytes = 0;
  for (const std::string* t : texts) bytes += t->size();
  TextBlock& block = RoomFor(bytes);

  const std::size_t inBlock = size_ % kLinesPerBlock;
  if (inBlock == 0) entries_.push_back(std::make_unique_for_overwrite<LineEntry[]>(kLinesPerBlock));
  LineEntry& e = entries_.back()[inBlock];
  e.debit = line.dDebit;
  e.credit = line.dCredit;
  e.balance = line.dBalance;
  e.direction = line.nDirection;
  e.block = static_cast<std::uint32_t>(texts_.size() - 1);
  e.offset = static_cast<std::uint32_t>(block.used);
  for (std::size_t i = 0; i < kTexts; ++i) {
    e.lengths[i] = static_cast<std::uint32_t>(texts[i]->size());
    if (!texts[i]->empty()) std::memcpy(block.bytes.get() + block.used, texts[i]->data(), texts[i]->size());
    block.used += texts[i]->size();
  }
  ++size_;
}

void LedgerLineStore::Read(std::size_t k, CLedgerLine& line) const {
  const LineEntry& e = Entry(k);
  const char* at = texts_[e.block].bytes.get() + e.offset;
  std::string* texts[kTexts] = {&line.sYear,    &line.sMonth,   &line.sDay,
                                &line.sVoucher, &line.sSummary, &line.sOperator};
  for (std::size_t i = 0; i < kTexts; ++i) {
    texts[i]->assign(at, e.lengths[i]);
    at += e.lengths[i];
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
