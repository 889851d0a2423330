// The income windows in the running program of "xyz": dialog 933 asked by the treasury
// tab's 收入数据 entry opens the lower-unit income table of 92001 for month 03, two rows
// are typed into the grid and saved, "&W.制作" makes the settlement voucher through its
// voucher window, and the table then opens read-only with the voucher shown in 933; the
// 设置 menu's 载入上级提供的收入数据 proposes the file month's last day; the folder
// chooser of "卸出下级单位收入数据" from the right-click menu of the lower units in
// 设置 → 数据汇总, cancelled (nothing written) and with a folder chosen (the month's
// income file of each lower unit written there, the folder remembered). With the group
// 一般预算收入 unlinked from its account, the table's rows of that group are named and
// never stored (nor is the month's table emptied), the rows of other groups stored after
// 是, and the window asks before it closes with rows not stored.
// With QV_SHOT_DIR set the windows are saved as pictures.

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <tuple>

#include "accounting/voucher_class.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "income_side.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/income_dlgs.h"
#include "treasury/zb_rpt_data_doc.h"
#include "treasury_program.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::TypeOver;
using treasurytest::OnNextDialog;
using treasurytest::Program;

constexpr int kFileSave = 57603;
constexpr int kUnitDataCommand = 43815;  // 数据汇总

// The income side's rows, the lower units' codes three digits long below the group digit
// (92001), voucher class 1, and the test's own rows.
std::string YearFile(const TempDir& dir, const std::string& folder, std::function<void(CQvDatabase&)> more = {}) {
  return treasurytest::YearFile(dir, "xyz", folder, [more](CQvDatabase& db) {
    db.Execute("Delete From SysCsTab Where Cs=9150 And CsN=55");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,55,'','3')");
    InsertIncomeSide(db);
    (void)qvacc::AddVoucherClass({"1", "转账"}, db);
    if (more) more(db);
  });
}

QString Tab() { return QString::fromStdString(CZysDataType::LabelFor("xyz")); }

// The cell of the column kind on the row clicked, the text typed and Enter.
void TypeCell(CGridWidget* grid, int row, int kind, const QString& text) {
  const int col = grid->View()->GetDocument()->GetDisplayColumn(kind);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, journey::CellPoint(grid->View(), row, col));
  progtest::TypeText(grid, text);
  QTest::keyClick(grid, Qt::Key_Return);
}

}  // namespace

class IncomeDlgsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  // 设置 → 数据汇总 (the units' table), right click on the lower units (2) →
  // 卸出下级单位收入数据: the folder chooser says what it is for.
  void theIncomeFolderChooserSaysWhatItIsFor() {
    const std::string file = YearFile(dir_, "卸出收入");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QString title, prompt;
    QStringList rows;
    bool menuClicked = false;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      if (auto* folder = qobject_cast<CFolderDlg*>(w)) {
        title = folder->windowTitle();
        prompt = folder->PromptLabel()->isVisible() ? folder->PromptLabel()->text() : QString();
        QTest::keyClick(folder, Qt::Key_Escape);
        return true;
      }
      auto* table = qobject_cast<CSubAccountTableDlg*>(w);
      if (table == nullptr) return false;
      CSubAccountListCtrl* list = table->List();
      for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
      QTreeWidgetItem* lower = journey::RowNamed(list, QStringLiteral("2"));
      if (lower != nullptr) {
        journey::ClickRow(list, lower);
        menuClicked = qvtest::ClickContextThroughWindow(list->viewport(), progtest::ItemPoint(list, lower), CZysDataType::kLowerIncomeFilesCommand);
      }
      journey::Click(table, table->CloseButton()->text().remove('&'));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, kUnitDataCommand, policy));
    QCOMPARE(rows.join(";"), QStringLiteral("1;2"));  // own-level and lower units
    QVERIFY(menuClicked);
    QCOMPARE(title, QStringLiteral("卸出下级单位收入数据"));
    QCOMPARE(prompt, QStringLiteral("请选择存放下级单位收入数据文件的文件夹："));
    program.Stop();
  }

  // 卸出下级单位收入数据 on the lower units (2) in March: the folder choice, first
  // proposed in the year file's folder, cancelled writes nothing and remembers no folder;
  // a folder chosen (typed with a separator at its end) is remembered without it, gets
  // 03_2001_甲乡.xjsr, one row a posting of the unit's March income in code order, income
  // positive, and is proposed the next time.
  void theLowerUnitsIncomeIsUnloadedIntoTheChosenFolder() {
    const std::string file = YearFile(dir_, "卸出文件", [](CQvDatabase& db) {
      // 甲乡's income as the reading in of its data leaves it (JC '1'): March, and a
      // February row that stays out.
      for (const auto& [month, rn, account, code, direction, amount] :
           {std::tuple{"03", 1, "402", "1101", -1, 80.0}, {"03", 2, "401", "0101", -1, 150.25},
            {"03", 3, "401", "0101", 1, 10.5}, {"02", 1, "401", "0101", -1, 99.0}})
        db.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                   "Values(?,?,'',?,'甲乡报表数据',?,?,'','','','92001','101','1',?,0,?,'4','0','0')",
                   {std::string("2026") + month + "28", std::string(month), rn, std::string(account),
                    std::string(code), direction, amount});
    });
    QVERIFY(!file.empty());
    const std::string folder = dir_.File("收入文件");
    QVERIFY(std::filesystem::create_directories(folder));
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    CQvDatabase& db = *program.App().GetYearDatabase();
    const auto remembered = [&db] { return qvtest::QueryRows(db, "Select CsNa,CsVal From SysCsTab Where Cs=9006 And CsN=20"); };
    const auto written = [&folder] {
      QStringList names;
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        names << QString::fromStdString(entry.path().filename().string());
      return names.join(";");
    };

    bool cancel = true;
    int clicks = 0;
    QStringList proposed;
    std::string rememberedAfterCancel = "?";
    QString writtenAfterCancel = "?";
    std::size_t toldAfterCancel = 0;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      if (auto* chooser = qobject_cast<CFolderDlg*>(w)) {
        proposed << chooser->FolderEdit()->text();
        if (proposed.size() == 1) journey::Shot(chooser, "lower-income-folder.png");
        if (cancel) {
          QTest::keyClick(chooser, Qt::Key_Escape);
        } else {
          TypeOver(chooser->FolderEdit(), QString::fromStdString(folder + "/"));
          QTest::keyClick(chooser->FolderEdit(), Qt::Key_Return);
        }
        return true;
      }
      auto* table = qobject_cast<CSubAccountTableDlg*>(w);
      if (table == nullptr) return false;
      // March: the month box from its first month with the arrow key.
      table->MonthCombo()->setFocus(Qt::TabFocusReason);
      QTest::keyClick(table->MonthCombo(), Qt::Key_Home);
      QTest::keyClick(table->MonthCombo(), Qt::Key_Down);
      QTest::keyClick(table->MonthCombo(), Qt::Key_Down);
      CSubAccountListCtrl* list = table->List();
      for (const bool cancelled : {true, false, true}) {
        cancel = cancelled;
        QTreeWidgetItem* lower = journey::RowNamed(list, QStringLiteral("2"));
        if (lower == nullptr) break;
        journey::ClickRow(list, lower);
        if (qvtest::ClickContextThroughWindow(list->viewport(), progtest::ItemPoint(list, lower),
                                              CZysDataType::kLowerIncomeFilesCommand))
          ++clicks;
        if (cancelled && clicks == 1) {
          rememberedAfterCancel = remembered();
          writtenAfterCancel = written();
          toldAfterCancel = ui.Texts().size();
        }
      }
      journey::Click(table, table->CloseButton()->text().remove('&'));
      return true;
    };
    ui.Clear();
    QVERIFY(treasurytest::ChooseSetting(program, kUnitDataCommand, policy));
    QCOMPARE(clicks, 3);
    const QString yearFolder = QString::fromStdString(std::filesystem::path(file).parent_path().string());
    QCOMPARE(proposed, (QStringList{yearFolder, yearFolder, QString::fromStdString(folder)}));
    QCOMPARE(rememberedAfterCancel, std::string());
    QCOMPARE(writtenAfterCancel, QString());
    QCOMPARE(toldAfterCancel, std::size_t(0));
    QCOMPARE(remembered(), "下级单位收入文件位置|" + folder);
    QCOMPARE(written(), QStringLiteral("03_2001_甲乡.xjsr"));
    QCOMPARE(ui.OnlyMessage(), std::string("已成功卸出1个单位的数据！\n"));
    CQvDatabase income;
    QVERIFY(OpenDatabase(&income, folder + "/03_2001_甲乡.xjsr"));
    QCOMPARE(qvtest::QueryRows(income, "Select KNO,MY From Xjsr"), std::string("0101|150.25;0101|-10.5;1101|80"));
    income.Close();
    program.Stop();
  }

  void theLowerUnitTableIsTypedSavedAndSettled() {
    const std::string file = YearFile(dir_, "下级收入");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();

    QString title;
    bool makeEnabled = false;
    const progtest::DialogPolicy choose = [&](QWidget* w) {
      auto* dlg = qobject_cast<COpenIncomeDataDlg*>(w);
      if (dlg == nullptr) return false;
      title = dlg->windowTitle();
      QTest::mouseClick(dlg->LowerRadio(), Qt::LeftButton, {}, QPoint(6, dlg->LowerRadio()->height() / 2));
      journey::ChooseByArrows(dlg->MonthCombo(), 2);
      TypeOver(dlg->UnitEdit(), QStringLiteral("2001"));
      makeEnabled = dlg->MakeButton()->isEnabled();
      journey::Shot(dlg, "dialog933.png");
      journey::Click(dlg, QStringLiteral("O.打开"));
      return true;
    };
    auto* window = qobject_cast<CFormChildFrm*>(program.OpenEntry(Tab(), QStringLiteral("收入数据"), choose));
    QCOMPARE(title, QStringLiteral("打开报表数据"));
    QVERIFY(makeEnabled);
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CZbRptDataDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Month(), std::string("03"));
    QCOMPARE(doc->Unit(), std::string("92001"));
    QCOMPARE(doc->Definition().sFna, std::string("下级单位收入表"));
    QVERIFY(!doc->IsReadOnlyFlag());

    // Two rows typed into the grid and saved with 文件 → 保存.
    CGridWidget* grid = window->Grid();
    const std::pair<const char*, const char*> typed[] = {{"101", "120.5"}, {"1-101", "30"}};
    for (int row = 0; row < 2; ++row) {
      TypeCell(grid, row, CZbRptDataDoc::kCode, QString::fromLatin1(typed[row].first));
      TypeCell(grid, row, CZbRptDataDoc::kAmount, QString::fromLatin1(typed[row].second));
    }
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileSave));
    QCOMPARE(qvtest::QueryRows(*GetYearDatabase(), "Select KNO,KNO0,KNO4,MY From PM Order By RN"),
             std::string("401|0101|92001|120.5;402|1101|92001|30"));
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());

    // 制作 in dialog 933: the voucher window, standing centred on 933 (no strip of 933
    // beside it), then the voucher shown; the table opens read-only.
    QRect owner, voucherPlace;
    QString unitShown, voucherTitle, voucherShown;
    bool makeAfter = true;
    std::string said;
    const progtest::DialogPolicy make = [&](QWidget* w) {
      auto* dlg = qobject_cast<COpenIncomeDataDlg*>(w);
      if (dlg == nullptr) return false;
      unitShown = dlg->UnitEdit()->text();
      OnNextDialog<CLowerIncomeVoucherDlg>([&](CLowerIncomeVoucherDlg* voucher) {
        owner = dlg->frameGeometry();
        voucherPlace = voucher->frameGeometry();
        voucherTitle = voucher->windowTitle();
        TypeOver(voucher->DayEdit(), QStringLiteral("31"));
        TypeOver(voucher->AttachmentsEdit(), QStringLiteral("1"));
        journey::Shot(voucher, "lower_income_voucher.png");
        journey::Click(voucher, QStringLiteral("确认(S)"));
      });
      ui.Clear();
      QTest::mouseClick(dlg->MakeButton(), Qt::LeftButton);
      said = ui.LastMessage();
      voucherShown = dlg->VoucherEdit()->text();
      makeAfter = dlg->MakeButton()->isEnabled();
      journey::Shot(dlg, "dialog933_voucher.png");
      journey::Click(dlg, QStringLiteral("O.打开"));
      return true;
    };
    window = qobject_cast<CFormChildFrm*>(program.OpenEntry(Tab(), QStringLiteral("收入数据"), make));
    QCOMPARE(unitShown, QStringLiteral("2001"));
    QCOMPARE(voucherTitle, QStringLiteral("生成下级收入凭证"));
    QVERIFY2(qAbs(voucherPlace.center().x() - owner.center().x()) <= 1 &&
                 qAbs(voucherPlace.center().y() - owner.center().y()) <= 1,
             qPrintable(QStringLiteral("933 at %1,%2 %3x%4, the voucher at %5,%6 %7x%8")
                            .arg(owner.x()).arg(owner.y()).arg(owner.width()).arg(owner.height())
                            .arg(voucherPlace.x()).arg(voucherPlace.y()).arg(voucherPlace.width())
                            .arg(voucherPlace.height())));
    QCOMPARE(said, std::string("凭证生成完毕！"));
    QVERIFY2(voucherShown.startsWith(QStringLiteral("03月")), qPrintable(voucherShown));
    QVERIFY2(voucherShown.endsWith(QStringLiteral("号")), qPrintable(voucherShown));
    QVERIFY(!makeAfter);
    QVERIFY(window != nullptr);
    doc = dynamic_cast<CZbRptDataDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->TableKind(), 1);
    QVERIFY(doc->IsReadOnlyFlag());
    QCOMPARE(doc->RowCount(), 2);
    program.Stop();
  }

  void rowsOfAGroupWithoutItsAccountAreNamedAndKept() {
    // March's table of 92001 holds 0101 (stored while the group had its account 401).
    const std::string file = YearFile(dir_, "无科目", [](CQvDatabase& db) {
      db.Execute("Delete From SysCsTab Where Cs=9136 And CsN=0");
      db.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                 "Values('20260331','03','0 00',1,'','401','0101','','','','92001','102','1',-1,0,9,'4','0','0')");
    });
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    const progtest::DialogPolicy choose = [](QWidget* w) {
      auto* dlg = qobject_cast<COpenIncomeDataDlg*>(w);
      if (dlg == nullptr) return false;
      QTest::mouseClick(dlg->LowerRadio(), Qt::LeftButton, {}, QPoint(6, dlg->LowerRadio()->height() / 2));
      journey::ChooseByArrows(dlg->MonthCombo(), 2);
      TypeOver(dlg->UnitEdit(), QStringLiteral("2001"));
      journey::Click(dlg, QStringLiteral("O.打开"));
      return true;
    };
    auto* window = qobject_cast<CFormChildFrm*>(program.OpenEntry(Tab(), QStringLiteral("收入数据"), choose));
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CZbRptDataDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->RowCount(), 1);
    CGridWidget* grid = window->Grid();
    const auto stored = [] { return qvtest::QueryRows(*GetYearDatabase(), "Select KNO,KNO0,MY From PM Order By RN"); };
    const std::string unlinked = "第1行：未设置一般预算收入对应的会计科目\n第2行：未设置一般预算收入对应的会计科目\n";

    // A row of the same group typed: Ctrl+S names both rows and stores nothing.
    TypeCell(grid, 1, CZbRptDataDoc::kCode, QStringLiteral("101"));
    TypeCell(grid, 1, CZbRptDataDoc::kAmount, QStringLiteral("5"));
    ui.Clear();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.Texts(), std::vector<std::string>{unlinked + "没有有效记录行！"});
    QCOMPARE(stored(), std::string("401|0101|9"));
    journey::Shot(program.Frame(), "income_unlinked_refused.png");

    // Closing asks; 取消 keeps the window.
    ui.Clear();
    ui.QueueAnswer(Answer::Cancel);
    QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(ui.Texts(), std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
    QCOMPARE(program.Windows().size(), std::size_t{1});

    // A row of 基金预算收入 added: 是 stores it and names the two rows left out, which stay.
    TypeCell(grid, 2, CZbRptDataDoc::kCode, QStringLiteral("1-101"));
    TypeCell(grid, 2, CZbRptDataDoc::kAmount, QStringLiteral("7"));
    ui.Clear();
    ui.QueueAnswer(Answer::Yes);
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.Texts(), (std::vector<std::string>{unlinked + "有以上错误，还存盘吗？",
                                                   "已存盘1行，下列行有错误，没有存盘：\n" + unlinked}));
    QCOMPARE(stored(), std::string("402|1101|7"));
    for (int row = 0; row < 3; ++row)  // the rows left out stay on the screen
      QCOMPARE(doc->CellText(row, doc->GetDisplayColumn(CZbRptDataDoc::kCode)), std::string("101"));
    journey::Shot(program.Frame(), "income_unlinked_partly_stored.png");

    // Closing asks again; 否 drops the rows left out.
    ui.Clear();
    ui.QueueAnswer(Answer::No);
    QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(qvtest::WaitFor([&] { return program.Windows().empty(); }));
    QCOMPARE(ui.Texts(), std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
    program.Stop();
  }

  // An own-level unit is refused by 933 and the dialog stays; 上级 turns the unit and 制作
  // off.
  void anOwnLevelUnitIsRefused() {
    const std::string file = YearFile(dir_, "本级收入");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    std::string said;
    bool stays = false, unitAfter = true, makeAfter = true;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<COpenIncomeDataDlg*>(w);
      if (dlg == nullptr) return false;
      QTest::mouseClick(dlg->LowerRadio(), Qt::LeftButton, {}, QPoint(6, dlg->LowerRadio()->height() / 2));
      journey::ChooseByArrows(dlg->MonthCombo(), 2);
      TypeOver(dlg->UnitEdit(), QStringLiteral("9101"));
      ui.Clear();
      journey::Click(dlg, QStringLiteral("O.打开"));
      said = ui.shown.size() == 1 ? ui.shown.front().text : std::to_string(ui.shown.size()) + " messages";
      stays = dlg->isVisible();
      QTest::mouseClick(dlg->UpwardRadio(), Qt::LeftButton, {}, QPoint(6, dlg->UpwardRadio()->height() / 2));
      unitAfter = dlg->UnitEdit()->isEnabled();
      makeAfter = dlg->MakeButton()->isEnabled();
      journey::Click(dlg, QStringLiteral("X.取消"));
      return true;
    };
    QVERIFY(program.OpenEntry(Tab(), QStringLiteral("收入数据"), policy) == nullptr);
    QCOMPARE(said, std::string("应录入一个下级单位！"));
    QVERIFY(stays);
    QVERIFY(!unitAfter);
    QVERIFY(!makeAfter);
    program.Stop();
  }

  // 设置 → 载入上级提供的收入数据: the file chosen, the voucher window proposes the last
  // day of the file's month.
  void theLoadingWindowProposesTheFileMonthsLastDay() {
    const std::string file = YearFile(dir_, "载入收入");
    QVERIFY(!file.empty());
    const std::string path = dir_.File("05_甲.xjsr");
    {
      CQvDatabase income;
      QVERIFY(CreateDatabase(&income, path));
      income.Execute("Create Table Xjsr(KNO Char(16),MY Double)");
      income.Execute("Insert Into Xjsr(KNO,MY) Values('0101',12.5)");
    }
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    bool chosen = false;
    QString title, date;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      if (auto* files = qobject_cast<QFileDialog*>(w)) {
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return false;
        qvtest::TypeInto(name, QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
        chosen = true;
        return true;
      }
      auto* dlg = qobject_cast<CLoadIncomeDlg*>(w);
      if (dlg == nullptr) return false;
      title = dlg->windowTitle();
      date = dlg->MonthEdit()->text() + "-" + dlg->DayEdit()->text();
      journey::Shot(dlg, "load_income_voucher.png");
      journey::Click(dlg, QStringLiteral("取消(X)"));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, CZysDataType::kLoadIncomeCommand, policy));
    QVERIFY(chosen);
    QCOMPARE(title, QStringLiteral("生成收入会计记账凭证"));
    QCOMPARE(date, QStringLiteral("05-31"));
    program.Stop();
  }
};

QTEST_MAIN(IncomeDlgsTest)
#include "income_dlgs_test.moc"
