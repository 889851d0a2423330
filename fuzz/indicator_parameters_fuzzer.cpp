// libFuzzer harness for the 47 remembered parameter texts of an indicator document kind:
// the input is split at NUL bytes into a list of texts of any count, read as the document
// reads them, written back and read again. Every list read has 47 texts and its values in
// their ranges, and no written piece is longer than 196 GBK bytes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/gbk.h"
#include "indicators/yszb_kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts(1);
  for (std::size_t i = 0; i < size && texts.size() < 80; ++i) {
    if (data[i] == 0)
      texts.emplace_back();
    else
      texts.back() += static_cast<char>(data[i]);
  }
  const qvind::DocParameters first = qvind::ReadDocParameters(texts, 2026, "0101");
  if (texts.size() != qvind::kParameterCount) std::abort();
  if (first.lb.value < 0 || first.lb.value > 99 || (first.op != 0 && first.op != 1)) std::abort();
  std::vector<std::string> written;
  qvind::WriteDocParameters(first, written);
  if (written.size() != qvind::kParameterCount) std::abort();
  for (std::size_t i = 18; i < 46; ++i)
    if (gbk::Length(written[i]) > qvind::kParameterPieceBytes) std::abort();
  const qvind::DocParameters second = qvind::ReadDocParameters(written, 2026, "0101");
  if (written.size() != qvind::kParameterCount || second.lb.value != first.lb.value || second.op != first.op)
    std::abort();
  return 0;
}
