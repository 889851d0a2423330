// Damaged report files: whatever the bytes, reading ends with a report whose arrays fit
// its counts or with a failure, never a crash, a hang or an allocation the file cannot
// back. Bounded in time; the libFuzzer harness in fuzz/ goes further.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>

#include "foundation/qv_archive.h"
#include "report/bb_data.h"
#include "sample_report.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Written(const CQvbbData& d) {
  QvArchiveWriter w;
  d.WriteReport(w);
  return w.Bytes();
}

// Reads the bytes as a report and as a sub-table; true when the report was read.
bool ReadsSafely(const std::string& bytes) {
  CQvbbData report;
  QvArchiveReader ar(bytes);
  bool ok = report.ReadReport(ar).ok;
  if (ok) {
    std::size_t cells = static_cast<std::size_t>(report.nRowNum) * static_cast<std::size_t>(report.nColNum);
    EXPECT_EQ(report.aCell.size(), cells);
    EXPECT_EQ(report.aNumFormat.size(), cells);
    EXPECT_EQ(report.aLineStyle.size(), static_cast<std::size_t>(report.PointCount()));
    EXPECT_LE(cells, bytes.size()) << "every cell takes bytes of the file";
    // What was read is written and read again unchanged.
    std::string again = Written(report);
    CQvbbData back;
    QvArchiveReader ar2(again);
    EXPECT_TRUE(back.ReadReport(ar2).ok);
    EXPECT_TRUE(back.SameReport(report));
  }
  CQvbbData sub;
  QvArchiveReader ar3(bytes);
  (void)sub.ReadSubTable(ar3);
  return ok;
}

TEST(ReportFileFuzz, DamagedFilesFailCleanly) {
  const std::vector<std::string> seeds = {sample::OneByOneBytes(), Written(sample::ThreeByFour())};
  std::mt19937 random(20240601);
  // The fixed part, done whole however slow the machine: every truncation, huge and
  // negative counts at every position, single bytes changed.
  for (const std::string& seed : seeds) {
    ASSERT_TRUE(ReadsSafely(seed));
    // Every truncation fails.
    for (std::size_t n = 0; n < seed.size(); ++n) EXPECT_FALSE(ReadsSafely(seed.substr(0, n))) << n;
    for (std::int32_t v : {INT32_MAX, INT32_MIN, -1, 0x00FFFFFF, 65536}) {
      for (std::size_t at = 0; at + 4 <= seed.size(); ++at) {
        std::string bytes = seed;
        for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
        ReadsSafely(bytes);
      }
    }
    for (std::size_t at = 0; at < seed.size(); ++at)
      for (int b : {0x00, 0xFF, 0x80, 0x7F, 0xFE}) {
        std::string bytes = seed;
        bytes[at] = static_cast<char>(b);
        ReadsSafely(bytes);
      }
  }
  // Random tails after a valid beginning, and random flips: a fixed number always, more
  // while the time allows (counted, never asserted on).
  constexpr int kAlways = 500;
  const auto deadline = Clock::now() + std::chrono::seconds(4);
  int runs = 0;
  while (runs < kAlways || (Clock::now() < deadline && runs < 20000)) {
    const std::string& seed = seeds[static_cast<std::size_t>(runs) % seeds.size()];
    std::string bytes = seed.substr(0, random() % seed.size());
    for (std::size_t n = random() % 64; n > 0; --n) bytes.push_back(static_cast<char>(random()));
    ReadsSafely(bytes);
    std::string flipped = seed;
    for (int k = 0; k < 4; ++k) flipped[random() % flipped.size()] ^= static_cast<char>(1 << (random() % 8));
    ReadsSafely(flipped);
    ++runs;
  }
  std::cout << runs << " random changes of each kind\n";
}

}  // namespace
