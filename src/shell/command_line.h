#pragma once
// The program's command line: nothing (a plain start) or the name of a year data file
// to open. Any switch (an argument that begins with "-", such as a print request) or a
// second file name is another shell command, which ends the start-up.

#include <string>
#include <vector>

struct StartCommand {
  bool accepted = true;
  std::string fileName;  // empty for a plain start
  std::string reason;    // why it was refused
};

// The arguments after the program name.
StartCommand ParseStartCommand(const std::vector<std::string>& args);
