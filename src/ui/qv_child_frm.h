#pragma once
// The base of the module windows' frames inside the main window: it opens maximised,
// and routes the help commands. Afterwards the window is the platform's: restored,
// tiled and cascaded as the person chooses.

#include <QMdiSubWindow>

class CQvChildFrm : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit CQvChildFrm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Shows the frame maximised and makes it the active child.
  virtual void ActivateFrame();
  // Help (57670), help index (57667) and default help (57671) open the program's help;
  // context help (57669) starts the "what's this" mode. True when handled.
  virtual bool OnCommand(int commandId);

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 private:
  int tag_ = 0;
};
