#!/usr/bin/env python3
"""Runs a command so that nothing it starts outlives it.

    scripts/contain.py COMMAND...

Test runs start servers (Xvfb, window managers, weston, Wine's server,
Chromium, web servers) that detach from their parents; a test that fails,
times out or is killed can leave them running. The command runs as the first
process of a process namespace of its own (bubblewrap; as root, and as a
plain user where user namespaces are allowed), seeing this machine's files
and devices as they are: when the command ends, or bwrap is stopped or
killed, the kernel ends every process of the namespace. The exit status is
the command's. This file only holds the options, for the scripts and tests
that contain their runs (scripts/test, tests/e2e, tests/tools/fault_probe.py).

A plain user's run has no way to root inside (bwrap sets no_new_privs, so
sudo refuses): what needs root runs as root.
"""
import os
import sys

if len(sys.argv) < 2:
    sys.exit(__doc__.strip().splitlines()[2].strip())
os.execvp("bwrap", ["bwrap", "--dev-bind", "/", "/", "--proc", "/proc", "--unshare-pid",
                    "--die-with-parent", "--", *sys.argv[1:]])
