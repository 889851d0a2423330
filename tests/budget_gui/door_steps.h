#pragma once
// Steps shared by the tests that walk the program's doors: a home of its own for each
// test, pictures of what the person sees, the template list on show, rights granted to
// the signed-in operator.

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "budget/gui/budget_app_gui.h"
#include "docframe/form_data_type.h"
#include "docframe/gui/qv_template_list.h"
#include "first_start_script.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "temp_dir.h"
#include "wait_for.h"

namespace doorsteps {

/// A scratch home made fresh for each test, so that the first start of each makes its
/// own year file; `Folder` names a unit's folder in it.
class FreshHome {
 public:
  void Make() {
    dir_ = std::make_unique<TempDir>();
    home_ = std::make_unique<ScratchHome>(*dir_);
  }
  void Drop() {
    home_.reset();
    dir_.reset();
  }
  [[nodiscard]] const ScratchHome& Home() const { return *home_; }
  [[nodiscard]] std::string Folder(const char* unit) const { return dir_->File("home") + "/Quvane数据/" + unit; }

 private:
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ScratchHome> home_;
};

/// The picture as the person sees it (laid out and painted first), saved in the folder
/// QV_SHOT_DIR names; nothing without it.
inline void Shot(QWidget* w, const char* name) {
  const char* shots = std::getenv("QV_SHOT_DIR");
  if (shots == nullptr) return;
  qvtest::SettleEvents();
  w->grab().save(QString(shots) + "/" + name);
}

/// The template list of the tab on show.
inline CQvTemplateList* ShownList(CQvMainFrm* frame) {
  for (CQvTemplateList* list : frame->TemplateBox()->findChildren<CQvTemplateList*>())
    if (list->isVisible()) return list;
  return nullptr;
}

/// Rights given to the signed-in operator, shown in the template lists at once.
inline void Grant(CBudgetAppGui& app, std::initializer_list<std::string> codes) {
  std::string rights = app.GetRightsText();
  for (const std::string& code : codes) rights += " " + code + " ";
  app.SetRightsText(rights);
  for (int i = 0; i < static_cast<int>(app.Modules().Count()); ++i)
    if (auto* module = dynamic_cast<CFormDataType*>(app.Modules().At(i))) module->RefreshWindow();
}

}  // namespace doorsteps
