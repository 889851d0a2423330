// Another program on a database file, for the tests of two programs sharing one file:
// qv_other_program FILE opens FILE with the engine alone (a process of its own, so its
// locks are the other program's) and runs the lines it reads, one at a time:
//   timeout N   waits up to N ms for a lock from now on (0 at the start)
//   functions   registers the program's SQL functions and text collation on its connection,
//               so that it can write the tables whose checks use them (as a program that
//               shares the program's engine code would; still without its database layer
//               and without the year file's lock)
//   sleep N     keeps what it holds (an open write transaction) for N ms, as a busy program
//               would; the tests that send it check what comes after, never how long
//   write-until-told SQL
//               a writer at work: runs the statement (one "?", bound to 1, 2, 3, ... in
//               turn, counting on from the last such line) again and again, each on its own with the timeout set and a moment
//               between two, until the next line comes (which is taken as the signal, not
//               run); then answers
//               "row: N" for every N whose statement the engine said was written
//   COMMIT      ends the open change; it waits up to a minute for readers of the file to let
//               go, whatever the timeout (a program that began a change finishes it: with no
//               wait a commit that met a reading moment of the program was refused and kept
//               its lock, and the program waited for it for good)
//   any other   one or more SQL statements
// and answers each on a line of its own: "ok", "busy" (a lock of someone else), or
// "error: " and the engine's text. A query's rows are answered as "row: " and the first
// column before the "ok". At the end of its input it closes the file and ends.
#include <poll.h>
#include <sqlite3.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "foundation/jetsql/jet_functions.h"

namespace {

int FirstColumn(void* out, int columns, char** values, char**) {
  if (columns > 0) *static_cast<std::string*>(out) += std::string("row: ") + (values[0] ? values[0] : "NULL") + "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qv_other_program FILE\n";
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::cout << "error: " << sqlite3_errmsg(db) << std::endl;
    sqlite3_close(db);
    return 1;
  }
  std::string line;
  int timeout = 0;
  while (std::getline(std::cin, line)) {
    if (line.rfind("timeout ", 0) == 0) {
      timeout = std::stoi(line.substr(8));
      sqlite3_busy_timeout(db, timeout);
      std::cout << "ok" << std::endl;
    } else if (line == "functions") {
      const int rc = jetsql::RegisterJetFunctions(db);
      std::cout << (rc == SQLITE_OK ? std::string("ok") : std::string("error: ") + sqlite3_errstr(rc)) << std::endl;
    } else if (line.rfind("write-until-told ", 0) == 0) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, line.c_str() + 17, -1, &stmt, nullptr) != SQLITE_OK) {
        std::cout << "error: " << sqlite3_errmsg(db) << std::endl;
        continue;
      }
      std::string written;
      static long long n = 0;
      for (;;) {
        ++n;
        sqlite3_bind_int64(stmt, 1, n);
        if (sqlite3_step(stmt) == SQLITE_DONE) written += "row: " + std::to_string(n) + "\n";
        sqlite3_reset(stmt);
        // A moment between two statements, as a program's saves come (a loop that never
        // lets go of the file would starve every other program's wait for it).
        pollfd told{0, POLLIN, 0};
        if (std::cin.rdbuf()->in_avail() > 0 || ::poll(&told, 1, 1) == 1) break;
      }
      sqlite3_finalize(stmt);
      std::string signal;
      std::getline(std::cin, signal);
      std::cout << written << "ok" << std::endl;
    } else if (line.rfind("sleep ", 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(6))));
      std::cout << "ok" << std::endl;
    } else {
      std::string rows;
      char* message = nullptr;
      const bool commit = line == "COMMIT";
      if (commit) sqlite3_busy_timeout(db, 60000);
      const int rc = sqlite3_exec(db, line.c_str(), FirstColumn, &rows, &message);
      if (commit) sqlite3_busy_timeout(db, timeout);
      std::cout << rows;
      if (rc == SQLITE_OK) std::cout << "ok" << std::endl;
      else if ((rc & 0xff) == SQLITE_BUSY) std::cout << "busy" << std::endl;
      else std::cout << "error: " << (message ? message : sqlite3_errstr(rc)) << std::endl;
      sqlite3_free(message);
    }
  }
  sqlite3_close(db);
  return 0;
}
