#include "sample_report.h"

namespace sample {

namespace {

std::string Hex(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string Le32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return Hex({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF),
              static_cast<int>(u >> 24)});
}

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

}  // namespace

std::string Ascii(std::size_t n, char c) { return std::string(n, c); }

CQvbbData ThreeByFour() {
  CQvbbData d;
  d.sWritePsd = "Mod1fy";
  d.sReadPsd = "r3ad";
  d.nRowNum = 3;
  d.nColNum = 4;
  d.FitArrays();
  d.aRowHeight = {80, 120, 95};
  d.aColWidth = {300, 250, 250, 400};
  // A block centred over columns A to C of row 1.
  for (int c = 0; c < 3; ++c) {
    d.aLayout[static_cast<std::size_t>(c)] = {6, 0};
    d.aBlockFirst[static_cast<std::size_t>(c)] = {0, 0};
    d.aBlockLast[static_cast<std::size_t>(c)] = {2, 0};
  }
  d.aCell[0] = "\x1bP18\x1c\x1bG资产负债表";
  // A thick outer frame: vertical lines down from the points of the left and right
  // edges, horizontal lines right from the points of the top and bottom edges.
  for (int r = 0; r < 3; ++r) {
    d.aLineStyle[static_cast<std::size_t>(r * 5)].first = 2;
    d.aLineStyle[static_cast<std::size_t>(r * 5 + 4)].first = 2;
  }
  for (int c = 0; c < 4; ++c) {
    d.aLineStyle[static_cast<std::size_t>(c)].second = 2;
    d.aLineStyle[static_cast<std::size_t>(15 + c)].second = 2;
  }
  d.aLineStyle[6] = {3, 0};
  d.aLineColor[7] = {0x0000FF, 0x00FF00};
  d.aCell[4] = "项目\x01\x01\x01";
  d.aCell[5] = "\x1bQ255\x1c收入合计\x01sum(B3:B4)\x01#t>=0";
  d.aCell[6] = "1234.5\x01\x01\x01";
  d.aNumFormat[6] = {0, 4};
  d.aNumFormat[4] = {-1, 0};
  d.aBackColor[5] = 0x00FFFF;
  d.aCell[8] = "It's \"quoted\"\ttab\nline";
  d.aCell[11] = Ascii(300, 'z');
  d.rectBound = {150, 200, 150, 180};
  d.rectStatic = {1, 1, 0, 1};
  d.bIsRowFirst = 3;
  d.sizePaper = {2970, 2100};
  d.aColBreak = {2};
  d.aRowBreak = {1, 2};
  d.nScrFact = 120;
  d.nLpFact = 90;
  d.ptCurrent = {1, 1};
  d.nFirstChar = 1;
  d.nCaret = 3;
  d.nSelMode = 1;
  d.nTextSelStart = 1;
  d.nTextSelEnd = 6;  // beyond the text: kept as it is
  d.ptAnchor = {1, 1};
  d.ptRangeEnd = {2, 2};
  d.aExtraArea = {{0, 2, 1, 2}, {3, 0, 3, 1}};
  d.varTable.Add({"#a", "get(\"B2\")*2", 4, "两倍"});
  d.varTable.Add({"#t", "\"期末\"", 5, ""});
  return d;
}

CQvbbData OneByOne() {
  CQvbbData d;
  d.sWritePsd = "pw";
  d.nRowNum = d.nColNum = 1;
  d.FitArrays();
  d.aCell[0] = "中";
  d.aColWidth = {300};
  d.aRowHeight = {80};
  d.nCaret = 1;  // after "中"
  d.bIsRowFirst = 2;
  d.sizePaper = {2970, 2100};  // turned
  d.varTable.Add({"#a", "1+1", 4, "注"});
  return d;
}

std::string OneByOneBytes() {
  std::string b;
  b += Hex({10}) + "Qvbb-> 1.0";        // 1 signature
  b += Hex({2}) + "pw";                 // 2 modify password
  b += Hex({0});                        // 3 read password
  b += Le32(1) + Le32(1);               // 4 columns, rows
  b += Hex({2, 0xD6, 0xD0});            //   the cell "中"
  b += Zeros(24);                       // 5 alignment, block first, block last
  b += Hex({0xFF, 0xFF, 0xFF, 0});      // 6 background
  b += Le32(2) + Le32(2);               // 7 number format
  for (int i = 0; i < 4; ++i) b += Le32(1) + Le32(1);  // 8 line styles of the four points
  b += Hex({0xC0, 0xC0, 0xC0, 0, 0xC0, 0xC0, 0xC0, 0}) + Zeros(24);  // 9 line colours
  b += Le32(300);                       // 10 column width
  b += Le32(80);                        // 11 row height
  b += Le32(100) + Le32(100);           // 12, 13 zooms
  b += Zeros(8);                        // 14 current cell
  b += Le32(0) + Le32(2) + Le32(0);     // 15 first character, caret after "中" (GBK byte 2), mode
  b += Zeros(8);                        // 16 text selection
  b += Zeros(16);                       // 17 anchor, range end
  b += Le32(0);                         // 18 no extra areas
  b += Le32(200) + Le32(250) + Le32(200) + Le32(200);  // 19 margins
  b += Le32(1) + Le32(2) + Le32(1) + Le32(1);          // 20 fixed rows and columns
  b += Le32(2100) + Le32(2970);         // 21 the sheet, not turned
  b += Le32(0) + Le32(0);               // 22, 23 no page breaks
  b += Le32(2);                         // 24 print flags: turned
  b += Le32(1);                         // 25 one variable
  b += Hex({2}) + "#a" + Hex({3}) + "1+1" + Le32(4) + Hex({2, 0xD7, 0xA2});
  return b;
}

}  // namespace sample
