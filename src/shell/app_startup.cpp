#include "shell/app_startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "foundation/db/db_exception.h"
#include "foundation/dates.h"
#include "foundation/db/db_files.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/regular_file.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "shell/db_file_fault.h"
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

// A user without a parameter database starts from a copy of the first seed file there
// is; the copy is made under a work name and takes the database's name only when whole
// and only while that name is free. Nothing is done when no seed copies.
void SeedParameterDatabase(const std::string& path, const std::vector<std::string>& seeds) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) return;
  for (const std::string& seed : seeds) {
    if (seed == path || !fs::is_regular_file(seed, ec)) continue;
    fs::create_directories(fs::path(path).parent_path(), ec);
    qvfiles::WorkFile work(path, "copy");
    if (!work.IsOpen()) {
      std::cerr << "qvbm: cannot copy " << seed << ": " << qvfiles::SystemErrorText(work.Error()) << '\n';
      return;
    }
    // The work file is ours and locked; the copy fills it in place, then takes the
    // database's name unless another instance placed one meanwhile.
    std::string cause, bytes;
    qvfiles::FileRefusal why;
    if (!qvfiles::ReadRegularFile(seed, bytes, &why)) {
      std::cerr << "qvbm: cannot copy " << seed << ": "
                << (why.error != 0 ? qvfiles::SystemErrorText(why.error) : "它" + why.kind) << '\n';
    } else if (!qvfiles::WriteWhole(work.Descriptor(), bytes)) {
      std::cerr << "qvbm: cannot copy " << seed << ": " << qvfiles::SystemErrorText(errno) << '\n';
    } else if (!qvshell::PlaceNewFile(work, path, cause) && !fs::exists(fs::symlink_status(path, ec))) {
      std::cerr << "qvbm: cannot start " << path << " from " << seed << ": " << cause << '\n';
    }
    return;
  }
}

void CreateSettingsTable(CQvDatabase& db) {
  ScopedTransaction tx(db);
  db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\t\tCSNA CHAR(200),CSVAL CHAR(200))", dbFailOnError);
  db.Execute("CREATE Index SYSCSTAB On SysCsTab(CS)", dbFailOnError);
  tx.Commit();
}

}  // namespace

bool CQvAppStartup::OpenParameterDatabase() {
  std::string path = ParameterDatabasePath(programPath_);
  if (path.empty()) {
    std::cerr << "qvbm: the program's own path or the user's configuration folder is unknown\n";
    return false;
  }
  // Something under the database's name that is no file (a pipe, a device, a folder):
  // named, with what the person can do, rather than advice to install the program again.
  if (const std::string kind = qvfiles::NotRegularFile(path); !kind.empty()) {
    std::cerr << "qvbm: cannot use " << path << ": not a regular file\n";
    ShowMessage(FormatString("参数数据库“%s”%s，本软件不能使用它！\n", path.c_str(), kind.c_str()) +
                    "请把它移走或改名（本软件启动时会在原处新建参数数据库），然后再启动本软件。",
                MessageIcon::Error);
    return false;
  }
  SeedParameterDatabase(path, ParameterDatabaseSeeds(programPath_));
  // A second round after a damaged file was set aside starts on a new one.
  for (int round = 0; round < 2; ++round) {
    qvshell::DbFileProblem problem = OpenOrCreate(path);
    if (problem.fault == qvshell::DbFault::None) {
      app_.SetParameterDatabase(&paramDb_);
      return true;
    }
    paramDb_.Close();
    std::cerr << "qvbm: cannot use " << path << ": " << problem.cause << '\n';
    const char* p = path.c_str();
    const char* c = problem.cause.c_str();
    if (problem.fault == qvshell::DbFault::Busy) {
      ShowMessage(FormatString("参数数据库“%s”正被别的程序锁定，暂时不能打开，请稍后再试！", p), MessageIcon::Error);
      return false;
    }
    if (problem.fault == qvshell::DbFault::Unusable) {
      ShowMessage(std::string(kUnusable) + "\n" + FormatString("参数数据库“%s”：%s！", p, c), MessageIcon::Error);
      return false;
    }
    // Damaged, or a database of another installation: kept under another name, never
    // deleted, and the program starts with new settings when the person agrees.
    const std::string aside = qvshell::AsideName(path, FormatLocalTime("%Y%m%d%H%M%S"));
    const char* what = problem.fault == qvshell::DbFault::Damaged ? "已损坏" : "不能使用";
    if (!AskYesNo(FormatString("参数数据库“%s”%s（%s）！\n\n要把它改名为“%s”保存起来，另建一个新的参数数据库吗？", p,
                               what, c, aside.c_str()),
                  {}, false))
      return false;
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
      ShowMessage(FormatString("无法把参数数据库“%s”改名为“%s”（%s）！", p, aside.c_str(),
                               qvfiles::SystemErrorText(ec.value()).c_str()),
                  MessageIcon::Error);
      return false;
    }
  }
  return false;
}

