#pragma once
// The start-up check that the database layer works on this computer. A small test
// database is created, written, read back and deleted in a scratch folder; the result
// of the last check is kept in the user's settings ("DaoJet": "1" worked, anything
// else failed), so that the start after a failure goes on without testing once more.
// There are no engine files to reinstall here.

#include <string>

// The settings key of the check: "Software\DoDezi\<product number>\<version name>".
std::string EngineCheckKey(int productNumber, const std::string& versionName);

// Creates, writes, reads and deletes a test database under the folder; false with the
// reason when any step fails.
bool DatabaseLayerWorks(const std::string& scratchParent, std::string& reason);

// The start-up step: true lets the start-up go on. A failed test stores "0", shows the
// message and answers false; a stored "0" is reset to "1" without a test (the next
// start tests again).
bool SetUpDaoEngine(int productNumber, const std::string& versionName);
