#pragma once
// "Please wait": a small box with the busy cursor for the lifetime of a local object.
//
//   { CWaitBox wait; LongOperation(); }

#include <memory>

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
  std::unique_ptr<QDialog> box_;
  bool busyCursor_ = false;
};
