#pragma once
// The treasury dialog tests in the running program: the year file of the variant made by
// the program's own functions with the test's rows, the program with its messages and
// questions scripted (ScriptedServices), and the steps a person takes to reach a dialog.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "journey_steps.h"
#include "program_fixture.h"
#include "scripted_services.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"
#include "when_shown.h"

namespace treasurytest {

using Program = progtest::BasicProgramFixture<ScriptedServices>;

/// The year file 2026 of the variant in its own account-set folder, with the test's rows.
inline std::string YearFile(const TempDir& dir, const std::string& variant, const std::string& folder,
                            std::function<void(CQvDatabase&)> fill = {}) {
  return journey::YearFileOf(variant, dir.File("home/" + folder), std::move(fill));
}

/// The entry of the treasury tab's 设置 menu chosen from the menu bar; the dialogs it
/// opens are answered by the policy. False when the entry is not shown or is greyed.
inline bool ChooseSetting(Program& program, int id, const progtest::DialogPolicy& policy) {
  return journey::ChooseSetting(program, QString::fromStdString(CZysDataType::LabelFor(program.Variant())), id, policy);
}

/// Acts on the modal dialog of the class that the next step opens (a dialog opened inside
/// a dialog the step's policy answers), once it has come up (qvtest::ActOnShownDialog)
/// and before any default answer; nothing when another dialog comes up.
template <class T>
void OnNextDialog(std::function<void(T*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
      qvtest::ActOnShownDialog(dialog, [&act](QWidget* d) { act(qobject_cast<T*>(d)); });
  });
}

/// A click on the check box's square (a click beyond its text does nothing).
inline void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace treasurytest
