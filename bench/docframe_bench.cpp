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
// Each ratio comes from pairs of the two sides run in turns; the median is printed with
// its spread (paired.h).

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
#include "paired.h"
#include "recording_painter.h"
#include "screen_host.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/year_schema.h"
#include "ui/qt_painter.h"

namespace {

constexpr int kDocumentRows = 100000;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- painting ---------------------------------------------------------------------------------

using BenchHost = bench::ScreenHost;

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

// A view of `rows` rows and one paint of it, on the recording painter or on QPainter over
// an offscreen image.
struct PaintSide {
  PaintSide(int rows, bool qt)
      : image(1000, 700, QImage::Format_RGB32),
        qtMeasure(&image),
        host(qt ? static_cast<const qvdraw::TextMeasure&>(qtMeasure) : recording),
        view(rows, host),
        qt(qt) {}
  void Paint() {
    if (qt) {
      image.fill(Qt::white);
      QPainter qpainter(&image);
      qvui::QtPainter painter(qpainter);
      docframe::DrawContext dc(painter, false);
      dc.clip = {0, 0, 1000, 700};
      view.OnPrepareDC(dc, nullptr);
      view.OnDraw(dc);
    } else {
      bench::PaintScreen(view);
    }
  }
  QImage image;
  RecordingTextMeasure recording;
  qvui::QtTextMeasure qtMeasure;
  BenchHost host;
  BenchView view;
  bool qt;
};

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

// Seconds per cell of one Replace over the whole body of `view` (forth and back in turns).
double ReplacePerCell(EditBenchView& view, int rows, bool& forth) {
  docframe::GridEditor& editor = view.Editor();
  editor.State().replaceWhat = forth ? ".12" : ".13";
  editor.State().replaceWith = forth ? ".13" : ".12";
  forth = !forth;
  const auto start = std::chrono::steady_clock::now();
  if (editor.Replace(false) != rows * 8) return -1;
  return Seconds(start) / (static_cast<double>(rows) * 8);
}

// One typed character, taken back again, each with the repaint of the visible part.
void TypeAndPaint(EditBenchView& view) {
  view.OnChar("7");
  bench::PaintScreen(view);
  view.OnKeyDown(docframe::GridKey::Backspace, {});
  bench::PaintScreen(view);
}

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

// Seconds to open the 100,000-row document (closed again outside the time); -1 when it
// did not open with its rows.
double OpenDocument(bool formula) {
  YearFile& year = Year();
  CQvDocTemplate& t = formula ? *year.withFormula : *year.plain;
  const auto start = std::chrono::steady_clock::now();
  CQvDoc* doc = t.OpenFormDocument(t.Entries().front(), true, false, false);
  const double seconds = Seconds(start);
  const bool whole = doc != nullptr && doc->RowCount() == kDocumentRows;
  if (doc != nullptr) doc->OnCloseDocument();
  return whole ? seconds : -1;
}

// Seconds of a plain QV_Dbset read of the same rows into texts.
double ReadRows() {
  YearFile& year = Year();
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<std::string>> rows;
  QV_Dbset rs(0, 3, 1, year.env.GetDatabase());
  rs.m_dNames = {"dQty", "dPrice", "dFreight"};
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select RTrim(sName),dQty,dPrice,dFreight From QvDemoRows Where nForm=? Order By nRow", {0});
  for (; !rs.IsEOF(); rs.MoveNext())
    rows.push_back({rs.m_strValues[0], formula::NumberText(rs.m_dValues[0]), formula::NumberText(rs.m_dValues[1]),
                    formula::NumberText(rs.m_dValues[2])});
  benchmark::DoNotOptimize(rows.size());
  return Seconds(start);
}

// An open demo document of `rows` rows with its table-foot row, scrolled to the middle
// and painted on the recording painter: the totals of all rows are kept between paints,
// so a paint of 100,000 rows costs what one of 1,000 does.
class DocumentPaint {
 public:
  explicit DocumentPaint(int rows) : host_(measure_) {
    YearFile& year = Year();
    doc_ = year.plain->OpenFormDocument(year.plain->Entries().front(), true, false, false);
    if (doc_ == nullptr || doc_->RowCount() < rows) {
      std::fprintf(stderr, "the demo document did not open with its rows\n");
      std::exit(1);
    }
    if (doc_->RowCount() > rows) doc_->AppendRows(rows - doc_->RowCount());
    view_ = doc_->GetFirstView();
    view_->SetHost(&host_);
    view_->OnInitialUpdate();
    view_->ScrollTo(rows / 2);
  }
  ~DocumentPaint() {
    view_->SetHost(nullptr);
    doc_->OnCloseDocument();
  }
  DocumentPaint(const DocumentPaint&) = delete;
  DocumentPaint& operator=(const DocumentPaint&) = delete;
  void Paint() { bench::PaintScreen(*view_); }

