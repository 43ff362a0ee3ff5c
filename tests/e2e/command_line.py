#!/usr/bin/env python3
"""What the Linux program answers before it opens anything.

    command_line.py PROGRAM MANUAL_PAGE VERSION

--help and --version answer on standard output and exit 0 wherever they
stand before "--", with or without a display; without any display the
program says so in one line and exits 1; a Wayland display alone is a
display. The exit statuses that --help lists are the manual page's.
No display is needed: where a case must not reach the window, DISPLAY names
one that is not there, so that a program that went on anyway fails loudly.
"""
import os
import re
import subprocess
import sys

NOWHERE = {"DISPLAY": ":9999", "WAYLAND_DISPLAY": ""}
NO_DISPLAY = {"DISPLAY": "", "WAYLAND_DISPLAY": ""}
NO_DISPLAY_LINE = re.compile(r"^orvanth: no display .*DISPLAY.*WAYLAND_DISPLAY")


def run(program, args, env_changes):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({k: v for k, v in env_changes.items() if v is not None})
    # A Wayland socket that is not there: the program goes on to its question
    # and its window, which fail; that it went on is what counts.
    env.setdefault("XDG_RUNTIME_DIR", "/tmp")
    result = subprocess.run([program, *args], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


def help_statuses(text):
    section = text[text.index("Exit status:"):]
    return re.findall(r"^\s+(\d+)\s", section, re.M)


def main():
    program, manual, version = sys.argv[1:4]
    answer = "^orvanth " + re.escape(version) + r"\n$"
    failures = []

    def expect(label, ok, detail):
        print(("ok    " if ok else "FAIL  ") + label + ("" if ok else "\n      " + detail))
        if not ok:
            failures.append(label)

    # (label, arguments, environment, exit status, stdout pattern, stderr pattern)
    cases = [
        ("--help", ["--help"], NOWHERE, 0, r"^Usage: orvanth .*Escape .*Page Up.*Exit status:", r"^$"),
        ("--help after another argument", ["file.txt", "--help"], NOWHERE, 0, r"^Usage: ", r"^$"),
        ("--help without a display", ["--help"], NO_DISPLAY, 0, r"^Usage: ", r"^$"),
        ("--version", ["--version"], NOWHERE, 0, answer, r"^$"),
        ("--version first of two", ["--version", "--help"], NOWHERE, 0, answer, r"^$"),
        ("no display", [], NO_DISPLAY, 1, r"^$", NO_DISPLAY_LINE.pattern + r".*\n$"),
        ("no display, DISPLAY and WAYLAND_DISPLAY unset", [], {}, 1, r"^$",
         NO_DISPLAY_LINE.pattern + r".*\n$"),
        ("other arguments are ignored", ["--fullscreen", "x"], NO_DISPLAY, 1, r"^$",
         NO_DISPLAY_LINE.pattern),
        ("an option after -- is an argument", ["--", "--help"], NO_DISPLAY, 1, r"^$",
         NO_DISPLAY_LINE.pattern),
    ]
    for label, args, env, status, out_pattern, err_pattern in cases:
        rc, out, err = run(program, args, env)
        expect(label, rc == status and re.search(out_pattern, out, re.S) is not None
               and re.search(err_pattern, err, re.S) is not None,
               f"exit {rc} (expected {status}); stdout {out[:300]!r}; stderr {err[:300]!r}")

    # Wayland alone is a display: the program goes on to its question.
    rc, out, err = run(program, [], {"DISPLAY": None, "WAYLAND_DISPLAY": "orvanth-no-compositor"})
    expect("WAYLAND_DISPLAY alone is a display",
           not NO_DISPLAY_LINE.search(err) and "Start FullScreen?" in err,
           f"exit {rc}; stderr {err[:400]!r}")

    rc, out, _ = run(program, ["--help"], NOWHERE)
    with open(manual) as f:
        page = f.read()
    exit_section = page[page.index(".SH EXIT STATUS"):]
    exit_section = exit_section[:exit_section.index(".SH", 4)]
    listed = re.findall(r"^\.B (\d+)$", exit_section, re.M)
    expect("--help and the manual page list the same exit statuses",
           help_statuses(out) == listed and listed, f"--help: {help_statuses(out)}, manual: {listed}")

    print(f"command line: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
