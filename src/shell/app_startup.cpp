#include "shell/app_startup.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/engine_check.h"
#include "shell/program_files.h"
#include "shell/qv_app.h"
#include "shell/updater_launch.h"

namespace fs = std::filesystem;

bool LogSwitchFromValue(const std::string& value) { return value != "0"; }

int BoundStartTab(int stored, int tabCount) { return stored < 0 || stored >= tabCount ? 0 : stored; }

BoxPlace ParseBoxPlace(const std::string& value, int clientW, int clientH) {
  BoxPlace place;
  std::sscanf(value.c_str(), "%d%d%d", &place.width, &place.height, &place.dockBarId);
  bool inside = place.width >= clientW / 6 && place.width < 5 * clientW / 6 && place.height >= clientH / 6 &&
                place.height < 5 * clientH / 6;
  if (!inside) {
    place.width = 250;
    place.height = 150;
  }
  place.dockBarId &= 59423;
  return place;
}

CQvAppStartup::CQvAppStartup(CQvApp& app, std::string programPath)
    : app_(app), programPath_(std::move(programPath)) {}

CQvAppStartup::~CQvAppStartup() {
  if (app_.GetParameterDatabase() == &paramDb_) app_.SetParameterDatabase(nullptr);
  ReapIfEnded(updater_);
}

namespace {

constexpr const char* kUnusable = "无法使用数据库，请重新安装软件！";

void CreateSettingsTable(CQvDatabase& db) {
  db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\t\tCSNA CHAR(200),CSVAL CHAR(200))", dbFailOnError);
  db.Execute("CREATE Index SYSCSTAB On SysCsTab(CS)", dbFailOnError);
}

}  // namespace

bool CQvAppStartup::OpenParameterDatabase() {
  std::string path = ParameterDatabasePath(programPath_);
  if (path.empty()) {
    std::cerr << "qvbm: the program's own path is unknown\n";
    return false;
  }
  std::error_code ec;
  bool created = false;
  if (!OpenDatabase(&paramDb_, path)) {
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!CreateDatabase(&paramDb_, path)) {
      std::cerr << "qvbm: cannot open or create " << path << '\n';
      ShowMessage(kUnusable, MessageIcon::Error);
      return false;
    }
    created = true;
  }
  try {
    // A file that lost its table (or never got it) is given it again.
    if (!TableExists(&paramDb_, "SYSCSTAB")) CreateSettingsTable(paramDb_);
    places_.Load(&paramDb_);
    logSwitch_ = LogSwitchFromValue(CSysParam(&paramDb_).GetValue(0, 0));
  } catch (const CQvDbException& e) {
    std::cerr << "qvbm: cannot use " << path << ": " << e.what() << '\n';
    paramDb_.Close();
    // A half-made new file would fail every later start in the same way.
    if (created) fs::remove(path, ec);
    ShowMessage(kUnusable, MessageIcon::Error);
    return false;
  }
  app_.SetParameterDatabase(&paramDb_);
  return true;
}

void CQvAppStartup::TakeIdentityAndModules() {
  app_.TakeIdentity();
  app_.CreateModules();
}

std::string CQvAppStartup::UpdaterParameterText() const {
  UpdaterParameters p;
  p.programFolder = ProgramFolder(programPath_);
  p.internalName = app_.GetInternalName();
  p.title = app_.GetTitle();
  p.versionPrefix = app_.GetVersionPrefix();
  p.versionText = app_.GetVersionText();
  p.versionName = app_.GetVersionName();
  p.minorVersion = app_.GetMinorVersion();
  p.extra = app_.GetProductNumber();
  return ::UpdaterParameterText(p);
}

pid_t CQvAppStartup::StartUpdater() {
  std::string updater = UpdaterPath(programPath_);
  if (!IsLaunchableFile(updater)) return -1;
  updater_ = LaunchDetached(updater, UpdaterParameterText(), fs::path(updater).parent_path().string());
  return updater_;
}

bool CQvAppStartup::CheckDatabaseEngine() { return SetUpDaoEngine(app_.GetProductNumber(), app_.GetVersionName()); }

int CQvAppStartup::StoredStartTab(int tabCount) {
  CSysParam row;
  if (row.Load(kFrameParamCode, kStartTabRow, &row, &paramDb_) <= 0) return -1;
  return BoundStartTab(TextToInt(row.m_strCsVal, 0), tabCount);
}

std::optional<BoxPlace> CQvAppStartup::StoredBoxPlace(int clientW, int clientH) {
  CSysParam row;
  if (row.Load(kFrameParamCode, kBoxPlaceRow, &row, &paramDb_) <= 0) return std::nullopt;
  return ParseBoxPlace(row.m_strCsVal, clientW, clientH);
}

void CQvAppStartup::ReplaceRow(int cs, int csN, const std::string& name, const std::string& value) {
  CSysParam p(&paramDb_);
  p.Delete(cs, csN);
  CSysParam row;
  row.Set(cs, csN, name, value);
  p.Insert(row, &paramDb_, dbFailOnError);
}

void CQvAppStartup::SaveBoxPlace(int width, int height, int dockBarId) {
  ReplaceRow(kFrameParamCode, kBoxPlaceRow, "", FormatString("%d %d %d", width, height, dockBarId));
}

void CQvAppStartup::SaveStartTab(int tab, int tabCount) {
  ReplaceRow(kFrameParamCode, kStartTabRow, "初始模块标签索引", FormatString("%d", BoundStartTab(tab, tabCount)));
}

void CQvAppStartup::ExitInstance() {
  if (paramDb_.IsOpen()) {
    try {
      places_.Save(&paramDb_);
    } catch (const CQvDbException& e) {
      std::cerr << "qvbm: window places not saved: " << e.what() << '\n';
    }
  }
  ReapIfEnded(updater_);
}
