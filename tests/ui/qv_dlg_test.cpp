/*
 * Tests the dialog base classes: how OK, Cancel and Enter end a dialog or keep it open, what the
 * context menu and F12 offer, where placed dialogs open, how access keys reach fields, and which
 * background bitmaps are accepted. Most tests drive TwoFieldDlg, whose counters and allow switch
 * show when the base class called its hooks. OK first takes the controls into the members, then
 * asks SaveData, and closes only if that agrees. Window places and program files are global to the
 * run, so tests that touch them depend on distinct ids or put the old value back.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <fstream>

#include "temp_dir.h"
#include "ui/calc_dlg.h"
#include "ui/logic/program_files.h"
#include <QMainWindow>

#include "foundation/db/window_places.h"
#include "ui/logic/window_place.h"
#include "ui/ok_cancel_row.h"
#include "ui/placed_widget.h"
#include "ui/title_width.h"
#include "ui/pos_dlg.h"
#include "wait_for.h"

namespace {

// A dialog with two fields; SaveData refuses until allowed.
template <class Base>
class TwoFieldDlg : public Base {
 public:
  // The id is passed on to the base; CPosDlg files the window's place under it, and a background
  // bitmap can be named after it. OK is registered with the base at the end, so a click on it
  // takes the base's route through DataExchange and SaveData.
  explicit TwoFieldDlg(int id) : Base(id) {
    first = new QLineEdit(this);
    second = new QLineEdit(this);
    ok = new QPushButton("OK", this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(first);
    l->addWidget(second);
    l->addWidget(ok);
    this->SetOkButton(ok);
  }
  // Copies only from the control to the member; the other direction is just counted. A test can
  // therefore type into first and see in value whether the base asked for the exchange.
  bool DataExchange(bool toMembers) override {
    if (toMembers) value = first->text();
    ++exchanges;
    return true;
  }
  bool SaveData() override {
    ++saves;
    // Keeps what value held at the moment of saving, which proves the exchange came before the
    // check and not after it.
    seenAtSave = value;
    return allow;
  }
  // Refuses a single command, so the context menu test can tell an item that was asked about from
  // one that is enabled regardless.
  bool IsCommandEnabled(int id) override { return id != qvui::kCmdChangeBackground; }
  QLineEdit* first;
  QLineEdit* second;
  QPushButton* ok;
  QString value, seenAtSave;
  bool allow = false;
  int saves = 0, exchanges = 0;
};

// Writes a 2x2 24-bit bitmap; infoSize lets a test write other header forms.
void WriteBmp(const std::string& path, unsigned infoSize = 40, unsigned bitsOffset = 54) {
  // 54 bytes of headers, then the pixels: a row of 2 pixels takes 6 bytes, padded to 8, and two
  // rows make 16. The file is 70 bytes long, so a bitsOffset of 999 points outside it.
  std::vector<unsigned char> b(54 + 16, 0);
  auto put32 = [&](std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<unsigned>(b.size()));
  put32(10, bitsOffset);
  put32(14, infoSize);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 24;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

// The tests of placed dialogs use separate ids because qvui::WindowPlaces() lasts for the whole
// run. Id 905, for one, must have no stored place when its test begins, or the first Find would
// not give -1.
class QvDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { qvui::InitDialogKit(); }

  // A dialog whose set-up refuses ends its modal run (instead of leaving the command that
  // opened it waiting) and its modeless showing alike.
  void aDialogThatEndsInItsSetUpEndsItsRun() {
    // Calls done() from inside its own set-up, while the dialog is still being opened.
    struct Refusing : CQvDlg {
      Refusing() : CQvDlg(0) {}
      void OnInitDialog() override {
        CQvDlg::OnInitDialog();
        done(QDialog::Rejected);
      }
    };
    Refusing modal;
    bool stuck = false;
    // A way out if exec() never returns by itself. With modal as its context, the timer is dropped
    // when the dialog is destroyed.
    QTimer::singleShot(qvtest::kEffectDeadlineMs, &modal, [&] {
      stuck = true;  // the loop ended for the test to fail, not hang
      // Hiding a dialog that is already hidden does nothing in Qt and would leave the loop
      // running, so it is shown first. The qualified done() then goes straight to QDialog's
      // version.
      modal.show();
      modal.QDialog::done(QDialog::Accepted);
    });
    QCOMPARE(modal.exec(), int(QDialog::Rejected));
    QVERIFY(!stuck);
    QVERIFY(!modal.isVisible());
    Refusing modeless;
    modeless.show();
    // Waits instead of checking at once, so the dialog may also close a little after show()
    // returns.
    QVERIFY(qvtest::WaitFor([&] { return !modeless.isVisible(); }));
    QCOMPARE(modeless.result(), int(QDialog::Rejected));
  }

  void refusedOkKeepsDialogOpenWithInput() {
    TwoFieldDlg<CQvDlg> dlg(900);
    dlg.show();
    dlg.first->setText("typed");
    QTest::mouseClick(dlg.ok, Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.seenAtSave, QString("typed"));  // controls were taken before the check
    QCOMPARE(dlg.first->text(), QString("typed"));
    dlg.allow = true;
    QTest::mouseClick(dlg.ok, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }

  void enterMovesFocusOrRunsOk() {
    TwoFieldDlg<CQvDlg> dlg(901);
    dlg.allow = true;
    dlg.show();
    QVERIFY(qvtest::WaitActive(&dlg));
    dlg.first->setFocus();
    QTest::keyClick(dlg.first, Qt::Key_Return);
    // By default Enter in a field moves on to the next one; only with the OK button focused does
    // it run OK.
    QVERIFY(dlg.second->hasFocus());
    QVERIFY(dlg.isVisible());
    dlg.ok->setFocus();
    QTest::keyClick(dlg.ok, Qt::Key_Return);
    QVERIFY(!dlg.isVisible());

    TwoFieldDlg<CQvDlg> enterIsOk(902);
    enterIsOk.SetEnterMovesFocus(false);
    enterIsOk.allow = true;
    enterIsOk.show();
    QVERIFY(qvtest::WaitActive(&enterIsOk));
    enterIsOk.first->setFocus();
    // This is the keypad's Enter, where the presses above used the main Return key. With moving
    // switched off it runs OK from the field, and saves shows it ran once.
    QTest::keyClick(enterIsOk.first, Qt::Key_Enter);
    QVERIFY(!enterIsOk.isVisible());
    QCOMPARE(enterIsOk.saves, 1);
  }

  void okCancelRowRunsOkOnceAndCancelRejects() {
    TwoFieldDlg<CQvDlg> dlg(904);
    const qvui::OkCancelRow row = qvui::MakeOkCancelRow(&dlg, 1);
    QCOMPARE(row.ok->text(), QString("&S.确认"));
    QCOMPARE(row.cancel->text(), QString("&X.取消"));
    // The row's button replaces the one the constructor registered as the dialog's OK.
    QCOMPARE(dlg.OkButton(), row.ok);
    QCOMPARE(row.layout->count(), 3);
    QVERIFY(row.layout->itemAt(0)->spacerItem() != nullptr);
    // The second argument is the stretch of the space before the buttons, here 1; left out, as for
    // the second dialog below, it is 0.
    QCOMPARE(row.layout->stretch(0), 1);
    QCOMPARE(row.layout->itemAt(1)->widget(), row.ok);
    QCOMPARE(row.layout->itemAt(2)->widget(), row.cancel);
    // No widget owns this layout, so the test deletes it. The buttons are not deleted with it and
    // are clicked below.
    delete row.layout;  // not placed in this test
    dlg.allow = true;
    dlg.show();
    QTest::mouseClick(row.ok, Qt::LeftButton);
    QCOMPARE(dlg.saves, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    TwoFieldDlg<CQvDlg> cancelled(905);
    const qvui::OkCancelRow other = qvui::MakeOkCancelRow(&cancelled);
    QCOMPARE(other.layout->stretch(0), 0);
    delete other.layout;
    cancelled.show();
    QTest::mouseClick(other.cancel, Qt::LeftButton);
    QVERIFY(!cancelled.isVisible());
    QCOMPARE(cancelled.saves, 0);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
  }

  void contextMenuHasThreeItemsAskedForEnabling() {
    TwoFieldDlg<CQvDlg> dlg(903);
    QMenu* menu = dlg.CreateContextMenu();
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    QCOMPARE(texts, (QStringList{"帮助(&H)\tF1", "计算器\tF12", "改变背景图案..."}));
    QVERIFY(menu->actions()[1]->isEnabled());
    // Disabled because IsCommandEnabled refuses kCmdChangeBackground; the calculator item, also
    // checked, stays enabled.
    QVERIFY(!menu->actions()[2]->isEnabled());
  }

  void f12OpensCalculatorWithoutSend() {
    TwoFieldDlg<CQvDlg> dlg(904);
    dlg.show();
    QVERIFY(qvtest::WaitActive(&dlg));
    // Starts as true so the last check fails if the calculator never opened and the timer's code
    // did not get this far.
    bool sendEnabled = true;
    QString title;
    // Set before the key press, because the calculator is modal and the press does not return
    // until it closes. The timer fires inside the calculator's own event loop, looks at it and
    // closes it.
    QTimer::singleShot(0, [&] {
      auto* calc = qobject_cast<CCalcDlg*>(QApplication::activeModalWidget());
      QVERIFY(calc);
      title = calc->windowTitle();
      sendEnabled = calc->SendButton()->isEnabled();
      calc->reject();
    });
    dlg.first->setFocus();
    QTest::keyClick(dlg.first, Qt::Key_F12);
    QCOMPARE(title, QString("Quvane计算器"));
    QVERIFY(!sendEnabled);
  }

  void placedDialogRemembersOnlyAfterAcceptedOk() {
    TwoFieldDlg<CPosDlg> dlg(905);
    dlg.show();
    dlg.move(40, 30);
    QTest::mouseClick(dlg.ok, Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QvRect r;
    QCOMPARE(qvui::WindowPlaces().Find(905, &r), -1);  // refused: not remembered
    dlg.allow = true;
    QTest::mouseClick(dlg.ok, Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QVERIFY(qvui::WindowPlaces().Find(905, &r) >= 0);
    // The place is that of the frame, title bar included, not of the area inside it; the reopened
    // dialog is compared by its frame too.
    QCOMPARE(r.left, dlg.frameGeometry().left());

    TwoFieldDlg<CPosDlg> again(905);
    again.show();
    QCOMPARE(again.frameGeometry().topLeft(), QPoint(r.left, r.top));

    TwoFieldDlg<CPosDlg> noStore(906);
    // Without this call a cancelled dialog is remembered as well, as id 907 shows below.
    noStore.SetStoreOnCancel(false);
    noStore.show();
    noStore.reject();
    QCOMPARE(qvui::WindowPlaces().Find(906, &r), -1);
    TwoFieldDlg<CPosDlg> store(907);
    store.show();
    store.reject();
    QVERIFY(qvui::WindowPlaces().Find(907, &r) >= 0);
  }

  // A small dialog with a long caption opens wide enough to show the caption whole, also
  // one whose layout fixes its size.
  void captionIsNotCut() {
    for (const bool fixed : {false, true}) {
      TwoFieldDlg<CPosDlg> dlg(910);
      // With this constraint the layout holds the dialog at its size hint, so a plain resize to
      // the caption's width would not last.
      if (fixed) dlg.layout()->setSizeConstraint(QLayout::SetFixedSize);
      dlg.setWindowTitle(QStringLiteral("修改账户代码、名称和期初数..."));
      dlg.show();
      QVERIFY(dlg.width() >= qvui::WidthForTitle(dlg.windowTitle()));
    }
  }

  void placeOffTheScreenOpensCentred() {
    // Keys and rectangles are matched by index, so both arrays must grow together.
    qvui::WindowPlaces().m_arKeys.push_back(908);
    qvui::WindowPlaces().m_arRects.push_back({5000, 5000, 5200, 5100});
    TwoFieldDlg<CPosDlg> dlg(908);
    dlg.show();
    QRect area = dlg.screen()->availableGeometry();
    QVERIFY(area.contains(dlg.frameGeometry().center()));
  }

  void placementCodeAlignsBelowTheMainWindow() {
    QMainWindow main;
    main.setGeometry(200, 100, 400, 200);
    main.show();
    TwoFieldDlg<CPosDlg> dlg(909);
    // The checks below show what code 11 asks for: centred on the main window from left to right,
    // within a pixel, and starting under its bottom edge.
    dlg.SetPlacementCode(11);
    dlg.show();
    QRect m = main.frameGeometry(), d = dlg.frameGeometry();
    QVERIFY(qAbs(d.center().x() - m.center().x()) <= 1);
    QVERIFY(d.top() > m.bottom());
    AttachWindowPlaces(qvui::WindowPlaces(), nullptr);
  }

  // A label with an access key and no buddy: once the dialog shows, Alt with the key
  // moves to the field after the label in its grid row, form row, row, or (placed by
  // hand) at its right; no "&" shows. A label without a field after it loses its "&".
  void accessKeyLabelsMoveToTheirFields() {
    CQvDlg dlg(951);
    auto* grid = new QGridLayout;
    auto* path = new QLineEdit(&dlg);
    grid->addWidget(new QLabel(QStringLiteral("&3.账套路径："), &dlg), 0, 0);
    grid->addWidget(path, 0, 1);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(&dlg);
    form->addRow(new QLabel(QStringLiteral("&2.名    称："), &dlg), name);
    auto* row = new QHBoxLayout;
    auto* account = new QLineEdit(&dlg);
    row->addWidget(new QLabel(QStringLiteral("&K.会计科目："), &dlg));
    row->addWidget(account);
    // Added last to the outer layout, so no field follows it.
    auto* loose = new QLabel(QStringLiteral("&9.说明"), &dlg);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(grid);
    layout->addLayout(form);
    layout->addLayout(row);
    auto* placedArea = new QWidget(&dlg);
    placedArea->setFixedSize(300, 40);
    auto* placedLabel = new QLabel(QStringLiteral("&7.金额："), placedArea);
    placedLabel->setGeometry(0, 10, 60, 20);
    // Not in any layout: the label spans x 0 to 60 and the field starts at 70 on the same line, so
    // only their positions tie them together.
    auto* amount = new QLineEdit(placedArea);
    amount->setGeometry(70, 10, 120, 20);
    layout->addWidget(placedArea);
    layout->addWidget(loose);
    dlg.show();
    QVERIFY(qvtest::WaitActive(&dlg));
    const struct {
      Qt::Key key;
      QLineEdit* field;
    } keys[] = {{Qt::Key_3, path}, {Qt::Key_2, name}, {Qt::Key_K, account}, {Qt::Key_7, amount}};
    for (const auto& k : keys) {
      QTest::keyClick(&dlg, k.key, Qt::AltModifier);
      QCOMPARE(QApplication::focusWidget(), k.field);
    }
    QCOMPARE(loose->text(), QStringLiteral("9.说明"));
    QVERIFY(loose->buddy() == nullptr);
    dlg.reject();
  }

  void backgroundPictureFromTheProgramFiles() {
    TempDir dir;
    // The current program files are global; the old value is put back once the dialogs in the
    // inner block are gone.
    qvui::ProgramFiles saved = qvui::ProgramFiles::Current();
    qvui::ProgramFiles::Current() = qvui::ProgramFiles(dir.Path() / "qvbm", dir.Path() / "data");
    WriteBmp(dir.File("qvbm_Dlg.bmp"));
    WriteBmp(dir.File("qvbm_Dlg911.bmp"), 12);       // core header: not shown
    WriteBmp(dir.File("qvbm_Dlg912.bmp"), 40, 999);  // bits offset beyond the file
    {
      // Id 910 has no bitmap of its own and gets the general one. Ids 911 and 912 have their own
      // files, which are refused, and the general picture does not step in for them.
      TwoFieldDlg<CQvDlg> general(910), core(911), crafted(912);
      for (CQvDlg* d : {static_cast<CQvDlg*>(&general), static_cast<CQvDlg*>(&core), static_cast<CQvDlg*>(&crafted)}) d->show();
      QVERIFY(general.Picture().IsPresent());
      QVERIFY(!core.Picture().IsPresent());
      QVERIFY(!crafted.Picture().IsPresent());
      general.grab();  // paints the picture without trouble
    }
    qvui::ProgramFiles::Current() = saved;
  }
};

QTEST_MAIN(QvDlgTest)
#include "qv_dlg_test.moc"
