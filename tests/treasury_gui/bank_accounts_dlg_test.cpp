// The bank-account dialogs offscreen under the variant "xyz": dialog 927 with its entry
// dialog 928 shown again after each new account, the right they need, the filter dialog
// 929 and 银行账户表 opened through it; the 资金性质 box of a new file. With QV_SHOT_DIR
// set the dialogs are saved as pictures there.

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "shell/right_codes.h"
#include "temp_dir.h"
#include "treasury_year_file.h"
#include "treasury/bank_dialog_hooks.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury/ys_bank_doc.h"
#include "treasury/zys_data_type.h"
#include "ui/phrase_combo.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

namespace {

// A year file of 2026 with the unit 9101 and its basic account 0002 and the fiscal 0001.
struct YearFile : TreasuryYearFile {
  YearFile() : TreasuryYearFile(Rows()) {}
  static qvtest::YearFileRows Rows() {
    qvtest::YearFileRows rows;
    rows.rights = ModuleRightCode(CZysDataType::kModuleId, "11");
    rows.fill = [](CQvDatabase& db) {
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','本级单位','','')");
      db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','')");
      db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Values('0002','9101','基本经费','300400','本级单位','工商银行','','20260101','','1','2','')");
      return true;
    };
    return rows;
  }
};

void Shot(QWidget* widget, const char* name) {
  const QByteArray dir = qgetenv("QV_SHOT_DIR");
  if (!dir.isEmpty()) widget->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

QStringList Column(CBankAccountListCtrl& list, int column) {
  QStringList out;
  for (int i = 0; i < list.topLevelItemCount(); ++i) out << list.topLevelItem(i)->text(column);
  return out;
}

}  // namespace

class BankAccountsDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void newAccountsFollowOneAnotherWithFreshCodes() {
    YearFile file;
    QVERIFY(file.ok);
    CBankAccountsDlg dlg(0, "0002", "", -1, file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("银行账户"));
    QCOMPARE(Column(dlg.List(), 0), (QStringList{"0001", "0002"}));
    QCOMPARE(Column(dlg.List(), 1), (QStringList{QStringLiteral("财政账户"), QStringLiteral("本级单位")}));
    QCOMPARE(dlg.List().GetFirstSelected(), 1);
    Shot(&dlg, "dialog927");

    int shown = 0;
    std::function<void(CBankAccountEditDlg*)> act = [&](CBankAccountEditDlg* edit) {
      ++shown;
      QCOMPARE(edit->windowTitle(), QStringLiteral("新增资金账户"));
      if (shown == 1) {
        QCOMPARE(edit->CodeEdit()->text(), QStringLiteral("0003"));
        edit->KindCombo()->setCurrentIndex(3);
        edit->NatureCombo()->setEditText(QStringLiteral("公用经费"));
        edit->BankCombo()->setEditText(QStringLiteral("建设银行"));
        edit->OpenDateEdit()->setText(QStringLiteral("20260201"));
        edit->MethodCombo()->setCurrentIndex(1);
        Shot(edit, "dialog928");
        edit->accept();
        qvtest::WhenShown<CBankAccountEditDlg>(act);
      } else {
        // The next account proposes a new code with the previous values.
        QCOMPARE(edit->CodeEdit()->text(), QStringLiteral("0004"));
        QCOMPARE(edit->NatureCombo()->currentText(), QStringLiteral("公用经费"));
        QCOMPARE(edit->KindCombo()->currentIndex(), 3);
        edit->reject();
      }
    };
    qvtest::WhenShown<CBankAccountEditDlg>(act);
    dlg.List().OnNew();
    QCOMPARE(shown, 2);
    QCOMPARE(qvtest_rows(file.db), std::string("0001;0002;0003;"));
    QCOMPARE(dlg.List().topLevelItemCount(), 3);
    QVERIFY(file.ui.shown.empty());

    // Deleting asks nothing; an account a slip names stays, with the message.
    file.db.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
                    "Values('1','00001','20260301','03',0,'','','','','','','',5,'0001','0002','101','','','',0)");
    for (int row = 0; row < dlg.List().topLevelItemCount(); ++row)
      dlg.List().topLevelItem(row)->setSelected(dlg.List().RowCode(row) == "0002");
    QVERIFY(dlg.List().IsCommandEnabled(43007));
    dlg.List().OnDelete();
    QCOMPARE(file.ui.OnlyMessage(), std::string("账户0002在拨款单中被引用！"));
    QCOMPARE(dlg.List().topLevelItemCount(), 3);

