// plcrun: runs the PLC library on the substitute host through a scenario.
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "runner.h"

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The same bytes as on Linux: no CR before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run::run_command(args, std::cout, std::cerr);
}
