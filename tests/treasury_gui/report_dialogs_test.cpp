// Dialogs 938 (payment list conditions) and 934 (budget report conditions) in the running
// program of "xyz", as the treasury tab's 财政支付业务清单 and 收支明细表 entries ask them:
// what they propose (the conditions of the last opening), their checks and what OK hands
// to the table. With QV_SHOT_DIR set the dialogs are saved as pictures there.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "docframe/gui/form_child_frm.h"
#include "foundation/db/qv_database.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "treasury/bk_sheet_doc.h"
#include "treasury/gui/open_budget_report_dlg.h"
#include "treasury/gui/open_payment_list_dlg.h"
#include "treasury/zb_rpt_doc.h"
#include "treasury_program.h"

namespace {

using journey::TypeOver;
using treasurytest::Program;

// The departments 801 (and 80101 below it) and 802, the unit 9101's account 0002.
std::string YearFile(const TempDir& dir, const std::string& folder) {
  // The rows are added while the year file is being made, before any program opens it, so both
  // dialogs find them on their first opening.
  return treasurytest::YearFile(dir, "xyz", folder, [](CQvDatabase& db) {
    db.Execute("Delete From SysCsTab Where Cs=9150");
    // Three rows, with the names 处801, 处80101 and 处802. Both dialogs leave out the leading 8 in
    // their lists: 802 is looked up below by the prefix "02".
    for (const char* item : {"801", "80101", "802"})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {std::string(item), std::string("处") + item});
    db.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
               "Values('0002','9101','基本经费','300400','本级单位','工商银行','','20260101','','1','2','')");
  });
}

// Looks through all descendants for the object name and the type together. The id must belong to a
// child of exactly that kind, because callers use the result without testing for null.
template <class T>
T* Find(QWidget* dlg, const char* id) {
  return dlg->findChild<T*>(QString::fromLatin1(id));
}

// The first three arguments are the ids of the year, month and day fields, the last three their
// texts. The texts are typed as given, so impossible and empty parts reach the dialog's own
// checks.
void TypeDate(QWidget* dlg, const char* y, const char* m, const char* d, const char* ys, const char* ms, const char* ds) {
  TypeOver(Find<QLineEdit>(dlg, y), QString::fromUtf8(ys));
  TypeOver(Find<QLineEdit>(dlg, m), QString::fromUtf8(ms));
  TypeOver(Find<QLineEdit>(dlg, d), QString::fromUtf8(ds));
}

// The index of the combo's first entry that begins with the text.
int EntryOf(QComboBox* combo, const QString& start) {
  // Matching on the prefix keeps the tests independent of the name shown after the code. Without a
  // match the result is -1, which is no valid entry to choose.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).startsWith(start)) return i;
  return -1;
}

// The entry opened with the dialog answered by the steps; the window that came up.
template <class Dialog>
CFormChildFrm* OpenWith(Program& program, const QString& entry, std::function<void(Dialog*)> steps, bool& answered) {
  // Cleared first, so that true afterwards proves this opening showed the expected dialog. A null
  // window alone could not tell a missing dialog from a refused one.
  answered = false;
  // The policy holds steps and answered by reference, so it is usable only during this call. A
  // dialog of another class is reported as not answered and leaves the flag alone.
  const progtest::DialogPolicy policy = [&](QWidget* w) {
    auto* dlg = qobject_cast<Dialog*>(w);
    if (dlg == nullptr) return false;
    answered = true;
    steps(dlg);
    return true;
  };
  // Null when no window came up or when it is of another class.
  return qobject_cast<CFormChildFrm*>(
      program.OpenEntry(QString::fromStdString(CZysDataType::LabelFor("xyz")), entry, policy));
}

}  // namespace

// Each test opens its entry twice: the first opening leaves conditions behind, the second reads
// them back and tries the checks. Inside the dialog, values are only collected, and they are
// compared after it has closed: a failing QVERIFY or QCOMPARE returns just from the lambda around
// it and would leave the modal dialog open.
class ReportDialogsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void paymentListDialogChecksDatesAndHandsBackStoredForms() {
    const std::string file = YearFile(dir_, "支付清单");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    const QString entry = QStringLiteral("财政支付业务清单");

    // The first opening: 2026-03-05 to 2026-03-31, department 802.
    bool answered = false;
    CFormChildFrm* window = OpenWith<COpenPaymentListDlg>(program, entry, [](COpenPaymentListDlg* dlg) {
      TypeDate(dlg, "1076", "1077", "1079", "2026", "03", "05");
      TypeDate(dlg, "1083", "1084", "1085", "2026", "03", "31");
      auto* department = Find<QComboBox>(dlg, "1078");
      journey::ChooseByArrows(department, EntryOf(department, QStringLiteral("02")));
      journey::Click(dlg, QStringLiteral("O.打开"));
    }, answered);
    QVERIFY(answered);
    QVERIFY(window != nullptr);
    program.CloseWindow(window);

