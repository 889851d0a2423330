// A bound view's exchange with files: the body as GBK text, the printed form as a
// workbook (the recorded layout and the written file), save-as with its right, failure
// and log row, text loaded into new body rows, and a bounded loop over damaged files.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "command_output.h"
#include "docframe/view_exchange.h"
#include "docframe_fixture.h"
#include "file_faults.h"
#include "foundation/gbk.h"
#include "recording_sheet_writer.h"

using docframe::TextImportVerdict;
using Kind = RecordingSheetWriter::Kind;

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Unzipped(const std::string& path, const std::string& member) {
  return qvtest::CommandOutput("unzip -p '" + path + "' " + member);
}

// 名称 (20 wide), 数量 (summed), 金额 (two decimals, summed); two head-note rows, two
// column-head rows, one foot-note row; rows given by the test.
class ExchangeDoc : public CQvDoc {
 public:
  void InitDefaultTitle(CFormDefinition& d) override {
    d.sFna = "交换表";
    d.nTopNum = 2;
  }
  void InitDefaultColumns(CFormDefinition& d) override {
    d.columns = {CFormColumn(101, 2020, 0, 0, "名称/STRING/LEFT/00/0/"),
                 CFormColumn(102, 1012, 0, 2, "数量/NUMBER/RIGHT/10/0/"),
                 CFormColumn(103, 1212, 2, 2, "金额/NUMBER/RIGHT/10/0/")};
    CQvDoc::InitDefaultColumns(d);
  }
  void InitDefaultNotes(CFormDefinition& d) override {
    d.notes = {CFormHeadNote(0, 0, 5, 0, 0, "单位标签", "单位：测试"),
               CFormHeadNote(0, 1, 80, 0, 0, "说明", "第二行"),
               CFormHeadNote(1, 0, 5, 0, 0, "制表标签", "制表："),
               CFormHeadNote(1, 0, 1005, 0, 1, "制表", "用户录入"),
               CFormHeadNote(1, 0, 5, 0, 0, "审核", "审核：李四"),
               CFormHeadNote(1, 0, 50, 0, 0, "页码", "第 #pp 页"),
               CFormHeadNote(1, 0, 90, 0, 0, "日期", "日期：今天")};
  }
  bool IsReadOnly() override { return readOnly; }
  void LoadRows() override {
    for (const auto& cells : rows) {
      docframe::Row row;
      std::string flags;
      MakeBlankRow(row, flags);
      for (std::size_t i = 0; i < cells.size() && i < row.size(); ++i) row[i] = cells[i];
      m_rows.push_back(row);
      m_rowFlags.push_back(flags);
    }
  }
  static inline std::vector<std::vector<std::string>> rows;
  static inline bool readOnly = false;
};

class ExchangeView : public CForthView {
 public:
  void InitLayout() override {
    m_nFormFootRows = 1;
    CForthView::InitLayout();
  }
  bool CanAddRows() override { return addRows; }
  static inline bool addRows = true;
};

class ViewExchangeTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    ExchangeDoc::readOnly = false;
    ExchangeView::addRows = true;
  }
  CForthView& Open(std::vector<std::vector<std::string>> rows) {
    ExchangeDoc::rows = std::move(rows);
    template_ = std::make_unique<CQvDocTemplate>(1, docframe::MakeDocument<ExchangeDoc>(), "CFormChildFrm",
                                                 docframe::MakeView<ExchangeView>(), 930, false);
    template_->AddEntry(0, "交换表", "", false, "0001", 0, false);
    CQvDoc* doc = template_->OpenFormDocument(template_->Entries().front(), true, true, false);
    EXPECT_NE(doc, nullptr);
    CForthView& view = *doc->GetFirstView();
    view.OnInitialUpdate();
    return view;
  }
  // Ten rows "r0" .. "r9".
  CForthView& OpenTenRows() {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({"r" + std::to_string(i), std::to_string(i), ""});
    return Open(rows);
  }
  std::unique_ptr<CQvDocTemplate> template_;
};

