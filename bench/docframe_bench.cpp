// Cost of the grid view and of opening table documents, in one run:
//  - laying out and painting one screen (1000 x 700, 8 columns, scrolled to the middle)
//    of 1,000 and of 100,000 body rows, with the QPainter painter on an offscreen image
//    and with a recording painter: a paint must not depend on the number of rows;
//  - opening a 100,000-row demo document in the core (bind, definition, rows through
//    QV_Dbset, number normalisation, no frame) without its formula column, against a plain
//    QV_Dbset read of the same rows into strings; with the formula column it is only
//    reported.
//  - editing: Replace over the whole body (8 columns) per cell at 10,000 and 100,000
//    rows, and one typed character (typed and taken back) with the repaint of the visible
//    part at 1,000 and 100,000 rows: neither may grow with the rows.
// The ratios are printed after the benchmarks.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "demo_module.h"
#include "docframe/class_factories.h"
#include "docframe/draw_context.h"
#include "docframe/module_api.h"
#include "formula/formula_numbers.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "recording_painter.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_schema.h"
#include "ui/qt_painter.h"

namespace {

constexpr int kDocumentRows = 100000;
std::map<std::string, double> g_seconds;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- painting ---------------------------------------------------------------------------------

class BenchHost : public docframe::ViewHost {
 public:
  explicit BenchHost(const qvdraw::TextMeasure& measure) : measure_(measure) {}
  void RepaintAll() override {}
  void RepaintTotals() override {}
  void RepaintBodyCell(int, int) override {}
  void ScrollSizesChanged(bool) override {}
  void SendCommand(int) override {}
  std::optional<docframe::ClientArea> GetClientArea() const override { return docframe::ClientArea{1000, 700, 17, 17}; }
  const qvdraw::TextMeasure* ScreenMeasure() const override { return &measure_; }

 private:
  const qvdraw::TextMeasure& measure_;
};

// A view of 8 columns whose cells draw a number right-aligned.
class BenchView : public CForthView {
 public:
  BenchView(int rows, docframe::ViewHost& host) {
    SetHost(&host);
    m_printSettings.Reset();
    SetRegionRowCounts(rows, 1, 1, 1, 1);
    SetColumnWidths({12, 10, 10, 10, 12, 12, 8, 14});
    ScrollTo(rows / 2);
  }
  ~BenchView() override { SetHost(nullptr); }
  void DrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override {
    DrawFormattedAligned(row, col, dc, std::to_string(row * 10 + col) + ".25", "RIGHT", region, 0);
  }
};

void PaintRecording(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  RecordingTextMeasure measure;
  BenchHost host(measure);
  BenchView view(rows, host);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    view.OnPrepareDC(dc, nullptr);
    view.OnDraw(dc);
    benchmark::DoNotOptimize(painter.ops.size());
  }
  g_seconds["recording " + std::to_string(rows)] = Seconds(start) / static_cast<double>(state.iterations());
}

void PaintQt(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  QImage image(1000, 700, QImage::Format_RGB32);
  qvui::QtTextMeasure measure(&image);
  BenchHost host(measure);
  BenchView view(rows, host);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter qpainter(&image);
    qvui::QtPainter painter(qpainter);
    docframe::DrawContext dc(painter, false);
    dc.clip = {0, 0, 1000, 700};
    view.OnPrepareDC(dc, nullptr);
    view.OnDraw(dc);
  }
  g_seconds["qt " + std::to_string(rows)] = Seconds(start) / static_cast<double>(state.iterations());
}

BENCHMARK(PaintRecording)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintQt)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- editing ----------------------------------------------------------------------------------

// The bench view over a table of texts that the editing commands change.
class EditBenchView : public BenchView {
 public:
  EditBenchView(int rows, docframe::ViewHost& host) : BenchView(rows, host) {
    cells_.assign(static_cast<std::size_t>(rows) * 8, std::string());
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i] = std::to_string(i % 1000) + ".12";
    m_bEditable = true;
    SyncEditCell();
  }
  void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) override {
    info = {};
    info.maxLength = 30;
    if (region == docframe::RegionName::TEXT && row >= 0 && row < BodyRows() && col >= 0 && col < 8)
      info.text = cells_[static_cast<std::size_t>(row) * 8 + static_cast<std::size_t>(col)];
  }
  void SetCellText(int row, int col, docframe::RegionName region, const std::string& text) override {
    if (region == docframe::RegionName::TEXT && row >= 0 && row < BodyRows() && col >= 0 && col < 8)
      cells_[static_cast<std::size_t>(row) * 8 + static_cast<std::size_t>(col)] = text;
  }
  void DrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override {
    docframe::CellInfo info;
    GetCellInfo(row, col, region, info);
    DrawFormattedAligned(row, col, dc, info.text, "RIGHT", region, 0);
  }

 private:
  std::vector<std::string> cells_;
};

