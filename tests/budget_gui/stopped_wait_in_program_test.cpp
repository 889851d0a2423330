// 取消 at the wait for another program is the person's choice, not an error. The treasury
// program on a year file that another program holds: its exclusive lock keeps every
// reader out (重新读取, F5, of 余额及发生额表 and of 分类账 wait), its write lock every
// writer (Ctrl+S of a report kept in the year file waits). Each waits under the box
// "数据文件正被别的程序使用，正在等待……"; one 取消 ends the command with one message that
// says nothing was written, with the information picture, and what the window showed
// stays. Once the other program lets go, the same key does its work.
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "accounting/gui/account_chart_dlg.h"
#include "books/gui/account_range_dlg.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "other_program.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "wait_box_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::ClickRow;
using journey::RowNamed;
using journey::TypeOver;

const QString kTreasury = QStringLiteral("国库");
constexpr const char* kStopped = "操作已取消，修改没有写入。";

// QV_SHOT_DIR keeps a picture of the wait box and of each message box as a person sees it.
void Shot(QWidget* w, const QString& name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// Every message with its picture; with QV_SHOT_DIR also shown as the program shows it.
struct PictureServices : progtest::FixtureServices {
  std::vector<MessageIcon> icons;
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    icons.push_back(icon);
    progtest::FixtureServices::Message(text, caption, icon);
    if (std::getenv("QV_SHOT_DIR") == nullptr) return;
    qvtest::WhenShown<QMessageBox>([n = icons.size()](QMessageBox* box) {
      Shot(box, QStringLiteral("stopped-wait-message-%1").arg(n));
      box->accept();
    });
    QtServices::Message(text, caption, icon);
  }
};
using Program = progtest::BasicProgramFixture<PictureServices>;

// 1001 现金 and 1002 银行存款 with reviewed lines of January, and the report (1)收支表.
void Fill(CQvDatabase& db) {
  for (const char* code : {"1001", "1002"})
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values(?,?,1,'0','0','')",
               {code, std::string(code) == "1001" ? "现金" : "银行存款"});
  for (int i = 0; i < 6; ++i)
    db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "Values(?,?,?,'','提取现金',?,?,100,0,'4','01','101','0','0')",
               {"202601" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1), "0001", i + 1,
                i % 2 == 0 ? "1001" : "1002", i % 2 == 0 ? 1 : -1});
  CQvbbData report;
  report.nColNum = 3;
  report.nRowNum = 3;
  report.FitArrays();
  for (auto& w : report.aColWidth) w = 300;
  for (auto& h : report.aRowHeight) h = 80;
  report.sNa = "收支表";
  report.SetCellText(0, 0, "工资");
  QVERIFY(report.SaveToDatabase(1, "", false, db).ok);
}

// The person at the box of a long wait: presses its 取消 once each time a box comes up,
// and counts the boxes.
class StopsEachWait {
 public:
  [[nodiscard]] int Presses() const { return presses_; }

 private:
  bool Look() {
    QPushButton* cancel = qvtest::ShownWaitCancel();
    if (cancel == nullptr || cancel->window() == pressed_) return false;
    pressed_ = cancel->window();
    ++presses_;
    Shot(cancel->window(), QStringLiteral("stopped-wait-box"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    return false;
  }
  QPointer<QWidget> pressed_;
  int presses_ = 0;
  qvtest::AtTurns turns_{[this] { return Look(); }};
};

// What the program said since `from`, "|" between the texts.
QString SaidSince(Program& program, std::size_t from) {
  QStringList said;
  const std::vector<std::string>& texts = program.Ui().texts;
  for (std::size_t i = from; i < texts.size(); ++i) said << QString::fromStdString(texts[i]);
  return said.join(QLatin1Char('|'));
}

// The key pressed on the widget while the person stops each wait: the command ended after
// one 取消 with the one message that says nothing was written, as information.
void PressAndStopOnce(Program& program, QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {}) {
  const std::size_t before = program.Ui().texts.size();
  int presses = 0;
  {
    StopsEachWait person;
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    presses = person.Presses();
  }
  QVERIFY(qvtest::WaitFor([] { return qvtest::ShownWaitCancel() == nullptr; }));
  QCOMPARE(presses, 1);
  QCOMPARE(SaidSince(program, before), QString::fromUtf8(kStopped));
  QCOMPARE(program.Ui().icons.back(), MessageIcon::Information);
}

QStringList RowTexts(CQvDoc* doc) {
  QStringList rows;
  for (int r = 0; r < doc->RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < doc->DisplayedCount(); ++c) cells << QString::fromStdString(doc->CellText(r, c)).trimmed();
    rows << cells.join(QLatin1Char(','));
  }
  return rows;
}

CQvDoc* DocumentOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? frame->Document() : nullptr;
}

// A radio button clicked on its round box.
void ClickRoundBox(QWidget* radio) { QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2)); }

}  // namespace

class StoppedWaitInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string file_;

  bool Start(Program& program) {
    if (file_.empty()) file_ = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/财政局"), Fill);
    return !file_.empty() && program.Start(file_, progtest::kEveryRightOperator);
  }

  // F5 in a book's window while another program holds the file whole; then again once
  // it has let go.
  void ReloadUnderTheLock(Program& program, QMdiSubWindow* window) {
    CQvDoc* doc = DocumentOf(window);
    QVERIFY(doc != nullptr);
    window->showMaximized();
    CGridWidget* grid = journey::GridOf(window);
    QVERIFY(grid != nullptr);
    const QStringList shown = RowTexts(doc);
    QVERIFY(shown.size() >= 2);
    testfaults::OtherProgram other(file_);
    QCOMPARE(other.Run("BEGIN EXCLUSIVE"), std::string("ok"));
    PressAndStopOnce(program, grid, Qt::Key_F5);
    QCOMPARE(RowTexts(doc), shown);
    QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    const std::size_t before = program.Ui().texts.size();
    QTest::keyClick(grid, Qt::Key_F5);
    QCOMPARE(SaidSince(program, before), QString());
    QCOMPARE(RowTexts(doc), shown);
  }

 private slots:
  void theBalancesReadAgainStopOnOneCancel() {
    Program program(*home_, "xyz");
    QVERIFY(Start(program));
    QMdiSubWindow* window = program.OpenEntry(kTreasury, QStringLiteral("余额及发生额表"), [](QWidget* w) {
      auto* range = qobject_cast<CAccountRangeDlg*>(w);
      if (range == nullptr) return false;
      ClickRoundBox(range->Control(1003));
      const std::pair<int, const char*> dates[] = {{1073, "1"}, {1074, "1"}, {1076, "12"}, {1077, "31"}};
      for (const auto& [id, text] : dates) TypeOver(qobject_cast<QLineEdit*>(range->Control(id)), QString(text));
      QTest::mouseClick(range->OkButton(), Qt::LeftButton);
      return true;
    });
    QVERIFY2(window != nullptr, qPrintable(SaidSince(program, 0)));
    ReloadUnderTheLock(program, window);
  }

  void theLedgerReadAgainStopsOnOneCancel() {
    Program program(*home_, "xyz");
    QVERIFY(Start(program));
    QMdiSubWindow* window = program.OpenEntry(kTreasury, QStringLiteral("分类账"), [](QWidget* w) {
      auto* chart = qobject_cast<CAccountChartDlg*>(w);
      if (chart == nullptr) return false;
      TypeOver(chart->StartMonthEdit(), QStringLiteral("1"));
      TypeOver(chart->EndMonthEdit(), QStringLiteral("12"));
      QTreeWidgetItem* row = RowNamed(chart->List(), QStringLiteral("1001"));
      if (row == nullptr) return false;
      ClickRow(chart->List(), row);
      QTest::mouseDClick(chart->List()->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(chart->List(), row));
      return true;
    });
    QVERIFY2(window != nullptr, qPrintable(SaidSince(program, 0)));
    ReloadUnderTheLock(program, window);
  }

  // Ctrl+S of the report kept in the year file while another program writes: one 取消,
  // nothing written, the typed figure still in the window; saved once the other has let go.
  void aReportSaveStopsOnOneCancel() {
    Program program(*home_, "xyz");
    QVERIFY(Start(program));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr);
    const auto found = tree->findItems(QStringLiteral("(1)收支表"), Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    tree->scrollToItem(found.front());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, qvtest::ItemCentre(tree, found.front()));
    qvtest::SettleEvents();
    auto* window = qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
    QVERIFY(window != nullptr);
    CQvbbView* view = window->Panes()->View(0);
    const CQvbbData& r = window->Document().report;
    const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
    const qvdraw::Rect cell = g.CellRect(1, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    QTest::keyClicks(view, QStringLiteral("300"));
    QTest::keyClick(view, Qt::Key_Return);
    const auto stored = [&program] {
      CQvbbData report;
      if (!report.LoadFromDatabase(1, "", false, *program.App().GetYearDatabase()).ok) return std::string("?");
      return qvbb::GetPlainPart(report.CellText(1, 0), 0);
    };

    testfaults::OtherProgram other(file_);
    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    PressAndStopOnce(program, view, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(window->Document().IsModified());
    QCOMPARE(qvbb::GetPlainPart(window->Document().report.CellText(1, 0), 0), std::string("300"));
    QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    QCOMPARE(stored(), std::string());

    const std::size_t before = program.Ui().texts.size();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(SaidSince(program, before), QString());
    QVERIFY(!window->Document().IsModified());
    QCOMPARE(stored(), std::string("300"));
  }
};

QTEST_MAIN(StoppedWaitInProgramTest)
#include "stopped_wait_in_program_test.moc"
