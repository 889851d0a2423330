// Typing over a cell in the grids of the running program (variant "xyz", operator 102),
// the same steps in the grid of each module's window: an indicator document (预算), the
// voucher (国库) and a new report (报表). A value typed into a cell and committed, the
// cell clicked again and another value typed: the new value replaces the old one (it was
// added to it, 100,000.00 with 30000 typed became 10,000,030,000.00). Editing begun with
// F2 or a double click puts the caret after the value, so what is typed is added to it;
// Backspace on a cell clicked empties it. Every step is a click or a key on the window.

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "accounting/voucher_doc.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/qv_database.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/doc_number_words.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "report/bb_data_type.h"
#include "report/cell_parts.h"
#include "report/gui/bb_data_type_gui.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/row_col_dlg.h"
#include "ui/step_limited_spin.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "scratch_home_test_case.h"
#include "when_shown.h"

namespace {

using docframe::RegionName;

// How editing inside a cell is begun in a grid.
enum class BeginEdit { F2, DoubleClick };

// One grid of the program and the cell the steps type into.
struct Cell {
  QWidget* keys = nullptr;    // the widget that takes the keys
  QWidget* mouse = nullptr;   // the widget that takes the clicks
  std::function<QPoint()> at;  // the cell's point in `mouse`, as the grid is scrolled now
  std::function<std::string()> text;  // the value the cell holds
};

// The value as a number (separators and blanks left out), for cells that format it.
double Number(const std::string& text) { return TextToDouble(RemoveChars(text, ", ")); }

// The grid cell of a docframe window: the column of the document's column kind.
Cell GridCell(QMdiSubWindow* window, int row, int kind) {
  Cell cell;
  CGridWidget* grid = journey::GridOf(window);
  if (grid == nullptr) return cell;
  const int col = grid->View()->GetDocument()->GetDisplayColumn(kind);
  cell.keys = grid;
  cell.mouse = grid->viewport();
  cell.at = [grid, row, col] { return journey::CellAt(grid, row, col); };
  cell.text = [grid, row, col] { return grid->View()->GetDocument()->CellText(row, col); };
  return cell;
}

// A new report of 3 rows and 3 columns from the 报表 tab's catalogue (新增 on 我的报表, then
// 编辑 → 增加行、栏); its cell B2.
Cell NewReportCell(progtest::ProgramFixture& program) {
  Cell cell;
  if (!program.SelectTab(QStringLiteral("报表"))) return cell;
  auto* module = dynamic_cast<CBbDataTypeGui*>(program.App().FindDataType(CBbDataType::kModuleId));
  if (module == nullptr) return cell;
  CQvbbTree* tree = module->Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  if (root == nullptr) return cell;
  if (!program.ClickContextEntry(tree->viewport(), progtest::ItemPoint(tree, root), 43004)) return cell;
  auto* frame = qobject_cast<CQvbbChildFrm*>(program.ActiveWindow());
  if (frame == nullptr) return cell;
  qvtest::WhenShown<CRowColDlg>([](CRowColDlg* dlg) {
    journey::TypeOver(dlg->RowCount()->findChild<QLineEdit*>(), QStringLiteral("3"));
    journey::TypeOver(dlg->ColumnCount()->findChild<QLineEdit*>(), QStringLiteral("3"));
    QTest::mouseClick(static_cast<QPushButton*>(dlg->OkButton()), Qt::LeftButton);
  });
  if (!qvtest::ClickMenuCommand(program.Frame()->menuBar(), 43302)) return cell;
  CQvbbView* view = frame->Panes()->View(0);
  CQvbbDoc* doc = &frame->Document();
  cell.keys = view;
  cell.mouse = view->viewport();
  cell.at = [view, doc] {
    const CQvbbData& r = doc->report;
    const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
    const qvdraw::Rect rect = g.CellRect(1, 1);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  };
  cell.text = [doc] { return qvbb::GetPlainPart(doc->report.CellText(1, 1), qvbb::kPartReport); };
  return cell;
}

void ClickOn(const Cell& cell) { QTest::mouseClick(cell.mouse, Qt::LeftButton, {}, cell.at()); }

// Typed into the cell as it stands (no click), then Enter.
void TypeAndEnter(const Cell& cell, const QString& text) {
  QTest::keyClicks(cell.keys, text);
  QTest::keyClick(cell.keys, Qt::Key_Return);
}

}  // namespace

class TypingOverCellsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void typingReplacesAValueAndF2OrADoubleClickAddsToIt() {
    const std::string file = journey::YearFileOf("xyz", dir_.File("home/键入"), [](CQvDatabase& db) {
      (void)qvind::InsertDocNumberWord("财预", db);
      db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values('1001','现金',1,'0','0')");
    });
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));

    const struct {
      const char* window;
      std::function<Cell()> open;
      BeginEdit begin;
    } grids[] = {
        {"支出指标文书（一）",
         [&] {
           QMdiSubWindow* w = program.NewFromEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）"));
           return w != nullptr ? GridCell(w, 0, qvind::kColAmount) : Cell{};
         },
         BeginEdit::F2},
        {"记账凭证",
         [&] {
           QMdiSubWindow* w = program.NewFromEntry(QStringLiteral("国库"), QStringLiteral("记账凭证"));
           return w != nullptr ? GridCell(w, 0, CQvzwpzDoc::kColDebit) : Cell{};
         },
         BeginEdit::DoubleClick},
        {"报表", [&] { return NewReportCell(program); }, BeginEdit::DoubleClick},
    };
    for (const auto& g : grids) {
      const Cell cell = g.open();
      QVERIFY2(cell.keys != nullptr, g.window);
      cell.keys->window()->activateWindow();

      // A value typed into the empty cell and committed.
      ClickOn(cell);
      TypeAndEnter(cell, QStringLiteral("100000"));
      QCOMPARE(Number(cell.text()), 100000.0);

      // Clicked again (the value shown chosen) and another value typed: it replaces the old.
      ClickOn(cell);
      if (std::getenv("QV_SHOT_DIR") != nullptr) {
        // The picture shows the grid as a window system that activates the window does: with
        // the focus (the offscreen platform sends no focus event to a window's widget).
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(cell.keys, &in);
        journey::Shot(program.Frame(), (std::string("typing-over-") + g.window + ".png").c_str());
      }
      TypeAndEnter(cell, QStringLiteral("30000"));
      QVERIFY2(Number(cell.text()) == 30000.0, (std::string(g.window) + ": " + cell.text()).c_str());

      // Editing begun with F2 or a double click: the caret after the value, the digit added.
      ClickOn(cell);
      if (g.begin == BeginEdit::F2)
        QTest::keyClick(cell.keys, Qt::Key_F2);
      else
        QTest::mouseDClick(cell.mouse, Qt::LeftButton, {}, cell.at());
      TypeAndEnter(cell, QStringLiteral("5"));
      QVERIFY2(Number(cell.text()) == 300005.0, (std::string(g.window) + ": " + cell.text()).c_str());

      // Backspace on the clicked cell empties it; the next value typed stands alone.
      ClickOn(cell);
      QTest::keyClick(cell.keys, Qt::Key_Backspace);
      TypeAndEnter(cell, QStringLiteral("7"));
      QVERIFY2(Number(cell.text()) == 7.0, (std::string(g.window) + ": " + cell.text()).c_str());

      program.CloseAllWindows();
      QVERIFY(program.Windows().empty());
    }
    program.Stop();
  }
};

QTEST_MAIN(TypingOverCellsTest)
#include "typing_over_cells_test.moc"
