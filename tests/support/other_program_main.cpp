// Another program on a database file, for the tests of two programs sharing one file:
// qv_other_program FILE opens FILE with the engine alone (a process of its own, so its
// locks are the other program's) and runs the lines it reads, one at a time:
//   timeout N   waits up to N ms for a lock from now on (0 at the start)
//   sleep N     keeps what it holds (an open write transaction) for N ms, as a busy program
//               would; the tests that send it check what comes after, never how long
//   any other   one or more SQL statements
// and answers each on a line of its own: "ok", "busy" (a lock of someone else), or
// "error: " and the engine's text. A query's rows are answered as "row: " and the first
// column before the "ok". At the end of its input it closes the file and ends.
#include <sqlite3.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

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
  while (std::getline(std::cin, line)) {
    if (line.rfind("timeout ", 0) == 0) {
      sqlite3_busy_timeout(db, std::stoi(line.substr(8)));
      std::cout << "ok" << std::endl;
    } else if (line.rfind("sleep ", 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(6))));
      std::cout << "ok" << std::endl;
    } else {
      std::string rows;
      char* message = nullptr;
      const int rc = sqlite3_exec(db, line.c_str(), FirstColumn, &rows, &message);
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
