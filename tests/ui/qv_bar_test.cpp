/*
 * Tests how a CQvBar follows its place in a main window: the identifier it reports for its dock
 * side, its sizes, and the caption buttons, which show while it is docked at the left and not
 * while it floats. The first test walks one bar through left, top, floating, docked again and
 * hidden, so each step starts from the state the step before it left.
 */
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "ui/qv_bar.h"
#include "wait_for.h"

class QvBarTest : public QObject {
  Q_OBJECT

  static QList<QToolButton*> CaptionButtons(CQvBar& bar) {
    QList<QToolButton*> buttons;
    for (QToolButton* b : bar.titleBarWidget()->findChildren<QToolButton*>()) buttons << b;
    return buttons;
  }

 private slots:
  void dockSideAndCaptionButtonsFollowThePlace() {
    QMainWindow frame;
    CQvBar bar;
    QVERIFY(bar.Create(&frame, 43101, QStringLiteral("文档模板目录"), 250, 200));
    QCOMPARE(bar.HorzDockedSize(), QSize(250, 200));
    QCOMPARE(bar.FloatingSize(), QSize(250, 200));
    frame.addDockWidget(Qt::LeftDockWidgetArea, &bar);
    frame.show();
    QVERIFY(qvtest::WaitExposed(&frame));

    QCOMPARE(bar.DockBarId(), kDockBarLeft);
    QVERIFY(bar.IsVertDocked() && !bar.IsHorzDocked() && !bar.IsFloating());
    QList<QToolButton*> buttons = CaptionButtons(bar);
    QCOMPARE(buttons.size(), 2);
    QStringList tips;
    for (QToolButton* b : buttons) {
      QVERIFY(b->isVisible());
      tips << b->toolTip();
    }
    QVERIFY(tips.contains(QStringLiteral("隐藏停靠窗口")));
    QVERIFY(tips.contains(QStringLiteral("最小化停靠窗口")));

    frame.addDockWidget(Qt::TopDockWidgetArea, &bar);
    QCOMPARE(bar.DockBarId(), kDockBarTop);
    QVERIFY(bar.IsHorzDocked());

    // The same call floats a docked bar and, four lines on, docks the floating one again.
    bar.ToggleDocking();
    QVERIFY(bar.IsFloating());
    QCOMPARE(bar.DockBarId(), 0);
    for (QToolButton* b : CaptionButtons(bar)) QVERIFY(!b->isVisible());
    QCOMPARE(bar.PlaceSize(), bar.FloatingSize());
    bar.ToggleDocking();
    QVERIFY(!bar.IsFloating());

    bar.HideBar();
    QVERIFY(!bar.isVisible());
  }

  void storedDockIdentifiersGiveTheirSides() {
    QCOMPARE(CQvBar::AreaOfDockBar(kDockBarTop), Qt::TopDockWidgetArea);
    QCOMPARE(CQvBar::AreaOfDockBar(kDockBarRight), Qt::RightDockWidgetArea);
    QCOMPARE(CQvBar::AreaOfDockBar(kDockBarBottom), Qt::BottomDockWidgetArea);
    // 0 is also what DockBarId gives for a floating bar; as a stored identifier it maps to the
    // left side.
    QCOMPARE(CQvBar::AreaOfDockBar(0), Qt::LeftDockWidgetArea);
  }
};

QTEST_MAIN(QvBarTest)
#include "qv_bar_test.moc"
