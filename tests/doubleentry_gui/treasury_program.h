#pragma once
// The double-entry windows as a person meets them: the treasury variant's program (its
// 国库 tab holds the double-entry module) on a year file made with the test's rows,
// signed in as the operator with every right. The steps a person takes in these windows
// come from the journeys' (journey_steps.h).

#include <QApplication>
#include <QScrollBar>
#include <functional>
#include <string>

#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "journey_steps.h"
#include "program_fixture.h"

namespace detest {

using namespace journey;

inline const QString kTab = QStringLiteral("国库");
inline const QString kFileMenu = QStringLiteral("文件(&F)");
inline const QString kSettingsMenu = QStringLiteral("设置(&S)");
constexpr const char* kVariant = "xyz";

/// The treasury variant's year file in the folder with the test's rows.
inline std::string YearFile(const std::string& folder, std::function<void(CQvDatabase&)> fill) {
  progtest::YearFileSpec spec;
  spec.variant = kVariant;
  spec.folder = folder;
  spec.fill = std::move(fill);
  return progtest::MakeYearFile(spec);
}

/// Where a person clicks a grid cell: inside its text, as the grid is scrolled now.
inline QPoint CellAt(CGridWidget* grid, int row, int col) {
  const QPoint p = CellPoint(grid->View(), row, col);
  return {p.x() - grid->horizontalScrollBar()->value(), p.y()};
}

inline void ClickCell(CGridWidget* grid, int row, int col) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellAt(grid, row, col));
}

/// The cell clicked, the text typed and Enter (the grid commits it and moves on).
inline void TypeCell(CGridWidget* grid, int row, int col, const QString& text) {
  ClickCell(grid, row, col);
  TypeText(grid, text);
  QTest::keyClick(grid, Qt::Key_Return);
}

/// The main window made active again after a dialog has gone, as the window system does
/// (the offscreen platform leaves no window active).
inline void MainWindowActiveAgain(progtest::ProgramFixtureBase& program) {
  program.Frame()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(program.Frame()));
}

inline CFormChildFrm* FrameOf(QMdiSubWindow* window) { return qobject_cast<CFormChildFrm*>(window); }

}  // namespace detest
