// The run file, version 1, one record a line, fields separated by one space:
//   orvanth-run 1
//   answer yes|no
//   start TEXT                      (the --start text; empty for the defaults)
//   m MSG WPARAM LPARAM             (4 hex digits, decimal, 8 hex digits)
//   f DELTA DIGEST                  (decimal milliseconds, 16 hex digits)
//   q                               (a window's message loop ended)
//   end FRAMES DIGEST
// Written in binary mode, so that every build writes the same bytes.
#include "app/run_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/requests.h"

RunState runState;

namespace {

constexpr const char* kHeader = "orvanth-run";
constexpr int kVersion = 1;

// Null except while a recording is open, and put tests it, so the record functions write nothing
// when no recording has begun or it has already ended.
std::FILE* recordFile = nullptr;

// An argument is kept even when it comes out empty, so a bare pair of quotes counts as one. A
// quote that is never closed runs to the end of the line, and a null line gives no arguments.
std::vector<std::string> splitCommandLine(const char* line) {
    std::vector<std::string> out;
    if (line == nullptr) return out;
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return out;
        std::string arg;
        bool quoted = false;
        while (*p != '\0' && (quoted || (*p != ' ' && *p != '\t'))) {
            std::size_t slashes = 0;
            while (*p == '\\') {
                ++slashes;
                ++p;
            }
            if (*p == '"') {
                // Before a quote, each pair of backslashes stands for one, and an odd one left
                // over makes the quote literal. Three give one backslash and a quote character;
                // two give one backslash, and the quote then opens or closes quoting.
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                } else {
                    quoted = !quoted;
                }
                ++p;
            } else {
                arg.append(slashes, '\\');
                // The run of backslashes may have stopped at the terminator or at an unquoted
                // space, so the end test is repeated before a character is copied.
                if (*p != '\0' && (quoted || (*p != ' ' && *p != '\t'))) arg += *p++;
            }
        }
        out.push_back(arg);
    }
}

// Strict unsigned numbers: digits only, within the bound.
bool readUnsigned(const std::string& text, int base, std::uint64_t bound, std::uint64_t& out) {
    // Twenty digits is the length of the largest 64-bit value in decimal. The limit counts leading
    // zeros too.
    if (text.empty() || text.size() > 20) return false;
    // strtoull alone would skip leading white space and accept a sign or a 0x prefix, so every
    // character is checked first.
    for (char c : text)
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                         : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise look like a bad number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, base);
    if (errno != 0 || value > bound) return false;
    out = value;
    return true;
}

// Two spaces in a row give an empty field between them, which upsets the callers' field counts. An
// empty line gives one empty field, so f[0] exists for every line.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t space = line.find(' ', at);
        out.push_back(line.substr(at, space - at));
        if (space == std::string::npos) return out;
        at = space + 1;
    }
}

void put(const std::string& line) {
    if (recordFile != nullptr) std::fputs(line.c_str(), recordFile);
}

// Digits written by hand: the builds' printf families spell 64-bit formats
// differently.
std::string hex(std::uint64_t value, int digits) {
    std::string out(static_cast<std::size_t>(digits), '0');
    // Fills from the last digit backwards, so short values keep their leading zeros and bits
    // beyond the width are dropped: 0x1A in four digits is 001a.
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 15];
    return out;
}

}  // namespace

