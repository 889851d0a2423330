#pragma once
// What a shell command the test runs (pdftotext, unzip, ...) writes to its standard
// output; empty when it cannot be started.

#include <cstdio>
#include <string>

namespace qvtest {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace qvtest
