// The treasury clerk's day in the treasury variant, as a person does it, only through
// input events a person could make:
//  1. 设置 → 注册文号字: the word "财预" added from the list's right-click menu.
//  2. 支出指标文书（一） made with 文件 → 新建: the word chosen, date, summary and one row
//     of 1000.00 for unit 101 on budget account 201 typed, saved from the tool bar.
//  3. 文件 → 打开: the document reviewed in the list (right click, 复核) and opened again,
//     read-only, its 保存 greyed on the tool bar and in the menu.
//  4. 拨款单: a slip of 600.25 within the indicator typed on the card and confirmed.
//  5. A second slip of 399.76 passes what is left by a cent: the warning is answered 否
//     (nothing stored, the card keeps what was typed), then, confirmed again, 是 (stored:
//     the operator takes the overspend on himself).
//  6. The first slip reviewed in the list; both slips chosen and 生成记账凭证: the voucher
//     books the reviewed slip only.
//  7. 记账凭证 opened from the voucher list shows the voucher.
// The test reads the year file afterwards to check what was written.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_doc.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/gui/open_indicator_doc_dlg.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "real_input.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/system_commands.h"
#include "temp_dir.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "treasury/gui/ys_bk_list_view.h"
#include "ui/phrase_combo.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::CellPoint;
using journey::Choose;
using journey::ClickMenu;
using journey::ClickRow;
using journey::GridOf;
using journey::RightClick;
using journey::RowNamed;
using journey::Rows;
using journey::Shot;
using journey::TypeCell;
using journey::TypeOver;
using progtest::ProgramFixture;
using progtest::TypeText;

constexpr int kDocNumberWords = 44400;
constexpr int kNewRow = 43004;
constexpr int kReview = 44403;
constexpr int kMakeVoucher = 44409;
constexpr int kSave = 57603;

// What the office set up before: unit 101 (under 本级), department 01, budget account 201,
// indicator category 1; the expenditure accounts 501 and 502 linked to 一般预算支出 and
// 基金预算支出 and the treasury deposit 101; the fiscal account 0001 (booked to 101) and
// the unit's basic account 0002 paid by telegraphic transfer.
void OfficeSetUp(CQvDatabase& db) {
  for (auto [code, name] : {std::pair{"9101", "第一中学"}, {"801", "教育科"}, {"3201", "教育支出"}, {"61", "基本支出"}})
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
             "Values('502','基金预算支出','1','a','0','','0',1,0,'4','8','','','9')");
  db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('101','国库存款','1','0','0')");
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,2,'一般预算支出','501')");
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'基金预算支出','502')");
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','101')");
  db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "Values('0002','9101','基本经费','300400','第一中学','工商银行','北京','20260101','','1','2','')");
}

// A click into the edit of the head form or card and the text typed over what it held.
void TypeOverIn(QWidget* form, int id, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(form->findChild<QWidget*>(QString::number(id)));
  QVERIFY2(edit != nullptr, qPrintable(QString::number(id)));
  TypeOver(edit, text);
}

// The question's box answered by its button; its text kept.
void AnswerNextQuestion(QMessageBox::StandardButton button, QString& asked) {
  qvtest::WhenShown<QMessageBox>([button, &asked](QMessageBox* box) {
    asked = box->text();
    QTest::mouseClick(box->button(button), Qt::LeftButton);
  });
}

// The card typed as a person fills it, field by field in the order the card offers them.
void TypeSlip(CYsBkFrmView* card, const QString& day, const QString& amount, const QString& purpose) {
  TypeOverIn(card, 1006, QStringLiteral("2026"));
  TypeOverIn(card, 1008, QStringLiteral("03"));
  TypeOverIn(card, 1010, day);
  Choose(qobject_cast<QComboBox*>(card->Control(1013)), QStringLiteral("0001"));
  TypeOverIn(card, 1041, amount);
  auto* use = qobject_cast<CPhraseCombo*>(card->Control(1018));
  QVERIFY(use != nullptr && use->lineEdit() != nullptr);
  TypeOver(use->lineEdit(), purpose);
  TypeOverIn(card, 1019, QStringLiteral("201"));
  Choose(qobject_cast<QComboBox*>(card->Control(1015)), QStringLiteral("501"));
  Choose(qobject_cast<QComboBox*>(card->Control(1017)), QStringLiteral("01"));
  TypeOverIn(card, 1037, QStringLiteral("101"));
  // The unit's basic account comes up as the payee.
  auto* payee = qobject_cast<QComboBox*>(card->Control(1040));
  QVERIFY(qvtest::WaitFor([&] { return payee->currentText().startsWith(QStringLiteral("0002")); }));
}

