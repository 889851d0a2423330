#pragma once
// The indicator dialog tests in the running program: the year file of the variant made by
// the program's own functions with the test's rows, the program with its messages and
// questions scripted (ScriptedServices), and the steps a person takes to reach a dialog.

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <string>
#include <utility>

#include "answering.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_open_list.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace indtest {

using Program = progtest::BasicProgramFixture<ScriptedServices>;

/// The year file 2026 of the variant in its own account-set folder, with the test's rows.
inline std::string YearFile(const TempDir& dir, const std::string& variant, const std::string& folder,
                            std::function<void(CQvDatabase&)> fill = {}) {
  return journey::YearFileOf(variant, dir.File("home/" + folder), std::move(fill));
}

/// The entry of the 预算 tab's 设置 menu chosen from the menu bar.
inline bool ChooseSetting(progtest::ProgramFixtureBase& program, int id, const progtest::DialogPolicy& policy) {
  return journey::ChooseSetting(program, QStringLiteral("预算"), id, policy);
}

using journey::ChooseByArrows;

/// An expenditure indicator document of 2026-03-15 made by operator 102: word 财预, the
/// number and summary from the handling number, a notice's title and body, and one row of
/// 10.00 for unit 901 on the account (under the department when one is given).
inline void StoreDocument(CQvDatabase& db, const std::string& dh, const std::string& account = "30101",
                          const std::string& department = {}, const std::string& reviewer = {}) {
  CIndicatorRecord h;
  h.T = "20260315";
  h.TT = "03";
  h.DH = dh;
  h.WNZ = "财预";
  h.WNO = std::stoi(dh);
  h.Mry = "摘要" + dh;
  h.OP = 1;
  h.KNO0 = account.substr(0, 1);
  h.OPNO0 = "102";
  h.OPNO2 = reviewer;
  h.TP = "关于下达指标的通知";
  h.Text = "一中：\r\n    现下达指标。\r\n    市财政局\r\n    二○二六年三月十五日";
  h.Insert(true, 0, 0, 0, db, dbFailOnError);
  h.WriteTexts(db);
  CIndicatorRecord r = h;
  r.KNO0 = account;
  r.KNO1 = department;
  r.KNO4 = "901";
  r.MY = 10;
  std::vector<CIndicatorRecord> rows{r};
  qvind::InsertIndicatorRows(0, 0, rows, db);
}

}  // namespace indtest
