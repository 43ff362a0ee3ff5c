#!/usr/bin/env python3
"""Fails when a line of the fault lists no longer finds its text in the code.

    fault_lists_current.py LIST...

A line whose `find` is gone is skipped by the probe as "not found", so the
fault it stood for is silently no longer seeded: a change of the code that
moves such a text must write the line again for the code as it is.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fault_probe import ROOT, load_faults, seeded  # noqa: E402


def main(lists):
    stale = 0
    for name in lists:
        for fault in load_faults(name):
            path = os.path.join(ROOT, fault["file"])
            if not os.path.exists(path):
                print(f"{name}:{fault['line']}: {fault['file']} is gone")
                stale += 1
                continue
            with open(path, encoding="utf-8") as source:
                if seeded(source.read(), fault) is None:
                    print(f"{name}:{fault['line']}: {fault['find']!r} is not in {fault['file']}")
                    stale += 1
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
