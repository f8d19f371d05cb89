#pragma once
#include <string>

#include "app/RunOptions.h"

namespace game {

// Parses vrrunner's options. Bad input gives one clear message and the exit status 2.
class CommandLine {
public:
    enum class Result { Run, Exit };
    // On Exit, `exitCode` is 0 (help printed) or 2 (`message` says what is wrong).
    static Result Parse(int argc, const char* const* argv, RunOptions& options, int& exitCode, std::string& message);
};

}  // namespace game
