#pragma once
// The lines of an amount ledger kept compactly for as long as a window shows them: the
// numbers of each line side by side in blocks of fixed size, the texts of every line in a
// few large text blocks. A busy account's year (some 90,000 lines) so takes a few dozen
// large blocks instead of a record with its own heap strings per line, and blocks are
// never moved once written: the store grows by adding a block, so a line is never copied
// again after it was appended. Lines are read back one at a time into a CLedgerLine the
// caller keeps (its strings' room reused). A store that goes gives its blocks back for
// the stores after it (up to kKeptBytes in all, shared by every thread): a window opened
// again, or the query's store and the window's, write into memory already in use instead
// of pages the system hands out afresh (and takes back when the heap is trimmed).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "books/ledger_line.h"

namespace qvbooks {

class LedgerLineStore {
 public:
  LedgerLineStore() = default;
  LedgerLineStore(LedgerLineStore&&) noexcept = default;
  /// Gives this store's blocks back first (see the destructor).
  LedgerLineStore& operator=(LedgerLineStore&& other) noexcept;
  LedgerLineStore(const LedgerLineStore&) = delete;
  LedgerLineStore& operator=(const LedgerLineStore&) = delete;
  /// Gives the blocks back for the stores after it while fewer than kKeptBytes are kept.
  ~LedgerLineStore();

  /// Appends the line's date texts, voucher, summary, operator, debit, credit, balance and
  /// direction (sTable is not kept: the ledger knows its table).
  void push_back(const CLedgerLine& line);
  /// Room for `lines` lines in as few number blocks as they need (a hint; texts grow by block).
  void reserve(std::size_t lines);
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  /// Writes line k (k < size()) into `line`; its sTable is left as it is.
  void Read(std::size_t k, CLedgerLine& line) const;
  /// Line k as a record of its own.
  [[nodiscard]] CLedgerLine At(std::size_t k) const;
  /// The balance of line k, without reading its texts.
  [[nodiscard]] double Balance(std::size_t k) const { return Entry(k).balance; }
  /// Bytes held in blocks (numbers and texts), for the benches and tests.
  [[nodiscard]] std::size_t BytesHeld() const;

  /// The lines of `lines`, in order.
  [[nodiscard]] static LedgerLineStore Of(const std::vector<CLedgerLine>& lines);

  static constexpr std::size_t kLinesPerBlock = 4096;
  static constexpr std::size_t kTextBlockBytes = 256 * 1024;
  /// The most bytes of blocks kept for later stores.
  static constexpr std::size_t kKeptBytes = 4 * 1024 * 1024;

 private:
  static constexpr std::size_t kTexts = 6;  // year, month, day, voucher, summary, operator
  // A line's numbers; its texts lie in text block `block` from `offset`: their six
  // lengths (seven bits a byte, low bits first, the high bit set while more follow),
  // then the texts one after the other.
  struct LineEntry {
    double debit;
    double credit;
    double balance;
    std::uint32_t offset;
    std::uint16_t block;
    std::int8_t direction;
  };
  struct TextBlock {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  [[nodiscard]] const LineEntry& Entry(std::size_t k) const {
    return entries_[k / kLinesPerBlock][k % kLinesPerBlock];
  }
  // A text block with room for `bytes` more; a new one when the last has not.
  TextBlock& RoomFor(std::size_t bytes);
  // Blocks of stores gone, for the stores after them (ledger_line_store.cpp).
  struct Kept;
  // Hands every block to Kept (or frees it) and empties the store.
  void GiveBack() noexcept;

  std::vector<std::unique_ptr<LineEntry[]>> entries_;
  std::vector<TextBlock> texts_;
  std::size_t size_ = 0;
};

}  // namespace qvbooks
