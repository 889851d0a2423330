#pragma once
// The start-up check that the database layer works on this computer. The first start
// creates the test database "DaoJet.MDB" in the program's per-user data folder, writes a
// row and reads it back; later starts only open it and read the row (nothing is written,
// so a start does not wait for the disk). The result of the last check is kept in the
// user's settings ("DaoJet": "1" worked, anything else failed), so that the start after
// a failure goes on without testing once more. There are no engine files to reinstall
// here; a test database that fails is removed, so the next test makes a new one.

#include <string>

#include "foundation/user_folders.h"

// The settings key of the check: "Software\DoDezi\<product number>\<version name>".
std::string EngineCheckKey(int productNumber, const std::string& versionName);

// The test database of the check in the folder.
std::string EngineTestDatabasePath(const std::string& folder);

// Tests the database layer with the test database in the folder (made when missing):
// false with the reason when any step fails, and the test database is then removed.
bool DatabaseLayerWorks(const std::string& folder, std::string& reason);

// The start-up step: true lets the start-up go on. A failed test stores "0", shows the
// message and answers false; a stored "0" is reset to "1" without a test (the next
// start tests again). folder: where the test database is kept (the program's per-user
// data folder by default).
bool SetUpDaoEngine(int productNumber, const std::string& versionName,
                    const std::string& folder = userdirs::ProgramDataFolder());
