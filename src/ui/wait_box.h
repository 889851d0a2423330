#pragma once
// "Please wait": a small box with the busy cursor for the lifetime of a local object.
//
//   { CWaitBox wait; LongOperation(); }

#include <memory>
#include <vector>

class QDialog;

class CWaitBox {
 public:
  CWaitBox();
  ~CWaitBox();
  CWaitBox(const CWaitBox&) = delete;
  CWaitBox& operator=(const CWaitBox&) = delete;

  // Shows the box with the busy cursor.
  void Show();
  // Hides the box and the busy cursor (a question may follow) and lets what lay beneath
  // repaint.
  void Hide();
  QDialog* Box() const { return box_.get(); }

 private:
  friend class CWaitBoxPause;
  std::unique_ptr<QDialog> box_;
  bool busyCursor_ = false;
};

// While it lives, the wait boxes on the screen and their busy cursor are put away (a
// message or a question is shown); they come back when it goes.
class CWaitBoxPause {
 public:
  CWaitBoxPause();
  ~CWaitBoxPause();
  CWaitBoxPause(const CWaitBoxPause&) = delete;
  CWaitBoxPause& operator=(const CWaitBoxPause&) = delete;

 private:
  std::vector<CWaitBox*> paused_;
};
