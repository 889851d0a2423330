// A menu bar left holding the keyboard after one Escape closed its menu lets the window's
// keys through: a key of a pane (its shortcut) and a key the focused field handles itself
// both do their work at once, and the field has the keyboard again; the bar keeps Alt,
// the arrows, Enter, Escape and its menu letters.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "ui/menu_bar_keys.h"
#include "wait_for.h"

namespace {

// A field that counts the F2 presses that reach it.
class KeyCountingEdit : public QLineEdit {
 public:
  int f2 = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F2) {
      ++f2;
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

class MenuBarKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void whichKeysStayTheBars_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << int(Qt::AltModifier) << QString() << true;
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << QString() << true;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << QString() << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << QStringLiteral("\r") << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QStringLiteral("\x1b") << true;
    QTest::newRow("menu letter") << int(Qt::Key_F) << 0 << QStringLiteral("f") << true;
    QTest::newRow("Alt+letter") << int(Qt::Key_E) << int(Qt::AltModifier) << QStringLiteral("e") << true;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringLiteral("\x13") << false;
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << QString() << false;
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << QString() << false;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << QStringLiteral("\x7f") << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QStringLiteral("\t") << false;
  }
  void whichKeysStayTheBars() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(qvui::MenuBarKeepsKey(event), kept);
  }

  void theWindowsKeysWorkAfterEscapeClosedAMenu() {
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    qvui::LetWindowKeysPassMenuBar(bar);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("打开(&O)"));
    bar->addMenu(QStringLiteral("编辑(&E)"))->addAction(QStringLiteral("复制(&C)"));
    auto* pane = new QWidget(&window);
    auto* edit = new KeyCountingEdit;
    edit->setParent(pane);
    window.setCentralWidget(pane);
    // A key of the pane, as a document window's keys are.
    int saved = 0;
    auto* save = new QAction(pane);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(save, &QAction::triggered, [&] { ++saved; });
    pane->addAction(save);
    window.show();
    QVERIFY(qvtest::WaitActive(&window));
    edit->setFocus();
    QVERIFY(qvtest::WaitFor([&] { return edit->hasFocus(); }));

    const auto escapeFromFileMenu = [&] {
      qvtest::SettleEvents();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
      if (!qvtest::WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) return false;
      qvtest::SettleEvents();
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
      return qvtest::WaitFor(
          [&] { return QApplication::activePopupWidget() == nullptr && bar->hasFocus() && bar->activeAction() != nullptr; });
    };

    // The arrows still walk the bar; Escape leaves it as before.
    QVERIFY(escapeFromFileMenu());
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    QVERIFY(bar->hasFocus());
    QVERIFY(bar->activeAction() != nullptr && bar->activeAction() != file->menuAction());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QVERIFY(qvtest::WaitFor([&] { return edit->hasFocus() && bar->activeAction() == nullptr; }));

    // The pane's key.
    QVERIFY(escapeFromFileMenu());
    QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saved, 1);
    QVERIFY(edit->hasFocus());
    QVERIFY(bar->activeAction() == nullptr);

    // A key the field handles itself.
    QVERIFY(escapeFromFileMenu());
    QTest::keyClick(window.windowHandle(), Qt::Key_F2);
    QCOMPARE(edit->f2, 1);
    QVERIFY(edit->hasFocus());
  }
};

QTEST_MAIN(MenuBarKeysTest)
#include "menu_bar_keys_test.moc"
