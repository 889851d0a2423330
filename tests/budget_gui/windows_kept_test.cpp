// Windows a person keeps, in the running program (variant "xyz", operator 102):
//  - 打开 (Ctrl+O) in a table, voucher or ledger window shows its chooser over the window;
//    取消 (Escape) leaves the window as it was, with what was typed; a voucher chosen
//    takes the window's place.
//  - 注册文号字 from an open expenditure document's 设置 menu: the document's 文号 list
//    has the new word at once. The document saved while it has no row writes nothing, says
//    why and stays new; its rows typed afterwards are stored (they were refused with
//    "原指标文书已不存在！").

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_doc.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "indicators/gui/dept_budget_open_dlg.h"
#include "indicators/gui/doc_number_word_dlg.h"
#include "indicators/gui/ledger_open_dlg.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "office_set_up.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using journey::Choose;
using journey::ClickRow;
using journey::GridOf;
using journey::RightClick;
using journey::RowNamed;
using journey::Rows;
using journey::TypeCell;
using journey::TypeOver;
using progtest::ProgramFixture;

constexpr int kDocNumberWords = 44400;
constexpr int kNewRow = 43004;

QByteArray Said(ProgramFixture& program) {
  std::string all;
  for (const std::string& t : program.Ui().texts) all += "[" + t + "]";
  return QByteArray::fromStdString(all);
}

}  // namespace

class WindowsKeptTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void openCancelledKeepsTheWindowAndAChoiceReplacesIt() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/打开"), progtest::OfficeSetUp);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    const progtest::DialogPolicy tableForUnit101 = [](QWidget* w) {
      auto* dlg = qobject_cast<CDeptBudgetOpenDlg*>(w);
      if (dlg == nullptr) return false;
      TypeOver(dlg->CodeEdit(), QStringLiteral("101"));
      QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
      return true;
    };
    const progtest::DialogPolicy everyLedger = [](QWidget* w) {
      auto* dlg = qobject_cast<CLedgerOpenDlg*>(w);
      if (dlg == nullptr) return false;
      QTest::keyClick(dlg, Qt::Key_Return);
      return true;
    };
    const struct {
      const char* tab;
      const char* entry;
      progtest::DialogPolicy chooser;  // answers the chooser when the window is opened
    } windows[] = {
        {"预算", "一般预算支出表", tableForUnit101},
        {"国库", "记账凭证", {}},
        {"预算", "指标总账", everyLedger},
    };
    for (const auto& w : windows) {
      const bool voucher = std::string(w.entry) == "记账凭证";
      QMdiSubWindow* window =
          voucher ? program.NewFromEntry(QString::fromUtf8(w.tab), QString::fromUtf8(w.entry))
                  : program.OpenEntry(QString::fromUtf8(w.tab), QString::fromUtf8(w.entry), w.chooser);
      QVERIFY2(window != nullptr, QByteArray(w.entry) + Said(program));
      journey::MainWindowActiveAgain(program);
      CGridWidget* grid = GridOf(window);
      QVERIFY(grid != nullptr);
      CQvDoc* doc = grid->View()->GetDocument();
      // In the voucher a line is typed and kept unsaved (否 to the save question).
      if (voucher) journey::TypeKindCell(grid, 0, CQvzwpzDoc::kColSummary, QStringLiteral("未存的行"));
      bool chooserShown = false;
      qvtest::WhenModalShown([](QWidget* d) { return qobject_cast<QDialog*>(d) != nullptr; },
                             [&chooserShown](QWidget* d) {
                               chooserShown = true;
                               QTest::keyClick(d, Qt::Key_Escape);
                             });
      program.Ui().texts.clear();
      QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
      QVERIFY2(qvtest::WaitFor([&] { return chooserShown; }), w.entry);
      QCOMPARE(program.Windows().size(), std::size_t{1});
      QVERIFY2(program.Windows().front() == window, w.entry);
      QVERIFY2(grid->View()->GetDocument() == doc, w.entry);
      if (!voucher) {
        QVERIFY2(program.Ui().texts.empty(), Said(program));
        program.CloseAllWindows();
        continue;
      }
      QCOMPARE(program.Ui().texts, std::vector<std::string>{"当前文档已发生了变化，存盘吗？"});
      QCOMPARE(QString::fromStdString(doc->CellText(0, doc->GetDisplayColumn(CQvzwpzDoc::kColSummary))),
               QStringLiteral("未存的行"));

      // The stored voucher chosen in the list: it takes the window's place.
      bool chosen = false;
      qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
        Choose(dlg->MonthCombo(), QStringLiteral("03"));
        CVoucherListCtrl* list = dlg->List();
        (void)qvtest::WaitFor([&] { return list->topLevelItemCount() == 1; });
        QCOMPARE(list->topLevelItemCount(), 1);
        ClickRow(list, list->topLevelItem(0));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        chosen = true;
      });
      journey::MainWindowActiveAgain(program);
      QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
      QVERIFY(qvtest::WaitFor([&] { return chosen; }));
      (void)qvtest::WaitFor([&] { return program.Windows().size() == std::size_t{1}; });
      QCOMPARE(program.Windows().size(), std::size_t{1});
      auto* shown = dynamic_cast<CQvzwpzDoc*>(GridOf(program.Windows().front())->View()->GetDocument());
      QVERIFY(shown != nullptr);
      QCOMPARE(shown->Head().CER, std::string("0001"));
      program.CloseAllWindows();
    }
    QCOMPARE(Rows(file, "Select Count(*) From CerDir"), QStringLiteral("1"));
    program.Stop();
  }

  void aWordRegisteredFromTheDocumentIsOfferedAndAnEmptySaveKeepsItNew() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/Quvane数据/文号"), progtest::OfficeSetUp);
    QVERIFY(!file.empty());
    ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    auto* window = qobject_cast<CYsZbChildFrm*>(
        program.NewFromEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）")));
    QVERIFY2(window != nullptr, Said(program));
    journey::MainWindowActiveAgain(program);
    auto* words = qobject_cast<QComboBox*>(window->HeadForm()->Control(1006));
    QVERIFY(words != nullptr);
    QCOMPARE(words->count(), 0);

    // 设置 → 注册文号字 while the document is open: the word added in the dialog's list.
    bool registered = false;
    QVERIFY(program.ClickMenuEntry(QStringLiteral("设置(&S)"), kDocNumberWords, [&](QWidget* w) {
      auto* dlg = qobject_cast<CDocNumberWordDlg*>(w);
      if (dlg == nullptr) return false;
      auto* list = dlg->findChild<CDocNumberWordList*>();
      if (!RightClick(list->viewport(), QPoint(20, 20), kNewRow)) return false;
      if (!qvtest::WaitFor([list] { return list->IsEditingWord() && list->findChild<QLineEdit*>() != nullptr; }))
        return false;
      auto* editor = list->findChild<QLineEdit*>();
      progtest::TypeText(editor, QStringLiteral("财预"));
      QTest::keyClick(editor, Qt::Key_Return);
      if (!qvtest::WaitFor([list] { return RowNamed(list, QStringLiteral("财预")) != nullptr; })) return false;
      QTest::keyClick(list, Qt::Key_Escape);
      registered = true;
      return true;
    }));
    QVERIFY(qvtest::WaitFor([&] { return registered; }));
    journey::MainWindowActiveAgain(program);
    QCOMPARE(Rows(file, "Select CsVal From SysCsTab Where Cs=9134"), QStringLiteral("财预"));
    QCOMPARE(words->count(), 1);
    QCOMPARE(words->itemText(0), QStringLiteral("财预"));

    // The head filled, no row yet: 保存 writes nothing and says why.
    CYsZbFormView* head = window->HeadForm();
    Choose(words, QStringLiteral("财预"));
    for (auto [id, text] : {std::pair{1001, "2026"}, {1046, "03"}, {1047, "10"}})
      TypeOver(qobject_cast<QLineEdit*>(head->Control(id)), QString::fromUtf8(text));
    TypeOver(qobject_cast<QComboBox*>(head->Control(1003))->lineEdit(), QStringLiteral("下达教育经费"));
    CGridWidget* grid = GridOf(window);
    auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
    QVERIFY(doc != nullptr);
    // An amount typed and taken back: the grid has changes, its rows are blank.
    journey::ClickCell(grid, 0, doc->ColumnOf(qvind::kColAmount));
    progtest::TypeText(grid, QStringLiteral("5"));
    QTest::keyClick(grid, Qt::Key_Backspace);
    QVERIFY(grid->View()->IsModified());
    program.Ui().texts.clear();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(program.Ui().texts, std::vector<std::string>{"未录入指标明细\n没有有效记录行！"});
    QVERIFY(grid->View()->IsModified());  // the head typed is still to be saved
    QCOMPARE(Rows(file, "Select Count(*) From YsZbDir"), QStringLiteral("0"));
    program.Ui().texts.clear();

    // A row typed, saved: stored as a new document.
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColUnit), QStringLiteral("101"));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAccount), QStringLiteral("201"));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColCategory), QStringLiteral("1"));
    TypeCell(grid, 0, doc->ColumnOf(qvind::kColAmount), QStringLiteral("1000"));
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(program.Ui().texts.empty(), Said(program));
    QCOMPARE(Rows(file, "Select WNZ,WNO,Mry From YsZbDir"), QStringLiteral("财预|1|下达教育经费"));
    QCOMPARE(Rows(file, "Select KNO0,KNO4,MY From YsZb Where LB='00'"), QStringLiteral("3201|9101|1000"));
    program.Stop();
  }
};

QTEST_MAIN(WindowsKeptTest)
#include "windows_kept_test.moc"
