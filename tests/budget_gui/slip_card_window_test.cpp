// The slip card (拨款单) in the running program under the variant "xyz", operator 101:
// the month list beside the bank voucher, its filters, overlay printing into a PDF file,
// the selection held while the card has unsaved edits, review and delete over the
// selection, a slip of two lines only shown, a new slip typed on the card and saved, and
// print-on-save answered No. With QV_SHOT_DIR set the window and the printed page are
// kept there as pictures.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QtTest>
#include <cstdlib>

#include "budget/gui/budget_app_gui.h"
#include "command_output.h"
#include "docframe/gui/form_frame_host.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "scripted_qt_services.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/right_codes.h"
#include "slip_fixture_in_program.h"
#include "temp_dir.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "treasury/gui/slip_voucher_dlg.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/gui/ys_bk_frm_view.h"
#include "treasury/gui/ys_bk_list_view.h"
#include "treasury/slip_list_presenter.h"
#include "treasury/ys_bk_doc.h"
#include "treasury/zys_data_type.h"
#include "ui/phrase_combo.h"
#include "wait_for.h"
#include "when_shown.h"
#include "menu_input.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

void AddSlip(CQvDatabase& db, const std::string& dh, int rn, const std::string& fs, double amount,
             const std::string& payee = "0002") {
  db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
             "Values(?,?,'20260315','03',?,'办公费','501','3201','801','','','9101',?,'0001',?,'101','','','',0)",
             {fs, dh, rn, amount, payee});
}

template <typename T>
T* Find(CYsBkFrmView* form, int id) {
  return qobject_cast<T*>(form->Control(id));
}

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// One change of the selection, as a click makes it.
void SelectRows(CYsBkListView* list, const std::vector<std::string>& texts) {
  QItemSelection selection;
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    if (std::find(texts.begin(), texts.end(), list->topLevelItem(row)->text(0).toStdString()) != texts.end()) {
      const QModelIndex index = list->model()->index(row, 0);
      selection.select(index, index);
    }
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  qvtest::SettleEvents();
}

}  // namespace

class SlipCardWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theCardListsPrintsGuardsAndSaves() {
    progtest::BasicProgramFixture<SlipServices> program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/国库单位", 1280, 800));
    SlipServices& ui = program.Ui();
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    CQvDatabase& db = *GetYearDatabase();
    const std::string rights = app.GetRightsText();
    auto grant = [&](std::initializer_list<const char*> codes) {
      std::string text = rights;
      for (const char* c : codes) text += " " + ModuleRightCode(CZysDataType::kModuleId, c) + " ";
      app.SetRightsText(text);
    };
    grant({"61", "62", "16"});
    InsertSlipFixture(db);
    db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
               "Values('0003','','公用经费','500600','公用户','建设银行','','20260101','','3','0','')");
    AddSlip(db, "00001", 0, "2", 600);  // as the sheet stores it: 电汇 to 0002

    auto* module = dynamic_cast<CZysDataType*>(app.FindDataType(CZysDataType::kModuleId));
    QVERIFY(module != nullptr);
    CQvDocTemplate* t = module->FindTemplateByKind(qvtreasury::kSlipCardKind);
    QVERIFY(t != nullptr);
    QCOMPARE(t->FindEntry(0)->name, std::string("拨款单"));
    QVERIFY(t->OpenFormDocument(*t->FindEntry(0), true, true, false) != nullptr);
    const auto windows = frame->MdiClient()->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto* window = qobject_cast<CYsBkChildFrm*>(windows.front());
    QVERIFY(window != nullptr);
    window->showMaximized();
    qvtest::SettleEvents();
    auto* doc = dynamic_cast<CYsBkDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    CYsBkListView* list = window->List();
    CYsBkFrmView* form = window->Form();
    QCOMPARE(window->Panes()->indexOf(list), 0);
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("会计凭证"));

    // The first display: month 01, kind 0: only "新单", a new slip numbered 00002.
    QCOMPARE(list->Texts(), std::vector<std::string>{"新单"});
    QVERIFY(list->topLevelItem(0)->isSelected());
    QVERIFY(!doc->IsOpened());
    QCOMPARE(doc->Slip().DH, std::string("00002"));
    QCOMPARE(Find<QLineEdit>(form, 1012)->text(), QStringLiteral("00002"));

    // Month 03 and "  全部": 00001 is listed with its maker.
    auto* month = Find<QComboBox>(form, 1002);
    auto* kind = Find<QComboBox>(form, 1046);
    QCOMPARE(kind->itemText(0), QStringLiteral("  全部"));
    Choose(month, 2);
    QCOMPARE(doc->Parameters()[0], std::string("03"));
    QCOMPARE(list->Texts(), std::vector<std::string>{"新单"});  // kind 0 only
    Choose(kind, 0);
    QCOMPARE(list->Texts(), (std::vector<std::string>{"00001", "新单"}));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("101"));
    Choose(kind, 1);  // "0.拨款"
    QCOMPARE(list->Texts(), std::vector<std::string>{"新单"});
    Choose(kind, 0);

    // 00001 selected: the telegraphic-transfer voucher, 600.00.
    SelectRows(list, {"00001"});
    QVERIFY(doc->IsOpened());
    QCOMPARE(doc->Slip().DH, std::string("00001"));
    QCOMPARE(doc->GetCardTitle(0), std::string("电汇凭证"));
    QCOMPARE(doc->CardPage().cells.size(), std::size_t{32});
    QCOMPARE(Find<QLineEdit>(form, 1041)->text(), QStringLiteral("600"));
    QCOMPARE(Find<QComboBox>(form, 1040)->currentText().left(4), QStringLiteral("0002"));
    // The 全称 boxes name the accounts' holders, not the nature of their funds.
    QCOMPARE(Find<QComboBox>(form, 1013)->currentText(), QStringLiteral("0001 财政局"));
    QCOMPARE(Find<QComboBox>(form, 1040)->currentText(), QStringLiteral("0002 本级单位"));
    QVERIFY(!doc->UpdateReadOnly());
    QVERIFY(Find<QLineEdit>(form, 1041)->isEnabled());
    // Each control sits inside the cell it edits.
    const int d = form->Wide();
    QCOMPARE(d, 1);
    for (auto [id, cell] : {std::pair{1006, 3}, {1012, 5}, {1013, 8}, {1040, 15 + 2 * d}, {1041, 22 + 4 * d},
                            {1018, 24 + 4 * d}, {1019, 26 + 4 * d}}) {
      const qvdraw::Rect r = doc->CardPage().GetCellRect(cell, false);
      const QRect g = form->Control(id)->geometry();
      QVERIFY2(g.left() >= r.left && g.left() < r.right && g.center().y() >= r.top && g.center().y() <= r.bottom,
               qPrintable(QString::number(id)));
    }
    Shot(window, "slip_card_method2.png");

    // 套打凭证 prints layout 9603 into a PDF; the row turns printed.
    const std::string pdf = dir_.File("card.pdf");
    list->printRequest = {qvprint::PrintTarget::Pdf, pdf};
    QVERIFY(list->IsCommandEnabled(qvtreasury::kCmdPrintDirectSlip));
    ui.texts.clear();
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvtreasury::kCmdPrintDirectSlip));
    QCOMPARE(ui.texts, std::vector<std::string>{});
    QCOMPARE(SqlLong(&db, "Select Max(PR) From YsMoney Where DH='00001'"), 1L);
    QCOMPARE(list->RowImage(0), 2);
    QCOMPARE(list->Selected(), std::vector<std::string>{"00001"});
    Shot(list, "slip_card_list_printed.png");
    const std::string text = qvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"本级单位", "陆佰元整", "600.00"})
      QVERIFY2(text.find(expected) != std::string::npos, expected);
    for (const char* label : {"电汇凭证", "收款人", "汇款用途"})
      QVERIFY2(text.find(label) == std::string::npos, label);
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      qvtest::CommandOutput("pdftoppm -r 80 -f 1 -l 1 -png '" + pdf + "' '" + std::string(shots) + "/slip_card_print'");

    // The card's own overlay print: the 31 cells for printing, of which only the data.
    const std::string card = dir_.File("card-overlay.pdf");
    QCOMPARE(form->PrintCard({qvprint::PrintTarget::Pdf, card}, true), qvprint::PrintOutcome::Printed);
    QCOMPARE(doc->CardPage().cells.size(), std::size_t{32});  // the form's cells again
    const std::string overlay = qvtest::CommandOutput("pdftotext -layout '" + card + "' -");
    for (const char* expected : {"本级单位", "陆佰元整", "600.00", "00001", "开单"})
      QVERIFY2(overlay.find(expected) != std::string::npos, expected);
    for (const char* label : {"电汇凭证", "收", "汇款用途", "全  称"})
      QVERIFY2(overlay.find(label) == std::string::npos, label);
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      qvtest::CommandOutput("pdftoppm -r 60 -f 1 -l 1 -png '" + card + "' '" + std::string(shots) + "/slip_card_overlay'");

    // Unsaved edits: the commands wait and another row cannot be selected.
    auto* amount = Find<QLineEdit>(form, 1041);
    amount->setText(QStringLiteral("700"));
    form->OnAmountChange();
    QVERIFY(!list->IsCommandEnabled(qvtreasury::kCmdPrintDirectSlip));
    QVERIFY(!list->IsCommandEnabled(qvtreasury::kCmdReviewSlips));
    QVERIFY(!list->IsCommandEnabled(qvtreasury::kCmdSlipVouchers));
    SelectRows(list, {"新单"});
    QCOMPARE(list->Selected(), std::vector<std::string>{"00001"});
    QCOMPARE(amount->text(), QStringLiteral("700"));

    // Saved with print-on-save, the print declined: stored all the same.
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvtreasury::kCmdPrintOnSave));
    QVERIFY(doc->PrintOnSave());
    {
      std::unique_ptr<QMenu> menu(list->CreateContextMenu());
      std::vector<std::string> entries;
      for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toInt() != 0)
          entries.push_back(std::to_string(a->data().toInt()) + (a->isChecked() ? "*" : "") +
                            (a->isEnabled() ? "" : "-"));
      // 删除 (one stored slip of the maker's, right 61), then the slip commands (waiting
      // for the unsaved edits), then the toggle, checked.
      QVERIFY(entries.size() >= 6);
      QCOMPARE(std::vector<std::string>(entries.begin(), entries.begin() + 6),
               (std::vector<std::string>{"43007", "43125-", "44403-", "44404-", "44409-", "44422*"}));
      for (const char* gone : {"57635", "57634", "57637", "43004", "43005", "43006"})
        QVERIFY2(std::none_of(entries.begin(), entries.end(),
                              [gone](const std::string& e) { return e.rfind(gone, 0) == 0; }),
                 gone);
    }
    ui.texts.clear();
    ui.answers = {false};  // print: No
    QVERIFY(form->SaveSlip());
    QCOMPARE(ui.texts.back(), std::string("要套打银行凭证吗？"));
    // Stored again, the slip counts as not printed: the paper voucher shows 600.
    QCOMPARE(SqlString(&db, "Select My & ',' & PR From YsMoney Where DH='00001'"), std::string("700,0"));
    QCOMPARE(list->Selected(), std::vector<std::string>{"00001"});
    std::string question;
    QVERIFY(!doc->HasChangesToSave(question));
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvtreasury::kCmdPrintOnSave));

    // Taking the selection off a slip with edits asks to save; No drops the edits.
    amount->setText(QStringLiteral("800"));
    form->OnAmountChange();
    ui.texts.clear();
    ui.answers = {false};
    SelectRows(list, {});
    QCOMPARE(ui.texts, std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
    QVERIFY(list->Selected().empty());
    QVERIFY(doc->UpdateReadOnly());
    QCOMPARE(SqlString(&db, "Select My & '' From YsMoney Where DH='00001'"), std::string("700"));

    // Review over three slips, one of them reviewed already: two stay selected.
    AddSlip(db, "00002", 0, "0", 10, "0003");
    AddSlip(db, "00003", 0, "0", 20, "0003");
    db.Execute("Update YsMoney Set OPNO1='101' Where DH='00002'");
    list->Reload({"00001", "00002", "00003"});
    QCOMPARE(list->Selected(), (std::vector<std::string>{"00001", "00002", "00003"}));
    QVERIFY(doc->UpdateReadOnly());  // several selected: nothing to edit
    QVERIFY(!amount->isEnabled());
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvtreasury::kCmdReviewSlips));
    QCOMPARE(list->Selected(), (std::vector<std::string>{"00001", "00003"}));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("101"));

    // Deleting a reviewed slip is refused and it stays selected.
    SelectRows(list, {"00002"});
    ui.texts.clear();
    ui.answers = {true};
    list->OnDelete();
    QCOMPARE(ui.texts, (std::vector<std::string>{"真的要删除03月份第00002号凭证吗？", "单据(00002)已经复核！"}));
    QCOMPARE(list->Selected(), std::vector<std::string>{"00002"});

    // 生成记账凭证 books the reviewed slip; its row then names the voucher.
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ) Values('101','国库存款','1','0','0')");
    db.Execute("Update YsBank Set KKO='101' Where KNO='0001'");
    qvtest::WhenShown<CSlipVoucherDlg>([](CSlipVoucherDlg* dlg) {
      dlg->MonthEdit()->setText(QStringLiteral("03"));
      dlg->DayEdit()->setText(QStringLiteral("20"));
      dlg->AttachmentsEdit()->setText(QStringLiteral("1"));
      dlg->NumberEdit()->setText(QStringLiteral("0001"));
      dlg->accept();
    });
    ui.texts.clear();
    QVERIFY(list->IsCommandAllowed(qvtreasury::kCmdSlipVouchers));
    QVERIFY(qvtest::ClickContextCommandOnSelection(list, qvtreasury::kCmdSlipVouchers));
    QCOMPARE(ui.texts, std::vector<std::string>{"凭证生成完毕！"});
    QCOMPARE(SqlString(&db, "Select KTT & '_' & Cer From YsMoney Where DH='00002'"), std::string("03_0001"));
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("03_0001"));
    QCOMPARE(list->Selected(), std::vector<std::string>{"00002"});
    QApplication::setActiveWindow(frame);  // the voucher dialog had the focus

    // A slip of two lines is shown with its total, read-only.
    AddSlip(db, "00004", 0, "2", 30);
    AddSlip(db, "00004", 1, "2", 40);
    list->Reload({"00004"});
    QCOMPARE(doc->Slip().My, 70.0);
    QVERIFY(doc->UpdateReadOnly());
    QVERIFY(!amount->isEnabled());
    ui.texts.clear();
    QVERIFY(!form->SaveSlip());
    QCOMPARE(ui.texts, std::vector<std::string>{"文档是只读的！"});
    // Deleted, the last slip before "新单" leaves "新单" selected.
    ui.answers = {true};
    list->OnDelete();
    QCOMPARE(list->Texts(), (std::vector<std::string>{"00001", "00002", "00003", "新单"}));
    QCOMPARE(list->Selected(), std::vector<std::string>{"新单"});

    // A new slip typed on the card: 拨款 to the common account, saved as 00004.
    QVERIFY(!doc->IsOpened());
    QCOMPARE(doc->Slip().DH, std::string("00004"));
    Find<QLineEdit>(form, 1006)->setText(QStringLiteral("2026"));
    Find<QLineEdit>(form, 1008)->setText(QStringLiteral("03"));
    Find<QLineEdit>(form, 1010)->setText(QStringLiteral("16"));
    amount->setText(QStringLiteral("50"));
    form->OnAmountChange();
    Find<CPhraseCombo>(form, 1018)->setEditText(QStringLiteral("购买用品"));
    Choose(Find<QComboBox>(form, 1015), 0);
    Choose(Find<QComboBox>(form, 1017), 0);
    Find<QLineEdit>(form, 1019)->setText(QStringLiteral("201"));
    form->OnAccountCodeChange();
    auto* unit = Find<QLineEdit>(form, 1037);
    unit->setText(QStringLiteral("101"));
    form->OnPayeeUnitChange();
    QCOMPARE(Find<QLineEdit>(form, 1039)->text(), QStringLiteral("本级单位"));
    auto* payee = Find<QComboBox>(form, 1040);
    QCOMPARE(payee->currentText().left(4), QStringLiteral("0002"));  // the unit's basic account
    Choose(payee, payee->findText(QStringLiteral("0003"), Qt::MatchStartsWith));
    QCOMPARE(doc->GetCardTitle(0), std::string("拨款凭证"));
    QCOMPARE(form->Wide(), 0);
    QCOMPARE(doc->CardPage().cells[21].text, std::string("伍拾元整"));
    Shot(window, "slip_card_method0.png");
    ui.texts.clear();
    QVERIFY(form->SaveSlip());
    QCOMPARE(ui.texts, std::vector<std::string>{});
    QCOMPARE(SqlString(&db, "Select Fs & ',' & T & ',' & My & ',' & KNO0 & ',' & KNO4 & ',' & MNO1 & ',' & Mry "
                            "From YsMoney Where DH='00004'"),
             std::string("0,20260316,50,3201,9101,0003,购买用品"));
    QCOMPARE(list->Selected(), std::vector<std::string>{"新单"});
    QCOMPARE(doc->Slip().DH, std::string("00005"));
    QCOMPARE(kind->currentIndex(), 0);

    // The year is read as four digits; F2 on the unit code opens the unit chooser.
    Find<QLineEdit>(form, 1006)->setText(QStringLiteral("199"));
    ui.texts.clear();
    QVERIFY(!form->SaveSlip());
    QCOMPARE(ui.texts, std::vector<std::string>{"年份不合适！"});
    QCOMPARE(QApplication::focusWidget(), form->Control(1006));
    unit->setFocus();
    bool chooserShown = false;
    qvtest::WhenShown<CSubAccountTableDlg>([&chooserShown](CSubAccountTableDlg* table) {
      chooserShown = true;
      table->state.group = 9;
      table->state.currentCode = "101";
      table->done(QDialog::Accepted);
    });
    QTest::keyClick(unit, Qt::Key_F2);
    QVERIFY(chooserShown);
    QCOMPARE(unit->text(), QStringLiteral("101"));

    // Enter on a lowest-level budget account moves on to the unit code; on one with
    // items below it (or none) the chooser opens.
    auto* budget = Find<QLineEdit>(form, 1019);
    budget->setText(QStringLiteral("201"));
    form->OnAccountCodeChange();
    QApplication::setActiveWindow(frame);  // the chooser had the focus
    budget->setFocus();
    QTest::keyClick(budget, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(unit));
    budget->setText(QStringLiteral("2"));
    form->OnAccountCodeChange();
    chooserShown = false;
    qvtest::WhenShown<CSubAccountTableDlg>([&chooserShown](CSubAccountTableDlg* table) {
      chooserShown = true;
      table->done(QDialog::Rejected);
    });
    QTest::keyClick(budget, Qt::Key_Return);
    QVERIFY(chooserShown);
    QCOMPARE(budget->text(), QStringLiteral("2"));

    // 临时账户 proposes a temporary account paid by transfer.
    QString proposed;
    qvtest::WhenShown<CBankAccountEditDlg>(
        [&proposed](CBankAccountEditDlg* dlg) {
          proposed = dlg->KindCombo()->currentText() + "|" + dlg->MethodCombo()->currentText();
          dlg->reject();
        },
        [](CBankAccountEditDlg* dlg) { return dlg->MethodCombo()->currentIndex() == 3; });
    form->OnTemporaryAccount();
    QCOMPARE(proposed, QStringLiteral("临时账户|3.转账"));

    // The editing keys stay with the edit controls.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    override.ignore();
    QApplication::sendEvent(amount, &override);
    QVERIFY(override.isAccepted());
    QVERIFY(CYsBkChildFrm::IsEditKey(Qt::Key_Insert, Qt::ShiftModifier));
    QVERIFY(!CYsBkChildFrm::IsEditKey(Qt::Key_S, Qt::ControlModifier));

    // Without right 61: no "新单" and no deletion.
    grant({"62"});
    list->Reload({"00001"});
    QCOMPARE(list->Texts().back(), std::string("00004"));
    QVERIFY(!list->IsCommandEnabled(qvtreasury::kCmdSlipDelete));
    grant({"61"});
    list->Reload({"新单"});
  }
};

QTEST_MAIN(SlipCardWindowTest)
#include "slip_card_window_test.moc"
