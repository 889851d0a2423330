// Column heads over their columns in the running program (variant "xyz", operator 102).
// The forms are stored while the year file has no 部门 item, so their heads name the
// department column; once one 部门 item exists that column hides, and every window whose
// columns follow the department, opened through its entry in the template list, reads
// each head over the column it names on the screen: the slip sheets (拨款明细表, 支付额度单,
// 额度单明细表, 额度支付清算单) and the indicator documents (上级指标文书, 本级指标预留,
// 支出指标文书（一）); 拨款明细表 on its stored slip and 支出指标文书（一） with a typed row do
// so on the page printed through 文件 → 打印 too (a PDF read back with pdftotext), each
// value under its head. With a second 部门 item the department column and its head come back,
// and a column the stored form hides (支出类别, shown once the expenditure accounts carry
// the category) stands under its caption. The stored heads stay as they are throughout.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "accounting/gui/account_chart_dlg.h"
#include "books/zw_sanl_doc.h"
#include "command_output.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/text_helpers.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "office_set_up.h"
#include "program_fixture.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/bk_child_frm.h"
#include "ui/qt_painter.h"
#include "wait_for.h"

namespace {

using progtest::ProgramFixture;

constexpr int kPrint = 57607;

struct Window {
  const char* tab;
  const char* entry;
  bool isNew;  // made with 新增 (else opened)
};

const Window kWindows[] = {
    {"国库", "拨款明细表", false},     {"国库", "支付额度单", false},
    {"国库", "额度单明细表", false},   {"国库", "额度支付清算单", false},
    {"预算", "上级指标文书", true},    {"预算", "本级指标预留", true},
    {"预算", "支出指标文书（一）", true},
};

QMdiSubWindow* OpenWindow(ProgramFixture& program, const Window& w) {
  QMdiSubWindow* window = w.isNew ? program.NewFromEntry(QString::fromUtf8(w.tab), QString::fromUtf8(w.entry))
                                  : program.OpenEntry(QString::fromUtf8(w.tab), QString::fromUtf8(w.entry));
  if (window != nullptr) {
    window->showMaximized();
    qvtest::SettleEvents();
  }
  return window;
}

// The captions of the columns the document shows, in their order.
QStringList ShownCaptions(CQvDoc* doc) {
  QStringList captions;
  for (int index : doc->DisplayMap())
    captions << QString::fromStdString(doc->Definition().columns[static_cast<std::size_t>(index)].ParseSpec().caption);
  return captions;
}

// Every caption of the form, shown or not.
QStringList AllCaptions(CQvDoc* doc) {
  QStringList captions;
  for (const CFormColumn& c : doc->Definition().columns) captions << QString::fromStdString(c.ParseSpec().caption);
  return captions;
}

// What the screen shows above each column: the captions drawn above the first row whose
// middle lies within the column, "/" between two, one text per column.
QStringList HeadsOnScreen(CGridWidget* grid) {
  std::vector<qvui::DrawnText> drawn;
  qvui::SetDrawnTextObserver([&](const qvui::DrawnText& t) { drawn.push_back(t); });
  grid->viewport()->repaint();
  qvui::SetDrawnTextObserver({});
  CForthView* view = grid->View();
  CQvDoc* doc = view->GetDocument();
  const QStringList captions = AllCaptions(doc);
  QStringList heads;
  for (int col = 0; col < doc->DisplayedCount(); ++col) {
    const qvdraw::Rect cell = view->GetCellRect(0, col, docframe::RegionName::TEXT, nullptr);
    QStringList over;
    for (const qvui::DrawnText& t : drawn) {
      const double middle = t.where.center().x();
      if (t.device == grid->viewport() && captions.contains(t.text) && t.where.bottom() <= cell.top &&
          middle >= cell.left && middle < cell.right)
        over << t.text;
    }
    heads << over.join(QStringLiteral("/"));
  }
  return heads;
}

// A word of a printed page and where it stands.
struct Word {
  QString text;
  double left = 0;
  double right = 0;
  double top = 0;
  [[nodiscard]] double Middle() const { return (left + right) / 2; }
};

std::vector<Word> PdfWords(const std::string& pdf, int page) {
  const std::string p = std::to_string(page);
  const QString html =
      QString::fromStdString(qvtest::CommandOutput("pdftotext -f " + p + " -l " + p + " -bbox '" + pdf + "' -"));
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re"));
  std::vector<Word> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
  }
  return words;
}

