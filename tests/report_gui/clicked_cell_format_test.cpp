// The format commands on the cell a person clicked, in the running program (operator 102
// on a unit's year file with the report (1)支出表, labels in column A): a click chooses
// the cell whole, and every command of the 格式 menu and the format bar acts on it as on
// a block of that one cell — the font dialog's colour, the face and size typed into the
// bar's combos, bold, italic, underline, an alignment, a line preset, the number format
// and the row height — while a dragged block and characters chosen inside the cell keep
// taking them as before. Each row of the table works on a row of the report of its own.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/db/qv_database.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "real_input.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/gui/number_format_dlg.h"
#include "report/gui/qvbb_child_frm.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/gui/qvbb_tree.h"
#include "report/gui/qvbb_view.h"
#include "report/gui/row_col_size_dlg.h"
#include "report/qvbb_doc.h"
#include "report/report_geometry.h"
#include "report/text_format.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "ui/color_popup.h"
#include "ui/font_pick_dlg.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using Program = progtest::ProgramFixture;

const char* const kLabels[] = {"工资福利", "办公费", "差旅费", "会议费", "培训费", "印刷费",
                               "邮电费",   "水电费", "取暖费", "物业费", "维修费", "租赁费",
                               "专用材料", "劳务费", "委托业务", "支出合计"};
constexpr int kRows = 16;

// Report 1: 16 rows and 2 columns, a label in each row of column A, thin lines.
void FillReport(CQvDatabase& db) {
  CQvbbData report;
  report.nColNum = 2;
  report.nRowNum = kRows;
  report.FitArrays();
  for (auto& w : report.aColWidth) w = 300;
  for (auto& h : report.aRowHeight) h = 70;
  for (auto& l : report.aLineStyle) l = {1, 1};
  report.sNa = "支出表";
  for (int r = 0; r < kRows; ++r) report.SetCellText(0, r, kLabels[r]);
  QVERIFY(report.SaveToDatabase(1, "", false, db).ok);
}

// The cell's text as the report edit state stores it.
std::string TextOf(const CQvbbDoc& doc, int column, int row) {
  return doc.report.GetCellDisplayText(column, row, doc.editState, true, false);
}

// The format of the first and of the last character of a cell's text.
qvbb::FormatState FirstFormat(const CQvbbDoc& doc, int row) { return qvbb::ParseFormatState(TextOf(doc, 0, row), 1); }
qvbb::FormatState LastFormat(const CQvbbDoc& doc, int row) {
  const std::string text = TextOf(doc, 0, row);
  return qvbb::ParseFormatState(text, qvbb::VisibleLength(text));
}

// Both ends of the cell's text have the format.
bool Whole(const CQvbbDoc& doc, int row, const std::function<bool(const qvbb::FormatState&)>& has) {
  return has(FirstFormat(doc, row)) && has(LastFormat(doc, row));
}

bool Bold(const qvbb::FormatState& f) { return f.font.weight == 700; }

QPoint CellCentre(CQvbbView* view, int column, int row) {
  const CQvbbData& r = view->Document().report;
  const qvbb::PaneGeometry g(r, view->Pane(), qvbb::DeviceScale::Screen(r.nScrFact));
  const qvdraw::Rect rect = g.CellRect(column, row);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// What a person does in the report window, and where.
struct Window {
  Program& program;
  CQvbbChildFrm* frame;
  CQvbbView* view;

  [[nodiscard]] CQvbbDoc& Doc() const { return frame->Document(); }
  void Click(int column, int row) const {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, column, row));
  }
  void ClickBar(int id) const {
    QTest::mouseClick(frame->FormatBar()->widgetForAction(frame->FormatBar()->ActionOf(id)), Qt::LeftButton);
  }
  bool Menu(int id) const { return qvtest::ClickMenuCommand(program.Frame()->menuBar(), id); }
  // Clicks into a combo of the format bar, types the text over its own and presses Enter.
  void TypeIntoCombo(QComboBox* combo, const QString& text) const {
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    qvtest::TypeInto(combo->lineEdit(), text);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  }
  // The mouse held down on one cell and let go on another.
  void Drag(int fromRow, int toRow) const {
    const QPoint from = CellCentre(view, 0, fromRow), to = CellCentre(view, 0, toRow);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
  }
};

struct Case {
  const char* name;
  std::function<void(const Window&, int row)> act;
  std::function<bool(const CQvbbDoc&, int row)> done;
  bool rowsBelowKept = true;  // the next row's cell untouched (not for a dragged block)
};

}  // namespace

class ClickedCellFormatTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void everyFormatCommandTakesTheClickedCell() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/格式单位");
    spec.fill = FillReport;
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    Program program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(QStringLiteral("报表")));
    auto* tree = qobject_cast<CQvbbTree*>(program.ModuleWindow());
    QVERIFY(tree != nullptr);
    const auto found = tree->findItems(QStringLiteral("(1)支出表"), Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, qvtest::ItemCentre(tree, found.front()));
    CQvbbChildFrm* frame = nullptr;
    QVERIFY(qvtest::WaitFor([&] {
      frame = qobject_cast<CQvbbChildFrm*>(program.Frame()->MdiClient()->activeSubWindow());
      return frame != nullptr;
    }));
    const Window w{program, frame, frame->Panes()->View(0)};
    const qvbb::FormatState plain = FirstFormat(w.Doc(), 0);
    constexpr QvColor kRed = QvRgb(255, 0, 0);

    const Case cases[] = {
        {"字体… 红色",
         [](const Window& w, int row) {
           w.Click(0, row);
           qvtest::WhenShown<CFontPickDlg>([](CFontPickDlg* dlg) {
             qvtest::WhenShown<CColorPopup>([](CColorPopup* popup) {
               QTest::mouseClick(popup, Qt::LeftButton, {}, popup->Swatches()[5].center());  // 红色
             });
             QTest::mouseClick(dlg->ColorButton(), Qt::LeftButton);
             QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
           });
           QVERIFY(w.Menu(43301));
         },
         [=](const CQvbbDoc& d, int row) {
           return Whole(d, row, [=](const qvbb::FormatState& f) { return f.colour == kRed; });
         }},
        {"字体框 黑体",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.TypeIntoCombo(w.frame->FormatBar()->FaceCombo(), QStringLiteral("黑体"));
         },
         [](const CQvbbDoc& d, int row) {
           return Whole(d, row, [](const qvbb::FormatState& f) { return f.font.faceName == "黑体"; });
         }},
        {"字号框 20",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.TypeIntoCombo(w.frame->FormatBar()->SizeCombo(), QStringLiteral("20"));
         },
         [](const CQvbbDoc& d, int row) {
           return Whole(d, row, [](const qvbb::FormatState& f) { return f.font.height == 20; });
         }},
        {"粗体",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.ClickBar(32787);
         },
         [](const CQvbbDoc& d, int row) { return Whole(d, row, Bold); }},
        {"斜体",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.ClickBar(43308);
         },
         [](const CQvbbDoc& d, int row) {
           return Whole(d, row, [](const qvbb::FormatState& f) { return f.font.italic; });
         }},
        {"下划线",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.ClickBar(43309);
         },
         [](const CQvbbDoc& d, int row) {
           return Whole(d, row, [](const qvbb::FormatState& f) { return f.font.underline; });
         }},
        {"居中",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.ClickBar(43311);
         },
         [](const CQvbbDoc& d, int row) { return d.report.aLayout[d.report.CellIndex(0, row)].first == 2; }},
        {"框粗网细",
         [](const Window& w, int row) {
           w.Click(0, row);
           w.ClickBar(43336);
         },
         [](const CQvbbDoc& d, int row) {
           const auto& s = d.report.aLineStyle;
           const int stride = d.report.nColNum + 1;
           return s[row * stride].first == 2 && s[row * stride].second == 2 && s[row * stride + 1].first == 2 &&
                  s[(row + 1) * stride].second == 2;
         }},
        {"单元格数值格式… 文本",
         [](const Window& w, int row) {
           w.Click(0, row);
           qvtest::WhenShown<CNumberFormatDlg>([](CNumberFormatDlg* dlg) {
             QTest::mouseClick(dlg->TextRadio(), Qt::LeftButton);
             QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
           });
           QVERIFY(w.Menu(43318));
         },
         [](const CQvbbDoc& d, int row) {
           return d.report.aNumFormat[d.report.CellIndex(0, row)] == qvbb::Pair{-1, 0};
         }},
        {"设置行高、栏宽… 12.5毫米",
         [](const Window& w, int row) {
           w.Click(0, row);
           qvtest::WhenShown<CRowColSizeDlg>([](CRowColSizeDlg* dlg) {
             dlg->Height()->setFocus();
             dlg->Height()->selectAll();
             QTest::keyClicks(dlg->Height(), QStringLiteral("12.5"));
             QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
           });
           QVERIFY(w.Menu(43305));
         },
         [](const CQvbbDoc& d, int row) { return d.report.aRowHeight[row] == 125; }},
        // What worked before stays: a dragged block of two cells, characters chosen inside.
        {"拖选两格 粗体",
         [](const Window& w, int row) {
           w.Drag(row, row + 1);
           w.ClickBar(32787);
         },
         [](const CQvbbDoc& d, int row) { return Whole(d, row, Bold) && Whole(d, row + 1, Bold); },
         false},
        {"格内选两字 粗体",
         [](const Window& w, int row) {
           QTest::mouseDClick(w.view->viewport(), Qt::LeftButton, {}, CellCentre(w.view, 0, row));
           QTest::keyClick(w.view, Qt::Key_Left, Qt::ShiftModifier);
           QTest::keyClick(w.view, Qt::Key_Left, Qt::ShiftModifier);
           w.ClickBar(32787);
         },
         [](const CQvbbDoc& d, int row) { return !Bold(FirstFormat(d, row)) && Bold(LastFormat(d, row)); }},
    };
    int row = 0;
    for (const Case& c : cases) {
      const std::string below = TextOf(w.Doc(), 0, row + 2);
      QVERIFY2(FirstFormat(w.Doc(), row) == plain, c.name);
      c.act(w, row);
      QVERIFY2(qvtest::WaitFor([&] { return c.done(w.Doc(), row); }), c.name);
      if (c.rowsBelowKept) QVERIFY2(TextOf(w.Doc(), 0, row + 1) == kLabels[row + 1], c.name);
      QVERIFY2(TextOf(w.Doc(), 0, row + 2) == below, c.name);
      row += c.rowsBelowKept ? 1 : 2;
    }
    QVERIFY(row <= kRows - 2);
    // A picture of the formatted rows, for a person to look at.
    if (const char* shots = std::getenv("QV_SHOT_DIR"))
      w.program.Frame()->grab().save(QString(shots) + "/clicked-cell-formats.png");
  }
};

QTEST_MAIN(ClickedCellFormatTest)
#include "clicked_cell_format_test.moc"
