// The Alt letters of two dialogs of the treasury program, opened through their doors by
// operator 102: in "设置子目结构" (国库 tab, 设置 → 设置子目结构) and in the opening dialog
// of 收支明细表 no letter is claimed twice ("H." and "1." were), and Alt+2 ticks or clears
// 下级单位报表.
#include <QAbstractButton>
#include <QCheckBox>
#include <QtTest>

#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "gallery_inspect.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "treasury/gui/open_budget_report_dlg.h"
#include "wait_for.h"

namespace {

// The Alt letters the dialog's visible controls claim twice, as the gallery finds them.
QStringList ClaimedTwice(QWidget* dialog) {
  gallery::Findings found;
  gallery::Inspect(dialog, {}, found);
  return found.mnemonicTwice;
}

}  // namespace

class MnemonicsInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private:
  std::string File() {
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/Quvane数据/国库");
    return progtest::MakeYearFile(spec);
  }

 private slots:
  void eachLetterOnceInItsDialog() {
    const std::string file = File();
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    // 设置子目结构, Ctrl+N in its list: the structure's own dialog.
    QVERIFY(program.SelectTab(QStringLiteral("国库")));
    QStringList structureTwice{QStringLiteral("not shown")};
    QVERIFY(program.ClickMenuEntry(QStringLiteral("设置(&S)"), 43804, [&](QWidget* w) {
      if (auto* dlg = qobject_cast<CSubAccountAssignDlg*>(w)) {
        structureTwice = ClaimedTwice(dlg);
        QTest::keyClick(dlg, Qt::Key_Escape);
        return true;
      }
      auto* list = qobject_cast<CSubAccountStructureDlg*>(w);
      if (list == nullptr) return false;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
      QTest::keyClick(list, Qt::Key_Escape);
      return true;
    }));
    QVERIFY2(structureTwice.isEmpty(), qPrintable(structureTwice.join('\n')));

    // 收支明细表's opening dialog: Alt+2 ticks or clears 下级单位报表, Alt+1 本账单据凭证.
    QStringList reportTwice{QStringLiteral("not shown")};
    bool lowerBefore = false, lowerAfter = false;
    program.OpenEntry(QStringLiteral("国库"), QStringLiteral("收支明细表"), [&](QWidget* w) {
      auto* dlg = qobject_cast<COpenBudgetReportDlg*>(w);
      if (dlg == nullptr) return false;
      reportTwice = ClaimedTwice(dlg);
      QCheckBox* lower = nullptr;
      for (QCheckBox* box : dlg->findChildren<QCheckBox*>())
        if (box->text().contains(QStringLiteral("下级单位报表"))) lower = box;
      if (lower != nullptr) {
        lowerBefore = lower->isChecked();
        QTest::keyClick(dlg, Qt::Key_2, Qt::AltModifier);
        // A button's Alt letter presses it as a short animated click.
        (void)qvtest::WaitFor([&] { return lower->isChecked() != lowerBefore; });
        lowerAfter = lower->isChecked();
      }
      QTest::keyClick(dlg, Qt::Key_Escape);
      return true;
    });
    QVERIFY2(reportTwice.isEmpty(), qPrintable(reportTwice.join('\n')));
    QVERIFY(lowerBefore != lowerAfter);
  }
};

QTEST_MAIN(MnemonicsInProgramTest)
#include "mnemonics_in_program_test.moc"
