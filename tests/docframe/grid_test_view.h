#pragma once
// A grid view without a document for layout and painting tests: its layout, settings and
// definition are set directly; the window is a fake whose client size a test sets and
// whose texts measure like the recording painter's ("T" in a font of height 20 is 10
// units wide). Body cells draw their row and column ("r<row>c<col>") left-aligned.

#include <optional>
#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "recording_painter.h"

class FakeViewHost : public docframe::ViewHost {
 public:
  void RepaintAll() override { ++repaints; }
  void RepaintTotals() override {}
  void RepaintBodyCell(int, int) override {}
  void ScrollSizesChanged(bool) override { ++scrollChanges; }
  void SendCommand(int) override {}
  [[nodiscard]] std::optional<docframe::ClientArea> GetClientArea() const override { return client; }
  [[nodiscard]] const qvdraw::TextMeasure* ScreenMeasure() const override { return &measure; }

  std::optional<docframe::ClientArea> client = docframe::ClientArea{1000, 700, 20, 20};
  RecordingTextMeasure measure;
  int repaints = 0;
  int scrollChanges = 0;
};

class GridTestView : public CForthView {
 public:
  GridTestView() {
    SetHost(&host);
    for (QvLogFont& font : m_printSettings.fonts) font.height = 20;
    auto& page = m_printSettings.page;
    page[CFormPrintSettings::PageRow] = 50;  // 10 px on the screen
    page[CFormPrintSettings::PageWidth] = 2050;
    page[CFormPrintSettings::PageLength] = 2970;
    page[CFormPrintSettings::PageLeft] = page[CFormPrintSettings::PageTop] = 200;
    page[CFormPrintSettings::PageRight] = page[CFormPrintSettings::PageBottom] = 200;
    page[CFormPrintSettings::PageCopies] = 1;
    page[CFormPrintSettings::FormLine] = 0x111111;
    page[CFormPrintSettings::OutBox] = 0x222222;
    m_bEditable = true;
  }
  ~GridTestView() override { SetHost(nullptr); }

  /// Row counts and body column widths.
  void Layout(int bodyRows, int formHeadRows, int formFootRows, int headRows, int footRows,
              const std::vector<int>& widths) {
    SetRegionRowCounts(bodyRows, formHeadRows, formFootRows, headRows, footRows);
    SetColumnWidths(widths);
  }
  /// The printer's scales as a print preparation leaves them.
  void SetPrinterScales(double scale, double fontScale) {
    m_dScaleX = m_dScaleY = scale;
    m_dFontScale = fontScale;
  }
  CFormPrintSettings& Settings() { return m_printSettings; }
  void SetFullColumnLines(bool full) { m_bFullColumnLines = full; }
  void SetOverlay(bool overlay) { m_bOverlayPrint = overlay; }
  void SetEnvironment(CQvEnvironment* env) { m_pEnvironment = env; }
  void Select(int anchorRow, int anchorCol, int row, int col) {
    m_nAnchorRow = anchorRow;
    m_nAnchorCol = anchorCol;
    m_nRow = row;
    m_nCol = col;
    m_anchorRegion = m_region = docframe::RegionName::TEXT;
  }
  void SetOddEven(int mode) { m_nOddEvenMode = mode; }
  void SetBodyRows(int rows) { m_nBodyRows = rows; }
  void SetEditable(bool editable) { m_bEditable = editable; }
  void SetScrollTop(int row) { m_nScrollTop = row; }

  CFormDefinition* GetFormDefinition() override { return definition ? &*definition : nullptr; }
  void DrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override {
    if (region != docframe::RegionName::TEXT) return;
    drawnRows.push_back(row);
    DrawFormattedAligned(row, col, dc, "r" + std::to_string(row) + "c" + std::to_string(col),
                         amountsRight ? "RIGHT" : "LEFT", region, 0);
  }
  void OnViewReady() override { calls.push_back("OnViewReady"); }
  void OnViewReadyLate() override { calls.push_back("OnViewReadyLate"); }
  void DrawGridLines(docframe::DrawContext& dc) override {
    calls.push_back("DrawGridLines");
    CForthView::DrawGridLines(dc);
  }
  void DrawPageExtras(docframe::DrawContext& dc) override {
    calls.push_back("DrawPageExtras");
    CForthView::DrawPageExtras(dc);
  }
  void DrawExtras(docframe::DrawContext& dc) override {
    calls.push_back("DrawExtras");
    CForthView::DrawExtras(dc);
  }
  void DrawBody(docframe::DrawContext& dc) override {
    calls.push_back("DrawBody");
    CForthView::DrawBody(dc);
  }

  FakeViewHost host;
  std::optional<CFormDefinition> definition;
  std::vector<int> drawnRows;
  bool amountsRight = false;  // the cells drawn right-aligned, as amounts are
  std::vector<std::string> calls;
};