void ReplaceBody(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  RecordingTextMeasure measure;
  BenchHost host(measure);
  EditBenchView view(rows, host);
  docframe::GridEditor& editor = view.Editor();
  bool forth = true;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    editor.State().replaceWhat = forth ? ".12" : ".13";
    editor.State().replaceWith = forth ? ".13" : ".12";
    forth = !forth;
    if (editor.Replace(false) != rows * 8) state.SkipWithError("not every cell was replaced");
  }
  g_seconds["replace " + std::to_string(rows)] =
      Seconds(start) / static_cast<double>(state.iterations()) / (static_cast<double>(rows) * 8);
}

void TypeAndPaint(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  RecordingTextMeasure measure;
  BenchHost host(measure);
  EditBenchView view(rows, host);
  view.GoToCell(rows / 2 + 2, 3, 0, docframe::RegionName::TEXT, 0, 0, true);
  auto paint = [&view] {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    view.OnPrepareDC(dc, nullptr);
    view.OnDraw(dc);
    benchmark::DoNotOptimize(painter.ops.size());
  };
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    view.OnChar("7");
    paint();
    view.OnKeyDown(docframe::GridKey::Backspace, {});
    paint();
  }
  g_seconds["type " + std::to_string(rows)] = Seconds(start) / static_cast<double>(state.iterations());
}

BENCHMARK(ReplaceBody)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- opening a document -----------------------------------------------------------------------

// The demo form without its formula column, as a kind of its own.
class PlainDemoDoc : public CDemoDoc {
 public:
  void InitDefaultColumns(CFormDefinition& definition) override {
    CDemoDoc::InitDefaultColumns(definition);
    definition.columns.resize(4);
  }
};

struct YearFile {
  std::string path;
  CQvEnvironment env;
  CQvApp app;
  std::unique_ptr<CQvDocTemplate> withFormula;
  std::unique_ptr<CQvDocTemplate> plain;
};

YearFile& Year() {
  static YearFile* year = nullptr;
  if (year != nullptr) return *year;
  year = new YearFile;
  SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
  // A year file is named after its year.
  const auto folder = std::filesystem::temp_directory_path() / ("qv_docframe_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  year->path = (folder / "2026.bmd").string();
  {
    CQvDatabase db;
    if (!CreateDatabase(&db, year->path)) std::abort();
    db.BeginTrans();
    for (const std::string& sql : YearTableStatementsBeforeStamp()) db.Execute(sql);
    for (const std::string& sql : YearTableStatementsAfterStamp()) db.Execute(sql);
    db.Execute("Insert Into SYSTAB(PY,MM,NA,KJ,AN,T1,T13) Values (2026,0,'测试单位','李四','1','王五','t')");
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values ('101','管理员','')");
    CDemoDoc::CreateTable(db);
    for (int row = 0; row < kDocumentRows; ++row)
      db.Execute("Insert Into QvDemoRows(nForm,nRow,sName,dQty,dPrice,dFreight) Values(?,?,?,?,?,?)",
                 {0, row, "货品" + std::to_string(row), row % 97 + 1.0, 12.5 + row % 13, row % 7 * 1.5});
    db.CommitTrans();
  }
  if (!year->env.Open(year->path, "101", false, "bmd")) std::abort();
  year->app.SetYearDatabase(year->env.GetDatabase());
  year->app.SetRightsText("0001 ");
  docframe::InstallFrameworkClasses();
  year->withFormula = std::make_unique<CQvDocTemplate>(kDemoResource, docframe::MakeDocument<CDemoDoc>(), "CFormChildFrm",
                                                       docframe::MakeView<CDemoView>(), kDemoKind, true);
  year->withFormula->AddEntry(0, "演示单据", "", false, "0001", 0, false);
  year->plain = std::make_unique<CQvDocTemplate>(kDemoResource, docframe::MakeDocument<PlainDemoDoc>(), "CFormChildFrm",
                                                 docframe::MakeView<CDemoView>(), kDemoKind + 1, true);
  year->plain->AddEntry(0, "演示单据", "", false, "0001", 0, false);
  return *year;
}

void OpenDocument(benchmark::State& state, bool formula) {
  YearFile& year = Year();
  CQvDocTemplate& t = formula ? *year.withFormula : *year.plain;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CQvDoc* doc = t.OpenFormDocument(t.Entries().front(), true, false, false);
    total += Seconds(start);
    if (doc == nullptr || doc->RowCount() != kDocumentRows) {
      state.SkipWithError("the document did not open with its rows");
      return;
    }
    doc->OnCloseDocument();
  }
  g_seconds[formula ? "open formula" : "open plain"] = total / static_cast<double>(state.iterations());
}

