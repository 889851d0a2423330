/*
 * Runs the calculator dialog and the list's find dialog as a user would, then reads what their
 * boxes show. The calculator needs the formula evaluator installed first, which initTestCase does
 * once for the class. The find dialog reads and adds its history through one store set for the
 * whole program, under the caption of the list that opened it.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "formula/calculator_evaluator.h"
#include "ui/calc_dlg.h"
#include "ui/list_find_dlg.h"
#include "ui/logic/find_history.h"
#include "wait_for.h"

class CalcFindTest : public QObject {
  Q_OBJECT
 private slots:
  // The program installs the formula engine's evaluator at start-up.
  void initTestCase() { formula::InstallCalculatorEvaluator(); }

  void calculatesWithEnterAndShowsSixDecimals() {
    CCalcDlg calc(false, "1/3");
    calc.show();
    QVERIFY(qvtest::WaitActive(&calc));
    QTest::keyClick(calc.ExpressionEdit(), Qt::Key_Return);
    QCOMPARE(calc.ResultEdit()->text(), QString("0.333333"));
    QVERIFY(calc.isVisible());
    QCOMPARE(calc.ExpressionEdit()->toPlainText(), QString("1/3"));  // Enter calculated, no new line
    // findChild returns the first button it meets, so this relies on the clear button coming
    // before the dialog's other buttons.
    QTest::mouseClick(calc.findChild<QPushButton*>(), Qt::LeftButton);  // clear
    QCOMPARE(calc.ExpressionEdit()->toPlainText(), QString());
  }

  void sendWithBadFormulaStaysOpenWithMessage() {
    CCalcDlg calc(true, "2*(3");
    calc.show();
    calc.OnSend();
    QVERIFY(calc.isVisible());
    QCOMPARE(calc.ResultEdit()->text(), QString("括号出错！"));
    // 2.50*2 is sent as "5": zeros after the point are dropped.
    calc.ExpressionEdit()->setPlainText("2.50*2");
    calc.OnSend();
    QVERIFY(!calc.isVisible());
    QCOMPARE(calc.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(calc.Result()), QString("5"));
  }

  void findDialogNotesColumnAndKeepsHistory() {
    qvui::MemoryValueStore store;
    // The store is a local object behind a global pointer, so the pointer is set back to null
    // before the test ends.
    qvui::SetFindHistoryStore(&store);
    {
      // Columns count from 0 here and from 1 in the note, so 2 reads as 第 3 栏.
      CListFindDlg find(2);
      find.SetOwnerCaption("科目设置");
      find.show();
      QCOMPARE(find.NoteLabel()->text(), QString("注：在第 3 栏中查找"));
      find.accept();  // empty text: stays open, says nothing
      QVERIFY(find.isVisible());
      find.TargetBox()->setEditText("Cash");
      find.accept();
      QVERIFY(!find.isVisible());
      QCOMPARE(QString::fromStdString(find.SearchText()), QString("Cash"));
    }
    {
      CListFindDlg again(0);
      again.SetOwnerCaption("科目设置");  // another list under the same caption shares it
      again.show();
      QCOMPARE(again.TargetBox()->count(), 1);
      QCOMPARE(again.TargetBox()->itemText(0), QString("Cash"));
      again.TargetBox()->setEditText("CASH");
      again.accept();
    }
    QCOMPARE(qvui::ReadFindHistory("科目设置").size(), 1u);  // differs only in case: not added
    for (int i = 0; i < 60; ++i) qvui::AddFindHistory("科目设置", "t" + std::to_string(i));
    // One entry plus 60 new ones would be 61; the history is cut at 50.
    QCOMPARE(qvui::ReadFindHistory("科目设置").size(), 50u);
    qvui::SetFindHistoryStore(nullptr);
  }
};

QTEST_MAIN(CalcFindTest)
#include "calc_find_test.moc"
