#pragma once
// The base of the module windows' frames inside the main window: it opens maximised,
// routes the help commands and may name the menus that stand in the main menu bar while
// it is the current window. Afterwards the window is the platform's: restored, tiled and
// cascaded as the person chooses.

#include <QMdiSubWindow>
#include <vector>

class QAction;

class CQvChildFrm : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit CQvChildFrm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Shows the frame maximised and makes it the active child.
  virtual void ActivateFrame();
  // Help (57670), help index (57667) and default help (57671) open the program's help;
  // context help (57669) starts the "what's this" mode. True when handled.
  virtual bool OnCommand(int commandId);
  // The menus the main menu bar shows in place of its own while this window is the
  // current one, in order; none by default (the main menus stay).
  [[nodiscard]] virtual std::vector<QAction*> MenuBarActions() const { return {}; }

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 private:
  int tag_ = 0;
};
