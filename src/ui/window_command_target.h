#pragma once
// A control inside a document window that answers some of the window's commands itself
// while it has the focus: a list pane deletes, selects and finds its own rows. A key of
// the window (CQvChildFrm) pressed there reaches the control first, as the command of a
// document window goes to the pane with the focus first.

class CWindowCommandTarget {
 public:
  virtual ~CWindowCommandTarget() = default;
  /// Whether the control answers the command itself (its own menu offers it).
  [[nodiscard]] virtual bool TakesWindowCommand(int commandId) = 0;
  /// Runs the command when the control enables it now.
  virtual void RunWindowCommand(int commandId) = 0;
};
