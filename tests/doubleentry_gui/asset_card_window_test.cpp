// The fixed-asset cards in their window and the depreciation voucher, in the treasury
// variant's program: "固定资产卡片" opened from the 国库 tab by the operator with every
// right, account 171 double-clicked in the chart that asks for it, a card typed and
// saved into the list, printed to a PDF file (pictures kept in QV_SHOT_DIR when it names
// a folder), deleted from the list, and 设置 > 计提固定资产折旧 saving May's voucher.

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdlib>
#include <tuple>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/voucher_class.h"
#include "doubleentry/ast_card_doc.h"
#include "doubleentry/gui/ast_card_child_frm.h"
#include "doubleentry/gui/ast_card_frm_view.h"
#include "doubleentry/gui/ast_card_list_view.h"
#include "doubleentry/gui/depreciation_voucher_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/gbk.h"
#include "command_output.h"
#include "row_text.h"
#include "scratch_home_test_case.h"
#include "shell/app_session.h"
#include "tree_rows.h"
#include "treasury_program.h"
#include "wait_for.h"

namespace {

using namespace detest;

constexpr int kDelete = 43007;
constexpr int kSave = 57603;
constexpr int kDepreciation = 43714;

std::string Run(const std::string& command) { return qvtest::CommandOutput(command); }

// Everything in the field chosen with Ctrl+A and the text typed over it (an editable
// combo and a text box alike).
void TypeOverControl(QWidget* control, const QString& text) {
  QWidget* target = control;
  if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->lineEdit() != nullptr)
    target = combo->lineEdit();
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  TypeText(target, text);
}

// A row of the list clicked, with Ctrl held to add it to the selection.
void ClickListRow(QTreeWidget* list, const QString& code, Qt::KeyboardModifiers modifiers = {}) {
  QTreeWidgetItem* row = RowNamed(list, code);
  QVERIFY2(row != nullptr, qPrintable(code));
  list->scrollToItem(row);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, qvtest::RowPoint(list, row));
}

}  // namespace

class AssetCardWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aCardIsTypedSavedPrintedAndDeleted() {
    const std::string file = YearFile(dir_.File("home/Quvane数据/资产单位"), [](CQvDatabase& db) {
      QVERIFY(qvacc::AddVoucherClass({"1", "转账"}, db));
      const std::pair<const char*, const char*> accounts[] = {
          {"171", "固定资产"}, {"171-01", "办公楼"}, {"171-02", "汽车"}, {"171-03", "电脑"},
          {"172", "累计折旧"}, {"510", "折旧费"}};
      for (const auto& [code, name] : accounts)
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, name});
    });
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();
    CQvDatabase& db = *GetYearDatabase();

    // The entry asks for the account in the chart: 171 double-clicked.
    QMdiSubWindow* window = program.OpenEntry(kTab, QStringLiteral("固定资产卡片"), [](QWidget* w) {
      auto* chart = qobject_cast<CAccountChartDlg*>(w);
      return chart != nullptr && qvtest::ClickRow(chart->List(), QStringLiteral("171"), true);
    });
    QVERIFY2(window != nullptr, program.DialogsSeen().empty() ? "no window" : program.DialogsSeen().back().c_str());
    auto* frame = qobject_cast<CAstCardChildFrm*>(window);
    QVERIFY(frame != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CAstCardDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->AccountCode(), std::string("171"));
    CAstCardFrmView* form = frame->Form();
    CAstCardListView* list = frame->List();
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(qobject_cast<QLineEdit*>(form->Control(1014))->text(), QStringLiteral("固定资产"));
    QVERIFY(form->Control(1012)->isEnabled());
    QVERIFY(!form->Control(1031)->isEnabled());  // the workload unit needs method 1

    // A card typed into the form, saved with Ctrl+S.
    const std::pair<int, const char*> typed[] = {{1012, "171-01"}, {1028, "砖混结构"}, {1029, "本部"},
                                                 {1032, "办公室"},  {1015, "1"},        {1030, "幢"},
                                                 {1017, "12000"},   {1020, "172"},      {1021, "510"},
                                                 {1022, "202512"},  {1024, "1"},        {1025, "1"}};
    for (const auto& [id, text] : typed) {
      QWidget* control = form->Control(id);
      QVERIFY2(control != nullptr, std::to_string(id).c_str());
      TypeOverControl(control, QString::fromUtf8(text));
    }
    // The remark takes 250 GBK bytes and no more.
    std::string remark = "甲'\"%s\\";
    while (gbk::Length(remark) < 251) remark += "y";
    TypeOverControl(form->Control(1026), QString::fromStdString(remark));
    ui.texts.clear();
    program.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("171-01"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("办公楼"));
    QCOMPARE(qvtest::QueryRows(db, "Select KNO,ggtz,MO,ZO,BT,K From AST"),
             std::string("171-01|砖混结构|172|510|202512|0"));
    QCOMPARE(qvtest::QueryRows(db, "Select bz From AST"), gbk::Cut(remark, 250));
    Shot(frame, "asset-card-window.png");

    // A refused check keeps the row and puts the focus on the field.
    TypeOverControl(form->Control(1015), QStringLiteral("0.5"));
    ui.texts.clear();
    QVERIFY(program.ClickMenuEntry(kFileMenu, kSave));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("数量应不小于1！"));
    QCOMPARE(qvtest::QueryRows(db, "Select nu From AST"), std::string("1"));
    TypeOverControl(form->Control(1015), QStringLiteral("1"));

    // Printed with its values: one page with the title, the labels and the data.
    db.Execute(
        "Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values('20260110','1001',1,'','','171-01',1,12000,0,'4','01','102','0','0')");
    ClickListRow(list, QStringLiteral("171-01"));
    const std::string pdf = dir_.File("card.pdf");
    QCOMPARE(form->PrintCard({qvprint::PrintTarget::Pdf, pdf}, false), qvprint::PrintOutcome::Printed);
    const std::string text = Run("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"固定资产卡片", "原值", "已提折旧", "12,000.00", "办公楼", "平均年限法", "202512"})
      QVERIFY2(text.find(expected) != std::string::npos, (std::string(expected) + "\n" + text).c_str());
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      Run("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/asset-card-print'");
    QCOMPARE(doc->CardPage().cells[1].text, std::string());  // the screen layout again

    // The depreciation voucher of May from the module's menu: 借 折旧费 / 贷 累计折旧.
    bool described = false;
    ui.texts.clear();
    QVERIFY(program.ClickMenuEntry(kSettingsMenu, kDepreciation, [&](QWidget* w) {
      auto* dlg = qobject_cast<CDepreciationVoucherDlg*>(w);
      if (dlg == nullptr) return false;
      TypeOver(dlg->MonthEdit(), QStringLiteral("05"));
      TypeOver(dlg->DayEdit(), QStringLiteral("20"));
      TypeOver(dlg->AttachmentsEdit(), QStringLiteral("1"));
      TypeOver(dlg->NumberEdit(), QStringLiteral("1001"));
      described = dlg->DescriptionText()->toPlainText().startsWith(QStringLiteral("　　此处提供生成固定资产折旧凭证"));
      Click(dlg, QStringLiteral("确认(S)"));
      return true;
    }));
    QVERIFY(described);
    QVERIFY(!ui.texts.empty());
    QCOMPARE(ui.texts.back(), std::string("凭证生成完毕！"));
    QCOMPARE(qvtest::QueryRows(db, "Select MRY,KNO,F,MY From P0 Where TT='05' Order By RN"),
             std::string("计提05月折旧|510|1|1000;计提05月折旧|172|-1|1000"));

    MainWindowActiveAgain(program);

    // New cards typed over the shown one: the card shown before stays.
    for (const char* code : {"171-02", "171-03"}) {
      TypeOverControl(form->Control(1012), QString::fromUtf8(code));
      program.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().front()->text(0), QStringLiteral("171-03"));

    // Deleting two cards asks, then their rows go and no row is selected.
    ClickListRow(list, list->topLevelItem(0)->text(0));
    ClickListRow(list, list->topLevelItem(1)->text(0), Qt::ControlModifier);
    QCOMPARE(list->selectedItems().size(), 2);
    ui.texts.clear();
    ui.answers.push_back(true);
    // 删除 from the list's right-click menu, on a chosen row.
    QVERIFY(program.ClickContextEntry(list->viewport(), qvtest::RowPoint(list, list->selectedItems().front()), kDelete));
    QCOMPARE(ui.texts.size(), std::size_t{1});
    QCOMPARE(ui.texts.front(), std::string("真的要删除被选择固定资产卡片吗？"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->selectedItems().size(), 0);
    QCOMPARE(qvtest::QueryRows(db, "Select KNO From AST"), std::string("171-03"));

    // The card's own right-click menu is the list's: 删除 there deletes the card chosen.
    ClickListRow(list, QStringLiteral("171-03"));
    ui.answers.push_back(true);
    QVERIFY(program.ClickContextEntry(form->viewport(), QPoint(5, 5), kDelete));
    QCOMPARE(ui.texts.size(), std::size_t{2});
    QCOMPARE(ui.texts.back(), std::string("真的要删除被选择固定资产卡片吗？"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(qvtest::QueryRows(db, "Select Count(*) From AST"), std::string("0"));
    // The card still shown, saved again, is stored again and listed at once.
    program.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(qvtest::QueryRows(db, "Select KNO From AST"), std::string("171-03"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("171-03"));
    program.CloseWindow(window);  // closes without a question: nothing changed
    QVERIFY(program.Windows().empty());
    QCOMPARE(ui.texts.size(), std::size_t{2});
    program.Stop();
  }

  // 原值 and 已提折旧 are the reviewed balances of the codes on the card: typed into a new
  // card they show at once, and stay after the card is saved (a voucher not yet reviewed
  // does not count).
  void theCardShowsTheLedgerFiguresOfTheCodesTyped() {
    const std::string file = YearFile(dir_.File("home/Quvane数据/原值单位"), [](CQvDatabase& db) {
      const std::pair<const char*, const char*> accounts[] = {
          {"151", "固定资产"}, {"151-1", "电脑"}, {"172", "累计折旧"}, {"510", "折旧费"}};
      for (const auto& [code, name] : accounts)
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, name});
      const std::tuple<const char*, const char*, int, double, const char*> lines[] = {
          {"0001", "151-1", 1, 12000, "4"}, {"0001", "172", -1, 3000, "4"}, {"0002", "151-1", 1, 500, "0"}};
      int rn = 0;
      for (const auto& [cer, code, f, amount, mark] : lines)
        db.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values('20260110',?,?,'','购入',?,?,?,0,?,'01','102','0','0')",
                   {std::string(cer), ++rn, std::string(code), f, amount, std::string(mark)});
    });
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();
    QMdiSubWindow* window = program.OpenEntry(kTab, QStringLiteral("固定资产卡片"), [](QWidget* w) {
      auto* chart = qobject_cast<CAccountChartDlg*>(w);
      return chart != nullptr && qvtest::ClickRow(chart->List(), QStringLiteral("151"), true);
    });
    auto* frame = qobject_cast<CAstCardChildFrm*>(window);
    QVERIFY2(frame != nullptr, program.DialogsSeen().empty() ? "no window" : program.DialogsSeen().back().c_str());
    frame->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CAstCardDoc*>(frame->Document());
    QVERIFY(doc != nullptr);
    CAstCardFrmView* form = frame->Form();
    // What the card shows in a cell that has no field of its own.
    auto shown = [doc](int cell) { return doc->CardPage().cells.at(static_cast<std::size_t>(cell)).text; };
    QCOMPARE(shown(11), std::string());

    TypeOverControl(form->Control(1012), QStringLiteral("151-1"));
    QCOMPARE(shown(3), std::string("电脑"));
    QCOMPARE(shown(11), std::string("12,000.00"));
    TypeOverControl(form->Control(1020), QStringLiteral("172"));
    QCOMPARE(shown(37), std::string("3,000.00"));
    Shot(frame, "asset-card-book-cost.png");

    const std::pair<int, const char*> typed[] = {{1015, "1"},  {1030, "台"},      {1017, "11000"}, {1021, "510"},
                                                 {1022, "202512"}, {1024, "5"}, {1025, "1"}};
    for (const auto& [id, text] : typed) TypeOverControl(form->Control(id), QString::fromUtf8(text));
    ui.texts.clear();
    program.PressKey(frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), ui.texts.empty() ? "" : ui.texts.back().c_str());
    QCOMPARE(qvtest::QueryRows(*GetYearDatabase(), "Select KNO,mmy From AST"), std::string("151-1|11000"));
    QCOMPARE(shown(11), std::string("12,000.00"));
    QCOMPARE(shown(37), std::string("3,000.00"));
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());
    program.Stop();
  }
};

QTEST_MAIN(AssetCardWindowTest)
#include "asset_card_window_test.moc"
