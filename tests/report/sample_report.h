#pragma once
// Reports the report tests share.

#include <string>

#include "report/bb_data.h"

namespace sample {

/// Text of `n` ASCII bytes.
std::string Ascii(std::size_t n, char c = 'x');

/// A 3-row, 4-column report: a centred block over the first three columns of row 0, a
/// thick outer frame, a Chinese cell with format codes and a fetch formula, a 300-byte
/// cell at D3, both passwords, page breaks, turned paper, extra selection areas, the caret
/// inside the Chinese cell and two variables. Name, upward-report number and attribute
/// text are empty (report files do not hold them).
CQvbbData ThreeByFour();

/// The 1 × 1 report of the hand-assembled file golden.qvn.
CQvbbData OneByOne();
/// The bytes of that file, assembled by hand from the file format.
std::string OneByOneBytes();

}  // namespace sample
