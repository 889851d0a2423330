#include "x11_window_manager.h"

#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace x11test {

struct WindowManagerDisplay::Impl {
  Display* display = nullptr;
};

namespace {

pid_t Spawn(const std::vector<std::string>& args, int keepFd) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The server and the window manager end with the test however it ends (a crash, a
  // sanitizer's report, a kill), not only through the destructor: the signal reaches them
  // when the thread that started them is gone (the test's main thread).
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

WindowManagerDisplay::WindowManagerDisplay() : impl_(std::make_unique<Impl>()) {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe for the X server's display number";
    return;
  }
  // Xvfb picks a free display itself and writes its number on the pipe.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                  fds[1]);
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (server_ <= 0 || number.empty()) {
    why_ = "Xvfb did not start (apt-get install xvfb)";
    return;
  }
  name_ = ":" + number;
  impl_->display = XOpenDisplay(name_.c_str());
  if (impl_->display == nullptr) {
    why_ = "cannot open the X display " + name_;
    return;
  }
  const std::string env = "DISPLAY=" + name_;
  manager_ = Spawn({"env", env, "openbox"}, -1);
  if (manager_ <= 0 || !WaitForManager()) {
    why_ = "openbox did not start on " + name_ + " (apt-get install openbox)";
    return;
  }
  ok_ = true;
}

WindowManagerDisplay::~WindowManagerDisplay() {
  if (impl_->display != nullptr) XCloseDisplay(impl_->display);
  for (pid_t pid : {manager_, server_}) {
    if (pid <= 0) continue;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

namespace {

// Until the X connection has an event to read (true) or `ms` have passed (false); the
// events already read into the queue count.
bool AwaitEvent(Display* d, int ms) {
  if (XPending(d) > 0) return true;
  pollfd ready{ConnectionNumber(d), POLLIN, 0};
  return ::poll(&ready, 1, ms) == 1;
}

void DropEvents(Display* d) {
  XEvent event;
  while (XPending(d) > 0) XNextEvent(d, &event);
}

}  // namespace

// A window of the test's own is mapped (again, when half a second brought no word of it,
// while the window manager may still drop requests as it starts) until the window manager
// has framed it: from then on it frames the program's windows too. Its framing sends the
// window a ReparentNotify, which ends each wait.
bool WindowManagerDisplay::ManagesWindows() {
  Display* d = impl_->display;
  const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 30, 0, 0, 0);
  XSelectInput(d, probe, StructureNotifyMask);
  XMapWindow(d, probe);
  bool framed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(framed = FrameOf(probe).has_value()) && std::chrono::steady_clock::now() < deadline) {
    if (!AwaitEvent(d, 500)) XMapWindow(d, probe);
    DropEvents(d);
  }
  XDestroyWindow(d, probe);
  XSync(d, False);
  DropEvents(d);
  return framed;
}

// The window manager announces itself on the root window (a PropertyNotify ends each
// wait; its process ending, seen through its descriptor, too).
bool WindowManagerDisplay::WaitForManager() {
  Display* d = impl_->display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, manager_, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool announced = false;
  while (std::chrono::steady_clock::now() < deadline) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    if (count == 1) {
      announced = true;
      break;
    }
    if (waitpid(manager_, nullptr, WNOHANG) == manager_) {
      manager_ = 0;
      break;
    }
    if (XPending(d) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready[2] = {{ConnectionNumber(d), POLLIN, 0}, {process, POLLIN, 0}};
      ::poll(ready, process >= 0 ? 2 : 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    }
    DropEvents(d);
  }
  if (process >= 0) ::close(process);
  XSelectInput(d, DefaultRootWindow(d), NoEventMask);
  return announced && ManagesWindows();
}

std::optional<FrameRect> WindowManagerDisplay::FrameOf(unsigned long window) const {
  Display* d = impl_->display;
  XSync(d, False);
  Window top = window;
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, top, &root, &parent, &children, &n) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    top = parent;
  }
  if (top == window) return std::nullopt;
  XWindowAttributes a;
  if (XGetWindowAttributes(d, top, &a) == 0 || a.map_state != IsViewable) return std::nullopt;
  return FrameRect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

std::optional<FrameRect> WindowManagerDisplay::WindowOnScreen(unsigned long window) const {
  Display* d = impl_->display;
  XSync(d, False);
  XWindowAttributes a;
  if (XGetWindowAttributes(d, window, &a) == 0 || a.map_state != IsViewable) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = None;
  if (XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child) == 0) return std::nullopt;
  return FrameRect{x, y, a.width, a.height};
}

void WindowManagerDisplay::MovePointer(int x, int y) const {
  Display* d = impl_->display;
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  XSync(d, False);
}

void WindowManagerDisplay::MoveFrame(unsigned long window, int x, int y) const {
  Display* d = impl_->display;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12);  // x and y, from a pager
  e.xclient.data.l[1] = x;
  e.xclient.data.l[2] = y;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

void UseForQt(const WindowManagerDisplay& display) {
  if (!display.Ok()) return;
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace x11test
