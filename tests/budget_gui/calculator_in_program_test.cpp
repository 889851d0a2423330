// The calculator of the running program: F12 on the main window opens it, and the
// expression typed is worked out by the formula engine the program installed at start.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "program_fixture.h"
#include "shell/gui/qv_main_frm.h"
#include "temp_dir.h"
#include "ui/calc_dlg.h"

class CalculatorInProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void f12WorksOutTheTypedExpression() {
    TempDir dir;
    ScratchHome home(dir);
    progtest::YearFileSpec spec;
    spec.folder = dir.File("home/Quvane数据/计算器");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(home, spec.variant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    QString result, fault;
    bool shown = false;
    program.PressKey(program.Frame(), Qt::Key_F12, Qt::NoModifier, [&](QWidget* dialog) {
      auto* calc = qobject_cast<CCalcDlg*>(dialog);
      if (calc == nullptr) return false;
      shown = true;
      calc->ExpressionEdit()->setFocus();
      progtest::TypeText(calc->ExpressionEdit(), QStringLiteral("2.5*(2+4)"));
      QTest::keyClick(calc->ExpressionEdit(), Qt::Key_Return);
      result = calc->ResultEdit()->text();
      // A fault shows the engine's message.
      QTest::keyClick(calc->ExpressionEdit(), Qt::Key_End);
      QTest::keyClick(calc->ExpressionEdit(), Qt::Key_Slash);
      QTest::keyClick(calc->ExpressionEdit(), Qt::Key_0);
      QTest::keyClick(calc->ExpressionEdit(), Qt::Key_Return);
      fault = calc->ResultEdit()->text();
      QTest::keyClick(calc, Qt::Key_Escape);
      return true;
    });
    QVERIFY(shown);
    QCOMPARE(result, QStringLiteral("15"));
    QCOMPARE(fault, QStringLiteral("除数为零！"));
    program.Stop();
  }
};

QTEST_MAIN(CalculatorInProgramTest)
#include "calculator_in_program_test.moc"
