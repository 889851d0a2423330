#pragma once
// The progress box of a loop of known length: a bar with the percentage ("%d％"), shown
// over the main window.
//
//   CProgressDlg progress; if (progress.Create(n)) progress.Restart();
//   for (...) { progress.Step(); ... }  progress.Hide();

#include <QDialog>
#include <QColor>
#include <string>

#include "ui/logic/progress.h"

class QFrame;

class CProgressDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CProgressDlg(QWidget* parent = nullptr);

  // Sets the range and places the box centred over the main window, two box heights
  // above its bottom edge. False when the box cannot be made.
  bool Create(int range, QWidget* parent = nullptr);
  // Draws the bar at the current position, then advances it (not beyond the range).
  virtual void Step();
  // Draws the bar and its percentage.
  virtual void Draw(QPainter& painter);
  // Back to the first position; the box is shown and painted at once.
  virtual void Restart();
  virtual void Hide();

  const qvui::ProgressCounter& Counter() const { return counter_; }
  // The percentage shown by the last step or drawing (empty before the first).
  const std::string& LastDrawnText() const { return lastDrawn_; }
  QFrame* BarFrame() const { return barFrame_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  qvui::ProgressCounter counter_;
  QColor barColor_{0, 0, 128};
  QFrame* barFrame_;
  bool created_ = false;
  std::string lastDrawn_;
};
