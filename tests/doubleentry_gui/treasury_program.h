#pragma once
// The double-entry windows as a person meets them: the treasury variant's program (its
// 国库 tab holds the double-entry module) on a year file made with the test's rows,
// signed in as the operator with every right. The steps a person takes in these windows
// come from the journeys' (journey_steps.h: cells clicked and typed, the main window
// made active again after a dialog).

#include <QApplication>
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
  return YearFileOf(kVariant, folder, std::move(fill));
}

inline CFormChildFrm* FrameOf(QMdiSubWindow* window) { return qobject_cast<CFormChildFrm*>(window); }

}  // namespace detest
