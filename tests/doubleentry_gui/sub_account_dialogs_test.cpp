// The sub-account dialogs offscreen: the table in its modes, the item dialog's rows, the
// locked unit group and the conversion dialog's boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "doubleentry/ck_type.h"
#include "doubleentry/gui/convert_sub_accounts_dlg.h"
#include "doubleentry/gui/sub_account_group_dlg.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

// Runs the sub-account dialogs against a small year database and checks their titles, rows,
// enabled boxes and messages. Qt Test calls init() before each test slot and cleanup() after it,
// so every test starts from the same freshly built file with two items in group 0, two in group 9
// and account 501. The dialogs are driven directly, without the main window. A ScriptedServices
// object at the top of each test stands in for the message boxes, and a few tests also save
// pictures of the dialogs.
struct DoubleEntryApp : CQvApp {
  void CreateModules() override { CreateModule(std::make_unique<CCkType>()); }
};

// Does nothing unless QV_SHOT_DIR is set, so an ordinary run writes no pictures. The folder is not
// created here.
void Shot(QWidget& w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w.grab().save(QString(shots) + "/" + name);
}

}  // namespace

// One object serves all the slots, so dir_ and db_ outlive a single test while app_ is rebuilt for
// each.
class SubAccountDialogsTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::unique_ptr<DoubleEntryApp> app_;
  CQvDatabase db_;

 private slots:
  void init() {
    SetDbPasswords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    app_ = std::make_unique<DoubleEntryApp>();
    app_->CreateModules();
    const std::string path = dir_.File("2026.bmd");
    // The folder is shared by all the tests, so the file of the preceding one is still there. On
    // the first run there is none, and remove() simply returns false.
    std::filesystem::remove(path);
    QVERIFY(CreateDatabase(&db_, path));
    app_->CreateNewYearFile(db_, 2026);
    app_->SetYearDatabase(&db_);
    GetDoubleEntryDataType()->OpenTables(db_);
    app_->SetRightsText("0111 0141");
    // The first digit of KNO is the group and the rest is the item's code: '002' is item 02 of
    // group 0, '901' is unit 01 of group 9.
    for (const char* row : {"('001','甲','','')", "('002','乙','','')", "('901','甲单位','','')", "('902','乙单位','','')"})
      db_.Execute(std::string("Insert Into PRG(KNO,NA,UN,Path) Values") + row);
    // Only K0 is filled, with group 0, so 501 uses its first dimension and leaves the other four
    // free.
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values('501','多维',1,'a','0','','0',1,0,'0','','','','')");
  }
  // db_ is reused by the next init(), so it must be closed here before its file is deleted and
  // created again.
  void cleanup() {
    db_.Close();
    app_.reset();
  }

  void theTableShowsItsModes() {
    ScriptedServices ui;
    CSubAccountTableDlg table(db_, 0, "0", true, false);
    // A child of a window not yet shown reports isVisible() as false, so without show() the checks
    // for hidden rows would pass whatever the dialog did.
    table.show();
    QCOMPARE(table.windowTitle(), QStringLiteral("多维子目科目表"));
    QCOMPARE(table.List()->topLevelItemCount(), 2);
    QVERIFY(!table.MonthCombo()->isVisible());
    QVERIFY(!table.TotalRow()->isVisible());
    QCOMPARE(table.LengthCombo()->count(), 12);
    QCOMPARE(table.LengthCombo()->currentText(), QStringLiteral("2"));
    QCOMPARE(table.CloseButton()->text(), QStringLiteral("&X.关闭"));
    Shot(table, "sub-account-table.png");
    table.reject();

    CSubAccountTableDlg units(db_, 0, "9", false, true);
    units.show();
    QVERIFY(units.MonthCombo()->isVisible());
    QVERIFY(!units.GroupCombo()->isEnabled());
    QCOMPARE(units.List()->headerItem()->text(2), QStringLiteral("数据"));
    units.List()->Logic().SelectRow(0);
    QMenu* menu = units.List()->CreateContextMenu();
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    QVERIFY2(texts.contains(QStringLiteral("删除当月数据 ...")), qPrintable(texts.join(",")));
    // indexOf() with a regular expression must match the whole text, hence the trailing ".*" for
    // whatever follows 剪切. Without such an entry it returns -1 and the comparison below fails.
    const int cut = texts.indexOf(QRegularExpression(QStringLiteral("^剪切.*")));
    QVERIFY2(cut > texts.indexOf(QStringLiteral("从备件中恢复单位账套数据")), qPrintable(texts.join(",")));
    // The menu was made for this call, and the test disposes of it.
    delete menu;
    Shot(units, "sub-account-units.png");
    units.reject();
  }

  void theItemDialogHidesRowsItDoesNotUse() {
    ScriptedServices ui;
    qvde::SubAccountItemLogic plain(db_, 0, "", "", true);
    plain.Start();
    CSubAccountItemDlg plainDlg(plain);
    plainDlg.show();
    QCOMPARE(plainDlg.windowTitle(), QStringLiteral("增加多维子目科目..."));
    // No code was passed in, so the dialog proposes the next one: 01 and 02 exist in group 0,
    // which gives 03.
    QCOMPARE(plainDlg.CodeEdit()->text(), QStringLiteral("03"));
    QVERIFY(!plainDlg.AmountEdit()->isVisible());
    QVERIFY(!plainDlg.QuantityEdit()->isVisible());

    qvde::SubAccountItemLogic balance(db_, 0, "", "02", false);
    // The account and dimension are set before Start(); they are what makes the amount and
    // direction rows appear. Position 0 is the dimension stored in KNO0.
    balance.balanceAccount = "501";
    balance.balancePosition = 0;
    balance.Start();
    CSubAccountItemDlg balanceDlg(balance);
    balanceDlg.show();
    QCOMPARE(balanceDlg.windowTitle(), QStringLiteral("修改多维子目科目..."));
    QVERIFY(balanceDlg.AmountEdit()->isVisible());
    QVERIFY(balanceDlg.DirectionCombo()->isVisible());
    QVERIFY(!balanceDlg.QuantityEdit()->isVisible());
    // Hidden rows must give up their space too, not just their contents.
    QVERIFY(plainDlg.height() < balanceDlg.height());
    Shot(balanceDlg, "sub-account-item.png");
    balanceDlg.AmountEdit()->setText(QStringLiteral("80"));
    balanceDlg.DirectionCombo()->setCurrentIndex(1);
    balanceDlg.accept();
    QVERIFY(!balanceDlg.isVisible());
    // Item 02 of group 0 is stored as '002', and the second direction entry as F=-1 beside the
    // amount 80.
    QCOMPARE(SqlLong(&db_, "Select Count(*) From PM Where KNO='501' And KNO0='002' And F=-1 And MY=80"), 1L);
    plainDlg.reject();
  }

  void theUnitGroupIsLocked() {
    ScriptedServices ui;
    qvde::SubAccountGroupLogic units(db_, 9);
    CSubAccountGroupDlg dlg(units);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("子目组名及核算方式"));
    QVERIFY(!dlg.NameEdit()->isEnabled());
    QVERIFY(!dlg.QuantityBox()->isEnabled());
    // init() gives group 9 no name, so 单位 does not come from the test's own rows.
    QCOMPARE(dlg.NameEdit()->text(), QStringLiteral("单位"));
    dlg.reject();
  }

  // "设置子目结构": Enter on a row modifies its structure, "&S.确认" closes the list.
  void theStructureListModifiesOnEnterAndClosesOnItsButton() {
    ScriptedServices ui;
    CSubAccountStructureDlg dlg(0, "501", db_);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QString opened;
    // Armed before the key press, because the dialog must be answered while keyClick() is still
    // running: the title is compared as soon as it returns.
    qvtest::WhenShown<CSubAccountAssignDlg>([&opened](CSubAccountAssignDlg* assign) {
      opened = assign->windowTitle();
      assign->reject();
    });
    dlg.List()->setFocus();
    QTest::keyClick(dlg.List(), Qt::Key_Return);
    QCOMPARE(opened, QStringLiteral("修改子目结构..."));
    // Enter must reach the row and not also press a default button, which would close the list.
    QVERIFY(dlg.isVisible());
    QPushButton* ok = nullptr;
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("&S.确认")) ok = button;
    QVERIFY(ok != nullptr);
    // Emptied so that a title found later can only come from the mouse click.
    opened.clear();
    // Armed although no dialog is expected: if the button opened one, it would be recorded and
    // dismissed, and the last check would fail.
    qvtest::WhenShown<CSubAccountAssignDlg>([&opened](CSubAccountAssignDlg* assign) {
      opened = assign->windowTitle();
      assign->reject();
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), static_cast<int>(QDialog::Accepted));
    QVERIFY(opened.isEmpty());
  }

  void theConversionDialogStaysOpen() {
    ScriptedServices ui;
    CConvertSubAccountsDlg convert(false, db_);
    convert.show();
    QCOMPARE(convert.windowTitle(), QStringLiteral("将会计科目的子目多维子目化"));
    convert.AccountEdit()->setText(QStringLiteral("501"));
    // setText() emits textChanged but not textEdited, which Qt keeps for typing, so the signal is
    // sent by hand to make the dialog react to the account.
    emit convert.AccountEdit()->textEdited(QStringLiteral("501"));
    // 501 already keeps group 0 in its first dimension, so that box is closed and the next one is
    // open.
    QVERIFY(!convert.DimensionBox(0)->isEnabled());
    QVERIFY(convert.DimensionBox(1)->isEnabled());
    QCOMPARE(convert.GroupCombo(4)->count(), 2);
    // No sub-account has been given, so accept() must end in the message and leave the dialog on
    // the screen.
    convert.accept();
    QCOMPARE(ui.OnlyMessage(), std::string("应指定子目！"));
    QVERIFY(convert.isVisible());
    Shot(convert, "sub-account-convert.png");
    convert.reject();
  }
};

// Written out because QTEST_MAIN would create a plain QApplication, while these dialogs run under
// CQvApplication.
int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  SubAccountDialogsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "sub_account_dialogs_test.moc"
