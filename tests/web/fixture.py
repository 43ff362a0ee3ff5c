#!/usr/bin/env python3
"""The browser tests' fixtures and the way each test is run (CTest calls it;
tests/web/CMakeLists.txt names the tests).

    fixture.py server STATE DIR        serves DIR (scripts/serve_page.py);
                                       returns once it listens
    fixture.py display STATE WxH       starts Xvfb; returns once it takes clients
    fixture.py stop STATE              ends what STATE names
    fixture.py run [--server STATE] [--display STATE] [--empty DIR]... -- COMMAND...
    fixture.py watch RUNNER PID        (its own) ends PID's group once RUNNER has ended

A fixture's process outlives the test that starts it (the tests that need it
come after); STATE holds its process id and what the tests need of it (the
address, the display), written only once the process is ready: each step waits
for the process to say so, with no time limit of its own (CTest's TIMEOUT
bounds it), and fails as soon as the process dies.

run replaces @URL@ in COMMAND's arguments by the server's address and sets
DISPLAY, empties the folders named by --empty, and runs COMMAND in a process
namespace of its own, so that whatever it starts (Chromium, which puppeteer
starts in a process group of its own, and its helpers) ends with the test,
also when CTest's timeout kills it.
"""
import json
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fail(message):
    print(f"fixture: {message}", file=sys.stderr)
    sys.exit(1)


def write_state(path, state):
    # Whole or not at all: a test that reads it never sees half a state.
    with open(path + ".new", "w") as f:
        json.dump(state, f)
    os.replace(path + ".new", path)


def read_state(path, what):
    try:
        with open(path) as f:
            state = json.load(f)
    except FileNotFoundError:
        fail(f"no {what} running ({path} missing: did its fixture fail?)")
    for key in ("pid", "ready"):
        if key not in state:
            fail(f"the {what} of {path} never got ready")
    return state


def log_tail(path):
    with open(path, errors="replace") as f:
        return f.read().strip()[-2000:] or "(nothing)"


def start(state_path, what, args, **popen):
    """Starts a fixture's process in a session of its own (CTest must not wait
    for it); its id is in STATE at once, so that the cleanup ends it even when
    this step goes no further."""
    if os.path.exists(state_path):
        stop(state_path)
    log_path = state_path + ".log"
    log = open(log_path, "wb")
    process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stderr=log, start_new_session=True,
                               **popen)
    log.close()
    # CTest, stopped (Ctrl+C), runs no cleanup: then the watch ends the process.
    watcher = subprocess.Popen([sys.executable, os.path.abspath(__file__), "watch",
                                str(os.getppid()), str(process.pid)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    base = {"pid": process.pid, "what": what, "command": args[0], "watch": watcher.pid}
    write_state(state_path, base)
    return process, log_path, base


def watch(runner, pid):
    """Ends pid's group once runner (CTest) has ended; ends itself with pid."""
    import select
    try:
        fds = [os.pidfd_open(int(runner)), os.pidfd_open(int(pid))]
    except ProcessLookupError:
        fds = []
    if fds:
        ready, _, _ = select.select(fds, [], [])
        if fds[1] in ready:
            return
    try:
        os.killpg(int(pid), signal.SIGTERM)
    except ProcessLookupError:
        pass


def serve(state_path, folder):
    process, log, state = start(state_path, "page server",
                         [sys.executable, os.path.join(ROOT, "scripts", "serve_page.py"), folder],
                         stdout=subprocess.PIPE, text=True)
    # The server prints its address once its socket listens.
    url = process.stdout.readline().strip()
    if not url.startswith("http://"):
        process.wait()
        fail(f"the page server ended with {process.returncode} before it listened; it said:\n"
             f"{log_tail(log)}")
    write_state(state_path, {**state, "ready": True, "url": url})
    print(f"the page server {process.pid} serves {folder} at {url}")


def display(state_path, size):
    read_end, write_end = os.pipe()
    process, log, state = start(state_path, "X display",
                         ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                          "-noreset", "-nolisten", "tcp"],
                         stdout=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    # Xvfb writes the number it took once it accepts clients.
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number.isdigit():
        process.wait()
        fail(f"Xvfb ended with {process.returncode} before it took a display; it said:\n"
             f"{log_tail(log)}")
    write_state(state_path, {**state, "ready": True, "display": ":" + number})
    print(f"Xvfb {process.pid} runs display :{number} at {size}")


def alive(pid, command):
    """Whether pid is still the process that the state names (not a zombie,
    not a later process given the same id)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                return False
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            first = f.read().split(b"\0")[0].decode(errors="replace")
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False
    return os.path.basename(first) == os.path.basename(command)


def stop(state_path):
    try:
        with open(state_path) as f:
            state = json.load(f)
    except FileNotFoundError:
        return
    if alive(state["watch"], sys.executable):
        os.kill(state["watch"], signal.SIGTERM)
    pid, command = state["pid"], state["command"]
    if alive(pid, command):
        os.killpg(pid, signal.SIGTERM)
        # Not our child: its end shows in /proc. CTest's TIMEOUT bounds the wait.
        while alive(pid, command):
            time.sleep(0.05)
        print(f"ended the {state['what']} {pid}")
    os.remove(state_path)


def run(argv):
    if "--" not in argv:
        fail("run wants -- COMMAND")
    options, command = argv[:argv.index("--")], argv[argv.index("--") + 1:]
    env = dict(os.environ)
    while options:
        option, value, options = options[0], options[1], options[2:]
        if option == "--server":
            url = read_state(value, "page server")["url"]
            command = [arg.replace("@URL@", url) for arg in command]
        elif option == "--display":
            env["DISPLAY"] = read_state(value, "X display")["display"]
        elif option == "--empty":
            subprocess.run(["rm", "-rf", value], check=True)
            os.makedirs(value)
        else:
            fail(f"unknown option {option}")
    # The kernel ends the namespace's every process with its first, and that
    # with unshare, however unshare ends; and unshare with CTest, which on its
    # own ends (SIGKILL) only the tests that time out, not those running when
    # it is stopped.
    user = [] if os.getuid() == 0 else ["--user", "--map-current-user"]
    os.execvpe("setpriv", ["setpriv", "--pdeathsig", "KILL", "unshare", *user, "--pid", "--fork",
                           "--kill-child", "--mount", "--mount-proc", "--", *command], env)


def main(argv):
    verbs = {"server": (serve, 2), "display": (display, 2), "stop": (stop, 1), "watch": (watch, 2)}
    if argv[:1] == ["run"]:
        run(argv[1:])
    elif argv[:1] and argv[0] in verbs and len(argv) == verbs[argv[0]][1] + 1:
        verbs[argv[0]][0](*argv[1:])
    else:
        sys.exit(__doc__.strip())


if __name__ == "__main__":
    main(sys.argv[1:])
