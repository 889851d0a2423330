#pragma once
// The base of the module windows' frames inside the main window: it opens maximised,
// routes the help commands and may name the menus that stand in the main menu bar while
// it is the current window. Afterwards the window is the platform's: restored, tiled and
// cascaded as the person chooses.
//
// Keys: Ctrl+F4 closes the window on every platform (the window's own close key, also
// where the platform's window menu knows only Ctrl+W); InstallMenuKeys makes every key
// its menus show a key of the window (ui/menu_keys.h), so that it works wherever the
// focus is inside the window. A key of the menus wins over a field's access key
// ("&2.支出项目：" against 模板框's Alt+2): when the window is first shown such a field
// gives its access key up (two owners of one key make it do nothing).

#include <QMdiSubWindow>
#include <functional>
#include <vector>

class QAction;

class CQvChildFrm : public QMdiSubWindow {
  Q_OBJECT
 public:
  static constexpr int kCloseCommand = 57602;

  explicit CQvChildFrm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Shows the frame maximised and makes it the active child.
  virtual void ActivateFrame();
  // Help (57670), help index (57667) and default help (57671) open the program's help;
  // context help (57669) starts the "what's this" mode. True when handled.
  virtual bool OnCommand(int commandId);
  // Whether the window has a handler for a command its menus, bars and keys carry: the
  // commands OnCommand takes (here the help commands). Every frame that takes more
  // commands in OnCommand names them here too, so that an entry offered with no handler
  // behind it can be found.
  [[nodiscard]] virtual bool TakesCommand(int commandId) const;
  // Whether a command of the window may run now (its menu entry is enabled); true unless
  // a frame says otherwise.
  [[nodiscard]] virtual bool IsCommandEnabled(int commandId) const;
  // The menus the main menu bar shows in place of its own while this window is the
  // current one, in order; none by default (the main menus stay).
  [[nodiscard]] virtual std::vector<QAction*> MenuBarActions() const { return {}; }

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 protected:
  void showEvent(QShowEvent* event) override;
  // Every key the menus of MenuBarActions show becomes a key of the window: pressed with
  // the focus anywhere inside it, it runs the entry's command (OnCommand) when the
  // command may run then, as a click on the entry does. A key the window has already
  // (its close key, a key a frame added) stays with that one. Call once the menus stand.
  void InstallMenuKeys();
  // A key of the window of its own that runs the command (OnCommand when the command may
  // run, or `run` when given); the keys the window has already are left out (null when
  // none is left).
  QAction* AddKey(int commandId, const QList<QKeySequence>& keys, std::function<void()> run = {});

 private:
  // Runs a key's command when it may run now.
  void RunKey(int commandId);
  [[nodiscard]] bool HasKey(const QKeySequence& key) const;
  // The access keys of labels and buttons inside the window that are keys of its menus
  // or of the window are given up.
  void YieldClashingAccessKeys();

  int tag_ = 0;
  bool accessKeysChecked_ = false;
  std::vector<QAction*> keys_;
};
