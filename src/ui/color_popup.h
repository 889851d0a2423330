#pragma once
// The 16-colour picker that drops from the font dialog's colour button. A click on a
// swatch chooses its colour (OK); "保持原状" closes with OK and no colour; "取消选择"
// cancels.

#include <QDialog>
#include <array>

#include "ui/logic/font_codes.h"

class QFrame;

class CColorPopup : public QDialog {
  Q_OBJECT
 public:
  // color: the current colour (-1 as ColorRef for none); x, y, height: the left edge,
  // bottom edge and height of the control it drops from, in screen coordinates.
  CColorPopup(qvui::ColorRef color, int x, int y, int height, QWidget* parent = nullptr);

  bool ColorChosen() const { return chosen_; }
  qvui::ColorRef Color() const { return color_; }
  int Highlighted() const { return highlighted_; }
  // The swatch rectangles in the popup's coordinates.
  std::array<QRect, 16> Swatches() const;
  // Chooses the swatch under a point of the popup (a click); false when none is there.
  bool ClickAt(const QPoint& p);

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int SwatchAt(const QPoint& p) const;
  QFrame* frame_;
  int x_, y_, height_;
  int highlighted_;
  qvui::ColorRef color_ = 0;
  bool chosen_ = false;
};
