// Test control of the fake platform: the Win32 core (platform/core) over the
// null driver, with no display and no GL context, recording and scripted.
//
// Every platform call is appended to a log, in order, with its arguments.
// Tests script answers beforehand and read the log afterwards.
//
// What runs is the core users run, so that the shell's real code meets the
// real queues and default window procedure: classes by name (any case),
// windows whose handles are never reused, WM_CREATE with the creation record
// before CreateWindowExA returns, WM_ACTIVATE and WM_SIZE on the first show,
// the queues with their merged moves and limits, DefWindowProcA, the display
// mode, the cursor's display counter, device contexts, GL contexts and what
// is current, fonts and their selection. The null driver keeps a window at
// the size it was made with and carries out SC_MINIMIZE and SC_RESTORE at once.
// GL itself is not faked: without a current context Mesa ignores the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace fake {

// One platform call: its name, its integer and handle arguments in order, and
// its text arguments in order (null texts are recorded as "<null>", an atom
// given in place of a text as "#" and its number).
struct Call {
    std::string name;
    std::vector<std::intptr_t> args;
    std::vector<std::string> texts;
};

// Forget every call, queued message, window, class and scripted answer.
void reset();

// Forgets the calls made so far and nothing else: windows, classes and the
// script stay.
void clearCalls();

// The calls made since the last reset, oldest first.
const std::vector<Call>& calls();

// Only the calls of one name, oldest first.
std::vector<Call> callsNamed(const std::string& name);

// The names of all calls since the last reset, in order.
std::vector<std::string> callNames();

// The names of the calls whose name is one of `names`, in order.
std::vector<std::string> callNamesAmong(const std::vector<std::string>& names);

// Logs a test's own event among the calls (a test double's operation, say),
// so that its order against the platform calls can be checked.
void note(const std::string& name, std::vector<std::intptr_t> args = {});

// ------------------------------------------------------------ scripted answers

// MessageBoxA takes its answers from this queue, oldest first; once it is
// empty, it answers with the default button (the first unless MB_DEFBUTTON2
// or 3 names another).
void queueMessageBoxAnswer(int answer);

// The next call of `name` fails (after `callsToSkip` successful ones): it
// returns the operation's failure value and makes nothing.
void failNext(const std::string& name, int callsToSkip = 0);

// While on, every call of `name` fails.
void setFailing(const std::string& name, bool failing);

// While on, ChangeDisplaySettingsA refuses every mode (DISP_CHANGE_BADMODE);
// dropping the mode (no record) still succeeds.
void setRefuseDisplayModes(bool refuse);

// GetTickCount answers from this queue first, oldest first; once it is empty,
// it answers the current tick count (the last answer given, unless the test
// moved it since).
void queueTickCounts(const std::vector<DWORD>& ticks);
void setTickCount(DWORD now);
void advanceTickCount(DWORD milliseconds);

// Runs inside every WaitMessage, standing for whatever the user does while the
// program waits (restoring a minimised window, say). A WaitMessage that finds
// nothing queued for any window afterwards would wait for ever: the fake
// aborts the test program instead.
void setWaitMessageAction(std::function<void()> action);

// What DefWindowProcA returns from now on, whatever it did (its own answer
// unless set).
void setDefaultWindowProcResult(LRESULT result);

// ---------------------------------------------------------- platform events

// Appends a message to the window's queue as the platform's own input does
// (a move replaces a move still waiting at the end), without recording a
// PostMessageA; nothing for a window that does not exist.
void queueMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window's class procedure at once, as the platform does for sent
// messages; 0 for a window that does not exist.
LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ------------------------------------------------------------------- state

// Every window created since the last reset, in order, destroyed ones too.
std::vector<HWND> createdWindows();
bool windowExists(HWND hwnd);
// Messages still queued for the window.
std::size_t queuedMessageCount(HWND hwnd);

// The last records handed to RegisterClassExA, ChangeDisplaySettingsA (with a
// mode) and ChoosePixelFormat, copied when they were called.
WNDCLASSEXA lastWindowClass();
DEVMODEA lastDisplayMode();
PIXELFORMATDESCRIPTOR lastPixelFormatRequest();

// 1 while a mode set by ChangeDisplaySettingsA has not been dropped.
bool displayModeSwitched();
// The display counter of ShowCursor: 0 at reset, the cursor hidden below 0.
int cursorDisplayCount();
// The GL context made current by the last successful wglMakeCurrent, or null.
HGLRC currentContext();
// Device contexts and GL contexts made and not yet released or deleted.
int liveDeviceContexts();
int liveGlContexts();

}  // namespace fake
