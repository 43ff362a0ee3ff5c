// Test control of the fake platform: a scripted, recording implementation of
// the declarations in platform/win32.h, with no display and no GL context.
//
// Every platform call is appended to a log, in order, with its arguments.
// Tests script answers beforehand and read the log afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace fake {

// One platform call: its name, its integer and handle arguments in order, and
// its text arguments in order (null texts are recorded as "<null>").
struct Call {
    std::string name;
    std::vector<std::intptr_t> args;
    std::vector<std::string> texts;
};

// Forget every call, queued message, window, class and scripted answer.
void reset();

// The calls made since the last reset, oldest first.
const std::vector<Call>& calls();

// Only the calls of one name, oldest first.
std::vector<Call> callsNamed(const std::string& name);

// The names of all calls since the last reset, in order.
std::vector<std::string> callNames();

}  // namespace fake
