// Dialog 936 in the running program of "bmd", met on the way to a unit's table from the
// 预算 tab: the dialog opens with the focus in the unit code, and the code remembered from
// the last opening is selected, so the code a person types at once replaces it (it was
// added to it: 01 remembered and 02 typed gave 0102, a unit that does not exist).

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>

#include "docframe/gui/form_child_frm.h"
#include "foundation/db/qv_database.h"
#include "indicator_program.h"
#include "indicators/bmys_doc.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "scratch_home_test_case.h"

namespace {

using indtest::Program;

// The unit code typed as the dialog comes up, into the field that has the focus, and OK;
// what the field showed before and after the typing.
progtest::DialogPolicy TypeCodeAtOnce(const QString& code, QString& shown, QString& typed) {
  return [&shown, &typed, code](QWidget* w) {
    auto* dlg = qobject_cast<CDeptBudgetOpenDlg*>(w);
    if (dlg == nullptr) return false;
    shown = dlg->CodeEdit()->text();
    QWidget* focus = QApplication::focusWidget();
    if (focus != dlg->CodeEdit()) return false;
    QTest::keyClicks(focus, code);
    typed = dlg->CodeEdit()->text();
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    return true;
  };
}

std::string UnitOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  auto* doc = frame != nullptr ? dynamic_cast<CBmYsDoc*>(frame->Document()) : nullptr;
  return doc != nullptr ? doc->Unit().KNO : std::string("(no table)");
}

}  // namespace

class DeptBudgetOpenInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void theRememberedUnitCodeIsTypedOver() {
    const std::string file = indtest::YearFile(dir_, "bmd", "部门预算", [](CQvDatabase& db) {
      for (auto [code, name] : {std::pair{"901", "一中"}, {"902", "二中"}})
        db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
      db.Execute("Insert Into QvFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(235,1,'表1',1,0)");
    });
    QVERIFY(!file.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    QString shown, typed;
    QMdiSubWindow* window =
        program.OpenEntry(QStringLiteral("预算"), QStringLiteral("表1"), TypeCodeAtOnce(QStringLiteral("01"), shown, typed));
    QCOMPARE(typed, QStringLiteral("01"));
    QCOMPARE(UnitOf(window), std::string("901"));
    program.CloseWindow(window);

    // The next opening shows 01 again; 02 typed at once replaces it.
    shown.clear();
    typed.clear();
    window = program.OpenEntry(QStringLiteral("预算"), QStringLiteral("表1"), TypeCodeAtOnce(QStringLiteral("02"), shown, typed));
    QCOMPARE(shown, QStringLiteral("01"));
    QCOMPARE(typed, QStringLiteral("02"));
    QCOMPARE(UnitOf(window), std::string("902"));
    program.CloseWindow(window);
    program.Stop();
  }
};

QTEST_MAIN(DeptBudgetOpenInProgramTest)
#include "dept_budget_open_in_program_test.moc"