// 文件 → 打印 into the PDF file the print dialog proposes (kept as `shot`.pdf under
// QV_SHOT_DIR); its path, or empty.
std::string PrintToPdf(ProgramFixture& program, const std::string& shot) {
  QString pdf;
  const bool clicked = program.ClickMenuEntry(QStringLiteral("文件(&F)"), kPrint, [&](QWidget* w) {
    auto* dlg = qobject_cast<QPrintDialog*>(w);
    if (dlg == nullptr) return false;
    pdf = dlg->printer()->outputFileName();
    QDialogButtonBox* buttons = dlg->findChild<QDialogButtonBox*>();
    QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok == nullptr) return false;
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
  });
  const std::string path = pdf.toStdString();
  if (!clicked || path.empty() || !std::filesystem::exists(path)) return {};
  if (const char* folder = std::getenv("QV_SHOT_DIR"))
    std::filesystem::copy_file(path, std::string(folder) + "/" + shot + ".pdf",
                               std::filesystem::copy_options::overwrite_existing);
  return path;
}

// A printed page (from 1): the heads from left to right, and for each value the head
// nearest to it across ("value→head").
struct Printed {
  QStringList heads;
  QStringList under;
};
Printed ReadPrinted(const std::string& pdf, int page, const QStringList& captions, const QStringList& values) {
  std::vector<Word> words = PdfWords(pdf, page);
  std::vector<Word> heads;
  for (const Word& w : words)
    if (captions.contains(w.text)) heads.push_back(w);
  std::sort(heads.begin(), heads.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
  Printed printed;
  for (const Word& h : heads) printed.heads << h.text;
  for (const QString& value : values) {
    QString nearest = QStringLiteral("?");
    // The value in the table, below the heads (the head notes above may name it too).
    const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) {
      return w.text == value && std::all_of(heads.begin(), heads.end(), [&](const Word& h) { return h.top < w.top; });
    });
    if (at != words.end() && !heads.empty()) {
      double best = 1e9;
      for (const Word& h : heads)
        if (std::abs(h.Middle() - at->Middle()) < best) {
          best = std::abs(h.Middle() - at->Middle());
          nearest = h.text;
        }
    }
    printed.under << value + QStringLiteral("→") + nearest;
  }
  return printed;
}

// The office without 部门 items, with the direct-payment slip 00001 of 600.00.
void OfficeWithoutDepartments(CQvDatabase& db) {
  progtest::OfficeSetUp(db);
  db.Execute("Delete From PRG Where KNO Like '8*'");
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values('2','00001','20260305','03',0,'办公费','501','3201','','','','9101',600,'0001','0002','102','',"
             "'','',0)");
}

// The account 1012 其他存款 with seven items, each with a posting of March: two column
// pages of a multi-column ledger (the first with the balance and one item).
void OfficeWithSevenItems(CQvDatabase& db) {
  progtest::OfficeSetUp(db);
  db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1012','其他存款',1,'0','0','')");
  const char* names[] = {"一号户", "二号户", "三号户", "四号户", "五号户", "六号户", "七号户"};
  for (int n = 1; n <= 7; ++n) {
    const std::string code = FormatString("1012-%02d", n);
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values(?,?,2,'0','0','')", {code, names[n - 1]});
    db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "Values('20260310',?,1,'','存入',?,1,?,0,'4','03','102','0','0')",
               {FormatString("%04d", 100 + n), code, 100.0 * n});
  }
}

}  // namespace

class ColumnHeadsInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void headsStandOverTheColumnsTheDepartmentsLeave() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/栏头"), OfficeWithoutDepartments);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CQvDatabase& db = *GetYearDatabase();
    auto storedHeads = [&] {
      return qvtest::QueryRows(db, "Select nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords From QvFormTopWord "
                                   "Where nFlag In (221,222,231) Order By nFlag,nForm,nCol1,nRow1");
    };

    // Without 部门 items the department column shows, under its head; the forms are
    // stored so.
    for (const Window& w : kWindows) {
      QMdiSubWindow* window = OpenWindow(program, w);
      QVERIFY2(window != nullptr, w.entry);
      CGridWidget* grid = journey::GridOf(window);
      const QStringList shown = ShownCaptions(grid->View()->GetDocument());
      QVERIFY2(shown.contains(QStringLiteral("部门")) || shown.contains(QStringLiteral("业务部门")), w.entry);
      QCOMPARE(HeadsOnScreen(grid), shown);
      program.CloseWindow(window);
    }
    const std::string stored = storedHeads();
    QVERIFY(stored.find("部门") != std::string::npos);

    // One 部门 item: the department column hides and every head stays over its column.
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('801','业务一处','','')");
    for (const Window& w : kWindows) {
      QMdiSubWindow* window = OpenWindow(program, w);
      QVERIFY2(window != nullptr, w.entry);
      CGridWidget* grid = journey::GridOf(window);
      const QStringList shown = ShownCaptions(grid->View()->GetDocument());
      QVERIFY2(!shown.contains(QStringLiteral("部门")) && !shown.contains(QStringLiteral("业务部门")), w.entry);
      QCOMPARE(HeadsOnScreen(grid), shown);
      journey::Shot(program.Frame(), (std::string("column-heads-") + w.entry + ".png").c_str());
      program.CloseWindow(window);
    }
    QCOMPARE(storedHeads(), stored);

    // The slip sheet on its stored slip, on the screen and printed.
    {
      QMdiSubWindow* window = OpenWindow(program, kWindows[0]);
      QVERIFY(window != nullptr);
      auto* frame = qobject_cast<CBkChildFrm*>(window);
      QVERIFY(frame != nullptr);
      journey::ClickRow(frame->List(), journey::RowNamed(frame->List(), QStringLiteral("00001")));
      CGridWidget* grid = journey::GridOf(window);
      QVERIFY(qvtest::WaitFor([&] { return grid->View()->GetDocument()->CellText(0, 0) == "办公费"; }));
      const QStringList heads = {"摘要", "单位", "科目", "会计科目", "金额"};
      QCOMPARE(HeadsOnScreen(grid), heads);
      journey::Shot(program.Frame(), "column-heads-slip-sheet.png");
      const std::string pdf = PrintToPdf(program, "column-heads-slip-sheet");
      QVERIFY(!pdf.empty());
      const Printed printed = ReadPrinted(pdf, 1, AllCaptions(grid->View()->GetDocument()),
                                          {"办公费", "本级单位", "教育支出", "一般预算支出", "600.00"});
      QCOMPARE(printed.heads, heads);
      QCOMPARE(printed.under, QStringList({"办公费→摘要", "本级单位→单位", "教育支出→科目", "一般预算支出→会计科目",
                                            "600.00→金额"}));
      std::filesystem::remove(pdf);
      program.CloseWindow(window);
    }

    // 支出指标文书（一） with a row typed in, on the screen and printed.
    {
      QMdiSubWindow* window = OpenWindow(program, kWindows[6]);
      QVERIFY(window != nullptr);
      CGridWidget* grid = journey::GridOf(window);
      auto* doc = dynamic_cast<CYsZbDoc*>(grid->View()->GetDocument());
      QVERIFY(doc != nullptr);
      journey::TypeCell(grid, 0, doc->ColumnOf(qvind::kColUnit), QStringLiteral("101"));
      journey::TypeCell(grid, 0, doc->ColumnOf(qvind::kColAccount), QStringLiteral("201"));
      journey::TypeCell(grid, 0, doc->ColumnOf(qvind::kColCategory), QStringLiteral("1"));
      journey::TypeCell(grid, 0, doc->ColumnOf(qvind::kColAmount), QStringLiteral("10"));
      journey::ClickCell(grid, 0, doc->ColumnOf(qvind::kColUnit));
      const QStringList heads = {"预算单位", "科目", "指标类别", "金额"};
      QCOMPARE(HeadsOnScreen(grid), heads);
      journey::Shot(program.Frame(), "column-heads-indicator-doc.png");
      const std::string pdf = PrintToPdf(program, "column-heads-indicator-doc");
      QVERIFY(!pdf.empty());
      const Printed printed =
          ReadPrinted(pdf, 1, AllCaptions(doc), {"(101)本级单位", "(201)教育支出", "(1)基本支出", "10.00"});
      QCOMPARE(printed.heads, heads);
      QCOMPARE(printed.under, QStringList({"(101)本级单位→预算单位", "(201)教育支出→科目", "(1)基本支出→指标类别",
                                            "10.00→金额"}));
      std::filesystem::remove(pdf);
      program.CloseWindow(window);
    }

    // A second 部门 item: the department column and its head come back. The expenditure
    // accounts now carry the category: the slip sheet shows 支出类别, which its stored
    // form hides, under its caption.
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('802','业务二处','','')");
    db.Execute("Update Subt Set K2='7' Where KNO In ('501','502')");
    for (const Window& w : {kWindows[0], kWindows[6]}) {
      QMdiSubWindow* window = OpenWindow(program, w);
      QVERIFY2(window != nullptr, w.entry);
      CGridWidget* grid = journey::GridOf(window);
      const QStringList shown = ShownCaptions(grid->View()->GetDocument());
      QVERIFY2(shown.contains(QStringLiteral("部门")) || shown.contains(QStringLiteral("业务部门")), w.entry);
      if (std::string(w.entry) == "拨款明细表")
        QCOMPARE(shown, QStringList({"摘要", "单位", "科目", "部门", "支出类别", "会计科目", "金额"}));
      QCOMPARE(HeadsOnScreen(grid), shown);
      journey::Shot(program.Frame(), (std::string("column-heads-again-") + w.entry + ".png").c_str());
      program.CloseWindow(window);
    }
    QCOMPARE(storedHeads(), stored);
  }

  // 分类账 of 1012 as a multi-column ledger (多栏账 ticked in the chart, the account
  // double-clicked): its first page's item column reads its item's name; 右栏页 shows
  // the second page, where the date, voucher, summary and balance columns hide, and its
  // heads, on the screen and printed, are its own items' names over their columns.
  void aMultiColumnLedgersSecondPageReadsItsOwnHeads() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/多栏"), OfficeWithSevenItems);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QMdiSubWindow* window = program.OpenEntry(QStringLiteral("国库"), QStringLiteral("分类账"), [](QWidget* w) {
      auto* chart = qobject_cast<CAccountChartDlg*>(w);
      if (chart == nullptr) return false;
      journey::TypeOver(chart->StartMonthEdit(), QStringLiteral("1"));
      journey::TypeOver(chart->EndMonthEdit(), QStringLiteral("12"));
      QTreeWidgetItem* row = journey::RowNamed(chart->List(), QStringLiteral("1012"));
      if (row == nullptr) return false;
      journey::ClickRow(chart->List(), row);
      for (QCheckBox* box : chart->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("多栏账") && box->isVisible() && !box->isChecked())
          QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
      QTest::mouseDClick(chart->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(chart->List(), row));
      return true;
    });
    QVERIFY2(window != nullptr, program.Ui().texts.empty() ? "no ledger" : program.Ui().texts.back().c_str());
    window->showMaximized();
    qvtest::SettleEvents();
    CGridWidget* grid = journey::GridOf(window);
    auto* ledger = dynamic_cast<CZwSanLDoc*>(grid->View()->GetDocument());
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->Form(), qvbooks::kFormMultiColumn);
    QVERIFY(ledger->nColumnPages > 1);

    journey::Shot(program.Frame(), "column-heads-ledger-page-1.png");
    const QStringList firstItems = {"一号户"};
    QCOMPARE(ShownCaptions(ledger).mid(ledger->nPageColumnPos), firstItems);
    QCOMPARE(HeadsOnScreen(grid).mid(ledger->nPageColumnPos), firstItems);

    QVERIFY(program.ClickContextEntry(grid->viewport(), journey::CellAt(grid, 0, 0), CZwSanLView::kCmdRightPage));
    QVERIFY(qvtest::WaitFor([&] { return ledger->nColumnPage == 1; }));
    qvtest::SettleEvents();
    const QStringList secondItems = {"二号户", "三号户", "四号户", "五号户", "六号户", "七号户"};
    journey::Shot(program.Frame(), "column-heads-ledger-page-2.png");
    QCOMPARE(ShownCaptions(ledger), secondItems);
    QCOMPARE(HeadsOnScreen(grid), secondItems);
    const std::string pdf = PrintToPdf(program, "column-heads-ledger-page-2");
    QVERIFY(!pdf.empty());
    // Printed, every column page comes out, each on a page of its own: the items' names
    // read on each.
    const QStringList items = firstItems + secondItems;
    QCOMPARE(ReadPrinted(pdf, 1, items, {}).heads, firstItems);
    QCOMPARE(ReadPrinted(pdf, 2, items, {}).heads, secondItems);
    std::filesystem::remove(pdf);
    program.CloseWindow(window);
  }
};

QTEST_MAIN(ColumnHeadsInProgramTest)
#include "column_heads_in_program_test.moc"
