// The compact store of ledger lines a ledger window keeps: every line reads back as it
// went in, across number and text blocks, whatever the length of its texts.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "books/ledger_line_store.h"

using qvbooks::LedgerLineStore;

namespace {

// Every field the store keeps, side by side.
std::string Fields(const CLedgerLine& l) {
  return l.sYear + "|" + l.sMonth + "|" + l.sDay + "|" + l.sVoucher + "|" + l.sSummary + "|" + l.sOperator + "|" +
         std::to_string(l.nDirection) + "|" + std::to_string(l.dDebit) + "|" + std::to_string(l.dCredit) + "|" +
         std::to_string(l.dBalance);
}

CLedgerLine MakeLine(std::size_t i, const std::string& summary) {
  CLedgerLine l;
  l.sYear = "2026";
  l.sMonth = std::to_string(1 + i % 12);
  l.sDay = i % 7 == 0 ? "" : std::to_string(1 + i % 28);
  l.sVoucher = i % 5 == 0 ? "" : std::to_string(i);
  l.sSummary = summary;
  l.sOperator = i % 3 == 0 ? "" : "101";
  l.nDirection = static_cast<int>(i % 3) - 1;
  l.dDebit = static_cast<double>(i) * 0.01;
  l.dCredit = -static_cast<double>(i) / 3;
  l.dBalance = 1e15 - static_cast<double>(i);
  return l;
}

}  // namespace

TEST(LedgerLineStore, LinesReadBackAsTheyWentIn) {
  struct Case {
    const char* what;
    std::size_t lines;
    std::size_t summaryBytes;
  } cases[] = {
      {"none", 0, 0},
      {"one line of empty texts", 1, 0},
      {"more lines than one number block holds", 2 * LedgerLineStore::kLinesPerBlock + 3, 40},
      {"summaries longer than a text block", 5, LedgerLineStore::kTextBlockBytes + 17},
      {"summaries of a few hundred bytes (two length bytes)", 3000, 300},
      {"two lines filling most of a text block", 4, LedgerLineStore::kTextBlockBytes / 2 - 20},
  };
  for (const Case& c : cases) {
    std::vector<CLedgerLine> lines;
    for (std::size_t i = 0; i < c.lines; ++i)
      lines.push_back(c.summaryBytes == 0 ? CLedgerLine() : MakeLine(i, std::string(c.summaryBytes, 'a' + i % 26)));
    LedgerLineStore store;
    store.reserve(lines.size());
    for (const CLedgerLine& l : lines) store.push_back(l);
    const LedgerLineStore copied = LedgerLineStore::Of(lines);
    ASSERT_EQ(store.size(), lines.size()) << c.what;
    ASSERT_EQ(copied.size(), lines.size()) << c.what;
    EXPECT_EQ(store.empty(), lines.empty()) << c.what;
    CLedgerLine read("PX");  // its room reused line after line; the table stays
    for (std::size_t k = 0; k < lines.size(); ++k) {
      store.Read(k, read);
      ASSERT_EQ(Fields(read), Fields(lines[k])) << c.what << ", line " << k;
      EXPECT_EQ(read.sTable, "PX");
      EXPECT_EQ(Fields(copied.At(k)), Fields(lines[k])) << c.what << ", line " << k;
      CLedgerLine numbers;
      store.ReadNumbers(k, numbers);
      EXPECT_EQ(numbers.dBalance, lines[k].dBalance) << c.what << ", line " << k;
    }
  }
}

// A busy account's year kept in a few large blocks, well below the line records' size.
TEST(LedgerLineStore, AYearOfLinesTakesFewLargeBlocks) {
  const std::size_t count = 90000;
  LedgerLineStore store;
  store.reserve(count);
  for (std::size_t i = 0; i < count; ++i) store.push_back(MakeLine(i, "收款 to the bank\t" + std::to_string(i)));
  EXPECT_LT(store.BytesHeld(), count * sizeof(CLedgerLine) / 2);
  // Moving the store hands its blocks over.
  const LedgerLineStore moved = std::move(store);
  EXPECT_EQ(moved.size(), count);
  EXPECT_EQ(Fields(moved.At(count - 1)), Fields(MakeLine(count - 1, "收款 to the bank\t" + std::to_string(count - 1))));
}

