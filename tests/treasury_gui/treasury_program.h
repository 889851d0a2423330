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
#include <memory>
#include <set>
#include <string>

#include "journey_steps.h"
#include "program_fixture.h"
#include "scripted_services.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"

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
  if (!program.SelectTab(QString::fromStdString(CZysDataType::LabelFor(program.Variant())))) return false;
  return program.ClickMenuEntry(QStringLiteral("设置(&S)"), id, policy);
}

/// The policy answering each dialog its steps take (they return false for any other)
/// once: the fixture offers a dialog to the policy again when a dialog opened inside it
/// closes, while the first answer is still running.
inline progtest::DialogPolicy Once(progtest::DialogPolicy steps) {
  auto answered = std::make_shared<std::set<QWidget*>>();
  return [steps = std::move(steps), answered](QWidget* w) {
    if (!answered->insert(w).second) return true;
    // A later dialog may be made where this one was.
    QObject::connect(w, &QObject::destroyed, [answered, w] { answered->erase(w); });
    if (steps(w)) return true;
    answered->erase(w);
    return false;
  };
}

/// Acts on the modal dialog of the class that the next step opens (a dialog opened inside
/// a dialog the step's policy answers), as soon as it is shown and before any default
/// answer; nothing when another dialog comes up.
template <class T>
void OnNextDialog(std::function<void(T*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) act(dialog);
  });
}

/// The combo's entry chosen with keys on the closed box (Home, then Down), as a person
/// does inside a dialog whose buttons a step's policy clicks.
inline void ChooseByKeys(QComboBox* combo, int index) {
  combo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

/// A real right click at the widget's point inside a dialog a step's policy answers, then
/// a click on the context-menu entry with the command number; the dialogs the entry opens
/// are left to the step's policy. False when the entry is not shown or is greyed.
inline bool ClickContextEntry(QWidget* widget, QPoint at, int id) {
  bool clicked = false, done = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (done || menu == nullptr || !menu->isVisible()) return;
    done = true;
    for (QAction* entry : menu->actions())
      if (entry->data().toInt() == id && entry->isEnabled() && entry->isVisible()) {
        clicked = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        return;
      }
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  poll.start();
  QWidget* window = widget->window();
  // The menu runs inside the click: the entry's command has run when it returns.
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at));
  return clicked;
}

/// A click on the check box's square (a click beyond its text does nothing).
inline void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace treasurytest
