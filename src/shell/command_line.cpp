/*
 * Scans the arguments from left to right and returns at the first refusal, so the reason names the
 * earliest one.
 */
#include "shell/command_line.h"

StartCommand ParseStartCommand(const std::vector<std::string>& args) {
  StartCommand cmd;
  for (const std::string& a : args) {
    if (!a.empty() && a[0] == '-') {
      cmd.accepted = false;
      cmd.reason = "unsupported command-line switch " + a;
      return cmd;
    }
    if (!cmd.fileName.empty()) {
      cmd.accepted = false;
      cmd.reason = "more than one file named on the command line";
      return cmd;
    }
    cmd.fileName = a;
  }
  // An empty argument leaves fileName empty, so args tells it from a plain start.
  if (cmd.fileName.empty() && !args.empty()) {
    cmd.accepted = false;
    cmd.reason = "empty file name on the command line";
  }
  return cmd;
}