// What the program said since the texts were last cleared, for a failure's message.
QByteArray Said(ProgramFixture& program) {
  std::string all;
  for (const std::string& t : program.Ui().texts) all += "[" + t + "]";
  return QByteArray::fromStdString(all);
}

// Whether the window's status bar says "只读".
bool ShowsReadOnly(QWidget* window) {
  for (QLabel* pane : window->findChildren<QLabel*>())
    if (pane->text() == QStringLiteral("只读") && pane->isVisible()) return true;
  return false;
}

void Confirm(CYsBkFrmView* card) { QTest::mouseClick(qobject_cast<QPushButton*>(card->Control(1)), Qt::LeftButton); }

}  // namespace

class TreasuryClerkJourneyTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void fromAnIndicatorToTheVoucherOfAPaidSlip() {
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/Quvane数据/国库科");
    spec.fill = OfficeSetUp;
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CQvMainFrm* frame = program.Frame();
    frame->resize(1280, 900);

    // 1. The document-number word.
    QVERIFY(program.SelectTab(QStringLiteral("预算")));
    bool wordsDone = false;
    qvtest::WhenShown<CDocNumberWordDlg>([&](CDocNumberWordDlg* dlg) {
      auto* list = dlg->findChild<CDocNumberWordList*>();
      QVERIFY(list != nullptr);
      QVERIFY(RightClick(list->viewport(), QPoint(20, 20), kNewRow));
      QVERIFY(qvtest::WaitFor([&] { return list->IsEditingWord() && list->findChild<QLineEdit*>() != nullptr; }));
      auto* editor = list->findChild<QLineEdit*>();
      TypeText(editor, QStringLiteral("财预"));
      QTest::keyClick(editor, Qt::Key_Return);
      QVERIFY(qvtest::WaitFor([&] { return RowNamed(list, QStringLiteral("财预")) != nullptr; }));
      Shot(dlg, "clerk-words.png");
      QTest::keyClick(list, Qt::Key_Escape);
      wordsDone = true;
    });
    QVERIFY(ClickMenu(frame, QStringLiteral("设置(&S)"), kDocNumberWords));
    QVERIFY(qvtest::WaitFor([&] { return wordsDone; }));
    QCOMPARE(Rows(file, "Select CsVal From SysCsTab Where Cs=9134"), QStringLiteral("财预"));

