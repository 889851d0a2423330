#pragma once
// The accounting windows as a person meets them in the treasury program: its year file
// made with the test's rows, an entry of the 国库 tab opened with Enter while the dialogs
// on the way are answered by what the test scheduled (qvtest::WhenShown), what the
// program said in one line.

#include <QMdiSubWindow>
#include <QString>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "docframe/gui/grid_widget.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "wait_for.h"

namespace acctest {

inline const QString kTreasury = QStringLiteral("国库");
inline constexpr const char* kVariant = "xyz";

/// The treasury year file of 2026 in a folder of its own, with the test's rows.
inline std::string YearFile(const std::string& folder, std::function<void(CQvDatabase&)> fill) {
  return journey::YearFileOf(kVariant, folder, std::move(fill));
}

/// The entry clicked and Enter pressed on it, without the fixture's answers: what the
/// step opens is answered by the dialogs the test scheduled. The new window, or null.
inline QMdiSubWindow* EnterOnEntry(progtest::ProgramFixtureBase& program, const QString& tab, const QString& entry) {
  if (!program.ClickEntry(tab, entry)) return nullptr;
  const std::vector<QMdiSubWindow*> before = program.Windows();
  QTest::keyClick(program.ModuleWindow(), Qt::Key_Return);
  qvtest::SettleEvents();
  for (QMdiSubWindow* w : program.Windows())
    if (std::find(before.begin(), before.end(), w) == before.end()) return w;
  return nullptr;
}

/// What the program said, one text after another ("|" between them).
inline QString Said(const std::vector<std::string>& texts) {
  QStringList all;
  for (const std::string& t : texts) all << QString::fromStdString(t);
  return all.join(QLatin1Char('|'));
}

}  // namespace acctest
