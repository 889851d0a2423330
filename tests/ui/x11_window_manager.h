#pragma once
// A private X server with a window manager on it (Xvfb and openbox), and what a test asks
// the server about windows: where the window manager's frame of a window is, and a move
// of that frame as the window manager makes it when a person drags the title bar. Kept
// apart from the Qt tests that use it, since Xlib's macros and Qt's headers do not mix.

#include <memory>
#include <optional>
#include <string>

namespace x11test {

struct FrameRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class WindowManagerDisplay {
 public:
  /// Starts Xvfb on a free display and openbox on it, and waits until openbox runs. Both
  /// end with the thread that made the object, also when the process dies without its
  /// destructor.
  WindowManagerDisplay();
  ~WindowManagerDisplay();
  WindowManagerDisplay(const WindowManagerDisplay&) = delete;
  WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

  [[nodiscard]] bool Ok() const { return ok_; }
  /// Why the display is not there (which program could not start).
  [[nodiscard]] const std::string& Why() const { return why_; }
  /// ":<number>", for DISPLAY.
  [[nodiscard]] const std::string& Name() const { return name_; }
  /// The processes of the server and of the window manager (0 when not started).
  [[nodiscard]] int ServerProcess() const { return server_; }
  [[nodiscard]] int ManagerProcess() const { return manager_; }

  /// The frame around the window (the child of the root that holds it) once the window
  /// manager has framed it and it shows; nullopt before.
  [[nodiscard]] std::optional<FrameRect> FrameOf(unsigned long window) const;
  /// Where the window itself shows on the screen (root coordinates), framed or not (a
  /// popup menu has no frame); nullopt while it does not show.
  [[nodiscard]] std::optional<FrameRect> WindowOnScreen(unsigned long window) const;
  /// Moves the pointer to (x, y) on the screen, as a person's mouse does.
  void MovePointer(int x, int y) const;
  /// Asks the window manager to move the window's frame to (x, y), as a pager does.
  void MoveFrame(unsigned long window, int x, int y) const;

 private:
  bool WaitForManager();
  bool ManagesWindows();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::string why_;
  int server_ = 0;
  int manager_ = 0;
  bool ok_ = false;
};

/// Points the Qt application made next at the display (DISPLAY, the xcb platform) when
/// it runs; leaves the environment as it is when not (the test then skips).
void UseForQt(const WindowManagerDisplay& display);

}  // namespace x11test
