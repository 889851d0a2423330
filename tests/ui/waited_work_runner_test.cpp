// Work a person waits for, run by the program's runner: it runs on a thread of its own
// under the wait box, and what it must ask on the way reaches the person on the
// interface's thread, the work waiting for the answer; with no thread to be had it runs
// on the interface's thread and asks there.
#include <QPushButton>
#include <QtTest>

#include <thread>

#include "foundation/thread_start.h"
#include "foundation/work_watch.h"
#include "ui/waited_work_runner.h"
#include "wait_box_input.h"

class WaitedWorkRunnerTest : public QObject {
  Q_OBJECT

 private slots:
  void aQuestionOfTheWorkIsAskedOnTheInterfacesThread_data() {
    QTest::addColumn<bool>("threadRefused");
    QTest::newRow("a thread of its own") << false;
    QTest::newRow("no thread to be had") << true;
  }
  void aQuestionOfTheWorkIsAskedOnTheInterfacesThread() {
    QFETCH(bool, threadRefused);
    const qvui::WaitedWorkRunner runner;
    std::optional<qvthreads::ScopedRefusedStarts> refused;
    if (threadRefused) refused.emplace(1, 1);
    const std::thread::id interfaceThread = std::this_thread::get_id();
    std::thread::id workThread, askedOn;
    bool boxShownWhileAsked = false;
    int answer = 0;
    qvwork::RunWaited("正在处理，请稍候……", [&](qvwork::WorkWatch& watch) {
      workThread = std::this_thread::get_id();
      watch.OnInterface([&] {
        askedOn = std::this_thread::get_id();
        boxShownWhileAsked = qvtest::ShownWaitCancel() != nullptr;
        answer = 42;
      });
    });
    QCOMPARE(answer, 42);
    QVERIFY(askedOn == interfaceThread);
    QCOMPARE(workThread == interfaceThread, threadRefused);
    QVERIFY(boxShownWhileAsked);
  }
};

QTEST_MAIN(WaitedWorkRunnerTest)
#include "waited_work_runner_test.moc"
