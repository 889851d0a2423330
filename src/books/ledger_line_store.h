#pragma once
// The lines of a ledger kept compactly for as long as a window shows them: the numbers of
// each line side by side in blocks of fixed size, the texts of every line in a few large
// text blocks. A busy account's year (some 90,000 lines) so takes a few dozen large
// blocks instead of a record with its own heap strings per line, and blocks are never
// moved once written: the store grows by adding a block, so a line is never copied again
// after it was appended. Lines are read back one at a time into a record the caller
// keeps (its strings' room reused). A store that goes gives its blocks back for the
// stores after it (up to kKeptBytes in all, shared by every thread): a window opened
// again writes into memory already in use instead of pages the system hands out afresh
// (and takes back when the heap is trimmed).
//
// One store for each kind of ledger line (LineFields says what is kept of it):
// - LedgerLineStore: the amount ledger's CLedgerLine (sTable is not kept: the ledger
//   knows its table);
// - QuantityLineStore: the quantity and foreign-currency ledger's CQuantityLedgerLine;
// - MultiColumnStore: the multi-column ledger's CMultiColumnRow, whose amounts are kept as
//   the list of those that are not zero (a voucher line has one), read back into as many
//   columns as the store is told (SetColumns), through a map of the columns kept.
//
// A reader that learns the first line last (an opening line summed from the same reading
// as the lines after it) appends a placeholder first, then writes the line over it
// (Rewrite) or drops it (DropFirst); the numbers of a line may be changed in place
// (SetNumbers), so that running balances are worked out once the opening one is known.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "books/ledger_line.h"
#include "books/multi_column_row.h"

namespace qvbooks {

/// What a store keeps of one kind of line: `kTexts` texts and the Numbers.
template <class Line>
struct LineFields;

template <>
struct LineFields<CLedgerLine> {
  static constexpr std::size_t kTexts = 6;  // year, month, day, voucher, summary, operator
  struct Numbers {
    double debit;
    double credit;
    double balance;
    std::int8_t direction;
  };
  struct Columns {};
};

template <>
struct LineFields<CQuantityLedgerLine> {
  static constexpr std::size_t kTexts = 6;  // year, month, day, voucher, summary, operator
  struct Numbers {
    double debitQty;
    double debitAmount;
    double creditAmount;
    double creditQty;
    double balanceAmount;
    double balanceQty;
  };
  struct Columns {};
};

template <>
struct LineFields<CMultiColumnRow> {
  // year, month, day, voucher, summary, then the amounts that are not +0.0: a column
  // number and an amount each (4 + 8 bytes, as the machine keeps them).
  static constexpr std::size_t kTexts = 6;
  struct Numbers {
    double balance;
  };
  /// The columns a line is read into: `count` of them, stored column c read into
  /// column map[c] (none when negative; every column as stored when the map is empty).
  struct Columns {
    std::size_t count = 0;
    std::vector<int> map;
  };
};

template <class Line>
class LineStore {
 public:
  using Fields = LineFields<Line>;
  using Numbers = typename Fields::Numbers;

  LineStore() = default;
  /// Takes the other's lines; the other is left empty, ready for new lines.
  LineStore(LineStore&& other) noexcept;
  /// Gives this store's blocks back first (see the destructor); the other is left empty.
  LineStore& operator=(LineStore&& other) noexcept;
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;
  /// Gives the blocks back for the stores after it while fewer than kKeptBytes are kept.
  ~LineStore();

  /// Appends the line's texts and numbers.
  void push_back(const Line& line);
  /// Room for `lines` lines in as few number blocks as they need (a hint; texts grow by block).
  void reserve(std::size_t lines);
  [[nodiscard]] std::size_t size() const { return size_ - first_; }
  [[nodiscard]] bool empty() const { return size() == 0; }
  /// Writes line k (k < size()) into `line`; what the store does not keep is left as it is.
  void Read(std::size_t k, Line& line) const;
  /// The numbers of line k into `line`, without its texts.
  void ReadNumbers(std::size_t k, Line& line) const;
  /// Line k as a record of its own.
  [[nodiscard]] Line At(std::size_t k) const;
  /// Line k takes the numbers of `line` (its texts stay).
  void SetNumbers(std::size_t k, const Line& line);
  /// Line k becomes `line`, texts and numbers (its texts are written anew after the rest).
  void Rewrite(std::size_t k, const Line& line);
  /// The first line is no longer one of the store's (a placeholder not needed after all).
  void DropFirst();
  /// Line k will not be read again: once every line of a block has been let go, the block
  /// goes back to the heap, where what the reader makes of the lines takes its room (a
  /// window making its rows from the store: a row's cells fill the pages its line took
  /// instead of pages the system hands out afresh). Each line is let go once at most; a
  /// line let go is not read, rewritten or let go again, nor is a line added after it.
  void Release(std::size_t k);
  /// Bytes held in blocks (numbers and texts), for the benches and tests.
  [[nodiscard]] std::size_t BytesHeld() const;

