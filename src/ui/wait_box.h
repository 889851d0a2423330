#pragma once
// "Please wait": a small box with the busy cursor for the lifetime of a local object.
//
//   { CWaitBox wait; LongOperation(); }
//
// A box that offers "取消" is modal: while it shows, no other window of the program takes
// input, and the person can only ask the work to stop (the button, or Escape). The work
// asks CancelRequested() when it has the chance (a statement under a
// ScopedStatementWatch, its events pumped by qvui::DatabaseEventPump).

#include <QString>
#include <memory>
#include <vector>

class QDialog;
class QLabel;
class QPushButton;

enum class WaitCancel {
  NotOffered,  // the box only says that the program works
  Offered,     // the box has "取消" and keeps every other window from input
};

class CWaitBox {
 public:
  // text: what the box says ("正在处理，请稍候……" when empty).
  explicit CWaitBox(WaitCancel cancel = WaitCancel::NotOffered, const QString& text = QString());
  ~CWaitBox();
  CWaitBox(const CWaitBox&) = delete;
  CWaitBox& operator=(const CWaitBox&) = delete;

  // Shows the box with the busy cursor.
  void Show();
  // Hides the box and the busy cursor (a question may follow) and lets what lay beneath
  // repaint.
  void Hide();
  QDialog* Box() const { return box_.get(); }
  // Says `text` in place of what the box said.
  void SetText(const QString& text);
  // Shows how far the work is ("已完成 35％") under the box's text.
  void SetProgress(int percent);
  // The line that shows how far the work is (hidden before the first SetProgress).
  QLabel* ProgressLabel() const { return progress_; }
  // "取消" of a box that offers it, else null.
  QPushButton* CancelButton() const { return cancel_; }
  // True once the person asked the work to stop.
  [[nodiscard]] bool CancelRequested() const { return cancelRequested_; }

  // Whether a box that offers "取消" shows now: the person's input goes to it alone, so
  // the events may be handled whole while the work goes on.
  [[nodiscard]] static bool CancellableShown();

 private:
  friend class CWaitBoxPause;
  void RequestCancel();

  std::unique_ptr<QDialog> box_;
  QLabel* text_ = nullptr;
  QLabel* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool cancelRequested_ = false;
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
