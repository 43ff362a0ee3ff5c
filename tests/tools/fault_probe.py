#!/usr/bin/env python3
"""Seeds faults into the sources one at a time and asks whether the tests see them.

    fault_probe.py FAULTS [--build CMD] [--check CMD] [--report FILE] [--only FOLDER]

FAULTS is a file of JSON lines, one fault each:

    {"file": "platform/core/messages.cpp", "find": "count >= limit",
     "replace": "count > limit", "kind": "wrong bound", "nth": 1}

`find` must occur in the file (`nth` picks the occurrence, 1 if left out). A
fault that no user or caller could ever observe carries "equivalent": "why"
and is listed, not run or counted. For
each fault the file is changed, the program built with --build (a fault that
does not compile is not counted: a user never meets it) and the tests run with
--check; the fault is caught when --check exits non-zero. The file is put back
after every fault, also when the probe is interrupted. Both commands run in
the work tree's root through the shell. Ends with the counts per folder (the
file's first two path parts) and exits 0.

The defaults are the Linux build and its tests, stopping at the first
failure, since a fault needs only one test that sees it. Each command runs
under scripts/contain.py, so that nothing it starts outlives it.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFAULT_BUILD = "cmake --build build -j8 >/dev/null"
DEFAULT_CHECK = "ctest --test-dir build -j8 --stop-on-failure --output-on-failure >/dev/null 2>&1"


def load_faults(path):
    faults = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fault = json.loads(line)
            fault["line"] = number
            faults.append(fault)
    return faults


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def seeded(text, fault):
    """The file's text with the fault in it, or None when `find` is not there."""
    at = -1
    for _ in range(fault.get("nth", 1)):
        at = text.find(fault["find"], at + 1)
        if at < 0:
            return None
    return text[:at] + fault["replace"] + text[at + len(fault["find"]):]


def run(command):
    # Contained: a test run stopped at its first failure skips the fixtures
    # that end its servers, which would pile up over a probe.
    contain = os.path.join(ROOT, "scripts", "contain.py")
    return subprocess.run([sys.executable, contain, "sh", "-c", command], cwd=ROOT).returncode


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("faults")
    parser.add_argument("--build", default=DEFAULT_BUILD)
    parser.add_argument("--check", default=DEFAULT_CHECK)
    parser.add_argument("--report", help="a JSON line per fault, with its verdict")
    parser.add_argument("--only", help="only the faults of this folder")
    options = parser.parse_args(argv)

    # A TERM ends the probe as an interrupt does, through the code that puts
    # the seeded file back.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    faults = load_faults(options.faults)
    if options.only:
        faults = [f for f in faults if folder_of(f["file"]) == options.only]
    counts = {}
    report = open(options.report, "a", encoding="utf-8") if options.report else None
    # The program as it is must build and pass, or no verdict means anything.
    if run(options.build) != 0 or run(options.check) != 0:
        print("the unchanged tree does not build or does not pass its tests", file=sys.stderr)
        return 1
    for fault in faults:
        path = os.path.join(ROOT, fault["file"])
        with open(path, encoding="utf-8") as source:
            original = source.read()
        changed = seeded(original, fault)
        if "equivalent" in fault:
            # No user or caller can tell it from the program as it is.
            verdict = "equivalent"
        elif changed is None:
            verdict = "not found"
        else:
            started = time.monotonic()
            try:
                with open(path, "w", encoding="utf-8") as source:
                    source.write(changed)
                if run(options.build) != 0:
                    verdict = "does not build"
                else:
                    verdict = "caught" if run(options.check) != 0 else "MISSED"
            finally:
                with open(path, "w", encoding="utf-8") as source:
                    source.write(original)
            fault["seconds"] = round(time.monotonic() - started, 1)
        fault["verdict"] = verdict
        folder = counts.setdefault(folder_of(fault["file"]), {"caught": 0, "MISSED": 0})
        if verdict in folder:
            folder[verdict] += 1
        print(f"{verdict:14} {fault['file']}:{fault['line']} {fault.get('kind', '')}: "
              f"{fault['find']!r} -> {fault['replace']!r}", flush=True)
        if report:
            report.write(json.dumps(fault) + "\n")
            report.flush()
    # Rebuilt as it was, so that the work tree's build matches its sources.
    run(options.build)
    for folder, count in sorted(counts.items()):
        seen = count["caught"] + count["MISSED"]
        share = f"{100 * count['caught'] / seen:.0f} %" if seen else "-"
        print(f"{folder}: {count['caught']} of {seen} caught ({share})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
