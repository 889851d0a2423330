// Dialog 932 offscreen: the settings shown, the paper typed, the refusals with the focus
// on the refused control, the right to save and the year-bracket box.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/indicator_page_setup_dlg.h"
#include "indicators/zb_data_type.h"
#include "row_text.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "shell/right_codes.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"
#include "ui/qv_application.h"

namespace {

struct IndicatorApp : CQvApp {
  IndicatorApp() { extension_ = "cwd"; }
  void CreateModules() override {
    CreateModule(std::make_unique<CZbDataType>());
    CreateModule(std::make_unique<CZysDataType>());
  }
};

std::string Stored(CQvDatabase& db) {
  return qvtest::QueryRows(db, "Select CsN,rtrim(CsVal) From SysCsTab Where Cs=9153 Order By CsN");
}

}  // namespace

class IndicatorPageSetupDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void typedPaperAndRefusals() {
    ScopedDbPasswords passwords(DbPasswordList{"test-current", "test-older", "test-legacy"});
    TempDir dir;
    IndicatorApp app;
    app.CreateModules();
    ScriptedServices ui;
    CQvDatabase db;
    QVERIFY(CreateDatabase(&db, dir.File("2026.cwd")));
    app.CreateNewYearFile(db, 2026);
    app.SetRightsText(ModuleRightCode(CZbDataType::kModuleId, "02"));
    CIndicatorPrintSettings stored;
    stored.paperWidth = 2000;
    stored.paperLength = 2800;
    stored.yearInWord = 1;
    stored.Save(db);

    CIndicatorPageSetupDlg dlg(db);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("指标文书页面设置"));
    QCOMPARE(dlg.PaperBox()->currentText(), QStringLiteral("2000 x 2800 自定义"));
    QVERIFY(dlg.OkButton()->isEnabled());
    auto* yearInWord = qobject_cast<QCheckBox*>(dlg.Control(1076));
    QWidget* bracket = dlg.Control(1075);
    QVERIFY(yearInWord->isChecked());
    QVERIFY(!bracket->isEnabled());
    QTest::mouseClick(yearInWord, Qt::LeftButton);
    QVERIFY(bracket->isEnabled());
    QCOMPARE(qobject_cast<QComboBox*>(bracket)->currentText(), QStringLiteral("〔"));
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.Control(1040))->text(), QStringLiteral("1"));
    QCOMPARE(qobject_cast<QLineEdit*>(dlg.Control(1049))->text(), QStringLiteral("1;3;4"));
    QCOMPARE(qobject_cast<QComboBox*>(dlg.Control(1077))->currentText(), QStringLiteral("3"));
    QCOMPARE(qobject_cast<QComboBox*>(dlg.Control(1073))->currentText(), QStringLiteral("水平居中"));
    if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg.grab().save(QString(shots) + "/page-setup-932.png");

    // Refusals keep the dialog open with the focus on the refused control.
    struct Case {
      QString paper;
      QString numberLine;
      std::string message;
      int focus;
    } cases[] = {
        {QStringLiteral("x 2970"), QStringLiteral("1500"), "未录入有效的纸张宽度！", 1039},
        {QStringLiteral("2100"), QStringLiteral("1500"), "纸张太小！", 1039},
        {QStringLiteral("2100 x 2970 A4纸"), QStringLiteral("1800"), "文号行到上纸边的距离应小开标题行到上纸边的距离！", 1042},
    };
    for (const Case& c : cases) {
      ui.Clear();
      dlg.PaperBox()->setEditText(c.paper);
      qobject_cast<QLineEdit*>(dlg.Control(1042))->setText(c.numberLine);
      QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
      QCOMPARE(ui.OnlyMessage(), c.message);
      QVERIFY(dlg.isVisible());
      QWidget* focus = dlg.focusWidget();
      QVERIFY2(focus == dlg.Control(c.focus) || dlg.Control(c.focus)->isAncestorOf(focus), c.message.c_str());
    }
    QCOMPARE(Stored(db), std::string("6|1;20|2000;21|2800"));

    // A listed paper is read from its text; OK saves and closes.
    ui.Clear();
    dlg.PaperBox()->setCurrentIndex(1);
    QCOMPARE(dlg.PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
    qobject_cast<QLineEdit*>(dlg.Control(1042))->setText(QStringLiteral("1400"));
    qobject_cast<QComboBox*>(dlg.Control(1077))->setCurrentIndex(4);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QVERIFY(ui.shown.empty());
    QVERIFY(!dlg.isVisible());
    QCOMPARE(Stored(db), std::string("7|5;10|1400"));

    // Without right 02 of the indicator module OK is off.
    app.SetRightsText("");
    CIndicatorPageSetupDlg readOnly(db);
    readOnly.show();
    QVERIFY(QTest::qWaitForWindowExposed(&readOnly));
    QVERIFY(!readOnly.OkButton()->isEnabled());
    QCOMPARE(readOnly.PaperBox()->currentIndex(), 1);
    readOnly.close();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  IndicatorPageSetupDlgTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "indicator_page_setup_dlg_test.moc"
