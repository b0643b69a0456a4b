#pragma once
// ParseCommandLine: the program's command line read into RunOptions, as main uses it.
//
// Rules:
// - --help prints the options, the environment variables, the files of the data folder and the
//   exit codes; --version prints "shapeclash <version>" (the product version the backend client
//   reports too). Both go to `out` and end the program with 0.
// - Any refused argument (a bad value, an unknown option, a missing value) prints one line,
//   "shapeclash: <why>", to `err` and ends the program with 2 (HeadlessRunner::ExitBadInput),
//   whatever exit code CLI11 gives that error.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/RunOptions.h"

namespace app {

// `args` without the program's name. The exit code when the program ends here; nothing when it
// goes on to run with `options`.
std::optional<int> ParseCommandLine(std::vector<std::string> args, RunOptions& options,
                                    std::ostream& out, std::ostream& err);

}  // namespace app