    // Without the right its commands are off.
    file.app.SetRightsText("");
    for (int command : {43004, 43006, 43007}) QVERIFY(!dlg.List().IsCommandEnabled(command));
    dlg.close();
  }

  // 资金性质 must be filled, and a new file has no words in its list: the box says so
  // and where words come from; a typed word saved with the right-click menu is offered
  // from then on.
  void theFundNatureSaysWhereItsWordsComeFrom() {
    YearFile file;
    QVERIFY(file.ok);
    CBankAccountEditDlg edit(true, "", file.db);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    CPhraseCombo* nature = edit.NatureCombo();
    QCOMPARE(nature->count(), 0);
    QVERIFY(nature->toolTip().contains(QStringLiteral("保存词语")));
    QVERIFY(!nature->lineEdit()->placeholderText().isEmpty());
    edit.accept();  // the code is proposed; the empty nature is refused
    QCOMPARE(file.ui.OnlyMessage(), std::string("资金不能为空！"));
    QTest::keyClicks(nature->lineEdit(), "jjj");
    QTimer::singleShot(200, [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("保存词语")) menu->setActiveAction(a);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), nature->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(nature, &event);
    QCOMPARE(nature->count(), 1);
    QVERIFY(nature->lineEdit()->placeholderText().isEmpty());
    edit.reject();

    CBankAccountEditDlg again(true, "", file.db);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.NatureCombo()->count(), 1);
    QCOMPARE(again.NatureCombo()->itemText(0), QStringLiteral("jjj"));
    again.reject();
  }

  void theFilterDialogsCheckBoxesExcludeEachOther() {
    YearFile file;
    QVERIFY(file.ok);
    CBankAccountFilterDlg dlg(qvtreasury::FilterEntryFrom(CBankAccountRecord(), false, true), file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("打开银行账户表"));
    QCOMPARE(dlg.KindCombo()->currentText(), QStringLiteral("单位一般账户"));
    QCOMPARE(dlg.MethodCombo()->currentText(), QStringLiteral("0.拨款"));
    dlg.InUseBox()->click();
    QVERIFY(dlg.InUseBox()->isChecked());
    QVERIFY(!dlg.ClosedBox()->isChecked());
    QVERIFY(!dlg.CloseDateEdit()->isEnabled());
    dlg.ClosedBox()->click();
    QVERIFY(!dlg.InUseBox()->isChecked());
    QVERIFY(dlg.CloseDateEdit()->isEnabled());
    Shot(&dlg, "dialog929");
    dlg.close();
  }

  void theBankTableOpensThroughItsFilterOnly() {
    YearFile file;
    QVERIFY(file.ok);
    qvtreasury::gui::InstallBankWindows();
    auto& module = dynamic_cast<CZysDataType&>(*file.app.FindDataType(CZysDataType::kModuleId));
    CQvDocTemplate* bankTemplate = module.FindTemplateByKind(qvtreasury::kBankTableKind);
    QVERIFY(bankTemplate != nullptr);
    CFormTemplateEntry entry = *bankTemplate->FindEntry(0);
    QCOMPARE(entry.name, std::string("银行账户"));
    QVERIFY(bankTemplate->OpenFormDocument(entry, false, false, false) == nullptr);

    qvtest::WhenShown<CBankAccountFilterDlg>([](CBankAccountFilterDlg* filter) {
      filter->KindCombo()->setCurrentIndex(0);
      filter->MethodCombo()->setCurrentIndex(0);
      filter->accept();
    });
    auto* doc = dynamic_cast<CYsBankDoc*>(bankTemplate->OpenFormDocument(entry, true, false, false));
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->RowCount(), 2);
    QCOMPARE(doc->RowCode(1), std::string("0002"));
    QCOMPARE(doc->Filter().jb, -1);
    doc->OnCloseDocument();
    qvtreasury::InstallBankDialogs(nullptr, nullptr);
  }

 private:
  static std::string qvtest_rows(CQvDatabase& db) {
    std::string out;
    for (const CBankAccountRecord& r : [&] {
           std::vector<CBankAccountRecord> rows;
           CBankAccountRecord::Query("", "Order By KNO", rows, db);
           return rows;
         }())
      out += r.KNO + ";";
    return out;
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  BankAccountsDlgTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "bank_accounts_dlg_test.moc"