  /// Multi-column rows: the columns lines are read into (see LineFields).
  void SetColumns(typename Fields::Columns columns) { columns_ = std::move(columns); }
  [[nodiscard]] const typename Fields::Columns& Columns() const { return columns_; }
  /// Multi-column rows: calls `take(column, amount)` for each amount of line k that is not
  /// +0.0, columns as stored (before the map).
  template <class Take>
  void ForEachAmount(std::size_t k, Take&& take) const;

  /// The lines of `lines`, in order.
  [[nodiscard]] static LineStore Of(const std::vector<Line>& lines);

  static constexpr std::size_t kLinesPerBlock = 4096;
  static constexpr std::size_t kTextBlockBytes = 256 * 1024;
  /// The most bytes of blocks kept for later stores, of every kind of store together.
  static constexpr std::size_t kKeptBytes = 4 * 1024 * 1024;

 private:
  static constexpr std::size_t kTexts = Fields::kTexts;
  // A line's numbers; its texts lie in text block `block` from `offset`: their lengths
  // (seven bits a byte, low bits first, the high bit set while more follow), then the
  // texts one after the other.
  struct LineEntry {
    Numbers numbers;
    std::uint32_t offset;
    std::uint16_t block;
  };
  struct TextBlock {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
    std::size_t held = 0;  // lines whose texts lie here and are not let go (once counted)
  };
  static constexpr std::size_t kEntryBlockBytes = kLinesPerBlock * sizeof(LineEntry);

  [[nodiscard]] LineEntry& Entry(std::size_t k) {
    const std::size_t at = k + first_;
    return reinterpret_cast<LineEntry*>(entries_[at / kLinesPerBlock].get())[at % kLinesPerBlock];
  }
  [[nodiscard]] const LineEntry& Entry(std::size_t k) const {
    const std::size_t at = k + first_;
    return reinterpret_cast<const LineEntry*>(entries_[at / kLinesPerBlock].get())[at % kLinesPerBlock];
  }
  // Writes the line's texts after the last ones and points the entry at them.
  void PutTexts(const Line& line, LineEntry& e);
  // The texts of an entry: where each starts, and its length.
  void TextsOf(const LineEntry& e, std::array<std::string_view, kTexts>& texts) const;
  // A text block with room for `bytes` more; a new one when the last has not.
  TextBlock& RoomFor(std::size_t bytes);
  // Hands every block to the blocks kept for later stores (or frees it) and empties the store.
  void GiveBack() noexcept;

  std::vector<std::unique_ptr<char[]>> entries_;  // blocks of kLinesPerBlock entries
  std::vector<TextBlock> texts_;
  std::size_t size_ = 0;   // entries written
  std::size_t first_ = 0;  // entries before the first line (a dropped placeholder)
  // Lines not let go in each block of entries, counted at the first Release (empty before).
  std::vector<std::uint32_t> entriesHeld_;
  typename Fields::Columns columns_;
  std::string scratch_;    // a multi-column line's amounts while they are written
};

using LedgerLineStore = LineStore<CLedgerLine>;
using QuantityLineStore = LineStore<CQuantityLedgerLine>;
using MultiColumnStore = LineStore<CMultiColumnRow>;

extern template class LineStore<CLedgerLine>;
extern template class LineStore<CQuantityLedgerLine>;
extern template class LineStore<CMultiColumnRow>;

template <class Line>
template <class Take>
void LineStore<Line>::ForEachAmount(std::size_t k, Take&& take) const {
  std::array<std::string_view, kTexts> texts;
  TextsOf(Entry(k), texts);
  const std::string_view amounts = texts[kTexts - 1];
  for (std::size_t at = 0; at + 12 <= amounts.size(); at += 12) {
    std::uint32_t column;
    double amount;
    std::memcpy(&column, amounts.data() + at, 4);
    std::memcpy(&amount, amounts.data() + at + 4, 8);
    take(static_cast<std::size_t>(column), amount);
  }
}

}  // namespace qvbooks
