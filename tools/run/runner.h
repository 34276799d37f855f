// The run command: loads the library on the substitute host as the CNC does,
// applies a machine configuration and runs a scenario, printing a timeline.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace run {

// Exit codes.
enum : int {
  kPassed = 0,      // every expectation met
  kFailed = 1,      // an expectation or a wait failed
  kBadInput = 2,    // a bad command line, scenario or machine file
  kCannotRun = 3,   // the library could not be loaded or bound
};

// Runs the command with its arguments (without the program name); the
// timeline goes to out, errors to err. Returns the exit code.
int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace run
