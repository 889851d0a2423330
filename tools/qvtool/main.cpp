// qvtool: command-line diagnostics over the program's domain libraries.
//   qvtool eval [--statement] [--var NAME=EXPR[:TYPE]]... EXPR

#include <cstdio>
#include <cstring>
#include <string>

#include "qvtool/commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command kCommands[] = {
    {"eval", RunEvalCommand, "eval [--statement] [--var NAME=EXPR[:TYPE]]... EXPR"},
};

int Usage() {
  std::fprintf(stderr, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  qvtool %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  return Usage();
}
