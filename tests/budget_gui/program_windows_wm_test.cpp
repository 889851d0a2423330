// The program under an X server with a window manager (Xvfb and openbox, started by the
// test; it skips, saying why, where either cannot run), where the places of windows and
// the focus are the window system's: where the server shows a menu and a dialog, where
// the keys go. Each step is a person's click or key.
// - 文档属性 → 栏头属性: the list's right-click menu opens at the point clicked;
// - 设置 → 会计科目 → 新增: 增加新账户 opens centred on the chart, not in a corner;
// - 支付业务明细账 ("ywd"): Ctrl+F4 closes the ledger as soon as it shows;
// - 设置 → 报出报表 ("ywd"): the folder the file dialog is in shows whole;
// - 数据恢复: "数据恢复成功！" shows once the wait box is gone from the screen.
// With QV_SHOT_DIR set the whole screen is saved there at each place.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/gui/account_edit_dlg.h"
#include "docframe/gui/qv_public_sheet_dlg.h"
#include "doubleentry/gui/ck_data_file_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "large_year_file.h"
#include "program_fixture.h"
#include "program_steps.h"
#include "scratch_home_test_case.h"
#include "shell/gui/backup_dlg.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/system_commands.h"
#include "wait_for.h"
#include "when_shown.h"
#include "x11_window_manager.h"

namespace {

x11test::WindowManagerDisplay* gDisplay = nullptr;

constexpr int kProperties = 43405;
constexpr int kAccounts = 43502;
constexpr int kReportOut = 43813;

// Where the server shows the window itself (a popup menu has no frame); nullopt before.
std::optional<QRect> OnScreen(QWidget* w) {
  const std::optional<x11test::FrameRect> r = gDisplay->WindowOnScreen(static_cast<unsigned long>(w->winId()));
  if (!r) return std::nullopt;
  return QRect(r->x, r->y, r->width, r->height);
}

// The window manager's frame around the window; nullopt before it is framed.
std::optional<QRect> FrameOnScreen(QWidget* w) {
  const std::optional<x11test::FrameRect> f = gDisplay->FrameOf(static_cast<unsigned long>(w->winId()));
  if (!f) return std::nullopt;
  return QRect(f->x, f->y, f->width, f->height);
}

// The dialog is framed by the window manager and takes the keys.
bool Framed(QWidget* dialog) {
  return qvtest::WaitFor([&] { return FrameOnScreen(dialog).has_value() && dialog->isActiveWindow(); });
}

// The whole screen as the person sees it, saved in the folder QV_SHOT_DIR names.
void ScreenShot(const char* name) {
  const char* folder = std::getenv("QV_SHOT_DIR");
  if (folder == nullptr) return;
  qvtest::SettleEvents();
  QApplication::primaryScreen()->grabWindow(0).save(QString(folder) + "/" + name);
}

// A key where the window system sends it: to the widget with the focus in the active
// window, or to that window when nothing in it has the focus.
void PressWhereTheKeysGo(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  QVERIFY(target != nullptr);
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// "ywd": accounts 401, 501, 301 of the form linked to their groups, and the own-level
// unit 9101 本级甲.
void PaymentLedgerRows(CQvDatabase& db) {
  for (auto [code, name] : {std::pair{"401", "单位预算外收入"}, {"501", "单位预算外支出"}, {"301", "单位预算外结余"}})
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
               "Values(?,?,'1','0','0','','0',0,0,'','','','','')",
               {std::string(code), std::string(name)});
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('91','本级','','')");
  db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('9101','本级甲','','10')");
  for (auto [group, account] : {std::pair{0, "401"}, {2, "501"}, {4, "301"}})
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)", {group, std::string(account)});
}

