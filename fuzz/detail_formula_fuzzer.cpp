// libFuzzer harness for the detail-table formulas: any bytes are evaluated as a formula
// of the y, f and n families over a few posting groups, without and with the group
// index, with row keys on the account and on the first dimension. The two evaluations
// must agree.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "doubleentry/ck_caculate.h"

namespace {

std::vector<qvde::PostingGroup> Groups() {
  std::vector<qvde::PostingGroup> groups;
  const char* accounts[] = {"1001", "101", "111", "1001-01"};
  const char* codes[] = {"30101", "302", "", "--"};
  const char* marks[] = {"", "1", "3", "0"};
  for (int i = 0; i < 16; ++i) {
    qvde::PostingGroup g;
    g.texts[qvde::PostingGroup::kAccount] = accounts[i % 4];
    g.texts[qvde::PostingGroup::kCode0] = codes[(i / 4) % 4];
    g.texts[qvde::PostingGroup::kJc] = i % 2 == 0 ? "0" : "1";
    g.texts[qvde::PostingGroup::kMark] = marks[(i / 2) % 4];
    for (std::size_t k = 0; k < 10; ++k) g.sums[k] = (i + 1) * 12.25 - static_cast<double>(k);
    groups.push_back(g);
  }
  return groups;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  static const std::vector<qvde::PostingGroup> groups = Groups();
  static const qvde::PostingGroupIndex index(groups);
  const std::string formula(reinterpret_cast<const char*>(data), size);
  std::string plain, indexed;
  int type = 0;
  CCkCaculate a;
  a.groups = &groups;
  a.keyColumns = {1, 0, -1, -1, -1, -1};
  a.rowKeys = {"30", "1001", "", "", "", ""};
  const bool okPlain = a.Evaluate(plain, type, formula);
  CCkCaculate b;
  b.groups = &groups;
  b.index = &index;
  b.keyColumns = a.keyColumns;
  b.rowKeys = a.rowKeys;
  const bool okIndexed = b.Evaluate(indexed, type, formula);
  if (okPlain != okIndexed || (okPlain && plain != indexed)) std::abort();
  return 0;
}
