// Dialogs 938 (payment list conditions) and 934 (budget report conditions) offscreen
// under the variant "xyz": what they propose, their checks and what OK hands back. With
// QV_SHOT_DIR set the dialogs are saved as pictures there.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "docframe/class_factories.h"
#include "doubleentry/ck_type.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"
#include "treasury_year_file.h"
#include "treasury/gui/open_budget_report_dlg.h"
#include "treasury/gui/open_payment_list_dlg.h"
#include "treasury/zys_data_type.h"
#include "ui/qv_application.h"

namespace {

// A year file of 2026 with the departments 801 (and 80101 below it) and 802.
struct YearFile : TreasuryYearFile {
  YearFile() : TreasuryYearFile(Rows()) {}
  static qvtest::YearFileRows Rows() {
    qvtest::YearFileRows rows;
    rows.fill = [](CQvDatabase& db) {
      db.Execute("Delete From SysCsTab Where Cs=9150");
      if (CCkType* module = GetDoubleEntryDataType()) module->LoadSubAccountLevels(db);
      for (const char* item : {"801", "80101", "802"})
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {std::string(item), std::string("处") + item});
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

template <class T>
T* Find(QWidget* dlg, const char* id) {
  return dlg->findChild<T*>(QString::fromLatin1(id));
}

void SetDate(QWidget* dlg, const char* y, const char* m, const char* d, const char* ys, const char* ms, const char* ds) {
  Find<QLineEdit>(dlg, y)->setText(QString::fromUtf8(ys));
  Find<QLineEdit>(dlg, m)->setText(QString::fromUtf8(ms));
  Find<QLineEdit>(dlg, d)->setText(QString::fromUtf8(ds));
}

}  // namespace

class ReportDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void paymentListDialogChecksDatesAndHandsBackStoredForms() {
    YearFile file;
    QVERIFY(file.ok);
    qvtreasury::PaymentListConditions c;
    c.from = "20260305";
    c.to = "20260331";
    c.department = "802";
    COpenPaymentListDlg dlg(c, file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("打开支付业务清单"));
    auto* kind = Find<QComboBox>(&dlg, "1068");
    QCOMPARE(kind->currentText(), QStringLiteral("0～3.直接支付单据"));
    auto* department = Find<QComboBox>(&dlg, "1078");
    QVERIFY(department->currentText().startsWith(QStringLiteral("02")));
    QCOMPARE(Find<QComboBox>(&dlg, "1069")->count(), 2);
    QCOMPARE(Find<QLineEdit>(&dlg, "1077")->text(), QStringLiteral("03"));
    Shot(&dlg, "dialog938");

    struct {
      const char* from[3];
      const char* to[3];
      const char* message;
    } refusals[] = {{{"2026", "04", "31"}, {"2026", "05", "01"}, "日期超界！"},
                    {{"1899", "04", "01"}, {"2026", "05", "01"}, "年份超界！"},
                    {{"2026", "", "01"}, {"2026", "05", "01"}, "月份超界！"},
                    {{"2026", "05", "20"}, {"2026", "05", "01"}, "时间倒置！"},
                    {{"2025", "12", "01"}, {"2026", "05", "01"}, "时间不在本会计年度内！"}};
    for (const auto& r : refusals) {
      file.ui.Clear();
      SetDate(&dlg, "1076", "1077", "1079", r.from[0], r.from[1], r.from[2]);
      SetDate(&dlg, "1083", "1084", "1085", r.to[0], r.to[1], r.to[2]);
      dlg.accept();
      QCOMPARE(file.ui.OnlyMessage(), std::string(r.message));
      QVERIFY(dlg.isVisible());
    }
    SetDate(&dlg, "1076", "1077", "1079", "2026", "3", "1");
    SetDate(&dlg, "1083", "1084", "1085", "2026", "03", "31");
    kind->setCurrentIndex(6);
    department->setCurrentIndex(1);
    dlg.accept();
    QVERIFY(!dlg.isVisible());
    const qvtreasury::PaymentListConditions& out = dlg.Conditions();
    QCOMPARE(out.kind, 9);
    QCOMPARE(out.unit, std::string("9"));  // an empty unit reads every unit
    QCOMPARE(out.department, std::string("801"));
    QCOMPARE(out.from, std::string("20260301"));
    QCOMPARE(out.bank, std::string());
  }

  void budgetReportDialogFollowsItsChoices() {
    YearFile file;
    QVERIFY(file.ok);
    qvtreasury::BudgetReportParams p;
    p.month = "03";
    p.selection = 2;
    p.lower = true;
    COpenBudgetReportDlg dlg(p, false, file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(Find<QComboBox>(&dlg, "1051")->count(), 10);
    QCOMPARE(Find<QComboBox>(&dlg, "1050")->currentIndex(), 2);
    auto* lower = Find<QCheckBox>(&dlg, "1059");
    QVERIFY(lower->isChecked());
    Shot(&dlg, "dialog934");

    auto* department = Find<QComboBox>(&dlg, "1052");
    QVERIFY(department->isEnabled());
    department->setCurrentIndex(1);
    dlg.UpdateControls();
    QVERIFY(!lower->isChecked());
    QVERIFY(!lower->isEnabled());
    QVERIFY(Find<QCheckBox>(&dlg, "1058")->isChecked());
    QVERIFY(!Find<QLineEdit>(&dlg, "1055")->isEnabled());  // the item only for a single group

    auto* index = Find<QComboBox>(&dlg, "1057");
    index->setCurrentIndex(1);
    dlg.UpdateControls();
    QVERIFY(!Find<QComboBox>(&dlg, "1060")->isEnabled());

    index->setCurrentIndex(-1);
    dlg.accept();
    QCOMPARE(file.ui.OnlyMessage(), std::string("未选择索引栏！"));
    index->setCurrentIndex(0);
    dlg.UpdateControls();
    Find<QComboBox>(&dlg, "1060")->setCurrentIndex(-1);
    file.ui.Clear();
    dlg.accept();
    QCOMPARE(file.ui.OnlyMessage(), std::string("未选择科目级次！"));
    Find<QComboBox>(&dlg, "1060")->setCurrentIndex(3);
    Find<QComboBox>(&dlg, "1061")->setCurrentIndex(-1);
    file.ui.Clear();
    dlg.accept();
    QCOMPARE(file.ui.OnlyMessage(), std::string("未选择金额单位！"));
    Find<QComboBox>(&dlg, "1061")->setCurrentIndex(4);
    auto* unit = Find<QLineEdit>(&dlg, "1053");
    unit->clear();
    QTest::keyClicks(unit, QStringLiteral("1a0*"));  // letters are refused, wildcards kept
    dlg.accept();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.Params().department, std::string("01"));
    QCOMPARE(dlg.Params().level, 3);
    QCOMPARE(dlg.Params().amountUnit, 4);
    QVERIFY(!dlg.Params().lower);
    QCOMPARE(dlg.Params().unit, std::string("10*"));
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  ReportDialogsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "report_dialogs_test.moc"
