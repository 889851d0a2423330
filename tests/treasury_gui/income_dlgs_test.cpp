// The income windows offscreen under the variant "xyz": dialog 933 opens the lower-unit
// income table of 92001 for month 03, two rows are typed and saved, "&W.制作" makes the
// settlement voucher through its voucher window, and the table then opens read-only
// with the voucher shown in 933. With QV_SHOT_DIR set the windows are saved as pictures.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "accounting/voucher_class.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "income_side.h"
#include "indicators/zb_data_type.h"
#include "row_text.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/right_codes.h"
#include "temp_dir.h"
#include "treasury_year_file.h"
#include "treasury/gui/income_dlgs.h"
#include "treasury/zb_rpt_data_doc.h"
#include "treasury/zys_data_type.h"
#include "treasury/income_hooks.h"
#include "ui/folder_dlg.h"
#include "ui/qv_application.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

namespace {

// The indicator and treasury modules on a year file of 2026 (xyz), operator 101 making
// vouchers, with the income side's rows and the income windows.
struct YearFile : TreasuryYearFile {
  YearFile() : TreasuryYearFile(Rows()) {
    if (!ok) return;
    dynamic_cast<CZysDataType&>(*app.FindDataType(CZysDataType::kModuleId)).Levels().SetLength(9, 1, 3);
    InsertIncomeSide(db);
    ok = qvacc::AddVoucherClass({"1", "转账"}, db);
    qvtreasury::gui::InstallIncomeWindows();
  }
  ~YearFile() { qvtreasury::InstallIncomeDataOpenDialog(nullptr); }
  static qvtest::YearFileRows Rows() {
    qvtest::YearFileRows rows;
    rows.operatorNo = "101";
    rows.rights = "0116 ";  // voucher making
    return rows;
  }
  CZbRptDataDoc* Open() {
    auto& module = dynamic_cast<CZysDataType&>(*app.FindDataType(CZysDataType::kModuleId));
    CQvDocTemplate* t = module.FindTemplateByKind(qvtreasury::kIncomeDataKind);
    if (t == nullptr) return nullptr;
    return dynamic_cast<CZbRptDataDoc*>(t->OpenFormDocument(*t->FindEntry(0), true, false, false));
  }
};

void Shot(QWidget* widget, const char* name) {
  const QByteArray dir = qgetenv("QV_SHOT_DIR");
  if (!dir.isEmpty()) widget->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace

class IncomeDlgsTest : public QObject {
  Q_OBJECT

 private slots:
  // The folder chooser of "卸出下级单位收入数据" says what it is for.
  void theIncomeFolderChooserSaysWhatItIsFor() {
    YearFile f;
    QVERIFY(f.ok);
    QString title, prompt;
    qvtest::WhenShown<CFolderDlg>([&](CFolderDlg* dlg) {
      title = dlg->windowTitle();
      prompt = dlg->PromptLabel()->isVisible() ? dlg->PromptLabel()->text() : QString();
      dlg->reject();
    });
    std::string chosen;
    QVERIFY(!qvtreasury::ChooseIncomeFolder(f.dir.File(""), chosen));
    QCOMPARE(title, QStringLiteral("卸出下级单位收入数据"));
    QCOMPARE(prompt, QStringLiteral("请选择存放下级单位收入数据文件的文件夹："));
  }

  void theLowerUnitTableIsTypedSavedAndSettled() {
    YearFile file;
    QVERIFY(file.ok);
    qvtest::WhenShown<COpenIncomeDataDlg>([](COpenIncomeDataDlg* dlg) {
      QCOMPARE(dlg->windowTitle(), QStringLiteral("打开报表数据"));
      dlg->LowerRadio()->click();
      dlg->MonthCombo()->setCurrentIndex(2);
      dlg->UnitEdit()->setText(QStringLiteral("2001"));
      dlg->RefreshVoucherState();
      QVERIFY(dlg->MakeButton()->isEnabled());
      Shot(dlg, "dialog933");
      dlg->accept();
    });
    CZbRptDataDoc* doc = file.Open();
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->Month(), std::string("03"));
    QCOMPARE(doc->Unit(), std::string("92001"));
    QCOMPARE(doc->Definition().sFna, std::string("下级单位收入表"));
    QVERIFY(!doc->IsReadOnlyFlag());
    const int code = doc->GetDisplayColumn(CZbRptDataDoc::kCode);
    const int amount = doc->GetDisplayColumn(CZbRptDataDoc::kAmount);
    doc->AppendRows(2 - doc->RowCount());
    const std::pair<const char*, const char*> typed[] = {{"101", "120.5"}, {"1-101", "30"}};
    for (int row = 0; row < 2; ++row) {
      doc->SetCellText(row, code, docframe::RegionName::TEXT, typed[row].first);
      QVERIFY(doc->CommitItemCode(typed[row].first, row, code));
      doc->SetCellText(row, amount, docframe::RegionName::TEXT, typed[row].second);
    }
    QVERIFY(doc->SaveToDatabase(0));
    QCOMPARE(qvtest::QueryRows(file.db, "Select KNO,KNO0,KNO4,MY From PM Order By RN"),
             std::string("401|0101|92001|120.5;402|1101|92001|30"));
    doc->OnCloseDocument();

    // 制作 in dialog 933: the voucher window, then the voucher shown.
    COpenIncomeDataDlg open(qvtreasury::IncomeDataChoice{1, "03", "92001", ""}, file.db);
    open.show();
    QVERIFY(QTest::qWaitForWindowExposed(&open));
    QCOMPARE(open.UnitEdit()->text(), QStringLiteral("2001"));
    qvtest::WhenShown<CLowerIncomeVoucherDlg>([](CLowerIncomeVoucherDlg* voucher) {
      QCOMPARE(voucher->windowTitle(), QStringLiteral("生成下级收入凭证"));
      voucher->DayEdit()->setText(QStringLiteral("31"));
      voucher->AttachmentsEdit()->setText(QStringLiteral("1"));
      Shot(voucher, "lower_income_voucher");
      voucher->accept();
    });
    open.MakeButton()->click();
    QCOMPARE(file.ui.LastMessage(), std::string("凭证生成完毕！"));
    QVERIFY(open.VoucherEdit()->text().startsWith(QStringLiteral("03月")));
    QVERIFY(open.VoucherEdit()->text().endsWith(QStringLiteral("号")));
    QVERIFY(!open.MakeButton()->isEnabled());
    Shot(&open, "dialog933_voucher");
    open.close();

    qvtest::WhenShown<COpenIncomeDataDlg>([](COpenIncomeDataDlg* dlg) { dlg->accept(); });
    doc = file.Open();
    QVERIFY(doc != nullptr);
    QCOMPARE(doc->TableKind(), 1);
    QVERIFY(doc->IsReadOnlyFlag());
    QCOMPARE(doc->RowCount(), 2);
    doc->OnCloseDocument();
  }

  void theLoadingWindowProposesTheFileMonthsLastDay() {
    YearFile file;
    QVERIFY(file.ok);
    const std::string path = file.dir.File("05_甲.xjsr");
    {
      CQvDatabase income;
      QVERIFY(CreateDatabase(&income, path));
      income.Execute("Create Table Xjsr(KNO Char(16),MY Double)");
      income.Execute("Insert Into Xjsr(KNO,MY) Values('0101',12.5)");
    }
    qvtreasury::IncomeFileLoad load;
    CVoucherHead head;
    QCOMPARE(load.Start(path, head, file.db), qvtreasury::IncomeFileLoad::Step::NeedsVoucher);
    CLoadIncomeDlg dlg(file.db, load);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("生成收入会计记账凭证"));
    QCOMPARE(dlg.MonthEdit()->text() + "-" + dlg.DayEdit()->text(), QStringLiteral("05-31"));
    Shot(&dlg, "load_income_voucher");
    dlg.close();
  }

  void anOwnLevelUnitIsRefused() {
    YearFile file;
    QVERIFY(file.ok);
    COpenIncomeDataDlg dlg(qvtreasury::IncomeDataChoice{1, "03", "9101", ""}, file.db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.SaveData());
    QCOMPARE(file.ui.OnlyMessage(), std::string("应录入一个下级单位！"));
    dlg.UpwardRadio()->click();
    QVERIFY(!dlg.UnitEdit()->isEnabled());
    QVERIFY(!dlg.MakeButton()->isEnabled());
    dlg.close();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  IncomeDlgsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "income_dlgs_test.moc"
