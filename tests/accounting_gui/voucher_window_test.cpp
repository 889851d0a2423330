// The voucher window and the voucher list in the treasury program on a year file of 2026,
// offscreen: a voucher made from the 记账凭证 entry's 新增, typed, saved with Ctrl+S,
// found in the list by a second operator and reviewed with F11; the list's review runs
// and its flags.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QtTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "accounting/gui/month_close_dlg.h"
#include "accounting/gui/voucher_child_frm.h"
#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "accounting/voucher_list_logic.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting/voucher_view.h"
#include "accounting/zw_data_type.h"
#include "accounting_program.h"
#include "docframe/doc_template.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "menu_input.h"
#include "other_program.h"
#include "scratch_home_test_case.h"
#include "ui/progress_dlg.h"
#include "wait_box_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using acctest::kTreasury;
using journey::Click;
using journey::ClickRow;
using journey::RowNamed;

// Drives the voucher window and the voucher list by simulated clicks and keys on a real year file,
// then checks the document, the dialog's state and the database. A test builds its file through
// YearFile, starts a program on it and works through the windows that program opens. What answers
// a dialog is scheduled with WhenShown before the step that opens it; the lambda carries its
// findings out in locals, which are checked once EnterOnEntry has returned. The recorded texts are
// cleared just before a save or a review, so an empty list afterwards means that step itself said
// nothing.
const QString kVouchers = QStringLiteral("记账凭证");
constexpr int kFileClose = 57602;  // 文件 > 关闭
// The month close test writes this number out as '104' in its SQL, so a change here does not reach
// that update.
constexpr const char* kReviewer = "104";

void Shot(QWidget* w, const char* name) {
  // Without QV_SHOT_DIR nothing is drawn or written. The result of save is ignored, so a picture
  // that can't be written does not fail a test.
  if (const char* dir = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(dir) + "/" + name + ".png");
}

// Class 1 收款, the accounts 1001 现金 and 2001 拨款, and the reviewer 104 with a voucher
// keeper's rights.
void Fill(CQvDatabase& db) {
  // QVERIFY returns only from the function it stands in: on failure the test is marked failed and
  // Fill stops here, but the caller goes on with a file that has no accounts.
  QVERIFY(qvacc::AddVoucherClass({"1", "收款"}, db));
  // The code is turned into a std::string for the comparison because == on two const char* would
  // compare addresses, not text.
  for (const char* code : {"1001", "2001"})
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')",
               {code, std::string(code) == "1001" ? "现金" : "拨款"});
  db.Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,'李复核','')", {std::string(kReviewer)});
  // One row per right. The review in the first test is done under this operator, so it depends on
  // these rows as well as on the OPR row above.
  for (const char* right : {"0101", "0114", "0116", "0117", "0118"})
    db.Execute("Insert Into PWR(OPNO,PWR) Values(?,?)", {std::string(kReviewer), std::string(right)});
}

// Notes, for each message shown, the percentage of the progress box then on screen ("" for none).
struct ProgressWatch : progtest::FixtureServices {
  // One entry per message, in the order shown, so its length is also the number of messages. It
  // grows until a test clears it.
  std::vector<std::string> boxes;
  void Message(const std::string& text, const std::string& caption, MessageIcon icon) override {
    std::string seen;
    // The box is looked for among all widgets of the application, since nothing here holds a
    // pointer to it. A hidden box is skipped, so one that exists but is not on screen counts as
    // none. This happens before the message is passed on, so the text is the one standing at the
    // moment of the message.
    for (QWidget* w : QApplication::allWidgets())
      if (auto* box = qobject_cast<CProgressDlg*>(w); box != nullptr && box->isVisible()) seen = box->LastDrawnText();
    boxes.push_back(seen);
    // Passed on so that the fixture still treats the message in its usual way; this override only
    // adds the note.
    progtest::FixtureServices::Message(text, caption, icon);
  }
};

