/*
 * Checks which input a masked edit field takes from typing, pasting, an input method and code, and
 * how it exchanges values with the calculator opened by F12. Each field test sets up a field,
 * feeds it and compares the text left in it. The calculator tests must call CloseCalculator before
 * sending F12, since the key press does not return until the dialog is closed.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "formula/calculator_evaluator.h"
#include "ui/calc_dlg.h"
#include "ui/valid_edit.h"

class ValidEditTest : public QObject {
  Q_OBJECT

  // Closes the calculator the field opens: records its start and, when asked, sends.
  void CloseCalculator(bool send, QString* expression, bool* sendEnabled) {
    // Runs inside the calculator's event loop, after CloseCalculator has returned. Capturing by
    // value copies the pointers; references to the parameters would dangle by then. The variables
    // they point to belong to the test, which is still waiting in its key press.
    QTimer::singleShot(0, [=] {
      auto* calc = qobject_cast<CCalcDlg*>(QApplication::activeModalWidget());
      QVERIFY(calc);
      *expression = calc->ExpressionEdit()->toPlainText();
      *sendEnabled = calc->SendButton()->isEnabled();
      if (send)
        calc->OnSend();
      else
        calc->reject();
    });
  }

 private slots:
  // The program installs the formula engine's evaluator at start-up.
  void initTestCase() { formula::InstallCalculatorEvaluator(); }

  void stringLimitRefusesEleventhByteAndLongPaste() {
    CValidEdit e;
    e.SetMask("STRING", 10);
    e.show();
    QTest::keyClicks(&e, "0123456789");
    QTest::keyClicks(&e, "a");
    QCOMPARE(e.text(), QString("0123456789"));

    e.setText("预算");
    QApplication::clipboard()->setText("123456789012");  // 12 bytes
    // The paste is refused whole, not cut down to the bytes still free.
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.text(), QString("预算"));
    // A Chinese character committed by an input method is checked like a keystroke.
    e.setText("预算预算ab");
    // A Chinese character counts as two bytes: 4 × 2 + 2 = 10 fills the field exactly, so one more
    // character would make 12.
    e.setCursorPosition(e.text().size());
    QInputMethodEvent im;
    im.setCommitString("费");
    QApplication::sendEvent(&e, &im);
    QCOMPARE(e.text(), QString("预算预算ab"));
  }

  void mdbStringRefusesSqlCharacters() {
    CValidEdit e;
    e.SetMask("MDBSTRING");
    e.show();
    // Each key is judged alone: the quote, the bar and the brackets are dropped and the letters
    // around them stay.
    QTest::keyClicks(&e, "O'B|r[i]en");
    QCOMPARE(e.text(), QString("OBrien"));
  }

  void numberWithoutDecimalsAndSelectionReplacement() {
    CValidEdit n;
    n.SetMask("NUMBER", 0, 0);
    n.show();
    // Only the point is refused; the 5 after it is still taken, which gives 125.
    QTest::keyClicks(&n, "12.5");
    QCOMPARE(n.text(), QString("125"));

    CValidEdit s;
    s.SetMask("STRING", 5);
    s.show();
    s.setText("abcde");
    QTest::keyClicks(&s, "f");
    QCOMPARE(s.text(), QString("abcde"));
    // The limit applies to the resulting length: 5 - 2 + 1 = 4, so the key is accepted although
    // the field was full.
    s.setSelection(1, 2);  // "bc" replaced by one character fits
    QTest::keyClicks(&s, "X");
    QCOMPARE(s.text(), QString("aXde"));
  }

  void valueSetFromCodeThatDoesNotFitIsRefused() {
    CValidEdit e;
    e.SetMask("STRING", 3);
    e.setText("abcd");
    QCOMPARE(e.text(), QString());
    e.setText("ab");
    // The earlier value survives; the new one is not shortened to "abc".
    e.setText("abcd");
    QCOMPARE(e.text(), QString("ab"));
  }

  void f12InReadOnlyFieldCannotSend() {
    CValidEdit e;
    e.setText("12");
    e.setReadOnly(true);
    e.show();
    QString expression;
    // Starts as the opposite of the expected value, so the check proves that the timer's code ran.
    bool sendEnabled = true;
    CloseCalculator(false, &expression, &sendEnabled);
    QTest::keyClick(&e, Qt::Key_F12);
    QCOMPARE(expression, QString("12"));
    QVERIFY(!sendEnabled);
    QCOMPARE(e.text(), QString("12"));
  }

  void f12SendsResultIntoEditableField() {
    CValidEdit e;
    e.SetMask("DOUBLE", 0, 2);
    e.setText("1,234.50");
    e.show();
    QString expression;
    bool sendEnabled = false;
    CloseCalculator(true, &expression, &sendEnabled);
    QTest::keyClick(&e, Qt::Key_F12);
    QCOMPARE(expression, QString("1234.5"));  // separators dropped
    QVERIFY(sendEnabled);
    // The result arrives without the separator and the trailing zero that the field held before.
    QCOMPARE(e.text(), QString("1234.5"));
  }
};

QTEST_MAIN(ValidEditTest)
#include "valid_edit_test.moc"