TEST_F(ViewExchangeTest, TheWorkbookIsLaidOutLikeThePrintedForm) {
  CForthView& view = Open({{"钢笔", "3", "7.5"}, {"墨水", "2", "1234.5"}, {"尺子", "", ""}});
  const int foot = 0;
  int row = 0;
  int cell = 0;
  bool inFoot = false;
  ASSERT_TRUE(view.GetDocument()->FindNote("制表", row, cell, inFoot));
  view.SetCellText(row, cell, docframe::RegionName::FOOT, "张三");
  RecordingSheetWriter sheet;
  docframe::FillFormWorkbook(view, sheet);

  // The title merged over all columns; two head-note rows and two column-head rows put
  // the body's first row in row 6 (index 5).
  EXPECT_EQ(sheet.merges.front().range, (qvsheet::CellRange{0, 0, 0, 2}));
  EXPECT_EQ(sheet.At(0, 0)->text, "交换表");
  EXPECT_EQ(sheet.At(1, 0)->text, "单位：测试");
  EXPECT_EQ(sheet.At(2, 2)->text, "第二行");
  EXPECT_EQ(sheet.At(3, 1)->text, "数量");
  EXPECT_EQ(sheet.At(5, 0)->text, "钢笔");
  ASSERT_EQ(sheet.At(6, 2)->kind, Kind::Number);
  EXPECT_EQ(sheet.At(6, 2)->number, 1234.5);
  EXPECT_EQ(sheet.At(6, 2)->format.numberFormat, "#,##0.00");
  EXPECT_EQ(sheet.At(5, 0)->format.numberFormat, "@");
  EXPECT_EQ(sheet.At(5, 0)->format.left, qvsheet::BorderStyle::Double);
  // Totals: "合计" in the caption column, the plain sums in the NUMBER columns.
  EXPECT_EQ(sheet.At(8, 0)->text, "合计");
  ASSERT_EQ(sheet.At(8, 2)->kind, Kind::Number);
  EXPECT_EQ(sheet.At(8, 2)->number, 1242);
  EXPECT_EQ(sheet.At(8, 2)->format.numberFormat, "#,##0.00");
  EXPECT_EQ(sheet.At(8, 1)->number, 5);
  // The foot notes: a label ending with "：" takes its field's value directly, another
  // label follows after four spaces; the page number is left out; the last cell of the
  // row is right-aligned, the first merged over the empty column after it.
  EXPECT_EQ(sheet.At(9 + foot, 0)->text, "制表：张三    审核：李四");
  EXPECT_EQ(sheet.At(9, 0)->format.horizontal, qvsheet::HAlign::Left);
  EXPECT_EQ(sheet.At(9, 2)->text, "日期：今天");
  EXPECT_EQ(sheet.At(9, 2)->format.horizontal, qvsheet::HAlign::Right);
  EXPECT_NE(std::find_if(sheet.merges.begin(), sheet.merges.end(),
                         [](const auto& m) { return m.range == qvsheet::CellRange{9, 0, 9, 1}; }),
            sheet.merges.end());
  for (const auto& [at, c] : sheet.cells) EXPECT_EQ(c.text.find("页"), std::string::npos) << c.text;
}

