#pragma once
// The report the report-window tests open: a title block merged over the columns, a thick
// outer frame, bold and coloured runs, distributed text, two repeated top rows, 80 rows
// and a footer with the page marks.

#include <string>

#include "report/bb_data.h"

namespace fixture {

inline CQvbbData WindowReport() {
  CQvbbData d;
  d.nRowNum = 80;
  d.nColNum = 6;
  d.FitArrays();
  const int widths[6] = {300, 260, 260, 260, 260, 300};
  for (int c = 0; c < 6; ++c) d.aColWidth[static_cast<std::size_t>(c)] = widths[c];
  for (auto& h : d.aRowHeight) h = 70;
  d.aRowHeight[0] = 120;
  for (auto& l : d.aLineStyle) l = {1, 1};
  for (auto& c : d.aLineColor) c = {0, 0};
  for (int r = 0; r < d.nRowNum; ++r)
    for (int c = 0; c < d.nColNum; ++c) {
      const int i = d.CellIndex(c, r);
      d.aBlockFirst[i] = {c, r};
      d.aBlockLast[i] = {c, r};
    }
  // Row 0: the title, one block centred across all columns, bold and larger.
  for (int c = 0; c < 6; ++c) {
    const int i = d.CellIndex(c, 0);
    d.aLayout[i] = {6, 0};
    d.aBlockFirst[i] = {0, 0};
    d.aBlockLast[i] = {5, 0};
  }
  d.SetCellText(0, 0, "\x1bP22\x1c\x1bG" "2026年收入支出决算表");
  // Row 1: the column heads, distributed, on a grey background.
  const char* heads[6] = {"项目", "上年数", "预算数", "决算数", "增减额", "备注"};
  for (int c = 0; c < 6; ++c) {
    d.SetCellText(c, 1, heads[c]);
    d.aLayout[static_cast<std::size_t>(d.CellIndex(c, 1))] = {3, 0};
    d.aBackColor[static_cast<std::size_t>(d.CellIndex(c, 1))] = QvRgb(220, 220, 220);
  }
  for (int r = 2; r < 79; ++r) {
    d.SetCellText(0, r, "支出项目" + std::to_string(r - 1));
    for (int c = 1; c < 5; ++c) {
      d.SetCellText(c, r, std::to_string((r * 37 + c * 1013) % 9000 + 100) + ".00");
      d.aLayout[static_cast<std::size_t>(d.CellIndex(c, r))] = {1, 0};
    }
  }
  d.SetCellText(5, 3, "\x1bQ255\x1c红色\x1bQ0\x1c与\x1bG粗体\x1bH说明");
  // Row 79: the footer with the page number and page count.
  for (int c = 0; c < 6; ++c) {
    const int i = d.CellIndex(c, 79);
    d.aLayout[i] = {6, 0};
    d.aBlockFirst[i] = {0, 79};
    d.aBlockLast[i] = {5, 79};
  }
  d.SetCellText(0, 79, "第\x14页 共\x15页");
  // A thick outer frame around the body rows.
  const int stride = d.nColNum + 1;
  for (int r = 1; r < 79; ++r) {
    d.aLineStyle[static_cast<std::size_t>(r * stride)].first = 2;
    d.aLineStyle[static_cast<std::size_t>(r * stride + 6)].first = 2;
  }
  for (int c = 0; c < 6; ++c) {
    d.aLineStyle[static_cast<std::size_t>(1 * stride + c)].second = 2;
    d.aLineStyle[static_cast<std::size_t>(79 * stride + c)].second = 2;
  }
  d.rectStatic = {0, 2, 0, 1};  // two repeated top rows, the footer repeated at the bottom
  d.rectBound = {200, 200, 200, 200};
  d.sizePaper = {2100, 2970};
  d.nLpFact = 100;
  d.nScrFact = 100;
  return d;
}

}  // namespace fixture
