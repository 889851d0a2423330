#pragma once
// The dockable control bar of the main window (the template box is one): it docks at
// any side of the main window or floats, keeps one size per way of standing (docked at
// the top or bottom, docked at a side, floating), and carries a gripper with two small
// caption buttons, "隐藏停靠窗口" (43020) and "最小化停靠窗口" (43021,
// toggles docked and floating, as a double click on the caption does). Floating, the
// buttons and the gripper are hidden.

#include <QDockWidget>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSize>
#include <vector>

class QToolButton;

// Identifiers of the dock sides, as stored with the bar's place.
constexpr int kDockBarTop = 59419;
constexpr int kDockBarLeft = 59420;
constexpr int kDockBarRight = 59421;
constexpr int kDockBarBottom = 59422;

constexpr int kBarHideCommand = 43020;
constexpr int kBarMinimizeCommand = 43021;
// The smallest extent the sizing edge leaves (the main window keeps a dragged edge
// inside itself).
constexpr int kBarMinimumExtent = 32;

class CQvBar : public QDockWidget {
  Q_OBJECT

 public:
  explicit CQvBar(QWidget* parent = nullptr);

  // Caption, child id, and the starting size of every way of standing.
  bool Create(QWidget* parent, int id, const QString& caption, int width, int height);
  // Icons of the caption buttons: 0 hide, 1 minimise docked at a side, 2 minimise docked
  // at the top or bottom. Returns the previous list.
  std::vector<QIcon> SetImageList(const std::vector<QIcon>& icons);

  int Id() const { return id_; }
  bool IsHorzDocked() const;
  bool IsVertDocked() const;
  bool IsFloating() const;
  // The dock side's identifier (kDockBarTop ...); 0 when floating.
  int DockBarId() const;
  // Dock side of a stored identifier (left for anything unknown).
  static Qt::DockWidgetArea AreaOfDockBar(int dockBarId);

  QSize HorzDockedSize() const { return horz_; }
  QSize VertDockedSize() const { return vert_; }
  QSize FloatingSize() const { return float_; }
  // The stored size of the way of standing now: floating size, or the side width with
  // the top/bottom height when docked.
  QSize PlaceSize() const;
  // Gives every way of standing the same size (a stored place being restored).
  void SetAllSizes(const QSize& size);

  // The menu shown on a right click (null: none).
  void SetContextMenu(QMenu* menu) { contextMenu_ = menu; }

  // Commands 43020 and 43021.
  void HideBar();
  void ToggleDocking();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Called after the bar moved between docked and floating or between sides.
  virtual void PlaceChanged();

 private:
  void UpdateCaption();

  int id_ = 0;
  QSize horz_{200, 200};
  QSize vert_{200, 200};
  QSize float_{200, 200};
  std::vector<QIcon> icons_;
  QPointer<QMenu> contextMenu_;
  QWidget* caption_ = nullptr;
  QToolButton* hideButton_ = nullptr;
  QToolButton* minimizeButton_ = nullptr;
};