// Null when the window is null, is of another class or holds another kind of document, because
// both casts yield null instead of failing. Callers check the result before using it.
CQvzwpzDoc* VoucherOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CQvzwpzChild*>(window);
  return frame != nullptr ? dynamic_cast<CQvzwpzDoc*>(frame->Document()) : nullptr;
}

// A click on the flag's box, where its square is.
void ClickFlag(CVoucherListDlg* dlg, qvacc::ListFlag flag) {
  QCheckBox* box = dlg->FlagBox(flag);
  // A check box answers clicks on its square and label only, so the middle of a box wider than its
  // label could miss. Eight pixels from the left at half the height lands on the square.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

}  // namespace

// Qt Test runs the private slots one after another as separate tests. YearFile stands in the plain
// private section so that it is not taken for one of them.
class VoucherWindowTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  // The year file of the running test function, in a folder of its own.
  std::string YearFile(const std::function<void(CQvDatabase&)>& more = {}) {
    // The folder is named after the running test function, which keeps the tests' files apart. A
    // second call within one test would lead to the same folder. The callback is captured by
    // value, so the lambda does not depend on the caller's temporary.
    const std::string file = acctest::YearFile(dir_.File(std::string("home/账套/") + QTest::currentTestFunction()),
                                               [more](CQvDatabase& db) {
                                                 // Fill comes first because the vouchers added by the
                                                 // callback use its class and accounts.
                                                 Fill(db);
                                                 if (more) more(db);
                                               });
    // Only a warning: the empty path still goes back to the caller, and the log then tells why the
    // program did not start.
    if (file.empty()) qWarning("no year file");
    return file;
  }

 private slots:
  // Two sessions on one file: the operator with every right makes the voucher, then operator 104
  // reviews it. The change of operator is needed, since a review by the voucher's own maker is
  // refused, as the next test shows.
  void aVoucherIsTypedSavedFoundAndReviewed() {
    const std::string file = YearFile();
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();

    QMdiSubWindow* window = program.NewFromEntry(kTreasury, kVouchers);
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(ui.texts)));
    auto* frame = qobject_cast<CQvzwpzChild*>(window);
    QVERIFY(frame != nullptr);
    CQvzwpzDoc* doc = VoucherOf(window);
    QVERIFY(doc != nullptr);
    frame->showMaximized();
    qvtest::SettleEvents();
    QCOMPARE(frame->FetchFlagCombo()->count(), 10);
    QVERIFY(frame->FetchFlagCombo()->isEnabled());

    CGridWidget* grid = frame->Grid();
    const QString summary = QStringLiteral("收到拨款");
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, summary);
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("100"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, summary);
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("2001"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, QStringLiteral("100"));
    // Fetch flag 3 marks the voucher.
    journey::Choose(frame->FetchFlagCombo(), frame->FetchFlagCombo()->itemText(3));
    // The head in memory takes the flag at the moment of choice, before any save. The same value
    // is compared again below on the stored head.
    QCOMPARE(doc->Head().bz, std::string("3"));
    ui.texts.clear();
    program.PressKey(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), qPrintable(acctest::Said(ui.texts)));
    CVoucherHead stored;
    // The head is read back from the year database into a fresh struct, so the comparisons below
    // test what was written and not what the window still holds.
    QCOMPARE(qvacc::LoadVoucherHead(doc->Head().TT, doc->Head().CER, stored, *program.App().GetYearDatabase()), 1);
    QCOMPARE(stored.bz, std::string("3"));
    QCOMPARE(stored.OPP, std::string(progtest::kEveryRightOperator));
    // Month and number joined as the list names its rows, for example 03_1001. It is copied now
    // because the window and its document are closed a few lines below.
    const QString key = QString::fromStdString(doc->Head().TT + "_" + doc->Head().CER);
    grid->viewport()->repaint();
    Shot(frame, "voucher_window");
    QVERIFY(program.ClickMenuEntry(QStringLiteral("文件(&F)"), kFileClose));
    QVERIFY(program.Windows().empty());

    // As the reviewer: the list finds it; the voucher opens read-only and F11 reviews it.
    journey::SignInAgain(program, QString::fromLatin1(kReviewer));
    // The starting values are ones the checks below reject: -1 is not 1, 99 is not 0 and false is
    // not true. If the dialog never appears, the test fails instead of passing on untouched
    // variables.
    int listed = -1;
    std::size_t chosenFirst = 99;
    bool stayedOpen = false;
    qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
      CVoucherListCtrl* list = dlg->List();
      listed = list->topLevelItemCount();
      Shot(dlg, "voucher_list");
      // Ctrl and a click on a selected row takes it out of the selection, which leaves the list
      // with nothing chosen whatever it opened with. selectedItems returns a list of its own, so
      // the loop is not disturbed as the selection shrinks.
      for (QTreeWidgetItem* item : list->selectedItems()) ClickRow(list, item, Qt::ControlModifier);
      chosenFirst = dlg->SelectedKeys().size();
      Click(dlg, QStringLiteral("打开(S)"));  // nothing chosen: stays open
      stayedOpen = dlg->isVisible();
      // The plain click selects the voucher, so the second 打开 has something to open and
      // EnterOnEntry can return its window.
      if (QTreeWidgetItem* row = RowNamed(list, key)) ClickRow(list, row);
      Click(dlg, QStringLiteral("打开(S)"));
    });
    window = acctest::EnterOnEntry(program, kTreasury, kVouchers);
    QCOMPARE(listed, 1);
    QCOMPARE(chosenFirst, std::size_t{0});
    QVERIFY(stayedOpen);
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(ui.texts)));
    frame = qobject_cast<CQvzwpzChild*>(window);
    doc = VoucherOf(window);
    QVERIFY(frame != nullptr && doc != nullptr);
    qvtest::SettleEvents();
    QCOMPARE(QString::fromStdString(doc->Head().TT + "_" + doc->Head().CER), key);
    // Opened from the list by the reviewer, the voucher can't be edited, and the fetch flag box
    // that was enabled on the new voucher is now disabled.
    QVERIFY(doc->IsReadOnlyFlag());
    QVERIFY(!frame->FetchFlagCombo()->isEnabled());
    ui.texts.clear();
    QTest::mouseClick(frame->Grid()->viewport(), Qt::LeftButton, {},
                      journey::CellPoint(frame->Grid()->View(), 0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary)));
    program.PressKey(window, Qt::Key_F11);  // 审核
    QVERIFY2(ui.texts.empty(), qPrintable(acctest::Said(ui.texts)));
    // OPN receives the signed-in operator's number. The text shown joins it with the name from the
    // OPR row made in Fill: 李复核 and 104 give 李复核(104).
    QCOMPARE(doc->Head().OPN, std::string(kReviewer));
    QCOMPARE(doc->ReviewerText(), std::string("李复核(104)"));
    program.CloseWindow(window);
    QVERIFY(program.Windows().empty());
  }

  // Reviewing one's own vouchers is refused voucher by voucher: more than three show a progress
  // box stepping once per voucher, gone when the run ends; three or fewer show none.
  void reviewRunsShowTheirProgress() {
    const std::string file = YearFile([](CQvDatabase& db) {
      for (const char* number : {"1001", "1002", "1003", "1004"}) {
        CVoucherHead h;
        h.T = "20260310";
        h.TT = "03";
        h.CER = number;
        // The maker is the same operator who later runs the review, which is what makes the
        // program refuse these vouchers.
        h.OPP = progtest::kEveryRightOperator;
        CVoucherLine debit, credit;
        debit.MRY = credit.MRY = "收到拨款";
        debit.KNO = "1001";
        credit.KNO = "2001";
        // 1 is the debit side and -1 the credit side. With 100 on both lines the voucher balances.
        debit.F = 1;
        credit.F = -1;
        debit.MY = credit.MY = 100;
        // A failure here leaves only this lambda, so the remaining vouchers would be missing and
        // the count of 4 in the list would not be met.
        QVERIFY(qvacc::StoreVoucher(h, {debit, credit}, std::nullopt, {}, false, db).Stored());
      }
    });
    progtest::BasicProgramFixture<ProgressWatch> program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ProgressWatch& ui = program.Ui();
    // How many vouchers are chosen and the box text expected at each refusal. With four, the steps
    // are 1/4, 2/4, 3/4 and 4/4, so 25％ to 100％; with three, the three messages come without a
    // box. Both cases can use the same file because a refused review changes nothing.
    struct Case {
      int selected;
      std::vector<std::string> boxes;
    } cases[] = {{4, {"25％", "50％", "75％", "100％"}}, {3, {"", "", ""}}};
    for (const Case& c : cases) {
      ui.boxes.clear();
      ui.texts.clear();
      int listed = -1;
      std::size_t chosen = 0, chosenAfter = 0;
      int listedAfter = -1;
      bool clicked = false;
      bool boxLeft = false;
      qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
        CVoucherListCtrl* list = dlg->List();
        // The month is set before the rows are counted, since the vouchers lie in March and the
        // list follows the month.
        journey::Choose(dlg->MonthCombo(), QStringLiteral("03"));
        listed = list->topLevelItemCount();
        // The first rows chosen: a click, then Ctrl and a click on each further one.
        const char* keys[] = {"03_1001", "03_1002", "03_1003", "03_1004"};
        // The plain first click drops any earlier selection and the Ctrl clicks add to it. There
        // are four keys, so a case may not choose more than four.
        for (int i = 0; i < c.selected; ++i)
          if (QTreeWidgetItem* row = RowNamed(list, QString::fromLatin1(keys[i])))
            ClickRow(list, row, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        chosen = dlg->SelectedKeys().size();
        // 复核登账 from the list's right-click menu, on a chosen voucher.
        clicked = qvtest::ClickContextCommandOnSelection(list, CVoucherListCtrl::kCmdReview);
        // Looked at after the review command has returned, so a box still visible now has outlived
        // its run.
        for (QWidget* w : QApplication::allWidgets())
          if (auto* box = qobject_cast<CProgressDlg*>(w)) boxLeft = boxLeft || box->isVisible();
        chosenAfter = dlg->SelectedKeys().size();
        listedAfter = list->topLevelItemCount();
        Click(dlg, QStringLiteral("关闭(X)"));
      });
      // 关闭 opens no voucher, so null is the right result here and not a failure.
      QVERIFY(acctest::EnterOnEntry(program, kTreasury, kVouchers) == nullptr);
      QCOMPARE(listed, 4);
      QCOMPARE(chosen, std::size_t(c.selected));
      QVERIFY(clicked);
      // Spelled out for the failure text, with brackets so that an empty entry still shows, for
      // example [25％][] for a box missing at the second message.
      std::string seen;
      for (const std::string& b : ui.boxes) seen += "[" + b + "]";
      QVERIFY2(ui.boxes == c.boxes, seen.c_str());
      QVERIFY(!boxLeft);
      // Each refusal names its voucher, then gives the reason on a line of its own.
      QVERIFY(!ui.texts.empty());
      QCOMPARE(ui.texts.front(), std::string("凭证：03_1001\n操作员与复核员相同，不能复核！"));
      // Nothing was reviewed; the list and its selection are as before.
      QCOMPARE(chosenAfter, std::size_t(c.selected));
      QCOMPARE(listedAfter, 4);
    }
    // Read from the file after both cases. Null and the empty string both count as not reviewed,
    // so any other OPN would raise the count above 0.
    QCOMPARE(journey::Rows(file, "Select Count(*) From CerDir Where OPN Is Not Null And OPN<>''"), QStringLiteral("0"));
  }

  // F2 picks where the caret stands: on the voucher number it finds the next free number,
  // in the lines it opens the chart of accounts. The right-click menu shows the key beside
  // that one entry only.
  void theRightClickMenuShowsF2BesideTheEntryItRuns() {
    const std::string file = YearFile();
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QMdiSubWindow* window = program.NewFromEntry(kTreasury, kVouchers);
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    window->showMaximized();
    qvtest::SettleEvents();
    auto* frame = qobject_cast<CQvzwpzChild*>(window);
    CQvzwpzDoc* doc = VoucherOf(window);
    QVERIFY(frame != nullptr && doc != nullptr);
    CGridWidget* grid = frame->Grid();
    int noteRow = 0, noteCell = 0;
    bool foot = false;
    // FindNote gives the note's row and cell and whether it lies in the foot. The flag then picks
    // the region, because the same row and cell numbers mean another box in the other region.
    QVERIFY(doc->FindNote("凭证号", noteRow, noteCell, foot));
    const qvdraw::Rect number =
        grid->View()->GetCellRect(noteRow, noteCell, foot ? docframe::RegionName::FOOT : docframe::RegionName::HEAD,
                                  nullptr);
    const struct {
      const char* where;
      // The point in viewport coordinates. The note's rectangle does not take account of sideways
      // scrolling, so the scroll bar's value is subtracted: a left edge of 300 scrolled by 100 is
      // clicked at 300 + 4 - 100 = 204.
      QPoint at;
      int withKey;
    } cases[] = {
        {"summary", journey::CellAt(grid, 0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary)),
         CQvzwpzView::kCmdAccountChart},
        {"number", QPoint(number.left + 4 - grid->horizontalScrollBar()->value(), number.top + 4),
         CQvzwpzView::kCmdNextFreeNumber},
    };
    for (const auto& c : cases) {
      // The left click moves the caret first, since what F2 does, and so which entry shows it,
      // depends on where the caret stands.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, c.at);
      QStringList withF2;
      for (const progtest::SeenCommand& seen : program.ReadContextMenu(grid->viewport(), c.at))
        if (seen.text.endsWith(QStringLiteral("\tF2"))) withF2 << QString::number(seen.id) + ":" + seen.text;
      // Exactly one entry may carry the key, and it must be the expected one. The colon closes the
      // number, so an id of 12 can't match an entry with id 123.
      QVERIFY2(withF2.size() == 1 && withF2.front().startsWith(QString::number(c.withKey) + ":"),
               qPrintable(QString::fromLatin1(c.where) + " " + withF2.join(QLatin1Char('|'))));
    }
    program.CloseWindow(window);
  }

  // The number proposed for a new voucher goes with its date into the month the date is
  // moved to, while the person has not typed a number of his own. January holds 1001 to
  // 1008, February none: moved to February the voucher is 1001 there, not 1009.
  void theProposedNumberFollowsTheMonthOfTheDate() {
    const std::string file = YearFile([](CQvDatabase& db) {
      // The number is "100" with one digit added, giving 1001 to 1008. This works for a single
      // digit only; 10 would give 10010.
      for (int n = 1; n <= 8; ++n)
        db.Execute("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values('20260105','01',?,'102','',0,'0','0','0')",
                   {"100" + std::to_string(n)});
    });
    // With nothing typed, the proposal is 1009 in January and 1001 in February. A typed 1005 stays
    // in both months, although January already has a 1005; in February it is free, so the save
    // goes through. The two cases store different February numbers and don't collide in the file
    // they share.
    const struct {
      const char* typedNumber;  // typed by the person before the month moves ("" none)
      const char* inJanuary;
      const char* inFebruary;
    } cases[] = {{"", "1009", "1001"}, {"1005", "1005", "1005"}};
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    for (const auto& c : cases) {
      QMdiSubWindow* window = program.NewFromEntry(kTreasury, kVouchers);
      QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
      window->showMaximized();
      qvtest::SettleEvents();
      auto* frame = qobject_cast<CQvzwpzChild*>(window);
      CQvzwpzDoc* doc = VoucherOf(window);
      QVERIFY(frame != nullptr && doc != nullptr);
      CGridWidget* grid = frame->Grid();
      // A note of the head clicked where its box is, the text typed, Enter.
      const auto typeNote = [&](const char* note, const QString& text) {
        // FindNote fills these three, so they are declared anew for each note typed.
        int row = 0, cell = 0;
        bool foot = false;
        QVERIFY2(doc->FindNote(note, row, cell, foot), note);
        const qvdraw::Rect r = grid->View()->GetCellRect(
            row, cell, foot ? docframe::RegionName::FOOT : docframe::RegionName::HEAD, nullptr);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(r.left + 4 - grid->horizontalScrollBar()->value(), (r.top + r.bottom) / 2));
        progtest::TypeText(grid, text);
        QTest::keyClick(grid, Qt::Key_Return);
      };
      const auto shown = [&] {
        std::string number;
        (void)doc->GetNoteText("凭证号", number);
        return number;
      };
      typeNote("制证月", QStringLiteral("01"));
      // Tests the first character: an empty string begins with its terminating zero, so the number
      // is then left as proposed.
      if (*c.typedNumber != 0) typeNote("凭证号", QString::fromLatin1(c.typedNumber));
      QCOMPARE(shown(), std::string(c.inJanuary));
      // Only the month is typed again. The number is not touched, so any change in it comes from
      // the program.
      typeNote("制证月", QStringLiteral("02"));
      QCOMPARE(shown(), std::string(c.inFebruary));
      // One debit line without a credit line is typed, and the save is still expected to say
      // nothing.
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("二月"));
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("10"));
      program.Ui().texts.clear();
      program.PressKey(window, Qt::Key_S, Qt::ControlModifier);
      QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
      CVoucherHead stored;
      // Looked up under month 02, so a voucher stored in January with the same number would not
      // satisfy the check.
      QCOMPARE(qvacc::LoadVoucherHead("02", c.inFebruary, stored, *program.App().GetYearDatabase()), 1);
      program.CloseWindow(window);
    }
  }

  // A voucher saved in January is remembered as the date of the next one. Once January is
  // closed (结账 on the 国库 tab's 设置 menu) and the program started again, 新增 proposes
  // the first day of February instead, and the voucher saves there without a word.
  void aNewVoucherAfterAMonthCloseStartsInTheFirstOpenMonth() {
    // Declared outside the block because both programs open this file. The block ends the first
    // program before the second is made, so the second can know the earlier work only from what
    // was kept.
    const std::string file = YearFile();
    {
      progtest::ProgramFixture program(*home_, acctest::kVariant);
      QVERIFY(program.Start(file, progtest::kEveryRightOperator));
      QMdiSubWindow* window = program.NewFromEntry(kTreasury, kVouchers);
      QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
      window->showMaximized();
      qvtest::SettleEvents();
      auto* frame = qobject_cast<CQvzwpzChild*>(window);
      CQvzwpzDoc* doc = VoucherOf(window);
      QVERIFY(frame != nullptr && doc != nullptr);
      CGridWidget* grid = frame->Grid();
      int row = 0, cell = 0;
      bool foot = false;
      QVERIFY(doc->FindNote("制证月", row, cell, foot));
      const qvdraw::Rect r =
          grid->View()->GetCellRect(row, cell, foot ? docframe::RegionName::FOOT : docframe::RegionName::HEAD, nullptr);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                        QPoint(r.left + 4 - grid->horizontalScrollBar()->value(), (r.top + r.bottom) / 2));
      progtest::TypeText(grid, QStringLiteral("01"));
      QTest::keyClick(grid, Qt::Key_Return);
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("一月"));
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("10"));
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, QStringLiteral("一月"));
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("2001"));
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, QStringLiteral("10"));
      program.Ui().texts.clear();
      program.PressKey(window, Qt::Key_S, Qt::ControlModifier);
      QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
      // Makes sure the voucher really went into January; otherwise closing that month would prove
      // nothing about the next proposal.
      QCOMPARE(doc->Head().TT, std::string("01"));
      program.CloseWindow(window);
      // Reviewed, January is closed from the menu.
      program.App().GetYearDatabase()->Execute("Update CerDir Set MK='4',OPN='104'");
      // The lines get the same mark as the heads. Both tables are set directly in the database,
      // without going through the review in the window.
      program.App().GetYearDatabase()->Execute("Update P0 Set MK='4'");
      QVERIFY(program.SelectTab(kTreasury));
      // The answer is queued and the dialog's click scheduled before the menu command, because
      // both are needed while that command is still running.
      program.Ui().answers.push_back(true);  // 立即结账吗？
      qvtest::WhenShown<CMonthCloseDlg>(
          [](CMonthCloseDlg* dlg) { QTest::mouseClick(dlg->OkButtonOfDialog(), Qt::LeftButton); });
      QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), CMonthCloseDlg::kCommand));
      QCOMPARE(qvacc::ClosedMonths(*program.App().GetYearDatabase()), 1);
      program.Stop();
    }
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QMdiSubWindow* window = program.NewFromEntry(kTreasury, kVouchers);
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(program.Ui().texts)));
    window->showMaximized();
    qvtest::SettleEvents();
    auto* frame = qobject_cast<CQvzwpzChild*>(window);
    CQvzwpzDoc* doc = VoucherOf(window);
    QVERIFY(frame != nullptr && doc != nullptr);
    // The whole date is checked here and the month note below, so the head and what the window
    // shows must agree on February.
    QCOMPARE(doc->Head().T, std::string("20260201"));
    std::string month;
    (void)doc->GetNoteText("制证月", month);
    QCOMPARE(month, std::string("02"));
    CGridWidget* grid = frame->Grid();
    grid->viewport()->repaint();
    Shot(frame, "voucher_after_month_close");
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("二月"));
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, QStringLiteral("20"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, QStringLiteral("二月"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("2001"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, QStringLiteral("20"));
    program.Ui().texts.clear();
    program.PressKey(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(program.Ui().texts.empty(), qPrintable(acctest::Said(program.Ui().texts)));
    CVoucherHead stored;
    QCOMPARE(qvacc::LoadVoucherHead("02", doc->Head().CER, stored, *program.App().GetYearDatabase()), 1);
    program.CloseWindow(window);
  }

  // The flags 可复核 and 已复核 exclude each other; 关闭 keeps them in the template's conditions.
  void theListFlagsExcludeEachOther() {
    const std::string file = YearFile();
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    bool reviewedOn = false;
    bool reviewableOnly = false;
    bool reviewedBoxOff = false;
    qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
      // Reviewed is switched on first and noted, so that its being off after the second click is
      // shown to come from the exclusion and not from a click that missed.
      ClickFlag(dlg, qvacc::ListFlag::Reviewed);
      reviewedOn = dlg->Filter().reviewed;
      ClickFlag(dlg, qvacc::ListFlag::Reviewable);
      reviewableOnly = dlg->Filter().reviewable && !dlg->Filter().reviewed;
      // The box itself is checked besides the filter, since the filter could be right while the
      // square still showed its tick.
      reviewedBoxOff = !dlg->FlagBox(qvacc::ListFlag::Reviewed)->isChecked();
      Click(dlg, QStringLiteral("关闭(X)"));
    });
    QVERIFY(acctest::EnterOnEntry(program, kTreasury, kVouchers) == nullptr);
    QVERIFY(reviewedOn);
    QVERIFY(reviewableOnly);
    QVERIFY(reviewedBoxOff);
    auto* accounting = dynamic_cast<CZwDataType*>(program.App().FindDataType(1));
    QVERIFY(accounting != nullptr);
    CQvDocTemplate* vouchers = accounting->FindTemplateByKind(CQvzwpzDoc::kKind);
    QVERIFY(vouchers != nullptr);
    // The conditions are kept per form; the form asked for is that of the template's first entry.
    const std::vector<std::string>& kept = vouchers->RememberedConditions(vouchers->Entries().front().nForm);
    // at(10) throws unless there are at least eleven conditions, so the size is checked first and
    // reported on failure.
    QVERIFY2(kept.size() > 10, qPrintable(QString::number(kept.size())));
    QCOMPARE(kept.at(3), std::string("1"));
    QCOMPARE(kept.at(10), std::string("0"));
  }

  // Another program writes the year file while Ctrl+S saves a voucher: for half a second
  // of its work the save waits and then stores the voucher; while it goes on, the wait box
  // offers 取消, which stops the save and writes nothing.
  void aSaveWaitsForAnotherProgramOrIsCancelled() {
    const std::string file = YearFile();
    progtest::ProgramFixture program(*home_, acctest::kVariant);
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedQtServices& ui = program.Ui();
    CQvDatabase& db = *program.App().GetYearDatabase();
    QMdiSubWindow* window = program.NewFromEntry(kTreasury, kVouchers);
    QVERIFY2(window != nullptr, qPrintable(acctest::Said(ui.texts)));
    auto* frame = qobject_cast<CQvzwpzChild*>(window);
    CQvzwpzDoc* doc = VoucherOf(window);
    QVERIFY(frame != nullptr && doc != nullptr);
    frame->showMaximized();
    CGridWidget* grid = frame->Grid();
    // The same amount goes on the debit and the credit line, which keeps the voucher balanced
    // whenever it is changed.
    const auto typeAmounts = [grid](const QString& amount) {
      journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColDebit, amount);
      journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColCredit, amount);
    };
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("收到拨款"));
    journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColAccount, QStringLiteral("1001"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColSummary, QStringLiteral("收到拨款"));
    journey::TypeKindCell(grid, 1, CQvzwpzDoc::kColAccount, QStringLiteral("2001"));
    typeAmounts(QStringLiteral("100"));
    const auto storedTotal = [&db, doc] {
      // Sums both lines of the voucher, so the total is twice the amount typed: 100 on each side
      // gives 200.
      return SqlDouble(&db, "Select Sum(MY) From P0 Where TT=? And CER=?", {doc->Head().TT, doc->Head().CER});
    };

    testfaults::OtherProgram other(file);
    // BEGIN IMMEDIATE takes SQLite's write lock at once. Its answer is awaited, so the lock is
    // held before Ctrl+S is pressed.
    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    // Sent without waiting for the answer, so the half second runs while the save is trying to
    // write; the COMMIT behind it then frees the file.
    other.Send("sleep 500");
    other.Send("COMMIT");
    ui.texts.clear();
    program.PressKey(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ui.texts.empty(), qPrintable(acctest::Said(ui.texts)));
    QCOMPARE(storedTotal(), 200.0);
    // One answer for each of the two commands sent. They are collected before the next Run, so
    // that its answer is not mixed up with these.
    QCOMPARE(other.Answer(), std::string("ok"));
    QCOMPARE(other.Answer(), std::string("ok"));

    // This time no COMMIT follows, so the save can end only by being cancelled.
    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    typeAmounts(QStringLiteral("250"));
    {
      // Must exist before the key is pressed, because the save does not return until the wait is
      // cancelled. The block ends its life before the checks that follow.
      qvtest::CancelWaitWhenShown person;
      program.PressKey(window, Qt::Key_S, Qt::ControlModifier);
      QVERIFY(person.Pressed());
    }
    QCOMPARE(acctest::Said(ui.texts), QStringLiteral("操作已取消，修改没有写入。"));
    // The wait box may go a little after the save has returned, so its absence is waited for.
    QVERIFY(qvtest::WaitFor([] { return qvtest::ShownWaitCancel() == nullptr; }));
    // The lock is released before the total is read. Had the save only been put off, 250 on each
    // side would make 500; 200 shows that the first version still stands.
    QCOMPARE(other.Run("ROLLBACK"), std::string("ok"));
    QCOMPARE(storedTotal(), 200.0);
    QVERIFY(window->isVisible());
  }
};

// Makes the application object and runs the test slots. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(VoucherWindowTest)
#include "voucher_window_test.moc"
