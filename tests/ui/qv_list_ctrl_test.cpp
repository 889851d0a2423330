/*
 * Drives the list control and the list view the way a user does, with simulated keys and mouse
 * clicks, then checks the selection, the clipboard text, the menu and the recorded messages. Small
 * subclasses supply the database name and clipboard format, or record the calls the base class
 * makes. Tests that install RecordingServices create it ahead of the list, so a message lands in a
 * vector instead of a box that would hold the test up. A command that opens a dialog needs its
 * answer arranged before the key is sent, by a replaced prompt or a queued timer.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "foundation/clipboard_text.h"
#include "foundation/lists/list_commands.h"
#include "recording_services.h"
#include "ui/list_find_dlg.h"
#include "ui/list_hooks.h"
#include "ui/logic/find_history.h"
#include "ui/qv_list_ctrl.h"
#include "ui/qv_list_view.h"
#include "wait_for.h"

using namespace qvlist;

namespace {

// Paste only stores what ReadClipboard delivers, so a test can tell from the two fields whether a
// paste ran and whether the content had been cut. The format number must match the one the tests
// pass to GetClipboardText.
class AccountList : public CQvListCtrl {
 public:
  using CQvListCtrl::CQvListCtrl;
  std::string GetDatabaseName() override { return "/data/2025.bmd"; }
  int GetClipboardFormat() override { return 520; }
  void Paste() override { ReadClipboard(pasted, pastedCut); }
  std::vector<std::string> pasted;
  bool pastedCut = false;
};

// Copies the names instead of the codes.
class NameList : public AccountList {
 public:
  // Overrides the source of the copied lines: Copy then puts column 1 of each selected row on the
  // clipboard. The vector is cleared first, so the returned count covers this selection alone.
  int GetSelectedTexts(std::vector<std::string>& texts) override {
    texts.clear();
    for (int r : Logic().SelectedRows()) texts.push_back(topLevelItem(r)->text(1).toStdString());
    return static_cast<int>(texts.size());
  }
};

class CardView : public CQvListView {
 public:
  void OnModify() override { ++modified; }
  int modified = 0;
};

// A view whose guard refuses while it is locked; it records what it was asked.
class GuardedView : public CQvListView {
 public:
  // The question is recorded before the answer is given, so refused changes show up in `asked` as
  // well.
  bool AllowSelectionChange(const std::vector<SelectionStep>& steps) override {
    asked.push_back(steps);
    return !locked;
  }
  void OnSelectionAccepted() override { ++accepted; }
  bool locked = false;
  int accepted = 0;
  std::vector<std::vector<SelectionStep>> asked;
};

// Row index r holds code 101 + r, so row 3 is 104 中国银行. Column 1 holds the names that the find and
// type-ahead tests rely on.
void Fill(CQvListCtrl& list) {
  list.Init();
  list.InsertColumns({80, 160}, {"代码", "名称"});
  const std::vector<std::vector<std::string>> rows = {
      {"101", "预算科"}, {"102", "职工福利"}, {"103", "会计"}, {"104", "中国银行"}, {"105", "资金科"}};
  for (const auto& r : rows) list.AppendRow(r);
}

std::vector<int> Selected(CQvListCtrl& list) { return list.Logic().SelectedRows(); }

// visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to the
// list widget itself. The row must exist and be laid out.
void ClickRow(CQvListCtrl& list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QRect r = list.visualItemRect(list.topLevelItem(row));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, mods, r.center());
}

// Maps each command id, kept in the action's data, to its enabled state. Separators are skipped
// because their empty data would turn into id 0. Looking up an absent id with [] yields false,
// just like a disabled one; use count() to tell the two apart.
std::map<int, bool> MenuStates(QMenu* menu) {
  std::map<int, bool> states;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) states[a->data().toInt()] = a->isEnabled();
  return states;
}

}  // namespace

class QvListCtrlTest : public QObject {
  Q_OBJECT
 private slots:
  void copyCutAndPasteThroughKeys() {
    RecordingServices services;
    AccountList list;
    Fill(list);
    list.show();
    list.Logic().SelectRow(1);
    list.Logic().SelectRow(3);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    std::string text;
    QVERIFY(GetClipboardText(text, 520));
    // The first line is the word for copy joined directly to the database name; then comes one
    // code per selected row, here rows 1 and 3.
    QCOMPARE(QString::fromStdString(text), QString("复制/data/2025.bmd\n102\n104\n"));
    QVERIFY(list.IsCommandEnabled(kCmdPaste));
    QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(list.pasted, (std::vector<std::string>{"102", "104"}));

    QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);  // cut
    QTest::keyClick(&list, Qt::Key_Home, Qt::ShiftModifier);    // paste
    QVERIFY(list.pastedCut);
    // Reading the cut content used it up, so paste is no longer offered.
    QVERIFY(!list.IsCommandEnabled(kCmdPaste));
    // Emptied so that anything found here afterwards could only come from the Ctrl+V below.
    list.pasted.clear();
    QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);  // disabled: not run
    QVERIFY(list.pasted.empty());

    NameList names;
    Fill(names);
    names.Logic().SelectRow(2);
    names.Copy();
    QVERIFY(GetClipboardText(text, 520));
    QCOMPARE(QString::fromStdString(text), QString("复制/data/2025.bmd\n会计\n"));
  }

  void ctrlClickDeselects() {
    RecordingServices services;
    AccountList list;
    Fill(list);
    list.show();
    QVERIFY(qvtest::WaitExposed(&list));
    ClickRow(list, 0);
    ClickRow(list, 2, Qt::ControlModifier);
    QCOMPARE(Selected(list), (std::vector<int>{0, 2}));
    // A second Ctrl+click on a selected row takes out that row alone; row 2 stays selected.
    ClickRow(list, 0, Qt::ControlModifier);
    QCOMPARE(Selected(list), (std::vector<int>{2}));
  }

  void typeAheadOnPinyinInitials() {
    RecordingServices services;
    AccountList list;
    Fill(list);
    list.show();
    // Two names share these initials: 职工福利 (zhi gong) in row 1 and 中国银行 (zhong guo) in row 3.
    // After both keys the selection and the current item are on row 3.
    QTest::keyClicks(&list, "zg");
    QCOMPARE(Selected(list), (std::vector<int>{3}));
    QCOMPARE(list.currentItem(), list.topLevelItem(3));
    // A digit ends the type-ahead: the collected text is dropped and no message is raised.
    QTest::keyClick(&list, Qt::Key_5);
    QVERIFY(list.Logic().SearchText().empty());
    QVERIFY(services.texts.empty());
  }

  void findThroughTheDialogWrapsAndReports() {
    RecordingServices services;
    std::string answer;
    int askedColumn = -1;
    // Takes the place of the find dialog: it notes the column, hands back `answer` and returns
    // true as a confirmed dialog would. It refers to locals of this test, so it is taken out again
    // at the end.
    qvui::SetListFindPrompt([&](QWidget*, int column, std::string& text) {
      askedColumn = column;
      text = answer;
      return true;
    });
    AccountList list;
    Fill(list);
    list.show();
    answer = "科";
    // Row 4 itself contains 科, yet the search starts after it and wraps to row 0. F3 then repeats
    // the text without a new prompt and passes rows 1 to 3, which lack 科, to reach row 4.
    list.Logic().SelectRow(4);
    QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(askedColumn, 1);
    QCOMPARE(Selected(list), (std::vector<int>{0}));  // from the selected row, wrapping round
    QTest::keyClick(&list, Qt::Key_F3);
    QCOMPARE(Selected(list), (std::vector<int>{4}));
    answer = "税务";
    QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
    // Exactly one message also shows that the two successful searches before it reported nothing.
    QCOMPARE(services.texts, (std::vector<std::string>{"没有查找到含 “税务”的项！"}));
    qvui::SetListFindPrompt({});
  }

  void kitFindDialogKeepsHistoryPerWindowCaption() {
    RecordingServices services;
    qvui::MemoryValueStore store;
    // The store is a local, so it is unregistered before this test returns.
    qvui::SetFindHistoryStore(&store);
    AccountList list;
    list.setWindowTitle("科目");
    Fill(list);
    list.show();
    QString note;
    // Queued before the key is sent, because Ctrl+F stays inside the modal dialog until it closes;
    // the timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<CListFindDlg*>(QApplication::activeModalWidget());
      QVERIFY(dlg);
      note = dlg->NoteLabel()->text();
      dlg->TargetBox()->setEditText("会计");
      dlg->accept();
    });
    QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
    // The note counts columns from 1, so column index 1 reads as 2.
    QCOMPARE(note, QString("注：在第 2 栏中查找"));
    QCOMPARE(Selected(list), (std::vector<int>{2}));
    QCOMPARE(qvui::ReadFindHistory("科目"), (std::vector<std::string>{"会计"}));
    qvui::SetFindHistoryStore(nullptr);
  }

  void contextMenuFollowsTheEnableRules() {
    RecordingServices services;
    AccountList list;
    Fill(list);
    list.SetSingleSelection(true);
    // The caller owns the menu. Its enabled states are those of the moment it was built, so a
    // fresh one is created after the selection changes.
    std::unique_ptr<QMenu> menu(list.CreateContextMenu());
    // This count includes the separators, which MenuStates leaves out.
    QCOMPARE(menu->actions().size(), 24);
    auto states = MenuStates(menu.get());
    QVERIFY(states[kCmdNew]);
    QVERIFY(!states[kCmdOpen]);
    QVERIFY(!states[kCmdSelectAll]);
    QVERIFY(!states[kCmdInvertSelection]);
    QVERIFY(!states[kCmdPrint]);  // no print key and no dialog around it
    QVERIFY(!states[kCmdPageSetup]);
    QVERIFY(states[kCmdFind]);
    QVERIFY(!states[kCmdFindNext]);
    list.Logic().SelectRow(2);
    list.Logic().SelectRow(3);
    // With single selection on, selecting row 3 replaces row 2 instead of adding to it.
    QCOMPARE(Selected(list), (std::vector<int>{3}));
    menu.reset(list.CreateContextMenu());
    QVERIFY(MenuStates(menu.get())[kCmdOpen]);
  }

  void viewDiffers() {
    RecordingServices services;
    CardView view;
    view.OnInitialUpdate();
    QCOMPARE(view.headerItem()->text(2), QString("地址"));
    view.AppendRow({"B01", "北京"});
    view.AppendRow({"S01", "上海"});
    view.show();
    // Both the code S01 and the pinyin initial of 上海 begin with s, so landing on row 1 does not
    // tell which search ran; the empty SearchText does.
    QTest::keyClicks(&view, "s");
    QVERIFY(view.Logic().SearchText().empty());  // no type-ahead of its own
    QCOMPARE(view.currentItem(), view.topLevelItem(1));  // the platform's letter search
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.modified, 1);
    std::unique_ptr<QMenu> menu(view.CreateContextMenu());
    const auto states = MenuStates(menu.get());
    // count() is needed here: these checks are about commands being absent from the view's menu,
    // not merely disabled.
    QVERIFY(states.count(kCmdPrintSetup));
    QVERIFY(!states.count(kCmdPrint));
    QVERIFY(!states.count(kCmdPageSetup));
    QVERIFY(!states.count(kCmdFindNext));
    QCOMPARE(view.Logic().BeginFind(-1), 0);
  }

  // 大图标 shows each row as a tile, the picture above the text; 列表 goes back to lines.
  void largeIconsAreTiles() {
    AccountList list;
    Fill(list);
    QPixmap picture(64, 64);  // a picture drawn in every size, as the theme's are
    picture.fill(Qt::darkGreen);
    for (int r = 0; r < list.topLevelItemCount(); ++r) list.topLevelItem(r)->setIcon(0, QIcon(picture));
    list.resize(300, 400);
    list.show();
    // Measured with the icons already set, so it is the height the list mode must return to.
    const int line = list.visualItemRect(list.topLevelItem(0)).height();
    list.SetViewMode(kCmdViewLargeIcons);
    QVERIFY(qvtest::WaitFor(
        [&] { return list.visualItemRect(list.topLevelItem(0)).height() >= 32 + list.fontMetrics().height(); }));
    const QRect tile = list.visualItemRect(list.topLevelItem(0));
    // QRect::bottom() is the last pixel inside the rectangle, so this means the next tile starts
    // directly below with no gap.
    QCOMPARE(list.visualItemRect(list.topLevelItem(1)).top(), tile.bottom() + 1);
    list.SetViewMode(kCmdViewList);
    (void)qvtest::WaitFor([&] { return list.visualItemRect(list.topLevelItem(0)).height() == line; });
    // The wait's result is ignored because this comparison reports both heights if the old one
    // never comes back.
    QCOMPARE(list.visualItemRect(list.topLevelItem(0)).height(), line);
  }

  // The guard sees the rows a change turns and may refuse it: the former selection comes
  // back and nobody is told. Filling the rows does not ask.
  void selectionVetoKeepsTheAcceptedSelection() {
    RecordingServices services;
    GuardedView view;
    view.OnInitialUpdate();
    // The row selected while filling becomes the accepted selection, the state a later refusal
    // falls back to.
    view.FillRows([&] {
      for (const char* code : {"101", "102", "103"}) view.AppendRow({code, "", ""});
      view.topLevelItem(0)->setSelected(true);
    });
    QVERIFY(view.asked.empty());
    QCOMPARE(view.AcceptedSelection(), std::vector<std::string>{"101"});
    view.resize(300, 200);
    view.show();

    view.locked = true;
    ClickRow(view, 2);
    QCOMPARE(view.asked.size(), std::size_t{1});
    // Refers into view.asked, which the next click may grow and reallocate, so it is used only
    // before that click.
    const auto& steps = view.asked.front();
    QCOMPARE(steps.size(), std::size_t{2});
    // One click produces one question with two steps: 101 was selected and is turned off, 103 was
    // not and is turned on. Only the second is checked for the last-step mark.
    QCOMPARE(steps[0].text + (steps[0].wasSelected ? "+" : "-"), std::string("101+"));
    QCOMPARE(steps[1].text + (steps[1].wasSelected ? "+" : "-") + (steps[1].isLast ? "L" : ""), std::string("103-L"));
    QCOMPARE(Selected(view), std::vector<int>{0});
    QCOMPARE(view.accepted, 0);

    view.locked = false;
    ClickRow(view, 1);
    QCOMPARE(Selected(view), std::vector<int>{1});
    QCOMPARE(view.AcceptedSelection(), std::vector<std::string>{"102"});
    QCOMPARE(view.accepted, 1);
  }

  // With QV_SCREENSHOT set, saves a picture of a list with Chinese rows there.
  void screenshot() {
    const QByteArray path = qgetenv("QV_SCREENSHOT");
    if (path.isEmpty()) QSKIP("QV_SCREENSHOT not set");
    AccountList list;
    list.setWindowTitle("科目");
    list.resize(360, 200);
    list.SetCheckBoxes(true);
    Fill(list);
    list.SetCheck(1, true);
    list.Logic().SelectRow(3);
    list.show();
    QVERIFY(qvtest::WaitExposed(&list));
    // The image format follows from the file name's extension.
    QVERIFY(list.grab().save(QString::fromLocal8Bit(path)));
  }
};

QTEST_MAIN(QvListCtrlTest)
#include "qv_list_ctrl_test.moc"
