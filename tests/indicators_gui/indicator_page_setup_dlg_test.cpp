// Dialog 932 in the running program of "xyz", chosen from the 预算 tab's 设置 menu: the
// settings shown, the paper typed, the refusals with the focus on the refused control,
// the right to save (an operator without rights sees OK greyed) and the year-bracket box.
// With QV_SHOT_DIR set the dialog is saved as a picture there.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "indicator_program.h"
#include "indicators/gui/indicator_page_setup_dlg.h"
#include "indicators/indicator_page_setup.h"
#include "indicators/indicator_print_settings.h"
#include "scratch_home_test_case.h"

namespace {

using indtest::Program;

QString Stored(const std::string& file) {
  return journey::Rows(file, "Select CsN,rtrim(CsVal) From SysCsTab Where Cs=9153 Order By CsN");
}

QLineEdit* Line(CIndicatorPageSetupDlg* dlg, int id) { return qobject_cast<QLineEdit*>(dlg->Control(id)); }
QComboBox* Combo(CIndicatorPageSetupDlg* dlg, int id) { return qobject_cast<QComboBox*>(dlg->Control(id)); }

}  // namespace

class IndicatorPageSetupDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void typedPaperAndRefusals() {
    const std::string file = indtest::YearFile(dir_, "xyz", "页面设置", [](CQvDatabase& db) {
      CIndicatorPrintSettings stored;
      stored.paperWidth = 2000;
      stored.paperLength = 2800;
      stored.yearInWord = 1;
      stored.Save(db);
    });
    QVERIFY(!file.empty());
    {
      Program program(*home_, "xyz");
      QVERIFY(program.Start(file, progtest::kEveryRightOperator));
      ScriptedServices& ui = program.Ui();
      bool answered = false;
      QVERIFY(indtest::ChooseSetting(program, qvind::kPageSetupCommand,
                                     Answering<CIndicatorPageSetupDlg>([&](CIndicatorPageSetupDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("指标文书页面设置"));
        QCOMPARE(dlg->PaperBox()->currentText(), QStringLiteral("2000 x 2800 自定义"));
        QVERIFY(dlg->OkButton()->isEnabled());
        auto* yearInWord = qobject_cast<QCheckBox*>(dlg->Control(1076));
        QWidget* bracket = dlg->Control(1075);
        QVERIFY(yearInWord->isChecked());
        QVERIFY(!bracket->isEnabled());
        QTest::mouseClick(yearInWord, Qt::LeftButton);
        QVERIFY(bracket->isEnabled());
        QCOMPARE(qobject_cast<QComboBox*>(bracket)->currentText(), QStringLiteral("〔"));
        QCOMPARE(Line(dlg, 1040)->text(), QStringLiteral("1"));
        QCOMPARE(Line(dlg, 1049)->text(), QStringLiteral("1;3;4"));
        QCOMPARE(Combo(dlg, 1077)->currentText(), QStringLiteral("3"));
        QCOMPARE(Combo(dlg, 1073)->currentText(), QStringLiteral("水平居中"));
        journey::Shot(dlg, "page-setup-932.png");

        // Refusals keep the dialog open with the focus on the refused control.
        struct Case {
          QString paper;
          QString numberLine;
          std::string message;
          int focus;
        } cases[] = {
            {QStringLiteral("x 2970"), QStringLiteral("1500"), "未录入有效的纸张宽度！", 1039},
            {QStringLiteral("2100"), QStringLiteral("1500"), "纸张太小！", 1039},
            {QStringLiteral("2100 x 2970 A4纸"), QStringLiteral("1800"),
             "文号行到上纸边的距离应小开标题行到上纸边的距离！", 1042},
        };
        for (const Case& c : cases) {
          ui.Clear();
          journey::TypeOver(dlg->PaperBox()->lineEdit(), c.paper);
          // The box completes a typed width to the listed paper; Delete drops the completion.
          QTest::keyClick(dlg->PaperBox()->lineEdit(), Qt::Key_Delete);
          QCOMPARE(dlg->PaperBox()->currentText(), c.paper);
          journey::TypeOver(Line(dlg, 1042), c.numberLine);
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
          QCOMPARE(ui.OnlyMessage(), c.message);
          QVERIFY(dlg->isVisible());
          QWidget* focus = dlg->focusWidget();
          QVERIFY2(focus == dlg->Control(c.focus) || dlg->Control(c.focus)->isAncestorOf(focus), c.message.c_str());
        }
        QCOMPARE(Stored(file), QStringLiteral("6|1;20|2000;21|2800"));

        // A listed paper is read from its text; OK saves and closes.
        ui.Clear();
        indtest::ChooseByArrows(dlg->PaperBox(), 1);
        QCOMPARE(dlg->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
        journey::TypeOver(Line(dlg, 1042), QStringLiteral("1400"));
        indtest::ChooseByArrows(Combo(dlg, 1077), 4);
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        QVERIFY(ui.shown.empty());
        QVERIFY(!dlg->isVisible());
      }, answered)));
      QVERIFY(answered);
      QCOMPARE(Stored(file), QStringLiteral("7|5;10|1400"));
      program.Stop();
    }

    // Without right 02 of the indicator module OK is off.
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kNoRightOperator));
    bool answered = false;
    QVERIFY(indtest::ChooseSetting(program, qvind::kPageSetupCommand,
                                   Answering<CIndicatorPageSetupDlg>([](CIndicatorPageSetupDlg* dlg) {
      QVERIFY(!dlg->OkButton()->isEnabled());
      QCOMPARE(dlg->PaperBox()->currentIndex(), 1);
      QTest::keyClick(dlg, Qt::Key_Escape);
    }, answered)));
    QVERIFY(answered);
    program.Stop();
  }
};

QTEST_MAIN(IndicatorPageSetupDlgTest)
#include "indicator_page_setup_dlg_test.moc"
