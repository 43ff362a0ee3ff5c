#!/usr/bin/env python3
"""Runs a command so that nothing it starts outlives it.

    scripts/contain.py COMMAND...

Test runs start servers (Xvfb, window managers, weston, Wine's server,
Chromium, web servers) that detach from their parents; a test that fails,
times out or is killed can leave them running. The command runs in a process
namespace of its own (bubblewrap; as root, and as a plain user where user
namespaces are allowed), seeing this machine's files and devices as they
are: when the command ends, or bwrap is stopped or killed, the kernel ends
every process of the namespace. The exit status is the command's. The
scripts and tests that contain their runs (scripts/test, tests/e2e,
tests/tools/fault_probe.py) take the options from here.

The run mounts its own /proc rather than take bwrap's --proc, which covers
parts of it with read-only mounts: the kernel lets a plain user mount a proc
only where one is wholly visible, and a contained run inside a contained run
(the browser agent of the end-to-end tests, a plain user's test of this
script in a root run) needs that. A plain user's run mounts it with the
capabilities of a user namespace, which the command does not keep, and has
no way to root (bwrap sets no_new_privs, so sudo refuses).
"""
import os
import sys

if len(sys.argv) < 2:
    sys.exit(__doc__.strip().splitlines()[2].strip())
bwrap = ["bwrap", "--dev-bind", "/", "/", "--unshare-pid", "--die-with-parent"]
start = ["sh", "-c", 'mount -t proc proc /proc && exec "$@"', "contain"]
if os.geteuid() != 0:
    bwrap += ["--unshare-user", "--cap-add", "ALL"]
    start += ["setpriv", "--inh-caps=-all", "--ambient-caps=-all", "--"]
os.execvp("bwrap", [*bwrap, "--", *start, *sys.argv[1:]])