qvshell::DbFileProblem CQvAppStartup::OpenOrCreate(const std::string& path) {
  std::error_code ec;
  bool created = false;
  qvshell::DbFileProblem problem;
  if (fs::exists(path, ec)) {
    problem = qvshell::OpenDatabaseFile(paramDb_, path);
  } else {
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (CreateDatabase(&paramDb_, path)) {
      created = true;
    } else {
      paramDb_.Close();
      problem = {qvshell::DbFault::Unusable, "无法建立数据库文件"};
    }
  }
  if (problem.fault != qvshell::DbFault::None) return problem;
  try {
    // Every reader of the settings trusts them from now on: a damaged page is found here.
    paramDb_.CheckIntegrity();
    // A file that lost its table (or never got it) is given it again.
    if (!TableExists(&paramDb_, "SYSCSTAB")) CreateSettingsTable(paramDb_);
    places_.Load(&paramDb_);
    logSwitch_ = LogSwitchFromValue(CSysParam(&paramDb_).GetValue(0, 0));
  } catch (const CQvDbException& e) {
    problem = qvshell::ProblemOf(e);
  }
  if (problem.fault != qvshell::DbFault::None && created) {
    // A half-made new file would fail every later start in the same way.
    paramDb_.Close();
    fs::remove(path, ec);
    problem.fault = qvshell::DbFault::Unusable;
  }
  return problem;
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
  // Started on the user's behalf at every start: only a file nobody else can change.
  if (!IsTrustedProgramFile(updater)) return -1;
  updater_ = LaunchDetached(updater, UpdaterParameterText(), fs::path(updater).parent_path().string());
  return updater_;
}

bool CQvAppStartup::CheckDatabaseEngine() { return SetUpDaoEngine(app_.GetProductNumber(), app_.GetVersionName()); }

int CQvAppStartup::StoredStartTab(int tabCount) {
  CSysParam row;
  try {
    if (row.Load(kFrameParamCode, kStartTabRow, &row, &paramDb_) <= 0) return -1;
  } catch (const CQvDbException& e) {
    std::cerr << "qvbm: start tab not read: " << e.what() << '\n';
    return -1;
  }
  return BoundStartTab(TextToInt(row.m_strCsVal, 0), tabCount);
}

std::optional<BoxPlace> CQvAppStartup::StoredBoxPlace(int clientW, int clientH) {
  CSysParam row;
  try {
    if (row.Load(kFrameParamCode, kBoxPlaceRow, &row, &paramDb_) <= 0) return std::nullopt;
  } catch (const CQvDbException& e) {
    std::cerr << "qvbm: template box place not read: " << e.what() << '\n';
    return std::nullopt;
  }
  return ParseBoxPlace(row.m_strCsVal, clientW, clientH);
}

void CQvAppStartup::ReplaceRow(int cs, int csN, const std::string& name, const std::string& value) {
  // The frame's rows are a convenience: one that cannot be written is only not kept.
  try {
    ScopedTransaction tr(paramDb_);
    CSysParam p(&paramDb_);
    p.Delete(cs, csN);
    CSysParam row;
    row.Set(cs, csN, name, value);
    p.Insert(row, &paramDb_, dbFailOnError);
    tr.Commit();
  } catch (const CQvDbException& e) {
    std::cerr << "qvbm: setting " << cs << "/" << csN << " not saved: " << e.what() << '\n';
  }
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
