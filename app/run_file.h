// A run kept in a file: its start-up answer, its start state, and per frame
// the milliseconds and the input that reached the window procedure, with the
// scene's digest after each frame and at the end. Recorded and replayed here,
// at the shell's edge, so that the scene cannot tell a replay from a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

// The options of the command line that change what a run does.
struct RunOptions {
    bool startGiven = false;
    std::string start;   // --start TEXT
    std::string record;  // --record FILE, empty when not given
    std::string replay;  // --replay FILE, empty when not given
};

// Splits a command line as Windows' start-up code does (white space between
// arguments, double quotes around spaces, backslashes before a quote) and
// reads the run options from it; other arguments are left to others. 1 read,
// 0 with `message` saying what was wrong.
int readRunOptions(const char* commandLine, RunOptions& options, std::string& message);

struct RunItem {
    char kind;             // 'm' a message, 'f' a frame, 'q' a window's loop ended
    UINT message;          // 'm'
    std::uint32_t wParam;  // 'm'; the messages kept carry 32 bits at most
    std::uint32_t lParam;  // 'm'
    std::uint32_t delta;   // 'f': milliseconds since the previous frame
    std::uint64_t digest;  // 'f': the scene's digest after the frame's update
};

struct RunRecord {
    int fullscreen = 0;        // the start-up answer
    std::string start;         // the --start text the run began with
    int startLine = 0;         // where the start text stands in the file
    std::vector<RunItem> items;
    std::uint32_t frames = 0;  // as the end line says
    std::uint64_t finalDigest = 0;
};

// 1 read whole; 0 with `message` naming the file, the line and the fault.
int readRunFile(const std::string& path, RunRecord& record, std::string& message);

// The messages a run keeps: input, size, focus, close and the toggle.
bool isRunInput(UINT message);

// What the shell does with its input: lives it, records it, or replays it.
enum class RunMode { live, recording, replaying };

struct RunState {
    RunMode mode = RunMode::live;
    // Nonzero while the entry opens a window: what the opening's own
    // messages set, the opening sets again after them, so they are not kept.
    int opening = 0;
    // Nonzero while a replayed message is handed to the window procedure.
    int feeding = 0;
    // Set by Escape or a close from the user during a replay.
    int stopped = 0;
};
extern RunState runState;

// A digest as the file and the replay's line write it: 16 hex digits.
std::string digestText(std::uint64_t digest);

// Recording: opens the file and writes the header; 0 with `message` if the
// file cannot be written. The rest writes one line each, flushed by frames.
int beginRecording(const std::string& path, std::string& message);
void recordStart(int fullscreen, const std::string& start);
void recordMessage(UINT message, WPARAM wParam, LPARAM lParam);
void recordFrame(std::uint32_t delta, std::uint64_t digest);
void recordLoopEnd();
void endRecording(std::uint32_t frames, std::uint64_t digest);
