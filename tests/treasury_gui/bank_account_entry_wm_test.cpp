// Dialog 928 "新增资金账户" under an X server with a window manager (Xvfb and openbox,
// started by the test; it skips, saying why, where either cannot run): after each new
// account saved it comes again for the next one with its frame where it stood (it came
// back lower by the title bar each time).

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <optional>

#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "treasury_program.h"
#include "ui/phrase_combo.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "x11_window_manager.h"

namespace {

x11test::WindowManagerDisplay* gDisplay = nullptr;

using treasurytest::OnNextDialog;
using treasurytest::Program;

// Where the window manager shows the window's frame; nullopt before it does.
std::optional<QRect> FrameOnScreen(QWidget* w) {
  const std::optional<x11test::FrameRect> f = gDisplay->FrameOf(static_cast<unsigned long>(w->winId()));
  if (!f) return std::nullopt;
  return QRect(f->x, f->y, f->width, f->height);
}

}  // namespace

class BankAccountEntryWmTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theEntryDialogComesBackWhereItStood() {
    if (!gDisplay->Ok()) QSKIP(gDisplay->Why().c_str());
    const std::string file = treasurytest::YearFile(dir_, "xyz", "新增账户位置");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    std::vector<QRect> frames;
    // A common account typed the first time; the later ones keep its values, and the
    // third showing is cancelled.
    std::function<void(CBankAccountEditDlg*)> onEntry = [&](CBankAccountEditDlg* edit) {
      std::optional<QRect> frame;
      QVERIFY(qvtest::WaitFor([&] { return (frame = FrameOnScreen(edit)).has_value() && edit->isActiveWindow(); }));
      frames.push_back(*frame);
      if (frames.size() == 3) {
        journey::Click(edit, QStringLiteral("X.取消"));
        return;
      }
      if (frames.size() == 1) {
        journey::ChooseByArrows(edit->KindCombo(), 3);  // 公用账户
        journey::TypeOver(edit->NatureCombo()->lineEdit(), QStringLiteral("公用经费"));
        journey::TypeOver(edit->OpenDateEdit(), QStringLiteral("20260201"));
        journey::ChooseByArrows(edit->MethodCombo(), 1);
      }
      OnNextDialog(onEntry);
      journey::Click(edit, QStringLiteral("S.确认"));
    };
    const progtest::DialogPolicy policy = [&](QWidget* w) {
      auto* dlg = qobject_cast<CBankAccountsDlg*>(w);
      if (dlg == nullptr) return false;
      OnNextDialog(onEntry);
      QTest::keyClick(&dlg->List(), Qt::Key_N, Qt::ControlModifier);
      journey::Click(dlg, QStringLiteral("X.关闭"));
      return true;
    };
    QVERIFY(treasurytest::ChooseSetting(program, CZysDataType::kBankAccountsCommand, policy));
    QCOMPARE(frames.size(), std::size_t{3});
    QCOMPARE(frames[1].topLeft(), frames[0].topLeft());
    QCOMPARE(frames[2].topLeft(), frames[0].topLeft());
    QCOMPARE(qvtest::QueryRows(*GetYearDatabase(), "Select KNO,Na From YsBank Order By KNO"),
             std::string("0001|公用经费;0002|公用经费"));
    program.Stop();
  }
};

int main(int argc, char** argv) {
  x11test::WindowManagerDisplay display;
  gDisplay = &display;
  x11test::UseForQt(display);
  QApplication app(argc, argv);
  BankAccountEntryWmTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "bank_account_entry_wm_test.moc"
