// The program's event pump while a database waits for another program's lock: a close from
// the window system is held back for the whole wait, also after a wait nested in one of
// its turns (a second database) has ended; a wait that lasts shows the box with 取消,
// lasts until the lock is free (the change is written) or 取消 is pressed (nothing is
// written), and the box goes once the wait is over.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QtTest>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "other_program.h"
#include "temp_dir.h"
#include "ui/database_event_pump.h"
#include "wait_box_input.h"
#include "wait_for.h"

using qvtest::AtTurns;
using qvtest::ShownWaitCancel;

class DatabaseEventPumpTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;

  std::string Made(const std::string& name) {
    const std::string path = dir_.File(name);
    CQvDatabase db;
    db.Create(path);
    db.Execute("Create Table R(N Long)");
    return path;
  }

 private slots:
  // The outer wait's turn runs a statement of a second database that waits too and ends;
  // a close from the window system in the rest of that turn is still held back.
  void aWaitInsideAnotherKeepsTheWindowsOpen() {
    const std::string outerPath = Made("outer.db");
    const std::string innerPath = Made("inner.db");
    testfaults::OtherProgram holdsOuter(outerPath);
    testfaults::OtherProgram holdsInner(innerPath);
    QCOMPARE(holdsOuter.Run("BEGIN IMMEDIATE"), std::string("ok"));
    QCOMPARE(holdsInner.Run("BEGIN IMMEDIATE"), std::string("ok"));
    CQvDatabase outer;
    CQvDatabase inner;
    outer.Open(outerPath);
    inner.Open(innerPath);
    outer.SetBusyTimeout(800);  // both end before a wait becomes a long one
    inner.SetBusyTimeout(100);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    qvui::DatabaseEventPump pump;
    bool innerWaited = false;
    bool closedInWait = false;
    AtTurns turn([&] {
      innerWaited = true;
      try {
        inner.Execute("Insert Into R(N) Values(1)");
      } catch (const CQvDbException&) {
      }
      QCloseEvent close;  // as the window system sends it
      QSpontaneKeyEvent::setSpontaneous(&close);
      QCoreApplication::sendEvent(window.windowHandle(), &close);
      closedInWait = !window.isVisible();
      return true;
    });
    try {
      outer.Execute("Insert Into R(N) Values(1)");
      QFAIL("written past another program's lock");
    } catch (const CQvDbException& e) {
      QVERIFY2(!e.IsCancelled(), e.what());
    }
    QVERIFY(innerWaited);
    QVERIFY(!closedInWait);
    QVERIFY(window.isVisible());
  }

  // Another program holds the file's write lock: past kLongLockWaitMs the box offers 取消,
  // and the wait goes on past the busy timeout. Freed, the change is written; 取消 stops
  // the next one and writes nothing. Either way the box goes.
  void aLongWaitShowsTheBoxUntilTheLockIsFreeOrCancelled() {
    const std::string path = Made("long.db");
    testfaults::OtherProgram other(path);
    CQvDatabase db;
    db.Open(path);
    constexpr int kTimeoutMs = CQvDatabase::kLongLockWaitMs + 200;
    db.SetBusyTimeout(kTimeoutMs);
    qvui::DatabaseEventPump pump;
    QElapsedTimer since;

    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    bool seen = false;
    {
      AtTurns turn([&] {
        if (ShownWaitCancel() == nullptr || since.elapsed() < 2 * kTimeoutMs) return false;
        seen = other.Run("COMMIT") == "ok";
        return true;
      });
      since.start();
      ScopedTransaction tx(db);
      db.Execute("Insert Into R(N) Values(1)");
      tx.Commit();
    }
    QVERIFY(seen);
    QVERIFY(qvtest::WaitFor([] { return ShownWaitCancel() == nullptr; }));

    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    bool pressed = false;
    {
      AtTurns turn([&] {
        QPushButton* cancel = ShownWaitCancel();
        if (cancel == nullptr || since.elapsed() < 2 * kTimeoutMs) return false;
        pressed = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
        return true;
      });
      since.start();
      try {
        ScopedTransaction tx(db);
        db.Execute("Insert Into R(N) Values(2)");
        tx.Commit();
        QFAIL("written past another program's lock");
      } catch (const CQvDbException& e) {
        QVERIFY2(e.IsCancelled(), e.what());
      }
    }
    QVERIFY(pressed);
    QCOMPARE(db.TransactionDepth(), 0);
    QVERIFY(qvtest::WaitFor([] { return ShownWaitCancel() == nullptr; }));
    QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    QCOMPARE(SqlLong(&db, "Select Count(*) From R"), 1L);
  }
};

QTEST_MAIN(DatabaseEventPumpTest)
#include "database_event_pump_test.moc"
