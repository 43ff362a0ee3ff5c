#!/usr/bin/env python3
"""Prints "PASSED FAILED SKIPPED" for the JUnit files CTest wrote
(`ctest --output-junit FILE`), and the names of the failed tests on
standard error.

CTest marks each <testcase> with status="run" (passed), "fail", "notrun"
(skipped by SKIP_RETURN_CODE, or not run because a fixture it needs failed)
or "disabled". A test that could not run for a failed fixture counts as
failed: it proved nothing. A file that
is missing or does not parse means the run never got as far as writing it:
that counts as one failure, so that a run cut short is never read as green.
"""
import sys
import xml.etree.ElementTree as ElementTree


def needs_failed_fixture(case):
    skipped = case.find("skipped")
    return skipped is not None and "dependency failed" in skipped.get("message", "")


def counts(path):
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"{path}: no test results ({error})", file=sys.stderr)
        return 0, 1, 0
    passed = failed = skipped = 0
    for case in root.iter("testcase"):
        status = case.get("status", "")
        if status == "run" and case.find("failure") is None:
            passed += 1
        elif status in ("notrun", "disabled") and not needs_failed_fixture(case):
            skipped += 1
        else:
            failed += 1
            print(f"FAILED {case.get('name')}", file=sys.stderr)
    return passed, failed, skipped


def main(paths):
    total = [0, 0, 0]
    for path in paths:
        for index, value in enumerate(counts(path)):
            total[index] += value
    print(*total)


if __name__ == "__main__":
    main(sys.argv[1:])