// Blocks of stores gone are written over by the stores after them: a store reads only its
// own lines, whatever the stores before it held, and a store moved over another keeps the
// moved lines.
TEST(LedgerLineStore, AStoreReadsItsOwnLinesInBlocksOfStoresGone) {
  const auto fill = [](LedgerLineStore& store, std::size_t count, const std::string& summary) {
    for (std::size_t i = 0; i < count; ++i) store.push_back(MakeLine(i, summary + std::to_string(i)));
  };
  const auto expectLines = [](const LedgerLineStore& store, std::size_t count, const std::string& summary) {
    ASSERT_EQ(store.size(), count) << summary;
    for (std::size_t k = 0; k < count; ++k)
      ASSERT_EQ(Fields(store.At(k)), Fields(MakeLine(k, summary + std::to_string(k)))) << summary << ", line " << k;
  };
  for (int round = 0; round < 3; ++round) {
    {
      LedgerLineStore big;
      fill(big, 3 * LedgerLineStore::kLinesPerBlock, std::string(200, 'x'));
    }
    LedgerLineStore small;
    fill(small, 100, "short ");
    expectLines(small, 100, "short ");
    LedgerLineStore other;
    fill(other, LedgerLineStore::kLinesPerBlock + 1, "other ");
    small = std::move(other);  // small's own blocks are given back first
    expectLines(small, LedgerLineStore::kLinesPerBlock + 1, "other ");
    LedgerLineStore after;
    fill(after, 50, "after ");
    expectLines(after, 50, "after ");
    expectLines(small, LedgerLineStore::kLinesPerBlock + 1, "other ");
  }
}

// A store moved from, by construction or by assignment, is empty and takes new lines.
TEST(LedgerLineStore, AStoreMovedFromIsEmptyAndTakesNewLines) {
  for (const bool assign : {false, true}) {
    LedgerLineStore from;
    for (std::size_t i = 0; i < LedgerLineStore::kLinesPerBlock + 5; ++i) from.push_back(MakeLine(i, "moved"));
    std::optional<LedgerLineStore> to;
    if (assign) {
      to.emplace();
      *to = std::move(from);
    } else {
      to.emplace(std::move(from));
    }
    EXPECT_EQ(to->size(), LedgerLineStore::kLinesPerBlock + 5) << assign;
    EXPECT_EQ(from.size(), 0u) << assign;  // NOLINT(bugprone-use-after-move): what is tested
    EXPECT_TRUE(from.empty()) << assign;
    from.push_back(MakeLine(7, "again"));
    ASSERT_EQ(from.size(), 1u) << assign;
    EXPECT_EQ(Fields(from.At(0)), Fields(MakeLine(7, "again"))) << assign;
  }
}

// A reader that learns the first line last: the placeholder written over or dropped,
// numbers changed in place, every line as it is at the end.
TEST(LedgerLineStore, FirstLineWrittenLastAndNumbersChangedInPlace) {
  for (const bool opening : {true, false}) {
    LedgerLineStore store;
    store.push_back(CLedgerLine());  // the first line's place
    for (std::size_t i = 1; i <= 3; ++i) store.push_back(MakeLine(i, "line"));
    CLedgerLine changed = MakeLine(2, "line");
    changed.dBalance = 42.5;
    changed.nDirection = 1;
    store.SetNumbers(2, changed);
    if (opening)
      store.Rewrite(0, MakeLine(0, std::string(300, 'o')));
    else
      store.DropFirst();
    std::vector<CLedgerLine> want = {MakeLine(0, std::string(300, 'o')), MakeLine(1, "line"), changed,
                                     MakeLine(3, "line")};
    if (!opening) want.erase(want.begin());
    ASSERT_EQ(store.size(), want.size()) << opening;
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(Fields(store.At(k)), Fields(want[k])) << opening << k;
  }
}

// The other kinds of line: every figure of a quantity line, and a multi-column row's
// amounts (a -0.0 kept as such) read back through a map of the columns kept.
TEST(LedgerLineStore, QuantityLinesAndMultiColumnRowsReadBack) {
  CQuantityLedgerLine q;
  q.sYear = "2026";
  q.sSummary = "入库\t0001";
  q.sOperator = "101";
  q.dDebitQty = 1.5;
  q.dDebitAmount = 2.25;
  q.dCreditAmount = -3;
  q.dCreditQty = 4e-9;
  q.dBalanceAmount = 5e14;
  q.dBalanceQty = -6;
  const qvbooks::QuantityLineStore quantities = qvbooks::QuantityLineStore::Of({q, CQuantityLedgerLine()});
  const CQuantityLedgerLine back = quantities.At(0);
  EXPECT_EQ(std::make_tuple(back.sYear, back.sSummary, back.sOperator, back.dDebitQty, back.dDebitAmount,
                            back.dCreditAmount, back.dCreditQty, back.dBalanceAmount, back.dBalanceQty),
            std::make_tuple(q.sYear, q.sSummary, q.sOperator, q.dDebitQty, q.dDebitAmount, q.dCreditAmount,
                            q.dCreditQty, q.dBalanceAmount, q.dBalanceQty));

  CMultiColumnRow row;
  row.SetColumnCount(4);
  row.sVoucher = "0007";
  row.amounts = {0.0, -0.0, 12.5, -7};
  row.dBalance = 5.5;
  qvbooks::MultiColumnStore rows = qvbooks::MultiColumnStore::Of({row});
  rows.SetColumns({4, {}});
  CMultiColumnRow read = rows.At(0);
  EXPECT_EQ(read.amounts, row.amounts);
  EXPECT_TRUE(std::signbit(read.amounts[1]));
  EXPECT_EQ(read.dBalance, 5.5);
  EXPECT_EQ(read.sVoucher, "0007");
  rows.SetColumns({2, {-1, -1, 1, 0}});  // column 3 first, then column 2
  read = rows.At(0);
  EXPECT_EQ(read.amounts, (std::vector<double>{-7, 12.5}));
}