int readRunOptions(const char* commandLine, RunOptions& options, std::string& message) {
    const std::vector<std::string> args = splitCommandLine(commandLine);
    struct Option {
        const char* name;
        std::string RunOptions::*value;
        bool isFile;
    };
    const Option known[] = {{"--start", &RunOptions::start, false},
                            {"--record", &RunOptions::record, true},
                            {"--replay", &RunOptions::replay, true}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options after a lone "--" are not read, unless that "--" was itself taken as the value
        // of the option before it.
        if (arg == "--") break;
        for (const Option& option : known) {
            const std::size_t length = std::strlen(option.name);
            // The name must end the argument or be followed by '=', so "--starting" is not taken
            // for "--start".
            if (arg.compare(0, length, option.name) != 0 ||
                (arg.size() > length && arg[length] != '='))
                continue;
            std::string value;
            if (arg.size() > length) {
                value = arg.substr(length + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                message = std::string(option.name) + " needs a value";
                return 0;
            }
            if (option.isFile && value.empty()) {
                message = std::string(option.name) + " needs a file name";
                return 0;
            }
            options.*option.value = value;
            // Noted separately because an empty start text is allowed: "--start=" still conflicts
            // with --replay below.
            if (!option.isFile) options.startGiven = true;
        }
    }
    if (!options.replay.empty() && (!options.record.empty() || options.startGiven)) {
        message = "--replay takes its start from the file: it goes with neither --start nor "
                  "--record";
        return 0;
    }
    return 1;
}

// readRunFile also applies this list, so taking a message out makes files that contain it
// unreadable.
bool isRunInput(UINT message) {
    switch (message) {
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case kMsgToggleFullscreen:
        return true;
    default:
        return false;
    }
}

// The line number selects the rule: header, answer, start, then records until the end line. Items
// are appended, so the caller passes a fresh record, and after a failure the record may be partly
// filled.
int readRunFile(const std::string& path, RunRecord& record, std::string& message) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        message = path + ": cannot be read: " + std::strerror(errno);
        return 0;
    }
    std::string text;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so the stream is asked which it was before
    // it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        message = path + ": cannot be read";
        return 0;
    }

    int number = 0;
    // Holds the line number by reference, so it reports the line being read at the time of the
    // call.
    auto fault = [&](const std::string& what) {
        message = path + ":" + std::to_string(number) + ": " + what;
        return 0;
    };
    bool ended = false;
    std::uint32_t frames = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++number;
        const std::size_t newline = text.find('\n', at);
        // An unfinished last line is refused, since a number cut from 160 to 16 would still look
        // valid.
        if (newline == std::string::npos) return fault("cut short in the middle of a line");
        std::string line = text.substr(at, newline - at);
        at = newline + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = fields(line);
        if (number == 1) {
            std::uint64_t version = 0;
            if (f.size() != 2 || f[0] != kHeader || !readUnsigned(f[1], 10, 1000000, version))
                return fault("not an Orvanth run: the first line is not \"orvanth-run 1\"");
            if (version != kVersion)
                return fault("format version " + f[1] + ": this program reads version 1");
            continue;
        }
        if (ended) return fault("a line after the end line");
        if (number == 2) {
            if (f.size() != 2 || f[0] != "answer" || (f[1] != "yes" && f[1] != "no"))
                return fault("expected \"answer yes\" or \"answer no\"");
            record.fullscreen = f[1] == "yes";
            continue;
        }
        if (number == 3) {
            if (line.compare(0, 5, "start") != 0 || (line.size() > 5 && line[5] != ' '))
                return fault("expected \"start\" and the start text");
            // Taken from the raw line rather than its fields, so spaces inside the text survive.
            // Both "start" and "start " give an empty text.
            record.start = line.size() > 6 ? line.substr(6) : "";
            record.startLine = number;
            continue;
        }
        RunItem item{};
        // Longer words such as "end" become '?', which keeps them out of the one-letter branches.
        item.kind = f[0].size() == 1 ? f[0][0] : '?';
        std::uint64_t a = 0, b = 0, c = 0;
        if (item.kind == 'm' && f.size() == 4 && readUnsigned(f[1], 16, 0xFFFF, a) &&
            readUnsigned(f[2], 10, 0xFFFFFFFFu, b) && readUnsigned(f[3], 16, 0xFFFFFFFFu, c) &&
            isRunInput(static_cast<UINT>(a))) {
            item.message = static_cast<UINT>(a);
            item.wParam = static_cast<std::uint32_t>(b);
            item.lParam = static_cast<std::uint32_t>(c);
        } else if (item.kind == 'f' && f.size() == 3 && readUnsigned(f[1], 10, 0xFFFFFFFFu, a) &&
                   f[2].size() == 16 && readUnsigned(f[2], 16, UINT64_MAX, b)) {
            item.delta = static_cast<std::uint32_t>(a);
            item.digest = b;
            ++frames;
        } else if (item.kind == 'q' && f.size() == 1) {
        } else if (f[0] == "end" && f.size() == 3 && readUnsigned(f[1], 10, 0xFFFFFFFFu, a) &&
                   f[2].size() == 16 && readUnsigned(f[2], 16, UINT64_MAX, b)) {
            // Only 'f' lines are counted, so a frame line lost or added in the file shows up here.
            if (a != frames)
                return fault("the end line counts " + f[1] + " frames, the file holds " +
                             std::to_string(frames));
            record.frames = frames;
            record.finalDigest = b;
            ended = true;
            continue;
        } else {
            return fault("not a record of a run: \"" + line.substr(0, 40) + "\"");
        }
        record.items.push_back(item);
    }
    if (number < 3 || !ended) {
        ++number;
        return fault("cut short: the end line is missing");
    }
    return 1;
}

std::string digestText(std::uint64_t digest) {
    return hex(digest, 16);
}

// Mode "wb" empties an existing file, so the entry calls this only after the options and the start
// state have been accepted.
int beginRecording(const std::string& path, std::string& message) {
    recordFile = std::fopen(path.c_str(), "wb");
    if (recordFile == nullptr) {
        message = path + ": cannot be written: " + std::strerror(errno);
        return 0;
    }
    put(std::string(kHeader) + " " + std::to_string(kVersion) + "\n");
    std::fflush(recordFile);
    return 1;
}

// The text goes out as it is on a single line, so it must contain no newline.
void recordStart(int fullscreen, const std::string& start) {
    put(std::string("answer ") + (fullscreen ? "yes" : "no") + "\nstart " + start + "\n");
    if (recordFile != nullptr) std::fflush(recordFile);
}

// Both parameters are cut to their low 32 bits, as the reader accepts no more. A WM_KEYDOWN with
// wParam 27 and lParam 1 becomes "m 0100 27 00000001".
void recordMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    put("m " + hex(message, 4) + " " + std::to_string(static_cast<std::uint32_t>(wParam)) + " " +
        hex(static_cast<std::uint32_t>(lParam), 8) + "\n");
}

void recordFrame(std::uint32_t delta, std::uint64_t digest) {
    put("f " + std::to_string(delta) + " " + digestText(digest) + "\n");
    // Each frame reaches the file, so that a run cut off by a crash can still be read.
    if (recordFile != nullptr) std::fflush(recordFile);
}

// A run that toggles fullscreen has one such line per window; on replay each one ends the loop,
// and the entry then opens the next window or finishes.
void recordLoopEnd() {
    put("q\n");
}

// The count must equal the number of recordFrame calls, or readRunFile refuses the file.
void endRecording(std::uint32_t frames, std::uint64_t digest) {
    if (recordFile == nullptr) return;
    put("end " + std::to_string(frames) + " " + digestText(digest) + "\n");
    std::fclose(recordFile);
    recordFile = nullptr;
}
