// Dialog 920 in the running program of "xyz", chosen from the 预算 tab's 设置 menu: words
// are added (Ctrl+N) and renamed by editing the list in place; Escape abandons an edit
// without leaving a row; a refused word stays in its edit for correction; Enter never
// closes the dialog; Delete keeps the place in the list; an operator without the module's
// right edits nothing. With QV_SHOT_DIR set the
// dialog is saved as a picture there.
#include <QLineEdit>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "indicator_program.h"
#include "indicators/doc_number_words.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/zb_data_type.h"
#include "scratch_home_test_case.h"
#include "shell/qv_app.h"
#include "wait_for.h"

namespace {

using indtest::Program;

QLineEdit* Editor(CDocNumberWordDlg* dlg) { return dlg->List().findChild<QLineEdit*>(); }

QStringList Rows(CDocNumberWordDlg* dlg) {
  QStringList rows;
  for (int i = 0; i < dlg->List().topLevelItemCount(); ++i) rows << dlg->List().topLevelItem(i)->text(0);
  return rows;
}

// The text typed over the word in the open editor, then the key.
void Type(CDocNumberWordDlg* dlg, const QString& text, Qt::Key key) {
  QLineEdit* editor = Editor(dlg);
  QVERIFY(editor != nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  progtest::TypeText(editor, text);
  QTest::keyClick(editor, key);
  qvtest::SettleEvents();
  // The closed editor goes now, so the next edit's line is the only one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A click on the row of the word.
void ClickWord(CDocNumberWordDlg* dlg, const QString& word) {
  QTreeWidgetItem* row = journey::RowNamed(&dlg->List(), word);
  QVERIFY2(row != nullptr, qPrintable(word));
  journey::ClickRow(&dlg->List(), row);
}

void PressOnList(CDocNumberWordDlg* dlg, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(&dlg->List(), key, modifiers);
}

}  // namespace

class DocNumberWordDlgTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void wordsAreEditedInPlaceAndTheDialogStaysOpen() {
    const std::string file = indtest::YearFile(dir_, "xyz", "文号字",
                                               [](CQvDatabase& db) { (void)qvind::InsertDocNumberWord("财预", db); });
    QVERIFY(!file.empty());
    {
      Program program(*home_, "xyz");
      QVERIFY(program.Start(file, progtest::kEveryRightOperator));
      ScriptedServices& ui = program.Ui();
      bool answered = false;
      QVERIFY(indtest::ChooseSetting(program, CZbDataType::kDocNumberWordsCommand,
                                     Answering<CDocNumberWordDlg>([&](CDocNumberWordDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("注册文号字"));
        QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});

        // Escape during the edit of a new row: no row, no word, the dialog open.
        PressOnList(dlg, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(dlg->List().topLevelItemCount(), 2);
        Type(dlg, QStringLiteral("教财"), Qt::Key_Escape);
        QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});
        QCOMPARE(qvind::ListDocNumberWords(*GetYearDatabase()).size(), std::size_t{1});
        QVERIFY(dlg->isVisible());

        // A new word, typed with blanks around it (words come in pinyin order).
        PressOnList(dlg, Qt::Key_N, Qt::ControlModifier);
        Type(dlg, QStringLiteral(" 教财 "), Qt::Key_Return);
        QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教财")}));
        QVERIFY(ui.shown.empty());
        journey::Shot(dlg, "doc-number-words-920.png");

        // A refused word is not lost: after its message the edit is open again holding
        // what was typed, selected, for correction; Escape then leaves the list as it was.
        PressOnList(dlg, Qt::Key_N, Qt::ControlModifier);
        Type(dlg, QStringLiteral("教|财"), Qt::Key_Return);
        QCOMPARE(ui.OnlyMessage(), std::string("文号字中有禁用字！"));
        QVERIFY(dlg->List().IsEditingWord());
        QVERIFY(Editor(dlg) != nullptr);
        QCOMPARE(Editor(dlg)->text(), QStringLiteral("教|财"));
        QCOMPARE(Editor(dlg)->selectedText(), QStringLiteral("教|财"));
        QTest::keyClick(Editor(dlg), Qt::Key_End);
        QTest::keyClick(Editor(dlg), Qt::Key_Backspace);  // the forbidden "|" corrected
        QTest::keyClick(Editor(dlg), Qt::Key_Backspace);
        progtest::TypeText(Editor(dlg), QStringLiteral("科"));
        QTest::keyClick(Editor(dlg), Qt::Key_Return);
        qvtest::SettleEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教财"), QStringLiteral("教科")}));
        ui.Clear();
        // A rename refused as a duplicate stays in its edit too; Escape keeps the old word.
        ClickWord(dlg, QStringLiteral("教科"));
        QTest::keyClick(dlg, Qt::Key_Return);
        Type(dlg, QStringLiteral("财预"), Qt::Key_Return);
        QCOMPARE(ui.OnlyMessage(), std::string("该文号字与其它文号字重复！"));
        QVERIFY(dlg->List().IsEditingWord());
        QCOMPARE(Editor(dlg)->text(), QStringLiteral("财预"));
        Type(dlg, QStringLiteral("财预"), Qt::Key_Escape);
        QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教财"), QStringLiteral("教科")}));
        QCOMPARE(qvind::ListDocNumberWords(*GetYearDatabase()).size(), std::size_t{3});
        ui.Clear();
        ClickWord(dlg, QStringLiteral("教科"));
        PressOnList(dlg, Qt::Key_Delete);
        QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教财")}));

        // Enter outside an edit renames the selected word and never closes the dialog.
        ClickWord(dlg, QStringLiteral("教财"));
        QTest::keyClick(dlg, Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->List().IsEditingWord());
        Type(dlg, QStringLiteral("教育"), Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("财预"), QStringLiteral("教育")}));
        PressOnList(dlg, Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        if (dlg->List().IsEditingWord()) Type(dlg, QStringLiteral("教育"), Qt::Key_Escape);

        // Delete keeps the place in the list.
        ClickWord(dlg, QStringLiteral("教育"));
        PressOnList(dlg, Qt::Key_Delete);
        QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});
        QVERIFY(ui.shown.empty());
        QTest::keyClick(&dlg->List(), Qt::Key_Escape);
      }, answered)));
      QVERIFY(answered);
      program.Stop();
    }

    // Without the module right nothing can be edited.
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kNoRightOperator));
    bool answered = false;
    QVERIFY(indtest::ChooseSetting(program, CZbDataType::kDocNumberWordsCommand,
                                   Answering<CDocNumberWordDlg>([&](CDocNumberWordDlg* dlg) {
      QCOMPARE(Rows(dlg), QStringList{QStringLiteral("财预")});
      PressOnList(dlg, Qt::Key_N, Qt::ControlModifier);
      QCOMPARE(dlg->List().topLevelItemCount(), 1);
      QVERIFY(!dlg->List().IsEditingWord());
      QVERIFY(!dlg->List().IsCommandEnabled(43004));
      QVERIFY(program.Ui().shown.empty());
      QTest::keyClick(&dlg->List(), Qt::Key_Escape);
    }, answered)));
    QVERIFY(answered);
    program.Stop();
  }
};

QTEST_MAIN(DocNumberWordDlgTest)
#include "doc_number_word_dlg_test.moc"