    // 2. The indicator document: head and one row typed, saved from the tool bar.
    QVERIFY(program.ClickEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）")));
    QVERIFY(ClickMenu(frame, QStringLiteral("文件(&F)"), qvcmd::kFileNew));
    auto* indicator = qobject_cast<CYsZbChildFrm*>(program.ActiveWindow());
    QVERIFY(indicator != nullptr);
    CYsZbFormView* head = indicator->HeadForm();
    Choose(qobject_cast<QComboBox*>(head->Control(1006)), QStringLiteral("财预"));
    TypeOverIn(head, 1001, QStringLiteral("2026"));
    TypeOverIn(head, 1046, QStringLiteral("03"));
    TypeOverIn(head, 1047, QStringLiteral("10"));
    auto* summary = qobject_cast<QComboBox*>(head->Control(1003));
    QVERIFY(summary != nullptr && summary->lineEdit() != nullptr);
    TypeOver(summary->lineEdit(), QStringLiteral("下达教育经费"));
    CGridWidget* grid = GridOf(indicator);
    QVERIFY(grid != nullptr);
    auto* doc = dynamic_cast<CYsZbDoc*>(indicator->Document());
    QVERIFY(doc != nullptr);
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColUnit), QStringLiteral("101"));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAccount), QStringLiteral("201"));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColCategory), QStringLiteral("1"));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAmount), QStringLiteral("1000"));
    Shot(frame, "clerk-indicator-typed.png");
    program.Ui().texts.clear();
    QVERIFY(qvtest::ClickToolBarCommand(indicator->ToolBar(), kSave));
    QVERIFY2(program.Ui().texts.empty(), Said(program).constData());
    QCOMPARE(Rows(file, "Select T,TT,DH,WNZ,WNO,Mry,LB,OPNO0,OPNO2 From YsZbDir"),
             QStringLiteral("20260310|03|00001|财预|1|下达教育经费|00|102|"));
    QCOMPARE(Rows(file, "Select KNO0,KNO1,KNO2,KNO4,MY,MK,JC From YsZb"),
             QStringLiteral("3201|801|61|9101|1000|0|0"));

    // 3. Reviewed in the open list, then opened again: read-only, nothing to save.
    bool reviewed = false;
    qvtest::WhenShown<COpenIndicatorDocDlg>([&](COpenIndicatorDocDlg* dlg) {
      CIndicatorDocListCtrl* list = dlg->List();
      QVERIFY(qvtest::WaitFor([&] { return RowNamed(list, QStringLiteral("00001")) != nullptr; }));
      QTreeWidgetItem* row = RowNamed(list, QStringLiteral("00001"));
      ClickRow(list, row);
      QVERIFY(RightClick(list->viewport(), progtest::ItemPoint(list, row), kReview));
      row = RowNamed(list, QStringLiteral("00001"));
      QVERIFY(row != nullptr);
      QCOMPARE(row->text(list->columnCount() - 1), QStringLiteral("102"));
      Shot(dlg, "clerk-indicator-reviewed.png");
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      reviewed = true;
    });
    QVERIFY(ClickMenu(frame, QStringLiteral("文件(&F)"), qvcmd::kFileOpen));
    QVERIFY(qvtest::WaitFor([&] { return reviewed; }));
    QCOMPARE(Rows(file, "Select OPNO1,OPNO2 From YsZbDir"), QStringLiteral("102|102"));
    QCOMPARE(Rows(file, "Select MK From YsZb"), QStringLiteral("4"));
    indicator = qobject_cast<CYsZbChildFrm*>(program.ActiveWindow());
    QVERIFY(indicator != nullptr);
    QVERIFY(!qvtest::ToolBarCommandEnabled(indicator->ToolBar(), kSave));
    bool enabled = true, checked = false;
    QVERIFY(qvtest::PeekMenuCommand(frame->menuBar(), kSave, enabled, checked));
    QVERIFY(!enabled);
    QVERIFY(ShowsReadOnly(indicator));
    Shot(frame, "clerk-indicator-read-only.png");
    program.CloseAllWindows();

    // 4. A slip within the indicator, typed on the card and confirmed.
    auto* window = qobject_cast<CYsBkChildFrm*>(program.OpenEntry(QStringLiteral("国库"), QStringLiteral("拨款单")));
    QVERIFY2(window != nullptr, Said(program).constData());
    CYsBkFrmView* card = window->Form();
    CYsBkListView* slips = window->List();
    program.Ui().realQuestions = true;
    program.Ui().texts.clear();
    TypeSlip(card, QStringLiteral("16"), QStringLiteral("600.25"), QStringLiteral("教学设备"));
    QVERIFY(!ShowsReadOnly(window));
    Shot(frame, "clerk-slip-typed.png");
    Confirm(card);
    QVERIFY2(program.Ui().texts.empty(), Said(program).constData());
    QCOMPARE(Rows(file, "Select DH,Fs,T,TT,Mry,KNO,KNO0,KNO1,KNO4,My,MNO0,MNO1,OPNO0,OPNO1 From YsMoney"),
             QStringLiteral("00001|2|20260316|03|教学设备|501|3201|801|9101|600.25|0001|0002|102|"));
    QCOMPARE(slips->Texts(), (std::vector<std::string>{"00001", "新单"}));

    // 5. A slip of 399.76 passes the 399.75 left by a cent: 否 stores nothing, 是 stores it.
    TypeSlip(card, QStringLiteral("20"), QStringLiteral("399.76"), QStringLiteral("教学设备"));
    QString asked;
    AnswerNextQuestion(QMessageBox::No, asked);
    Confirm(card);
    QVERIFY(qvtest::WaitFor([&] { return !asked.isEmpty(); }));
    QCOMPARE(asked, QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 201\n\n继续吗？"));
    QCOMPARE(Rows(file, "Select Count(*) From YsMoney"), QStringLiteral("1"));
    QCOMPARE(qobject_cast<QLineEdit*>(card->Control(1041))->text(), QStringLiteral("399.76"));
    asked.clear();
    AnswerNextQuestion(QMessageBox::Yes, asked);
    Confirm(card);
    QVERIFY(qvtest::WaitFor([&] { return !asked.isEmpty(); }));
    QCOMPARE(Rows(file, "Select DH,My,OPNO1 From YsMoney Order By DH"), QStringLiteral("00001|600.25|;00002|399.76|"));
    QCOMPARE(slips->Texts(), (std::vector<std::string>{"00001", "00002", "新单"}));

    // 6. The first slip reviewed; both chosen for the voucher: the reviewed one is booked.
    ClickRow(slips, RowNamed(slips, QStringLiteral("00001")));
    QVERIFY(RightClick(slips->viewport(), progtest::ItemPoint(slips, RowNamed(slips, QStringLiteral("00001"))), kReview));
    QCOMPARE(Rows(file, "Select DH,OPNO1 From YsMoney Order By DH"), QStringLiteral("00001|102;00002|"));
    ClickRow(slips, RowNamed(slips, QStringLiteral("00002")), Qt::ControlModifier);
    QCOMPARE(slips->Selected(), (std::vector<std::string>{"00001", "00002"}));
    bool generated = false;
    qvtest::WhenShown<CSlipVoucherDlg>([&](CSlipVoucherDlg* dlg) {
      // The month is the list's; the day and the attachments are typed.
      QCOMPARE(dlg->MonthEdit()->text(), QStringLiteral("03"));
      TypeOver(dlg->DayEdit(), QStringLiteral("20"));
      TypeOver(dlg->AttachmentsEdit(), QStringLiteral("1"));
      Shot(dlg, "clerk-voucher-dialog.png");
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      generated = true;
    });
    program.Ui().texts.clear();
    QVERIFY(RightClick(slips->viewport(), progtest::ItemPoint(slips, RowNamed(slips, QStringLiteral("00002"))),
                       kMakeVoucher));
    QVERIFY(qvtest::WaitFor([&] { return generated; }));
    QVERIFY2(program.Ui().texts == std::vector<std::string>{"凭证生成完毕！"}, Said(program).constData());
    QCOMPARE(slips->Selected(), std::vector<std::string>{"00001"});
    QCOMPARE(Rows(file, "Select DH,KTT,Cer From YsMoney Order By DH"), QStringLiteral("00001|03|0001;00002||"));
    QCOMPARE(Rows(file, "Select T,TT,CER,OPP,PN From CerDir"), QStringLiteral("20260320|03|0001|102|1"));
    QCOMPARE(Rows(file, "Select RN,MRY,KNO,F,MY From P0 Order By RN"),
             QStringLiteral("1|教学设备|501|1|600.25;2|教学设备|101|-1|600.25"));
    QCOMPARE(Rows(file, "Select KNO,KNO0,KNO1,KNO4,F,MY From PM"), QStringLiteral("501|3201|801|9101|1|600.25"));
    Shot(frame, "clerk-slips-booked.png");
    program.Ui().realQuestions = false;
    program.CloseAllWindows();

    // 7. The voucher looked at: 记账凭证, 文件 → 打开, its month and row chosen.
    QVERIFY(program.ClickEntry(QStringLiteral("国库"), QStringLiteral("记账凭证")));
    bool listed = false;
    qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
      Choose(dlg->MonthCombo(), QStringLiteral("03"));
      CVoucherListCtrl* list = dlg->List();
      (void)qvtest::WaitFor([&] { return list->topLevelItemCount() == 1; });
      QCOMPARE(list->topLevelItemCount(), 1);
      ClickRow(list, list->topLevelItem(0));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      listed = true;
    });
    QVERIFY(ClickMenu(frame, QStringLiteral("文件(&F)"), qvcmd::kFileOpen));
    QVERIFY(qvtest::WaitFor([&] { return listed; }));
    auto* voucher = qobject_cast<CQvzwpzChild*>(program.ActiveWindow());
    QVERIFY(voucher != nullptr);
    auto* shown = dynamic_cast<CQvzwpzDoc*>(voucher->Document());
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->Head().CER, std::string("0001"));
    Shot(frame, "clerk-voucher.png");
    program.Stop();
  }
};

QTEST_MAIN(TreasuryClerkJourneyTest)
#include "treasury_clerk_journey_test.moc"