    // The next opening proposes them.
    QString title, kindText, departmentText, fromMonth;
    int banks = -1;
    std::vector<std::string> said;
    std::vector<bool> stays;
    bool closed = false;
    window = OpenWith<COpenPaymentListDlg>(program, entry, [&](COpenPaymentListDlg* dlg) {
      title = dlg->windowTitle();
      auto* kind = Find<QComboBox>(dlg, "1068");
      kindText = kind->currentText();
      auto* department = Find<QComboBox>(dlg, "1078");
      departmentText = department->currentText();
      banks = Find<QComboBox>(dlg, "1069")->count();
      fromMonth = Find<QLineEdit>(dlg, "1077")->text();
      journey::Shot(dlg, "dialog938.png");

      // Each row breaks one rule, in the order of the messages expected below: April has no 31st,
      // 1899 is out of the year range, the month is empty, the 20th comes after the 1st, and
      // December 2025 lies outside 2026. The last row keeps its dates in order, so that only the
      // accounting year can refuse it.
      struct {
        const char* from[3];
        const char* to[3];
      } refusals[] = {{{"2026", "04", "31"}, {"2026", "05", "01"}},
                      {{"1899", "04", "01"}, {"2026", "05", "01"}},
                      {{"2026", "", "01"}, {"2026", "05", "01"}},
                      {{"2026", "05", "20"}, {"2026", "05", "01"}},
                      {{"2025", "12", "01"}, {"2026", "05", "01"}}};
      for (const auto& r : refusals) {
        // Cleared before each try, so that the messages counted belong to this row alone.
        ui.Clear();
        TypeDate(dlg, "1076", "1077", "1079", r.from[0], r.from[1], r.from[2]);
        TypeDate(dlg, "1083", "1084", "1085", r.to[0], r.to[1], r.to[2]);
        journey::Click(dlg, QStringLiteral("O.打开"));
        // No message or several are recorded as a count, such as "2 messages", which makes the
        // comparison fail with a readable text.
        said.push_back(ui.shown.size() == 1 ? ui.shown.front().text : std::to_string(ui.shown.size()) + " messages");
        stays.push_back(dlg->isVisible());
      }
      // Month and day are typed with one digit on purpose: the table must receive them padded, as
      // 20260301.
      TypeDate(dlg, "1076", "1077", "1079", "2026", "3", "1");
      TypeDate(dlg, "1083", "1084", "1085", "2026", "03", "31");
      // The position in the list is not the stored kind: entry 6 arrives in the conditions as kind
      // 9.
      journey::ChooseByArrows(kind, 6);
      journey::ChooseByArrows(department, 1);
      journey::Click(dlg, QStringLiteral("O.打开"));
      closed = !dlg->isVisible();
    }, answered);
    QVERIFY(answered);
    QCOMPARE(title, QStringLiteral("打开支付业务清单"));
    QCOMPARE(kindText, QStringLiteral("0～3.直接支付单据"));
    QVERIFY2(departmentText.startsWith(QStringLiteral("02")), qPrintable(departmentText));
    QCOMPARE(banks, 2);
    QCOMPARE(fromMonth, QStringLiteral("03"));
    QCOMPARE(said, (std::vector<std::string>{"日期超界！", "年份超界！", "月份超界！", "时间倒置！", "时间不在本会计年度内！"}));
    QCOMPARE(stays, (std::vector<bool>{true, true, true, true, true}));
    QVERIFY(closed);
    QVERIFY(window != nullptr);
    auto* doc = dynamic_cast<CBkSheetDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    const qvtreasury::PaymentListConditions& out = doc->Conditions();
    QCOMPARE(out.kind, 9);
    QCOMPARE(out.unit, std::string("9"));  // an empty unit reads every unit
    // Entry 1 was shown without the 8, but the conditions carry the full code.
    QCOMPARE(out.department, std::string("801"));
    QCOMPARE(out.from, std::string("20260301"));
    QCOMPARE(out.bank, std::string());
    program.Stop();
  }

  void budgetReportDialogFollowsItsChoices() {
    const std::string file = YearFile(dir_, "收支明细");
    QVERIFY(!file.empty());
    Program program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    ScriptedServices& ui = program.Ui();
    const QString entry = QStringLiteral("收支明细表");

    // The first opening: month 03, 支出, the lower units' reports too.
    bool answered = false;
    CFormChildFrm* window = OpenWith<COpenBudgetReportDlg>(program, entry, [](COpenBudgetReportDlg* dlg) {
      journey::ChooseByArrows(Find<QComboBox>(dlg, "1050"), 2);
      journey::ChooseByArrows(Find<QComboBox>(dlg, "1051"), 2);
      auto* lower = Find<QCheckBox>(dlg, "1059");
      // A click toggles the box, so it is clicked only when it is not yet ticked.
      if (!lower->isChecked()) treasurytest::ClickBox(lower);
      journey::Click(dlg, QStringLiteral("O.打开"));
    }, answered);
    QVERIFY(answered);
    QVERIFY(window != nullptr);
    program.CloseWindow(window);

    // Every starting value is the opposite of what is expected or an impossible -1, so a step that
    // never ran cannot pass.
    int selections = -1, month = -1;
    bool lowerAtFirst = false, departmentEnabled = false, lowerAfterDepartment = true, lowerEnabled = true;
    bool ownAfterDepartment = false, itemEnabled = true, levelAfterIndex = true, closed = false;
    std::vector<std::string> said;
    window = OpenWith<COpenBudgetReportDlg>(program, entry, [&](COpenBudgetReportDlg* dlg) {
      selections = Find<QComboBox>(dlg, "1051")->count();
      month = Find<QComboBox>(dlg, "1050")->currentIndex();
      auto* lower = Find<QCheckBox>(dlg, "1059");
      // Read before a department is chosen, because that choice unticks and disables this box and
      // ticks 1058.
      lowerAtFirst = lower->isChecked();
      journey::Shot(dlg, "dialog934.png");

      auto* department = Find<QComboBox>(dlg, "1052");
      departmentEnabled = department->isEnabled();
      journey::ChooseByArrows(department, 1);
      lowerAfterDepartment = lower->isChecked();
      lowerEnabled = lower->isEnabled();
      ownAfterDepartment = Find<QCheckBox>(dlg, "1058")->isChecked();
      itemEnabled = Find<QLineEdit>(dlg, "1055")->isEnabled();  // the item only for a single group

      auto* index = Find<QComboBox>(dlg, "1057");
      journey::ChooseByArrows(index, 1);
      levelAfterIndex = Find<QComboBox>(dlg, "1060")->isEnabled();

      // No entry chosen in a list (a state keys cannot make: the list is emptied by hand).
      auto refusal = [&] {
        ui.Clear();
        journey::Click(dlg, QStringLiteral("O.打开"));
        said.push_back(ui.shown.size() == 1 ? ui.shown.front().text : std::to_string(ui.shown.size()) + " messages");
      };
      // One list is emptied at a time and refilled before the next, so each refusal has a single
      // cause.
      index->setCurrentIndex(-1);
      refusal();
      // Back to entry 0 first: entry 1 had disabled 1060, and a disabled combo takes no arrow
      // keys.
      journey::ChooseByArrows(index, 0);
      Find<QComboBox>(dlg, "1060")->setCurrentIndex(-1);
      refusal();
      journey::ChooseByArrows(Find<QComboBox>(dlg, "1060"), 3);
      Find<QComboBox>(dlg, "1061")->setCurrentIndex(-1);
      refusal();
      journey::ChooseByArrows(Find<QComboBox>(dlg, "1061"), 4);
      auto* unit = Find<QLineEdit>(dlg, "1053");
      // Emptied first, so that the filtered keys alone make up the result: "1a0*" becomes "10*".
      TypeOver(unit, QString());
      QTest::keyClicks(unit, QStringLiteral("1a0*"));  // letters are refused, wildcards kept
      journey::Click(dlg, QStringLiteral("O.打开"));
      closed = !dlg->isVisible();
    }, answered);
    QVERIFY(answered);
    QCOMPARE(selections, 10);
    // Entries count from 0, so index 2 is month 03 from the first opening.
    QCOMPARE(month, 2);
    QVERIFY(lowerAtFirst);
    QVERIFY(departmentEnabled);
    QVERIFY(!lowerAfterDepartment);
    QVERIFY(!lowerEnabled);
    QVERIFY(ownAfterDepartment);
    QVERIFY(!itemEnabled);
    QVERIFY(!levelAfterIndex);
    QCOMPARE(said, (std::vector<std::string>{"未选择索引栏！", "未选择科目级次！", "未选择金额单位！"}));
    QVERIFY(closed);
    QVERIFY(window != nullptr);
    auto* doc = dynamic_cast<CZbRptDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    // Unlike the payment list's conditions, these keep the department without its leading 8.
    QCOMPARE(doc->params.department, std::string("01"));
    QCOMPARE(doc->params.level, 3);
    QCOMPARE(doc->params.amountUnit, 4);
    // The first opening had ticked it; choosing the department cleared it.
    QVERIFY(!doc->params.lower);
    QCOMPARE(doc->params.unit, std::string("10*"));
    program.Stop();
  }
};

// Creates the QApplication that the widgets need, then runs the slots in the order they are
// declared.
QTEST_MAIN(ReportDialogsTest)
#include "report_dialogs_test.moc"