TEST_F(ViewExchangeTest, SaveAsWritesTextOrWorkbookAndLogsOnlyAWrittenFile) {
  CForthView& view = Open({{"钢笔", "3", "7.5"}, {"墨水", "2", "1234.5"}, {"尺", "", ""}});
  std::string chosen;
  const qvexport::SaveAsPrompt prompt = [&chosen](const qvexport::SaveAsProposal&, std::string& path) {
    path = chosen;
    return true;
  };
  // Without the right to export nothing is asked or written.
  chosen = dir_.File("a.txt");
  EXPECT_FALSE(docframe::OnSaveViewAs(view, prompt));
  EXPECT_FALSE(std::filesystem::exists(chosen));
  app_.SetRightsText("0001 0012 ");

  // Text: 3 rows of 3 cells in GBK, no line end after the last.
  ASSERT_TRUE(docframe::OnSaveViewAs(view, prompt));
  EXPECT_EQ(FileBytes(chosen), gbk::FromUtf8("钢笔\t3\t7.5\r\n墨水\t2\t1234.5\r\n尺\t\t"));
  EXPECT_EQ(LogRows().back(), (LogRow{29, "“交换表”导出：“" + chosen + "”"}));

  // Workbook: the sheet XML holds the merged title and the numbers.
  chosen = dir_.File("b.xlsx");
  ASSERT_TRUE(docframe::OnSaveViewAs(view, prompt));
  const std::string xml = Unzipped(chosen, "xl/worksheets/sheet1.xml");
  EXPECT_NE(xml.find(R"(<mergeCell ref="A1:C1"/>)"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<v>1242</v>"), std::string::npos) << xml;
  EXPECT_NE(Unzipped(chosen, "xl/sharedStrings.xml").find("合计"), std::string::npos);

  // A file that cannot be written: the message, no log row, the old file as it was.
  const std::size_t logged = LogRows().size();
  const std::string old = FileBytes(chosen);
  const auto folder = std::filesystem::path(chosen).parent_path();
  std::filesystem::permissions(folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  services_.Clear();
  {
    testfaults::ScopedFileModes modes;
    EXPECT_FALSE(docframe::OnSaveViewAs(view, prompt));
  }
  std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(services_.shown.size(), 1u);
  EXPECT_EQ(services_.shown.back().icon, MessageIcon::Error);
  EXPECT_NE(services_.LastMessage().find(chosen), std::string::npos);
  EXPECT_EQ(LogRows().size(), logged);
  EXPECT_EQ(FileBytes(chosen), old);
}

TEST_F(ViewExchangeTest, LibreOfficeReadsTheWorkbookBack) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  CForthView& view = Open({{"钢笔", "3", "7.5"}});
  const std::string path = dir_.File("book.xlsx");
  ASSERT_EQ(docframe::SaveViewAs(view, path, qvexport::ExportType::Workbook), "");
  const std::string home = dir_.Path().string();
  const std::string command = "cd '" + home + "' && HOME='" + home + "' soffice -env:UserInstallation=file://" +
                              dir_.File("profile") +
                              " --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 book.xlsx "
                              ">/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string csv = FileBytes(dir_.File("book.csv"));
  EXPECT_NE(csv.find("交换表"), std::string::npos) << csv;
  EXPECT_NE(csv.find("钢笔,3,7.50"), std::string::npos) << csv;
  EXPECT_NE(csv.find("合计,3,7.50"), std::string::npos) << csv;
}

TEST_F(ViewExchangeTest, TextLinesBecomeRowsAtTheCurrentRow) {
  CForthView& view = OpenTenRows();
  view.GoToCell(2, 1, 0, docframe::RegionName::TEXT, 0, 0, true);
  // Five lines with every kind of line end; a quantity that is no number stays blank.
  const std::string text = gbk::FromUtf8("甲\t1\r\n乙\t2\n\r丙\tx\r丁\t4\n戊\t5\t6.25");
  const docframe::TextImportResult result = docframe::LoadBodyText(view, text, "t.txt");
  EXPECT_EQ(result.verdict, TextImportVerdict::Imported);
  EXPECT_EQ(result.rows, 5);
  CQvDoc& doc = *view.GetDocument();
  ASSERT_EQ(doc.RowCount(), 15);
  EXPECT_EQ(view.BodyRows(), 15);
  EXPECT_EQ(doc.Rows()[1][0], "r1");
  EXPECT_EQ(doc.Rows()[2][0], "甲");
  EXPECT_EQ(doc.Rows()[4][0], "丙");
  EXPECT_EQ(doc.Rows()[4][1], "");
  EXPECT_EQ(doc.Rows()[6][2], "6.25");
  EXPECT_EQ(doc.Rows()[7][0], "r2");
  EXPECT_EQ(view.CurrentRow(), 7);
  EXPECT_EQ(view.CurrentCol(), 0);
  EXPECT_TRUE(view.IsModified());
}

TEST_F(ViewExchangeTest, RefusedImportsChangeNothing) {
  const std::string lines = gbk::FromUtf8("甲\t1\r\n乙\t2");
  struct Case {
    const char* what;
    bool readOnly;
    bool addRows;
    std::string text;
    TextImportVerdict verdict;
    std::string message;
  };
  const Case cases[] = {
      {"read-only", true, true, lines, TextImportVerdict::NotEditable, ""},
      {"rows refused", false, false, lines, TextImportVerdict::RowsRefused, ""},
      {"not GBK", false, true, "ok\r\n\xFF\xFE", TextImportVerdict::NotText,
       "文件“t.txt”第2行不是正确的文本（GBK编码），没有载入。"},
      {"a NUL", false, true, std::string("a\nb\0c\n", 6), TextImportVerdict::NotText,
       "文件“t.txt”第2行不是正确的文本（GBK编码），没有载入。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExchangeDoc::readOnly = c.readOnly;
    ExchangeView::addRows = c.addRows;
    CForthView& view = OpenTenRows();
    const docframe::TextImportResult result = docframe::LoadBodyText(view, c.text, "t.txt");
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(view.GetDocument()->RowCount(), 10);
    EXPECT_FALSE(view.IsModified());
    view.GetDocument()->OnCloseDocument();
  }
}

TEST_F(ViewExchangeTest, LongLinesAndManyLinesInOnePass) {
  CForthView& view = OpenTenRows();
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += "x\t1\n";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(docframe::LoadBodyText(view, many, "many.txt").rows, 1000000);
  EXPECT_EQ(view.GetDocument()->RowCount(), 1000010);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  view.GetDocument()->OnCloseDocument();

  // A line of 100,000 characters is cut to nothing by the cell's length rule, not read
  // into a cell.
  CForthView& second = OpenTenRows();
  const std::string wide = std::string(100000, 'a') + "\t2";
  EXPECT_EQ(docframe::LoadBodyText(second, wide, "wide.txt").rows, 1);
  EXPECT_EQ(second.GetDocument()->Rows()[0][0], "");
  EXPECT_EQ(second.GetDocument()->Rows()[0][1], "2");
}

// Damaged files: never a crash, and the body grows by exactly the lines read.
TEST_F(ViewExchangeTest, MutatedImportFilesNeverBreakTheBody) {
  const std::string seed = gbk::FromUtf8("甲\t1\t2.5\r\n乙乙\t22\t\r\n\t\t3\n丙\t-4\t0.125\r");
  std::mt19937 random(20261214);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  for (; runs <= 10 || (std::chrono::steady_clock::now() < end && runs < 400); ++runs) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = text.empty() ? 0 : random() % text.size();
      switch (random() % 4) {
        case 0: if (!text.empty()) text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, "\t\r\n\0\x81\xFF"[random() % 6]); break;
        case 2: if (!text.empty()) text.erase(at, 1 + random() % 3); break;
        default: text.insert(at, text.substr(0, std::min<std::size_t>(text.size(), 9))); break;
      }
    }
    CForthView& view = OpenTenRows();
    view.GoToCell(static_cast<int>(random() % 10), 0, 0, docframe::RegionName::TEXT, 0, 0, true);
    const docframe::TextImportResult result = docframe::LoadBodyText(view, text, "f.txt");
    const int expected = result.verdict == TextImportVerdict::Imported ? 10 + result.rows : 10;
    ASSERT_EQ(view.GetDocument()->RowCount(), expected) << runs;
    ASSERT_EQ(view.BodyRows(), expected);
    ASSERT_LT(view.CurrentRow(), expected);
    view.GetDocument()->OnCloseDocument();
  }
  EXPECT_GT(runs, 10);
}

TEST_F(ViewExchangeTest, TheImportFolderIsRemembered) {
  EXPECT_EQ(docframe::LoadTextImportFolder(year_), "");
  docframe::StoreTextImportFolder(year_, "/home/甲/导入");
  docframe::StoreTextImportFolder(year_, "/home/乙");
  EXPECT_EQ(docframe::LoadTextImportFolder(year_), "/home/乙");
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where Cs=9139 And CsN=1"), 1);
}

}  // namespace
