// 取消 at the wait for another program is the person's choice, not an error. The treasury
// program on a year file that another program holds: its exclusive lock keeps every
// reader out (重新读取, F5, of 余额及发生额表 and of 分类账 wait), its write lock every
// writer (Ctrl+S of a report kept in the year file waits). Each waits under the box
// "数据文件正被别的程序使用，正在等待……"; one 取消 ends the command with one message that
// says what did not happen (a command that only read: the data were not read; a change:
// nothing was written), with the information picture, and what the window showed
// stays. Once the other program lets go, the same key does its work. The report
// catalogue's commands that write (删除, 产生月子表, 粘贴, 修改) and the upward exchange
// (导出报表, 载入报表) stop the same way and leave the catalogue as it was.
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounting/gui/account_chart_dlg.h"
#include "books/gui/account_range_dlg.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "other_program.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/gui/bb_exchange_tree.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/report_calc_dlg.h"
#include "report/gui/report_exchange_dlg.h"
#include "report/gui/report_exchange_list.h"
#include "report/gui/sub_table_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "scratch_home_test_case.h"
#include "row_text.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/system_commands.h"
#include "wait_box_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::Click;
using journey::ClickRow;
using journey::RowNamed;
using journey::TypeOver;

const QString kTreasury = QStringLiteral("国库");
constexpr const char* kStopped = "操作已取消，修改没有写入。";
constexpr const char* kNotRead = "操作已取消，数据没有读取。";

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

// 1001 现金 and 1002 银行存款 with reviewed lines of January, and the report (1)收支表
// (上报表号 1) whose C1 and C2 count the accounts (fetch formulas).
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
  report.srptNo = "1";
  report.SetCellText(0, 0, "工资");
  for (int row : {0, 1}) report.SetCellPartText(2, row, qvbb::kPartFetch, "sql(\"Select Count(*) From SUBT\",0)");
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

// The person's act while he stops each wait: the command ended after one 取消, the
// program saying `said` ("|" between the texts; the stop's message the last of them, as
// information).
void ActAndStopOnce(Program& program, const std::function<void()>& act, const QString& said) {
  const std::size_t before = program.Ui().texts.size();
  int presses = 0;
  {
    StopsEachWait person;
    act();
    presses = person.Presses();
  }
  QVERIFY(qvtest::WaitFor([] { return qvtest::ShownWaitCancel() == nullptr; }));
  QCOMPARE(presses, 1);
  QCOMPARE(SaidSince(program, before), said);
  QCOMPARE(program.Ui().icons.back(), MessageIcon::Information);
}

// The key pressed on the widget while the person stops each wait: the command ended after
// one 取消 with the one message `said`, as information.
void PressAndStopOnce(Program& program, QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                      const char* said) {
  ActAndStopOnce(program, [&] { QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers); },
                 QString::fromUtf8(said));
}