 private:
  RecordingTextMeasure measure_;
  BenchHost host_;
  CQvDoc* doc_ = nullptr;
  CForthView* view_ = nullptr;
};

// Seconds per call of `work`, over enough calls to take about 20 ms.
template <class Work>
double PerCall(Work&& work) {
  long calls = 1;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i) work();
    const double seconds = Seconds(start);
    if (seconds >= 0.02 || calls >= (1L << 24)) return seconds / static_cast<double>(calls);
    calls *= seconds > 0.002 ? 2 : 10;
  }
}

// The paired ratio of two sides each timed per call over about 20 ms.
template <class Baseline, class Measured>
void PairedPerCall(const char* what, Baseline&& baseline, Measured&& measured, const char* goal) {
  baseline();
  measured();
  bench::PrintRatio(what,
                    bench::Summarise(bench::RunPairs(
                        11, [&] { return PerCall(baseline); }, [&] { return PerCall(measured); })),
                    goal);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::Shutdown();
  for (const bool qt : {true, false}) {
    PaintSide small(1000, qt);
    PaintSide large(100000, qt);
    PairedPerCall(qt ? "paint ratio, QPainter (100,000 rows / 1,000 rows)"
                     : "paint ratio, recording (100,000 rows / 1,000 rows)",
                  [&] { small.Paint(); }, [&] { large.Paint(); }, "target <= 1.5");
  }
  {
    DocumentPaint small(1000);
    DocumentPaint large(kDocumentRows);
    PairedPerCall("paint ratio with the table foot (100,000-row document / 1,000 rows)", [&] { small.Paint(); },
                  [&] { large.Paint(); }, "target <= 1.5");
  }
  {
    RecordingTextMeasure measure;
    BenchHost host(measure);
    EditBenchView small(10000, host);
    EditBenchView large(100000, host);
    bool smallForth = true;
    bool largeForth = true;
    // One untimed Replace on each side first, as the other ratios warm up their sides.
    ReplacePerCell(small, 10000, smallForth);
    ReplacePerCell(large, 100000, largeForth);
    bench::PrintRatio("replace per cell (100,000 rows / 10,000 rows)",
                      bench::Summarise(bench::RunPairs(
                          15, [&] { return ReplacePerCell(small, 10000, smallForth); },
                          [&] { return ReplacePerCell(large, 100000, largeForth); })),
                      "target <= 1.5");
  }
  {
    RecordingTextMeasure measure;
    BenchHost host(measure);
    EditBenchView small(1000, host);
    EditBenchView large(100000, host);
    small.GoToCell(1000 / 2 + 2, 3, 0, docframe::RegionName::TEXT, 0, 0, true);
    large.GoToCell(100000 / 2 + 2, 3, 0, docframe::RegionName::TEXT, 0, 0, true);
    PairedPerCall("typed character with repaint (100,000 rows / 1,000 rows)", [&] { TypeAndPaint(small); },
                  [&] { TypeAndPaint(large); }, "target <= 1.5");
  }
  ReadRows();
  bench::PrintRatio("open ratio (document without formula column / QV_Dbset read)",
                    bench::Summarise(bench::RunPairs(7, ReadRows, [] { return OpenDocument(false); })), "target < 3");
  bench::PrintRatio("open with the formula column / QV_Dbset read (reported only)",
                    bench::Summarise(bench::RunPairs(7, ReadRows, [] { return OpenDocument(true); })), "no target");
  const std::string path = Year().path;
  Year().env.GetDatabase()->Close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  return 0;
}
