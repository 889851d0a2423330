#pragma once
// An icon button. In its flat form (the default) it shows only its icon and raises an
// edge while the mouse is over it; otherwise it is a permanently raised button. Pressed,
// it looks sunken and the icon moves by one pixel.

#include <QAbstractButton>

class CQvButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CQvButton(QWidget* parent = nullptr);

  bool IsFlat() const { return flat_; }
  void SetFlat(bool flat) {
    flat_ = flat;
    update();
  }
  // The icon and the size it is drawn at.
  void SetIcon(const QIcon& icon, int width, int height);
  bool IsHovered() const { return hovered_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool flat_ = true;
  bool hovered_ = false;
  QSize iconSize_{16, 16};
};
