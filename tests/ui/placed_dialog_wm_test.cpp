// Placed dialogs under an X server with a window manager that frames them: however
// often a dialog is opened, its frame comes back where it was left. The test starts its
// own Xvfb and openbox (scripts/deps.sh installs both) and skips, saying why, where
// either cannot run.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "foundation/db/window_places.h"
#include "ui/logic/window_place.h"
#include "ui/pos_dlg.h"
#include "wait_for.h"
#include "x11_window_manager.h"

namespace {

x11test::WindowManagerDisplay* gDisplay = nullptr;

// Run with this set, the program only starts its display, says the processes of the
// server and the window manager on its output, and waits to be killed.
constexpr const char* kHoldDisplay = "QV_TEST_HOLD_DISPLAY";

// Whether the process behind the descriptor (pidfd_open) ends within the deadline.
bool EndsWithin(int process, std::chrono::seconds deadline) {
  pollfd ended{process, POLLIN, 0};
  return ::poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(deadline).count())) == 1;
}

// Where the window manager shows the window's frame; nullopt before it does.
std::optional<QRect> FrameOnScreen(WId id) {
  const std::optional<x11test::FrameRect> f = gDisplay->FrameOf(static_cast<unsigned long>(id));
  if (!f) return std::nullopt;
  return QRect(f->x, f->y, f->width, f->height);
}

// The window manager moves the frame, as it does when a person drags the title bar.
void MoveFrameByWindowManager(QWidget& w, QPoint to) { gDisplay->MoveFrame(static_cast<unsigned long>(w.winId()), to.x(), to.y()); }

class SmallDlg : public CPosDlg {
 public:
  SmallDlg(int id, QWidget* owner) : CPosDlg(id, owner) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("设置收、支、余、往来科目"), this));
  }
};

}  // namespace

class PlacedDialogWmTest : public QObject {
  Q_OBJECT

  QMainWindow* main_ = nullptr;

  // Opens the dialog as a person does, waits until the window manager has framed it,
  // and closes it with Escape; the frame where it showed.
  QRect OpenAndClose(int id, const std::function<void(QWidget&)>& whileOpen = {}) {
    SmallDlg dlg(id, main_);
    dlg.show();
    std::optional<QRect> frame;
    if (!qvtest::WaitFor([&] { return (frame = FrameOnScreen(dlg.winId())).has_value() && dlg.isActiveWindow(); }))
      return {};
    if (whileOpen) {
      whileOpen(dlg);
      frame = FrameOnScreen(dlg.winId());
    }
    QTest::keyClick(&dlg, Qt::Key_Escape);
    if (!qvtest::WaitFor([&] { return !dlg.isVisible(); })) return {};
    return *frame;
  }

 private slots:
  void initTestCase() {
    if (!gDisplay->Ok()) QSKIP(gDisplay->Why().c_str());
    main_ = new QMainWindow;
    main_->setGeometry(100, 80, 900, 600);
    main_->show();
    QVERIFY(qvtest::WaitFor([&] { return FrameOnScreen(main_->winId()).has_value(); }));
  }

  void cleanupTestCase() { delete main_; }

  // A place kept from an earlier run, the first dialog of this one: the frame goes there,
  // and stays there over five openings.
  void placeFromAnEarlierRunKeptOverFiveOpenings() {
    qvui::WindowPlaces().m_arKeys.push_back(931);
    qvui::WindowPlaces().m_arRects.push_back({300, 200, 500, 300});
    for (int i = 0; i < 5; ++i) QCOMPARE(OpenAndClose(931).topLeft(), QPoint(300, 200));
  }

  // Centred on its owner the first time, then at that place every time.
  void centredFirstThenKept() {
    const QRect first = OpenAndClose(932);
    QVERIFY(first.isValid());
    const QRect owner = *FrameOnScreen(main_->winId());
    QVERIFY(qAbs(first.center().x() - owner.center().x()) <= 1);
    QVERIFY(qAbs(first.center().y() - owner.center().y()) <= 1);
    for (int i = 0; i < 4; ++i) QCOMPARE(OpenAndClose(932).topLeft(), first.topLeft());
  }

  // A test that dies (killed, or ended by a sanitizer's report) takes its X server and
  // window manager with it: nothing of the run stays on the machine.
  void theServerEndsWithATestThatDies() {
    int out[2];
    QVERIFY(::pipe2(out, O_CLOEXEC) == 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.push_back(std::string(kHoldDisplay) + "=1");
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t test = 0;
    const int spawned = posix_spawn(&test, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QCOMPARE(spawned, 0);
    FILE* said = ::fdopen(out[0], "r");
    int server = 0, manager = 0;
    const bool told = said != nullptr && std::fscanf(said, "%d %d", &server, &manager) == 2;
    if (said != nullptr) std::fclose(said);
    int processes[2] = {-1, -1};
    if (told) {
      processes[0] = static_cast<int>(::syscall(SYS_pidfd_open, server, 0));
      processes[1] = static_cast<int>(::syscall(SYS_pidfd_open, manager, 0));
    }
    ::kill(test, SIGKILL);
    ::waitpid(test, nullptr, 0);
    QVERIFY2(told, "the held display was not started");
    bool ended[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
      if (processes[i] < 0) continue;
      ended[i] = EndsWithin(processes[i], std::chrono::seconds(30));
      if (!ended[i]) ::syscall(SYS_pidfd_send_signal, processes[i], SIGTERM, nullptr, 0);
      ::close(processes[i]);
    }
    QVERIFY(processes[0] >= 0 && processes[1] >= 0);
    QVERIFY2(ended[0], "Xvfb outlived the test");
    QVERIFY2(ended[1], "openbox outlived the test");
  }

  // Moved by the person (the window manager moves the frame): it reopens where it was left.
  void placeLeftByThePersonKept() {
    const QRect moved = OpenAndClose(933, [](QWidget& dlg) {
      MoveFrameByWindowManager(dlg, QPoint(150, 520));
      // Moved on the screen, and the program told of it.
      QVERIFY(qvtest::WaitFor([&] {
            const std::optional<QRect> f = FrameOnScreen(dlg.winId());
            return f && f->topLeft() == QPoint(150, 520) && f->contains(dlg.geometry());
          }));
    });
    QCOMPARE(moved.topLeft(), QPoint(150, 520));
    for (int i = 0; i < 4; ++i) QCOMPARE(OpenAndClose(933).topLeft(), QPoint(150, 520));
  }
};

int main(int argc, char** argv) {
  x11test::WindowManagerDisplay display;
  gDisplay = &display;
  if (qEnvironmentVariableIsSet(kHoldDisplay)) {
    std::printf("%d %d\n", display.ServerProcess(), display.ManagerProcess());
    std::fflush(stdout);
    for (;;) ::pause();
  }
  x11test::UseForQt(display);
  QApplication app(argc, argv);
  PlacedDialogWmTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "placed_dialog_wm_test.moc"
