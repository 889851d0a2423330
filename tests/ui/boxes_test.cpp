/*
 * Checks the progress box, the wait box and the phrase combo on real widgets. Phrases go to a
 * store in memory, a scratch database or a store that throws, and after an edit the combo's list
 * is checked along with what the store received or the message shown. Each test builds its own
 * objects, so none relies on another having run.
 */
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "recording_services.h"
#include "temp_dir.h"
#include "ui/logic/phrases.h"
#include "ui/phrase_combo.h"
#include "ui/progress_dlg.h"
#include "ui/wait_box.h"

class BoxesTest : public QObject {
  Q_OBJECT
 private slots:
  void progressShowsThirdsForRangeThree() {
    CProgressDlg progress;
    QVERIFY(progress.Create(3));
    progress.Restart();
    QVERIFY(progress.isVisible());
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
      progress.Step();
      shown << QString::fromStdString(progress.LastDrawnText());
    }
    // The percentage is cut, not rounded: step 2 of 3 gives 200 / 3 = 66. A step beyond the range
    // stays at 100％.
    QCOMPARE(shown, (QStringList{"33％", "66％", "100％", "100％"}));
    progress.Hide();
    QVERIFY(!progress.isVisible());
  }

  void progressNotCreatedIsNeverDrawn() {
    CProgressDlg progress;
    progress.Restart();
    progress.Step();
    QVERIFY(!progress.isVisible());
    QVERIFY(progress.LastDrawnText().empty());
  }

  void waitBoxLivesWithTheObject() {
    // QPointer turns null when the dialog is deleted, so the box can still be asked about after
    // the wait object has gone.
    QPointer<QDialog> box;
    {
      CWaitBox wait;
      box = wait.Box();
      QVERIFY(box->isVisible());
      QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      wait.Hide();
      QVERIFY(!box->isVisible());
      wait.Show();
      QVERIFY(box->isVisible());
    }
    QVERIFY(box.isNull());
    // Qt keeps override cursors on a stack and returns null only when it is empty, so Hide, Show
    // and the destructor must together undo each cursor set.
    QVERIFY(!QApplication::overrideCursor());
  }

  void phrasesSaveAndDeleteAtOnce() {
    qvui::MemoryPhraseStore store;
    // The second key is kept as text in the row, while Init and Load take it as the number 12.
    store.rows.push_back({3, "12", "收到货款"});
    CPhraseCombo combo;
    combo.Init(3, 12, &store);
    QCOMPARE(combo.count(), 1);
    combo.setEditText("收到");  // the beginning of a stored phrase: nothing stored
    combo.SavePhrase();
    QCOMPARE(combo.count(), 1);
    combo.setEditText("It's paid");
    combo.SavePhrase();
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentText(), QString("It's paid"));
    QCOMPARE(store.Load(3, 12), (std::vector<std::string>{"收到货款", "It's paid"}));
    combo.setEditText("not there");
    combo.DeletePhrase();
    QCOMPARE(combo.count(), 2);
    // Deleting ignores case, so this removes the stored "It's paid"; the text before it matched
    // nothing and left both rows.
    combo.setEditText("it's PAID");
    combo.DeletePhrase();
    QCOMPARE(combo.count(), 1);
    QCOMPARE(store.Load(3, 12), std::vector<std::string>{"收到货款"});
  }

  void quotedPhraseSavesAndDeletesInTheDatabase() {
    TempDir dir;
    CQvDatabase db;
    db.Create(dir.File("year.db"));
    db.Execute("Create Table SysCsTab(Cs Long, CsN Long, CsNa Char(200), CsVal Char(200))");
    CPhraseCombo combo;
    combo.Init(7, 1, &db);
    combo.setEditText("it's");
    combo.SavePhrase();
    // Init(7, 1) ends up as 7 in CsN and as the text '1' in CsNa. The doubled quote is SQL's way
    // to write it's.
    QCOMPARE(SqlLong(&db, "Select Count(*) From SysCsTab Where Cs=9007 And CsN=7 And CsNa='1' And CsVal='it''s'"), 1L);
    CPhraseCombo reopened;
    reopened.Init(7, 1, &db);
    QCOMPARE(reopened.count(), 1);
    QCOMPARE(reopened.itemText(0), QString("it's"));
    reopened.setEditText("it's");
    reopened.DeletePhrase();
    QCOMPARE(reopened.count(), 0);
    QCOMPARE(SqlLong(&db, "Select Count(*) From SysCsTab"), 0L);
  }

  void phraseStoreErrorIsReportedAndListStaysInStep() {
    struct FailingStore : qvui::MemoryPhraseStore {
      void Insert(int, int, const std::string&) override { throw std::runtime_error("磁盘已满"); }
    } store;
    RecordingServices ui;
    CPhraseCombo combo;
    combo.Init(1, 1, &store);
    combo.setEditText("x");
    combo.SavePhrase();
    QCOMPARE(ui.texts, std::vector<std::string>{"磁盘已满"});
    // The new phrase stays in the list even though the store threw.
    QCOMPARE(combo.count(), 1);
  }
};

QTEST_MAIN(BoxesTest)
#include "boxes_test.moc"
