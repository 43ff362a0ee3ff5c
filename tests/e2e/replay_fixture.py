#!/usr/bin/env python3
"""A run recorded by the Linux build under Xvfb (the editor, G, F6, a drag,
Escape), replayed by the build under test: every build must come to the
recorded state, bit for bit, and say so in the same line.

    replay_fixture.py RUN_FILE ARTIFACTS native PROGRAM
    replay_fixture.py RUN_FILE ARTIFACTS wine ORVANTH_EXE TEMPLATE_PREFIX

The expected line is made from the file's end line. Under Wine the program
runs in a copy of the template prefix, whose programs are ended afterwards.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import ROOT, Failure, check, run  # noqa: E402


def main(argv):
    if len(argv) < 4 or (argv[2], len(argv)) not in (("native", 4), ("wine", 5)):
        print(__doc__, file=sys.stderr)
        return 2
    path, artifacts, kind, program = argv[:4]
    with open(path) as f:
        end = re.fullmatch(r"end (\d+) ([0-9a-f]{16})", f.read().splitlines()[-1])
    expected = f"replay: {end.group(1)} frames, state {end.group(2)}, same as recorded"
    os.makedirs(artifacts, exist_ok=True)
    env = dict(os.environ, LANG="C", LC_ALL="C")
    command = [program, "--replay", path]
    prefix = None
    if kind == "wine":
        prefix = os.path.join(artifacts, "prefix")
        shutil.rmtree(prefix, ignore_errors=True)
        shutil.copytree(argv[4], prefix, symlinks=True)
        for line in run(os.path.join(ROOT, "scripts", "wine-prefix.sh"), "--env", prefix).splitlines():
            name, _, value = line.partition("=")
            env[name] = shlex.split(value)[0]
        windows_path = run("winepath", "-w", path, env=env).strip()
        command = ["wine", program, "--replay", windows_path]
    try:
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            out, err = process.communicate(timeout=240)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
            process.communicate()
            raise Failure("the replay did not end")
        said = out.replace("\r", "").strip()
        check(process.returncode == 0 and said == expected,
              f"the replay ended with {process.returncode} and said {said!r}, expected "
              f"{expected!r}; its errors: {err.strip()[-400:]}")
    except Failure as failure:
        print(f"FAILED replay_fixture ({kind}): {failure}")
        return 1
    finally:
        if prefix is not None:
            subprocess.run(["wineserver", "-k"], env=env, check=False)
    print(f"passed replay_fixture ({kind}): {expected}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
