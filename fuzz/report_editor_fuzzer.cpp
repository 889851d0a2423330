// Drives a report window's editing from the input: keys with Shift and Ctrl, typed text
// and pastes of any bytes, clicks and drags anywhere (also outside the pane), the drag
// timer, row and column changes, undo and redo. After every action each cell text must
// be whole (valid UTF-8, every character with a GBK code) and the caret inside its text;
// at the end undoing every step must give back the report and zero counters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_editor.h"
#include "report/report_pane_draw.h"

namespace {

class QuietServices : public HeadlessServices {
 public:
  void Message(const std::string&, const std::string&, MessageIcon) override {}
};

// Scrolling runs on a real PaneGrid, so the editor's actions move a true scroll position; drawing,
// cursor and drag calls do nothing. The document is held by reference and its report read at each
// call, so inserted or deleted rows count at once.
class FakeViewport : public qvbb::Viewport {
 public:
  explicit FakeViewport(CQvbbDoc& doc) : doc_(doc) {
    grid.Pane(0).clientWidth = 500;
    grid.Pane(0).clientHeight = 300;
  }
  const qvbb::ReportPane& Pane() const override { return grid.Pane(0); }
  void ScrollRows(qvbb::ScrollCode code) override { (void)grid.ScrollRows(doc_.report, 0, code, 0); }
  void ScrollColumns(qvbb::ScrollCode code) override { (void)grid.ScrollColumns(doc_.report, 0, code, 0); }
  void EnsureCellVisible(int column, int row) override { (void)grid.EnsureCellVisible(doc_.report, 0, column, row); }
  void ShowCurrentCell() override {}
  void RedrawAll(bool) override {}
  // Every character counts as 7 units wide: x = 20 gives index 2, and x = -100 gives -14, so the
  // editor also meets indexes outside the text.
  int CaretIndexAt(int x) override { return x / 7; }
  void SetCursor(qvbb::CursorShape) override {}
  void StartDrag() override {}
  void EndDrag() override {}
  void ShowResizeLine(bool, int) override {}
  qvbb::PaneGrid grid;

 private:
  CQvbbDoc& doc_;
};

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool More() const { return pos < size; }
  // Past the end it gives 0 and does not advance, so an action begun on the last byte still gets
  // all its arguments.
  int Byte() { return pos < size ? data[pos++] : 0; }
  std::string Bytes() {
    const std::size_t n = static_cast<std::size_t>(Byte()) % 16;
    std::string s;
    while (s.size() < n && pos < size) s += static_cast<char>(data[pos++]);
    return s;
  }
};

CQvbbData StartReport() {
  CQvbbData d;
  d.nRowNum = 5;
  d.nColNum = 4;
  // Must follow the two counts, because the loops and the indexed row height below need arrays of
  // that size.
  d.FitArrays();
  for (auto& w : d.aColWidth) w = 200;
  for (auto& h : d.aRowHeight) h = 80;
  d.aRowHeight[2] = 0;
  d.SetCellText(1, 1, "中a");
  // The escape codes make the stored text longer than the visible one, which is why the caret
  // check strips codes first.
  d.SetCellText(2, 3, "\x1bG粗体\x1bH正常");
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietServices services;
  InstallServices(&services);
  CQvbbDoc doc;
  doc.report = StartReport();
  doc.reportPath = "r.QVN";
  const CQvbbData start = doc.report;
  FakeViewport view(doc);
  std::string copyBuffer;
  qvbb::ReportEditor editor(doc, view, copyBuffer);
  Input in{data, size};
  // The closing check needs every step still in the undo list, so no new action begins once the
  // list is within two of its limit.
  while (in.More() && doc.UndoList().size() < CQvbbDoc::kUndoLimit - 2) {
    const int action = in.Byte() % 9;
    // Braced values are read left to right, so an input always replays alike. Each action uses the
    // low bit of two bytes here, whether or not it needs the keys.
    const qvbb::KeyMods mods{(in.Byte() & 1) != 0, (in.Byte() & 1) != 0};
    switch (action) {
      case 0: (void)editor.KeyDown(static_cast<qvbb::EditKey>(in.Byte() % 13), mods); break;
      case 1: editor.TypeText(in.Bytes()); break;
      // x runs from -100 to 665 and y from -100 to 410, beyond all four sides of the 500 by 300
      // pane.
      case 2: editor.MouseDown({in.Byte() * 3 - 100, in.Byte() * 2 - 100}, mods); break;
      case 3: editor.MouseMove({in.Byte() * 3 - 100, in.Byte() * 2 - 100}); break;
      case 4:
        editor.Timer();
        editor.MouseUp({in.Byte() * 3 - 100, in.Byte() * 2 - 100});
        break;
      case 5:
        services.SetClipboardText(in.Bytes());
        editor.Paste();
        break;
      case 6:
        if (in.Byte() % 2 == 0) (void)editor.Copy();
        else (void)editor.Cut();
        break;
      case 7:
        if (in.Byte() % 2 == 0) editor.Undo();
        else editor.Redo();
        break;
      case 8:
        if (in.Byte() % 2 == 0)
          editor.InsertRowsColumns({in.Byte() % 8, in.Byte() % 6, in.Byte() % 3, in.Byte() % 3});
        else
          editor.DeleteRowsColumns({in.Byte() % 4, in.Byte() % 4, in.Byte() % 2, in.Byte() % 2});
        break;
    }
    for (const std::string& text : doc.report.aCell)
      if (!gbk::IsRepresentable(text)) std::abort();
    const CQvbbData& r = doc.report;
    // A caret equal to the visible length is valid: it stands after the last character.
    if (r.nColNum > 0 && r.nRowNum > 0 &&
        (r.nCaret < 0 || r.nCaret > qvbb::VisibleLength(qvbb::StripCodes(qvbb::EditedText(r, doc.editState))))) {
      std::abort();
    }
  }
  // Ends a drag the input left open before the undoing starts. The loop after it finishes only if
  // each Undo shortens the list.
  editor.MouseUp({0, 0});
  while (!doc.UndoList().empty()) editor.Undo();
  if (!doc.report.SameCells(start) || !doc.report.SameSizes(start) || !doc.report.SameAttributes(start)) std::abort();
  for (int c : doc.counters)
    if (c != 0) std::abort();
  InstallServices(nullptr);
  return 0;
}
