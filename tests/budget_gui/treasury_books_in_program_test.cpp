// The treasury tab's books in the program, as a new user of the treasury variant sees
// them: a voucher of March (501 debit 1,000.00 carried by one posting of unit 9101,
// department 801 and budget account 3201, not yet reviewed; 2001 credit).
// "分类账" double-clicked in the template box opens the chart with the months 01 and 12;
// "包含未复核凭证" ticked and a double click on 2001 open its ledger with the line.
// "明细账" double-clicked, 501 typed and "包含未核凭证" ticked in its dialog, opens the
// postings' ledger with the option ticked in its context menu, and "输出明细记录" shows
// the voucher's line; the option turned off and on from the menu hides the line and
// shows it again. Pictures of both windows are kept in QV_SHOT_DIR when it names a
// folder.

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include "accounting/gui/account_chart_dlg.h"
#include "books/gui/book_windows.h"
#include "books/ledger_format.h"
#include "books/zw_sanl_doc.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/ck_book_doc.h"
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "real_input.h"
#include "scratch_home_test_case.h"
#include "slip_fixture_in_program.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_data_type_windows.h"
#include "shell/gui/qv_template_box.h"
#include "temp_dir.h"
#include "tree_rows.h"
#include "treasury/zys_data_type.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using qvtest::WhenShown;

void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name);
}

CFormChildFrm* OnlyWindow(CQvMainFrm* frame) {
  const auto windows = frame->MdiClient()->subWindowList();
  return windows.size() == 1 ? qobject_cast<CFormChildFrm*>(windows.front()) : nullptr;
}

void CloseWindows(CQvMainFrm* frame) {
  for (QMdiSubWindow* w : frame->MdiClient()->subWindowList()) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Double-clicks the row of the treasury tab whose entry reads `name`.
bool OpenFromTree(CQvMainFrm* frame, CZysDataType* module, const QString& name) {
  CQvTemplateBox* box = frame->TemplateBox();
  QTabBar* tabs = box->TabBar();
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QStringLiteral("国库")) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
  auto* list = qobject_cast<QTreeWidget*>(dynamic_cast<CQvDataTypeWindows*>(module)->GetBoxWindow());
  return list != nullptr && list->isVisible() && qvtest::ClickRow(list, name, true);
}

// The texts of a column of the ledger's rows.
QStringList Column(const CQvDoc& doc, int code) {
  QStringList texts;
  const int col = doc.GetDisplayColumn(code);
  for (int r = 0; r < doc.RowCount(); ++r) texts << QString::fromStdString(doc.CellText(r, col)).trimmed();
  return texts;
}

// Opens the grid's context menu; `act` sees it and may choose an entry.
void WithContextMenu(CGridWidget* grid, const std::function<void(QMenu*)>& act) {
  qvtest::OpenContextMenu(grid->viewport(), QPoint(30, 30), act);
}

QAction* Entry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

class TreasuryBooksInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theLedgersOpenFromTheTreeWithTheirLines() {
    // The book dialogs, as the program installs them.
    qvbooks::gui::InstallBookWindows();
    qvde::gui::InstallSubLedgerWindows();
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/国库单位", 1280, 800));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    CQvDatabase& db = *GetYearDatabase();
    program.App().SetRightsText(program.App().GetRightsText() + " 0101 ");  // the books
    InsertSlipFixture(db);  // 501 kept by budget account, department and unit; its items
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values('2001','拨款','1','0','0','','0',0,0,'','','','','')");
    db.Execute("Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values('20260315','0001','101','',0,'0','0','03','0')");
    for (auto [rn, account, f] : {std::tuple{1, "501", 1}, {2, "2001", -1}})
      db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20260315','0001',?,'','教育经费',?,?,1000,0,'0','03','101','0','0')",
                 {rn, account, f});
    db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
               "Values('20260315','0001',1,'教育经费','501','3201','801','','','9101',1,1000,0,'0','03','101','0','0','0')");
    auto* module = dynamic_cast<CZysDataType*>(program.App().FindDataType(CZysDataType::kModuleId));
    QVERIFY(module != nullptr);
    dynamic_cast<CQvDataTypeWindows*>(module)->RefreshWindow();  // as a sign-in with the rights shows it

    // 分类账: the chart opens with the months 01 and 12; a double click on 2001 opens it.
    QString months;
    WhenShown<CAccountChartDlg>([&months](CAccountChartDlg* chart) {
      months = chart->StartMonthEdit()->text() + "-" + chart->EndMonthEdit()->text();
      for (QCheckBox* box : chart->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("&P.包含未复核凭证")) QTest::mouseClick(box, Qt::LeftButton);
      (void)qvtest::ClickRow(chart->List(), QStringLiteral("2001"), true);
      if (chart->isVisible()) chart->done(QDialog::Rejected);  // refused: closed as it stands
    });
    program.Ui().texts.clear();
    QVERIFY(OpenFromTree(program.Frame(), module, QStringLiteral("分类账")));
    QVERIFY2(months == QStringLiteral("01-12"),
             qPrintable(months + "|" + QString::number(program.Frame()->MdiClient()->subWindowList().size()) + "|" +
                        QString::fromStdString(program.Ui().texts.empty() ? "" : program.Ui().texts.front())));
    CFormChildFrm* window = OnlyWindow(program.Frame());
    QVERIFY2(window != nullptr, program.Ui().texts.empty() ? "no window" : program.Ui().texts.front().c_str());
    QVERIFY(program.Ui().texts.empty());
    auto* ledger = dynamic_cast<CZwSanLDoc*>(window->Document());
    QVERIFY(ledger != nullptr);
    QCOMPARE(ledger->sAccount, std::string("2001"));
    QVERIFY(Column(*ledger, qvbooks::ledgercol::kSummary).contains(QStringLiteral("教育经费")));
    window->showMaximized();
    qvtest::SettleEvents();
    Shot(program.Frame(), "ledger-from-tree.png");
    CloseWindows(program.Frame());

    // 明细账: 501 with 包含未核凭证 ticked in the dialog.
    WhenShown<CMdSubLedgerOpenDlg>([](CMdSubLedgerOpenDlg* open) {
      QTest::keyClicks(open->AccountEdit(), "501");
      for (QCheckBox* box : open->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("&6.包含未核凭证")) QTest::mouseClick(box, Qt::LeftButton);
      for (QPushButton* button : open->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&O.打开")) QTest::mouseClick(button, Qt::LeftButton);
      if (open->isVisible()) open->reject();
    });
    QVERIFY(OpenFromTree(program.Frame(), module, QStringLiteral("明细账")));
    window = OnlyWindow(program.Frame());
    QVERIFY2(window != nullptr, program.Ui().texts.empty() ? "no window" : program.Ui().texts.front().c_str());
    window->showMaximized();
    qvtest::SettleEvents();
    auto* book = dynamic_cast<CCkBookDoc*>(window->Document());
    QVERIFY(book != nullptr);
    QCOMPARE(book->bOptionA, 1);
    // The page is the whole of each group: the month's total, as chosen automatically.
    QCOMPARE(Column(*book, qvbooks::ledgercol::kSummary), QStringList{QStringLiteral("本  月  合  计")});

    // The context menu shows the option ticked; 输出明细记录 gives the voucher's line.
    bool ticked = false;
    WithContextMenu(window->Grid(), [&ticked](QMenu* menu) {
      QAction* option = Entry(menu, QStringLiteral("包含未核凭证"));
      ticked = option != nullptr && option->isChecked();
      if (QAction* detail = Entry(menu, QStringLiteral("输出明细记录"))) {
        menu->setActiveAction(detail);
        QTest::keyClick(menu, Qt::Key_Return);
      }
    });
    QVERIFY(ticked);
    QCOMPARE(Column(*book, qvbooks::ledgercol::kSummary), QStringList{QStringLiteral("教育经费")});
    QCOMPARE(Column(*book, qvbooks::ledgercol::kDebit), QStringList{QStringLiteral("1000")});
    window->Grid()->viewport()->repaint();
    Shot(program.Frame(), "detail-ledger-line.png");

    // The option turned off and on again from the menu: the line goes and comes back, and
    // each opening shows the option as it is.
    for (const bool on : {false, true}) {
      bool shown = !on;
      WithContextMenu(window->Grid(), [&shown](QMenu* menu) {
        if (QAction* option = Entry(menu, QStringLiteral("包含未核凭证"))) {
          shown = option->isChecked();
          menu->setActiveAction(option);
          QTest::keyClick(menu, Qt::Key_Return);
        }
      });
      QCOMPARE(shown, !on);
      QCOMPARE(book->bOptionA, on ? 1 : 0);
      QCOMPARE(Column(*book, qvbooks::ledgercol::kSummary),
               QStringList{on ? QStringLiteral("教育经费") : QString()});
    }
    CloseWindows(program.Frame());
    QVERIFY(program.Ui().texts.empty());
    program.Stop();
    qvbooks::InstallLedgerConditionsDialog(nullptr);
    qvde::InstallSubLedgerConditionsDialog(nullptr);
  }
};

QTEST_MAIN(TreasuryBooksInProgramTest)
#include "treasury_books_in_program_test.moc"