// A window lets each line go once its row is made: a block goes once every line in it has
// gone (numbers and texts alike, the first line written last included), and the lines not
// let go read as they went in, in whatever order the rows are made.
TEST(LedgerLineStore, LinesLetGoGiveTheirBlocksBackAndTheRestReadAsTheyWentIn) {
  const std::size_t count = 2 * LedgerLineStore::kLinesPerBlock + 100;
  const auto summary = [](std::size_t i) { return std::string(90 + i % 50, 'a' + i % 26) + std::to_string(i); };
  struct Case {
    const char* what;
    bool placeholder;  // the first line written over at the end, then kept or dropped
    bool drop;
    std::vector<std::size_t> order;  // the order the lines are let go in (beyond the last: none)
  };
  std::vector<std::size_t> forward;
  for (std::size_t k = 0; k < count; ++k) forward.push_back(k);
  std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
  std::vector<std::size_t> scattered;  // every third, then the rest
  for (std::size_t start : {1, 0, 2})
    for (std::size_t k = start; k < count; k += 3) scattered.push_back(k);
  const Case cases[] = {
      {"in order", false, false, forward},
      {"last first", false, false, backward},
      {"scattered", false, false, scattered},
      {"in order, the first line written last", true, false, forward},
      {"scattered, a placeholder dropped", true, true, scattered},
  };
  for (const Case& c : cases) {
    std::vector<CLedgerLine> lines;
    LedgerLineStore store;
    if (c.placeholder) store.push_back(CLedgerLine());
    for (std::size_t i = c.placeholder ? 1 : 0; i < count; ++i) {
      lines.push_back(MakeLine(i, summary(i)));
      store.push_back(lines.back());
    }
    if (c.placeholder && !c.drop) {
      lines.insert(lines.begin(), MakeLine(0, summary(0)));
      store.Rewrite(0, lines.front());
    } else if (c.placeholder) {
      store.DropFirst();
    }
    ASSERT_EQ(store.size(), lines.size()) << c.what;
    const std::size_t held = store.BytesHeld();
    std::vector<char> gone(lines.size(), 0);
    CLedgerLine read;
    for (std::size_t step = 0; step < c.order.size(); ++step) {
      const std::size_t k = c.order[step];
      if (k >= lines.size()) continue;
      store.Read(k, read);
      ASSERT_EQ(Fields(read), Fields(lines[k])) << c.what << ", line " << k;
      store.Release(k);
      gone[k] = 1;
      if (step % 997 != 0) continue;
      // Every line still held reads as it went in, whatever blocks went before it.
      for (std::size_t j = 0; j < lines.size(); ++j) {
        if (gone[j] != 0) continue;
        ASSERT_EQ(Fields(store.At(j)), Fields(lines[j])) << c.what << ", line " << j << " at " << step;
      }
    }
    EXPECT_EQ(store.BytesHeld(), 0u) << c.what;
    EXPECT_GT(held, 0u) << c.what;
  }
}

// Letting the lines of one number block go gives that block back and keeps the others.
TEST(LedgerLineStore, LettingABlocksLinesGoGivesThatBlockBack) {
  LedgerLineStore store;
  const std::size_t count = 3 * LedgerLineStore::kLinesPerBlock;
  for (std::size_t i = 0; i < count; ++i) store.push_back(MakeLine(i, "short"));
  const std::size_t held = store.BytesHeld();
  for (std::size_t k = LedgerLineStore::kLinesPerBlock; k < 2 * LedgerLineStore::kLinesPerBlock; ++k) {
    EXPECT_EQ(store.BytesHeld(), held) << k;  // a block goes with its last line, not before
    store.Release(k);
  }
  EXPECT_LT(store.BytesHeld(), held);
  EXPECT_GT(store.BytesHeld(), 0u);  // the other blocks, and the text block every line uses
  EXPECT_EQ(Fields(store.At(0)), Fields(MakeLine(0, "short")));
  EXPECT_EQ(Fields(store.At(count - 1)), Fields(MakeLine(count - 1, "short")));
}