// The report catalogue as the year file keeps it: the reports' names and the catalogue
// rows.
std::string CatalogueRows(CQvDatabase& db) {
  return qvtest::QueryRows(db, "Select nNo,sNa From bbInfo Order By nNo") + " / " +
         qvtest::QueryRows(db, "Select nNo,sSubNo,sNa,srptNo From bbInfo7 Order By nNo,sSubNo");
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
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

// Runs `act` each time a menu is shown, while the object lives.
class WhenMenuShown : public QObject {
 public:
  explicit WhenMenuShown(std::function<void()> act) : act_(std::move(act)) { qApp->installEventFilter(this); }
  ~WhenMenuShown() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched) != nullptr) act_();
    return false;
  }

 private:
  std::function<void()> act_;
};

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
    PressAndStopOnce(program, grid, Qt::Key_F5, {}, kNotRead);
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
    PressAndStopOnce(program, view, Qt::Key_S, Qt::ControlModifier, kStopped);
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

  // The catalogue's commands that write, on (1)收支表 of the 报表 tab, while another
  // program writes the year file: one 取消, one message that nothing was written, the
  // catalogue as it was (the dialog of 修改 stays open with what was typed).
  void catalogueCommandsStopOnOneCancel_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("question");
    QTest::newRow("删除") << qvlist::kCmdDelete << QStringLiteral("真的要删除此表吗？");
    QTest::newRow("产生当前报表的月子表") << CQvbbTree::kCmdMonthSubTables << QString();
    QTest::newRow("粘贴") << qvlist::kCmdPaste << QString();
    QTest::newRow("修改") << qvlist::kCmdModify << QString();
  }
  void catalogueCommandsStopOnOneCancel() {
    QFETCH(int, command);
    QFETCH(QString, question);
    Program program(*home_, "xyz");
    QVERIFY(Start(program));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr);
    const auto report = [tree] { return FindItem(tree, QStringLiteral("(1)收支表")); };
    QVERIFY(report() != nullptr);
    if (command == qvlist::kCmdPaste)
      QVERIFY(program.ClickContextEntry(tree->viewport(), progtest::ItemPoint(tree, report()), qvlist::kCmdCopy));
    if (command == qvlist::kCmdDelete) program.Ui().answers.push_back(true);
    CQvDatabase& db = *program.App().GetYearDatabase();
    const std::string before = CatalogueRows(db);

    testfaults::OtherProgram other(file_);
    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    bool typedKept = false;
    const progtest::DialogPolicy modify = [&](QWidget* w) {
      auto* dlg = qobject_cast<CSubTableDlg*>(w);
      if (dlg == nullptr) return false;
      TypeOver(dlg->Field(qvbb::SubTableField::ParentName), QStringLiteral("收支总表"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      typedKept = dlg->isVisible() && dlg->Field(qvbb::SubTableField::ParentName)->text() == QStringLiteral("收支总表");
      Click(dlg, QStringLiteral("取消"));
      return true;
    };
    const QString said = question.isEmpty() ? QString::fromUtf8(kStopped) : question + "|" + QString::fromUtf8(kStopped);
    ActAndStopOnce(program, [&] {
      QVERIFY(program.ClickContextEntry(tree->viewport(), progtest::ItemPoint(tree, report()), command,
                                        command == qvlist::kCmdModify ? modify : progtest::DialogPolicy()));
    }, said);
    if (command == qvlist::kCmdModify) QVERIFY(typedKept);
    QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    QCOMPARE(CatalogueRows(db), before);
    QVERIFY(report() != nullptr);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
    QCOMPARE(report()->childCount(), 0);
  }

  // 导出报表 while another program holds the year file whole; 载入报表 of the file exported
  // once it let go, opened while the other holds the file whole and loaded while it writes
  // the year file: each stops on one 取消 with one message of what did not happen; no
  // file is written by the stopped export, and the stopped load leaves the catalogue as
  // it was.
  void theExchangeStopsOnOneCancel() {
    Program program(*home_, "xyz");
    QVERIFY(Start(program));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr && FindItem(tree, QStringLiteral("(1)收支表")) != nullptr);
    CQvDatabase& db = *program.App().GetYearDatabase();
    const std::string before = CatalogueRows(db);
    const std::string file = dir_.File("home/收支报表数据.bbdata");
    std::filesystem::remove(file);

    const auto exchange = [&](int command, const std::function<void(CReportExchangeDlg*)>& answer) {
      bool shown = false;
      QVERIFY(program.ClickContextEntry(
          tree->viewport(), progtest::ItemPoint(tree, FindItem(tree, QStringLiteral("(1)收支表"))), command,
          [&](QWidget* w) {
            auto* dlg = qobject_cast<CReportExchangeDlg*>(w);
            if (dlg == nullptr) return false;
            shown = true;
            answer(dlg);
            if (dlg->isVisible()) Click(dlg, QStringLiteral("X.关闭"));
            return true;
          }));
      QVERIFY(shown);
    };

    exchange(CQvbbTree::kCmdExportReports, [&](CReportExchangeDlg* dlg) {
      QTreeWidgetItem* item = FindItem(dlg->Tree(), QStringLiteral("(1)收支表"));
      QVERIFY(item != nullptr);
      QVERIFY(qvtest::ClickContextCommand(dlg->Tree()->viewport(), qvtest::ItemCentre(dlg->Tree(), item),
                                          qvlist::kCmdOpen));
      QCOMPARE(dlg->List()->topLevelItemCount(), 1);
      TypeOver(dlg->PathEdit(), QString::fromStdString(file));
      {
        testfaults::OtherProgram other(file_);
        QCOMPARE(other.Run("BEGIN EXCLUSIVE"), std::string("ok"));
        ActAndStopOnce(program, [&] { Click(dlg, QStringLiteral("S.导出")); }, QString::fromUtf8(kStopped));
        QVERIFY(!std::filesystem::exists(file));
        QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
      }
      const std::size_t said = program.Ui().texts.size();
      Click(dlg, QStringLiteral("S.导出"));
      QCOMPARE(SaidSince(program, said), "已成功地将报表卸出到文件：\n\t" + QString::fromStdString(file) + "！");
    });
    QVERIFY(std::filesystem::exists(file));

    exchange(CQvbbTree::kCmdLoadReports, [&](CReportExchangeDlg* dlg) {
      TypeOver(dlg->PathEdit(), QString::fromStdString(file));
      {
        // The opening checks each line against the year file.
        testfaults::OtherProgram other(file_);
        QCOMPARE(other.Run("BEGIN EXCLUSIVE"), std::string("ok"));
        ActAndStopOnce(program, [&] { Click(dlg, QStringLiteral("S.载入")); }, QString::fromUtf8(kNotRead));
        QVERIFY(!dlg->HasExchangeFile());
        QCOMPARE(dlg->List()->topLevelItemCount(), 0);
        QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
      }
      Click(dlg, QStringLiteral("S.载入"));  // opens the file
      QVERIFY(dlg->HasExchangeFile());
      QVERIFY(dlg->List()->CheckLoadLine(0));
      testfaults::OtherProgram other(file_);
      QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
      ActAndStopOnce(program, [&] { Click(dlg, QStringLiteral("S.载入")); }, QString::fromUtf8(kStopped));
      QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    });
    QCOMPARE(CatalogueRows(db), before);
  }

  // 导出报表 chosen while another program holds the year file whole: the dialog reads the
  // unit's name and the catalogue first; one 取消, one message that the data were not read,
  // and no dialog. Once the other has let go the dialog opens with the catalogue.
  void openingTheExportStopsOnOneCancel() {
    Program program(*home_, "xyz");
    QVERIFY(Start(program));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr && FindItem(tree, QStringLiteral("(1)收支表")) != nullptr);
    int shown = 0;
    bool listed = false;
    const progtest::DialogPolicy close = [&](QWidget* w) {
      auto* dlg = qobject_cast<CReportExchangeDlg*>(w);
      if (dlg == nullptr) return false;
      ++shown;
      listed = FindItem(dlg->Tree(), QStringLiteral("(1)收支表")) != nullptr;
      Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    const auto choose = [&] {
      QVERIFY(program.ClickContextEntry(tree->viewport(),
                                        progtest::ItemPoint(tree, FindItem(tree, QStringLiteral("(1)收支表"))),
                                        CQvbbTree::kCmdExportReports, close));
    };
    {
      // The other program takes the file once the menu has come up (the menu reads the
      // year file as it is made), before the entry is clicked.
      testfaults::OtherProgram other(file_);
      std::string taken;
      WhenMenuShown handshake([&] {
        if (taken.empty()) taken = other.Run("BEGIN EXCLUSIVE");
      });
      ActAndStopOnce(program, choose, QString::fromUtf8(kNotRead));
      QCOMPARE(taken, std::string("ok"));
      QCOMPARE(shown, 0);
      QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    }
    const std::size_t said = program.Ui().texts.size();
    choose();
    QCOMPARE(shown, 1);
    QVERIFY(listed);
    QCOMPARE(SaidSince(program, said), QString());
  }

  // F5 on the sub-table (1)一月 of (1)收支表 while another program holds the year file
  // whole: 开始, one 取消, one message that the data were not read, the run stopped at its
  // first formula (the hint says so, the button offers 继续); once the other has let go,
  // 继续 runs to the end.
  void aReportCalculationStopsOnOneCancel() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/计算"), [](CQvDatabase& db) {
      Fill(db);
      db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1','一月','')");
    });
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr);
    QTreeWidgetItem* month = FindItem(tree, QStringLiteral("(1)一月"));
    QVERIFY(month != nullptr);
    tree->scrollToItem(month);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, qvtest::ItemCentre(tree, month));
    qvtest::SettleEvents();
    auto* window = qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
    QVERIFY(window != nullptr);
    QVERIFY(window->Document().subTable);
    CQvbbView* view = window->Panes()->View(0);

    QString hint, button, afterText;
    bool shown = false;
    qvtest::WhenShown<CReportCalcDlg>([&](CReportCalcDlg* dlg) {
      shown = true;
      {
        testfaults::OtherProgram other(file);
        QCOMPARE(other.Run("BEGIN EXCLUSIVE"), std::string("ok"));
        ActAndStopOnce(program, [&] { QTest::mouseClick(dlg->MainButton(), Qt::LeftButton); },
                       QString::fromUtf8(kNotRead));
        hint = dlg->HintLabel()->text();
        button = dlg->MainButton()->text();
        Shot(dlg, QStringLiteral("stopped-wait-calculation"));
        QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
      }
      QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);  // 继续
      afterText = dlg->MainButton()->text();
      if (dlg->Runner().Done()) QTest::mouseClick(dlg->MainButton(), Qt::LeftButton);  // 确认
      else dlg->reject();
    });
    QTest::keyClick(view, Qt::Key_F5);
    QVERIFY(shown);
    QCOMPARE(hint, QString::fromUtf8(kNotRead));
    QCOMPARE(button, QStringLiteral("&C.继续"));
    QCOMPARE(afterText, QStringLiteral("&S.确认"));
    const CQvbbData& r = window->Document().report;
    QCOMPARE(qvbb::GetPlainPart(r.CellText(2, 0), qvbb::kPartSubTable), std::string("2.00"));
    QCOMPARE(qvbb::GetPlainPart(r.CellText(2, 1), qvbb::kPartSubTable), std::string("2.00"));
  }

  // 建立新年度数据文件 while another program holds the year file whole: 新建 2027 (是 to its
  // question) waits for the year it takes over from; one 取消, one message that its data
  // were not read, as information, and no file of 2027.
  void aNewYearFileStopsOnOneCancel() {
    Program program(*home_, "xyz");
    if (file_.empty()) file_ = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/财政局"), Fill);
    QVERIFY(program.Start(file_, progtest::kAdministrator));
    const std::string made = std::filesystem::path(file_).replace_filename("2027.xyz").string();
    bool shown = false;
    qvtest::WhenShown<CNewYearFileDlg>([&](CNewYearFileDlg* dlg) {
      shown = true;
      QCOMPARE(dlg->YearList()->count(), 1);
      QTest::keyClicks(dlg->YearEdit(), QStringLiteral("2027"));
      program.Ui().answers.push_back(true);
      {
        testfaults::OtherProgram other(file_);
        QCOMPARE(other.Run("BEGIN EXCLUSIVE"), std::string("ok"));
        const std::size_t before = program.Ui().texts.size();
        int presses = 0;
        {
          StopsEachWait person;
          QTest::mouseClick(dlg->NewButton(), Qt::LeftButton);
          presses = person.Presses();
        }
        QCOMPARE(presses, 1);
        const QStringList said = SaidSince(program, before).split(QLatin1Char('|'));
        QCOMPARE(said.size(), 2);  // the question, then the stop
        QCOMPARE(said.back(), QString::fromUtf8(kNotRead));  // the year taken over was not read
        QCOMPARE(program.Ui().icons.back(), MessageIcon::Information);
        QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
      }
      journey::Click(dlg, QStringLiteral("X.关闭"));
    });
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), qvcmd::kNewYearFile));
    QVERIFY(qvtest::WaitFor([&] { return shown && qvtest::ShownWaitCancel() == nullptr; }));
    QVERIFY(!std::filesystem::exists(made));
  }
};

QTEST_MAIN(StoppedWaitInProgramTest)
#include "stopped_wait_in_program_test.moc"