void OpenPlainDocument(benchmark::State& state) { OpenDocument(state, false); }
void OpenFormulaDocument(benchmark::State& state) { OpenDocument(state, true); }

void ReadRows(benchmark::State& state) {
  YearFile& year = Year();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<std::string>> rows;
    QV_Dbset rs(0, 3, 1, year.env.GetDatabase());
    rs.m_dNames = {"dQty", "dPrice", "dFreight"};
    rs.m_strNames = {"Expr1000"};
    rs.Open("Select RTrim(sName),dQty,dPrice,dFreight From QvDemoRows Where nForm=? Order By nRow", {0});
    for (; !rs.IsEOF(); rs.MoveNext())
      rows.push_back({rs.m_strValues[0], formula::NumberText(rs.m_dValues[0]), formula::NumberText(rs.m_dValues[1]),
                      formula::NumberText(rs.m_dValues[2])});
    total += Seconds(start);
    benchmark::DoNotOptimize(rows.size());
  }
  g_seconds["read"] = total / static_cast<double>(state.iterations());
}

// One screen of a demo document with its table-foot row: the totals of all rows are
// kept between paints, so a paint of 100,000 rows costs what one of 1,000 does.
void PaintDocument(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  YearFile& year = Year();
  CQvDoc* doc = year.plain->OpenFormDocument(year.plain->Entries().front(), true, false, false);
  if (doc == nullptr || doc->RowCount() < rows) {
    state.SkipWithError("the document did not open with its rows");
    return;
  }
  if (doc->RowCount() > rows) doc->AppendRows(rows - doc->RowCount());
  RecordingTextMeasure measure;
  BenchHost host(measure);
  CForthView* view = doc->GetFirstView();
  view->SetHost(&host);
  view->OnInitialUpdate();
  view->ScrollTo(rows / 2);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    RecordingPainter painter;
    docframe::DrawContext dc(painter, false);
    view->OnPrepareDC(dc, nullptr);
    view->OnDraw(dc);
    benchmark::DoNotOptimize(painter.ops.size());
  }
  g_seconds["document " + std::to_string(rows)] = Seconds(start) / static_cast<double>(state.iterations());
  view->SetHost(nullptr);
  doc->OnCloseDocument();
}

BENCHMARK(PaintDocument)->Arg(1000)->Arg(kDocumentRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadRows)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPlainDocument)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFormulaDocument)->Iterations(1)->Unit(benchmark::kMillisecond);

void Ratio(const char* what, const std::string& measured, const std::string& baseline, const char* target) {
  if (g_seconds.count(measured) == 0 || g_seconds.count(baseline) == 0 || g_seconds[baseline] <= 0) return;
  std::printf("%s: %.2f (%s)\n", what, g_seconds[measured] / g_seconds[baseline], target);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Ratio("paint ratio, QPainter (100,000 rows / 1,000 rows)", "qt 100000", "qt 1000", "target <= 1.5");
  Ratio("paint ratio, recording (100,000 rows / 1,000 rows)", "recording 100000", "recording 1000", "target <= 1.5");
  Ratio("paint ratio with the table foot (100,000-row document / 1,000 rows)", "document " + std::to_string(kDocumentRows),
        "document 1000", "target <= 1.5");
  Ratio("replace per cell (100,000 rows / 10,000 rows)", "replace 100000", "replace 10000", "target <= 1.5");
  Ratio("typed character with repaint (100,000 rows / 1,000 rows)", "type 100000", "type 1000", "target <= 1.5");
  Ratio("open ratio (document without formula column / QV_Dbset read)", "open plain", "read", "target < 3");
  Ratio("open with the formula column / QV_Dbset read (reported only)", "open formula", "read", "no target");
  if (g_seconds.count("read") > 0) {
    const std::string path = Year().path;
    Year().env.GetDatabase()->Close();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  }
  return 0;
}