// A right click as the window system delivers it (through the shown window, the
// platform making the context-menu request) at the widget's point; `look` runs on the
// menu once it shows (the menu runs its own loop), which is then closed with Escape.
void RightClickAndLook(QWidget* widget, QPoint at, const std::function<void(QMenu*)>& look) {
  auto timer = std::make_shared<QTimer>();
  timer->setInterval(5);
  const QDeadlineTimer deadline(qvtest::kEffectDeadlineMs);
  QObject::connect(timer.get(), &QTimer::timeout, [timer, look, deadline] {
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr && !deadline.hasExpired()) return;
    timer->stop();
    if (menu == nullptr) return;
    look(menu);
    if (menu != nullptr && menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
  });
  timer->start();
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at));
  (void)qvtest::WaitFor([&] { return !timer->isActive() && QApplication::activePopupWidget() == nullptr; });
}

QTreeWidgetItem* Row(QTreeWidget* list, const QString& code) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == code) return list->topLevelItem(i);
  return nullptr;
}

void DoubleClickRow(QTreeWidget* list, QTreeWidgetItem* item) {
  const QPoint at = progtest::ItemPoint(list, item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Messages recorded as the fixture records them; at the closing message of a restore the
// test also looks at the screen where the last wait box was: the part of the dialog it
// covered, as the server shows it at that moment and as the dialog draws it.
class ScreenAtMessage : public progtest::FixtureServices, public QObject {
 public:
  ScreenAtMessage() { qApp->installEventFilter(this); }
  ~ScreenAtMessage() override { qApp->removeEventFilter(this); }

  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    if (text.rfind("数据恢复成功！", 0) == 0)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CBackupDlg*>(w); dlg != nullptr && dlg->isVisible()) {
          const QRect client(dlg->mapToGlobal(QPoint(0, 0)), dlg->size());
          covered = boxArea.intersected(client);
          if (covered.isEmpty()) continue;
          onScreen = QApplication::primaryScreen()
                         ->grabWindow(0, covered.x(), covered.y(), covered.width(), covered.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
          drawn = dlg->grab(covered.translated(-client.topLeft())).toImage().convertToFormat(QImage::Format_RGB32);
          ScreenShot("restore-closing-message.png");
        }
    progtest::FixtureServices::Message(text, caption, icon);
  }

  QRect boxArea;  // where the last wait box was
  QRect covered;  // the part of the dialog under it
  QImage onScreen;
  QImage drawn;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->objectName() == QStringLiteral("CWaitBox"))
      if (auto* box = qobject_cast<QWidget*>(watched)) boxArea = box->frameGeometry();
    return false;
  }
};

// How many pixels of two pictures of one size differ.
int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}

}  // namespace

class ProgramWindowsWmTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void init() {
    if (!gDisplay->Ok()) QSKIP(gDisplay->Why().c_str());
  }

  // 数据恢复: once the rows are in, the wait box goes, and the part of the dialog it covered
  // is on the screen as the dialog draws it before "数据恢复成功！" shows, not the box's last
  // picture (the message would show beside a box that is gone).
  void theRestoresClosingMessageShowsWithTheWaitBoxGone() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/恢复");
    spec.fill = [](CQvDatabase& db) { progtest::AddLargeSettings(db, 40000); };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScreenAtMessage> program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kAdministrator));
    bool unloaded = false;
    QVERIFY(program.ClickMenuEntry(QStringLiteral("系统(&X)"), qvcmd::kBackup, [&](QWidget* w) {
      auto* dlg = qobject_cast<CBackupDlg*>(w);
      if (dlg == nullptr) return false;
      QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 卸出数据
      unloaded = dlg->State().state == 1;
      QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
      return true;
    }));
    QVERIFY(unloaded);
    int state = -1;
    QVERIFY(program.ClickMenuEntry(QStringLiteral("系统(&X)"), qvcmd::kRestore, [&](QWidget* w) {
      if (auto* signIn = qobject_cast<COpenYearFileDlg*>(w)) {
        (void)qvtest::WaitFor([&] { return signIn->Operators()->count() > 0; });
        QTest::mouseClick(signIn->OkButton(), Qt::LeftButton);
        return true;
      }
      auto* dlg = qobject_cast<CBackupDlg*>(w);
      if (dlg == nullptr) return false;
      (void)Framed(dlg);
      (void)qvtest::WaitFor([&] { return dlg->OkPushButton()->isEnabled(); });
      QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 恢复数据
      state = dlg->State().state;
      QTest::keyClick(dlg, Qt::Key_Escape);
      return true;
    }));
    QCOMPARE(state, 11);
    ScreenAtMessage& seen = program.Ui();
    QVERIFY2(!seen.covered.isEmpty(), "the wait box covered no part of the dialog");
    const int differ = DifferentPixels(seen.onScreen, seen.drawn);
    if (const char* folder = std::getenv("QV_SHOT_DIR")) {
      seen.onScreen.save(QString(folder) + "/restore-box-place-on-screen.png");
      seen.drawn.save(QString(folder) + "/restore-box-place-drawn.png");
    }
    QVERIFY2(differ * 50 < seen.covered.width() * seen.covered.height(),
             qPrintable(QStringLiteral("%1 of %2 pixels where the box was are not the dialog's")
                            .arg(differ)
                            .arg(seen.covered.width() * seen.covered.height())));
    program.Stop();
  }

  // 部门预算表's 文档属性 from the template list; on its page 栏头属性 a right click on the
  // first block, where the sheet came up and again once the window manager has moved it
  // down the screen (as a person drags it), where the menu has no room below the click:
  // the menu the server shows has a corner at the point clicked (it opens upwards there),
  // wherever the mouse pointer rests (the clicks come through the window; the pointer is
  // left at the top of the screen).
  void theColumnHeadListsMenuOpensAtThePointClicked() {
    const std::string file = journey::YearFileOf("bmd", dir_.File("home/Quvane数据/栏头"), {});
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.ClickEntry(QStringLiteral("预算"), QStringLiteral("部门预算表")));
    auto* templates = qobject_cast<QTreeWidget*>(program.ModuleWindow());
    QVERIFY(templates != nullptr && templates->currentItem() != nullptr);
    gDisplay->MovePointer(QApplication::primaryScreen()->geometry().center().x(), 2);
    struct Seen {
      QPoint clicked;
      std::optional<QRect> menu;
    };
    std::vector<Seen> seen;
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* sheet = qobject_cast<CQvPublicSheetDlg*>(w);
      if (sheet == nullptr) return false;
      auto* blocks = sheet->findChild<QTreeWidget*>(QStringLiteral("topWordList"));
      if (!Framed(sheet) || blocks == nullptr) return true;
      journey::ClickTab(sheet->Pages()->tabBar(), QStringLiteral("栏头属性"));
      if (blocks->topLevelItemCount() == 0) return true;
      const QPoint at = progtest::ItemPoint(blocks, blocks->topLevelItem(0));
      const int low = QApplication::primaryScreen()->availableGeometry().bottom() - sheet->height() + 80;
      for (const int moveTo : {-1, low}) {
        if (moveTo >= 0) {
          gDisplay->MoveFrame(static_cast<unsigned long>(sheet->winId()), 40, moveTo);
          (void)qvtest::WaitFor([&] {
            const std::optional<QRect> r = OnScreen(sheet);
            return r && r->y() > moveTo && sheet->geometry().topLeft() == r->topLeft();
          });
        }
        const std::optional<QRect> sheetOnScreen = OnScreen(sheet);
        if (!sheetOnScreen) return true;
        Seen s{sheetOnScreen->topLeft() + blocks->viewport()->mapTo(sheet, at), std::nullopt};
        QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, at);
        RightClickAndLook(blocks->viewport(), at, [&](QMenu* popup) {
          (void)qvtest::WaitFor([&] { return (s.menu = OnScreen(popup)).has_value(); });
          ScreenShot(moveTo < 0 ? "column-head-menu.png" : "column-head-menu-low.png");
        });
        seen.push_back(s);
      }
      QTest::keyClick(sheet, Qt::Key_Escape);
      return true;
    };
    QVERIFY(program.ClickContextEntry(templates->viewport(), progtest::ItemPoint(templates, templates->currentItem()),
                                      kProperties, policy));
    QCOMPARE(seen.size(), std::size_t(2));
    for (const Seen& s : seen) {
      QVERIFY(s.menu.has_value());
      const QRect& menu = *s.menu;
      const bool atX = std::abs(menu.left() - s.clicked.x()) <= 2 || std::abs(menu.right() + 1 - s.clicked.x()) <= 2;
      const bool atY = std::abs(menu.top() - s.clicked.y()) <= 2 || std::abs(menu.bottom() + 1 - s.clicked.y()) <= 2;
      QVERIFY2(atX && atY, qPrintable(QStringLiteral("menu at (%1,%2) %3×%4, clicked at (%5,%6)")
                                          .arg(menu.left()).arg(menu.top()).arg(menu.width()).arg(menu.height())
                                          .arg(s.clicked.x()).arg(s.clicked.y())));
    }
    program.Stop();
  }

  // "xyz", 国库 → 设置 → 会计科目, 新增: the frame of 增加新账户 stands centred on the chart's
  // frame (there is no remembered place in a new home).
  void aNewAccountOpensCentredOnTheChart() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/科目"), {});
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    std::optional<QRect> chartFrame, editFrame;
    QString caption;
    QVERIFY(journey::ChooseSetting(program, QStringLiteral("国库"), kAccounts, [&](QWidget* w) {
      auto* chart = qobject_cast<CAccountChartDlg*>(w);
      if (chart == nullptr) return false;
      if (Framed(chart)) chartFrame = FrameOnScreen(chart);
      bool seen = false;
      qvtest::WhenShown<CAccountEditDlg>([&](CAccountEditDlg* edit) {
        seen = true;
        if (Framed(edit)) editFrame = FrameOnScreen(edit);
        caption = edit->windowTitle();
        ScreenShot("new-account.png");
        journey::Click(edit, QStringLiteral("X.取消"));
      });
      QTest::mouseClick(chart->NewButton(), Qt::LeftButton);
      (void)qvtest::WaitFor([&] { return seen; });
      journey::Click(chart, QStringLiteral("X.关闭"));
      return true;
    }));
    QCOMPARE(caption, QStringLiteral("增加新账户..."));
    QVERIFY(chartFrame.has_value() && editFrame.has_value());
    const QPoint off = editFrame->center() - chartFrame->center();
    QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2,
             qPrintable(QStringLiteral("chart (%1,%2) %3×%4, 增加新账户 (%5,%6) %7×%8")
                            .arg(chartFrame->x()).arg(chartFrame->y()).arg(chartFrame->width()).arg(chartFrame->height())
                            .arg(editFrame->x()).arg(editFrame->y()).arg(editFrame->width()).arg(editFrame->height())));
    program.Stop();
  }

  // "ywd", 支付业务明细账 chosen in the 账务 tab and 文件 → 打开: the account and the unit
  // picked (the unit with Enter), the ledger shows; Ctrl+F4 pressed at once, where the
  // window system sends keys (no click into the ledger first), closes it.
  void ctrlF4ClosesThePaymentLedgerAsSoonAsItShows() {
    const std::string file = journey::YearFileOf("ywd", dir_.File("home/Quvane数据/支付账"), PaymentLedgerRows);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    CQvMainFrm* frame = program.Frame();
    bool picked = false;
    qvtest::WhenShown<CSubAccountTableDlg>([&](CSubAccountTableDlg* picker) {
      QComboBox* accounts = picker->ChoiceCombo();
      accounts->setFocus();
      QTest::keyClick(accounts, Qt::Key_End);
      QTreeWidget* list = picker->List();
      if (QTreeWidgetItem* own = Row(list, QStringLiteral("1"))) DoubleClickRow(list, own);
      (void)qvtest::WaitFor([&] { return Row(list, QStringLiteral("101")) != nullptr; });
      if (QTreeWidgetItem* unit = Row(list, QStringLiteral("101"))) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, progtest::ItemPoint(list, unit));
        QTest::keyClick(list, Qt::Key_Return);
      }
      picked = true;
    });
    QVERIFY(program.ClickEntry(QStringLiteral("账务"), QStringLiteral("支付业务明细账")));
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57601));
    QVERIFY(qvtest::WaitFor([&] { return picked && !frame->MdiClient()->subWindowList().isEmpty(); }));
    QMdiSubWindow* ledger = frame->MdiClient()->subWindowList().front();
    QVERIFY(qvtest::WaitFor([&] { return frame->isActiveWindow() && frame->MdiClient()->activeSubWindow() == ledger; }));
    ScreenShot("payment-ledger.png");
    PressWhereTheKeysGo(Qt::Key_F4, Qt::ControlModifier);
    QVERIFY2(qvtest::WaitFor([&] { return frame->MdiClient()->subWindowList().isEmpty(); }),
             qPrintable(QStringLiteral("the keys went to %1")
                            .arg(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                                        : "no widget")));
    program.Stop();
  }

  // "ywd", 账务 → 设置 → 报出报表 on a year file in a deep account-set folder: the file
  // dialog shows the folder it is in whole in its 查找范围 box, with room for it beside
  // the box's icon; it stays whole when the person goes into a folder deeper still.
  void theReportOutFileDialogShowsItsFolderWhole() {
    const std::string folder = dir_.File("home/Quvane数据/各预算外单位报送的年度数据/二〇二六年度/第一批");
    const std::string deeper = folder + "/已审核的各预算外单位报表数据文件";
    std::filesystem::create_directories(deeper);
    const std::string file = journey::YearFileOf("ywd", folder, [](CQvDatabase& db) {
      db.Execute("Update SYSTAB Set AN='51010101'");  // the identification code a report needs
    });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "ywd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    struct Seen {
      QString folder;
      int room = 0, needed = 0;
    };
    std::vector<Seen> seen;
    const auto look = [&seen](QComboBox* box) {
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = box->isEditable();
      option.currentIcon = box->itemIcon(box->currentIndex());
      option.iconSize = box->iconSize();
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
      seen.push_back({box->currentText(), field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4),
                      box->fontMetrics().horizontalAdvance(box->currentText())});
    };
    QVERIFY(journey::ChooseSetting(program, QStringLiteral("账务"), kReportOut, [&](QWidget* w) {
      auto* dlg = qobject_cast<CCkDataFileDlg*>(w);
      if (dlg == nullptr) return false;
      auto* box = dlg->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!Framed(dlg) || box == nullptr || name == nullptr) return true;
      look(box);
      ScreenShot("report-out-dialog.png");
      // Into the deeper folder as a person goes there: its name typed, Enter.
      journey::TypeOver(name, QString::fromStdString(deeper));
      QTest::keyClick(name, Qt::Key_Return);
      (void)qvtest::WaitFor([&] { return box->currentText().endsWith(QStringLiteral("数据文件")); });
      qvtest::SettleEvents();
      look(box);
      ScreenShot("report-out-dialog-deeper.png");
      QTest::keyClick(dlg, Qt::Key_Escape);
      return true;
    }));
    QCOMPARE(seen.size(), std::size_t(2));
    QVERIFY2(seen[0].folder.endsWith(QStringLiteral("第一批")), qPrintable(seen[0].folder));
    QVERIFY2(seen[1].folder.endsWith(QStringLiteral("数据文件")), qPrintable(seen[1].folder));
    for (const Seen& s : seen)
      QVERIFY2(s.room >= s.needed, qPrintable(QStringLiteral("room for %1 of %2 (%3)").arg(s.room).arg(s.needed).arg(s.folder)));
    program.Stop();
  }
};

int main(int argc, char** argv) {
  x11test::WindowManagerDisplay display;
  gDisplay = &display;
  x11test::UseForQt(display);
  QApplication app(argc, argv);
  ProgramWindowsWmTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "program_windows_wm_test.moc"
