// Work a person waits for, run by the program's runner: it runs on a thread of its own
// under the wait box, and what it must ask on the way reaches the person on the
// interface's thread, the work waiting for the answer; with no thread to be had it runs
// on the interface's thread and asks there. While the work waits for another program's
// lock the box says so.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <thread>

#include "foundation/thread_start.h"
#include "foundation/work_watch.h"
#include "eventually.h"
#include "ui/waited_work_runner.h"
#include "wait_box_input.h"

namespace {

// Whether the wait box on the screen says `text`.
bool BoxSays(const QString& text) {
  QPushButton* cancel = qvtest::ShownWaitCancel();
  if (cancel == nullptr) return false;
  for (QLabel* label : cancel->window()->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == text) return true;
  return false;
}

}  // namespace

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

  // The work waits for another program's lock: the box says "数据文件正被别的程序使用，正在
  // 等待……" in place of its own text (取消 still offered) until the wait is over.
  void theBoxSaysWhileTheWorkWaitsForAnotherProgram() {
    const qvui::WaitedWorkRunner runner;
    const QString own = QStringLiteral("正在卸出数据，请稍候……");
    const QString waiting = QStringLiteral("数据文件正被别的程序使用，正在等待……");
    std::atomic<int> seen{0};  // 1: the box said the wait; 2: then its own text again
    qvtest::AtTurns person([&] {
      if (seen == 0 && BoxSays(waiting) && !BoxSays(own)) seen = 1;
      if (seen == 1 && BoxSays(own)) seen = 2;
      return seen == 2;
    });
    bool saidWaiting = false;
    bool saidOwnAgain = false;
    qvwork::RunWaited(own.toStdString(), [&](qvwork::WorkWatch& watch) {
      watch.SetWaitingForOther(true);
      saidWaiting = qvtest::Eventually([&] { return seen >= 1; }, std::chrono::seconds(30));
      watch.SetWaitingForOther(false);
      saidOwnAgain = qvtest::Eventually([&] { return seen == 2; }, std::chrono::seconds(30));
    });
    QVERIFY(saidWaiting);
    QVERIFY(saidOwnAgain);
  }
};

QTEST_MAIN(WaitedWorkRunnerTest)
#include "waited_work_runner_test.moc"
