#!/usr/bin/env python3
"""Runs a command so that nothing it starts outlives it.

    scripts/contain.py COMMAND...

Test runs start servers (Xvfb, window managers, weston, Wine's server,
Chromium, web servers) that detach from their parents; a test that fails,
times out or is killed can leave them running. Here the command runs as the
first process of a process namespace of its own where that can be had (root,
through unshare): when this script ends, however it ends, the kernel ends
every process of the namespace. Elsewhere this script becomes the subreaper
of the command's processes, so that those whose parents end are handed to it
rather than to init, and ends them when the command is done.

Either way, when the command has ended, what it left is sent SIGTERM (so
that X servers take their lock files away), and what is still there after a
few seconds SIGKILL. The exit status is the command's.
"""
import ctypes
import os
import shutil
import signal
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
GRACE_SECONDS = 5.0


def children_of(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def descendants_of(pid):
    result, todo = [], [pid]
    while todo:
        for child in children_of(todo.pop()):
            result.append(child)
            todo.append(child)
    return result


def reap():
    """Collects every ended child; True while some are left."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return False
        if pid == 0:
            return True


def end_leftovers(namespace):
    me = os.getpid()
    for sig in (signal.SIGTERM, signal.SIGKILL):
        left = [] if namespace else descendants_of(me)
        if namespace:
            try:
                os.kill(-1, sig)  # from a namespace's first process: all others in it
            except ProcessLookupError:
                pass
        else:
            for pid in left:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + GRACE_SECONDS
        while time.monotonic() < deadline:
            if not reap() and (namespace or not descendants_of(me)):
                return
            time.sleep(0.05)


def supervise(command, namespace):
    child = os.fork()
    if child == 0:
        # The first process of a namespace ignores signals it has no handler
        # for; the command must not inherit that, nor our handlers.
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        try:
            os.execvp(command[0], command)
        except OSError as error:
            print(f'contain: {command[0]}: {error.strerror}', file=sys.stderr)
            os._exit(127)

    def forward(signum, _frame):
        try:
            os.kill(child, signum)
        except ProcessLookupError:
            pass

    signal.signal(signal.SIGINT, forward)
    signal.signal(signal.SIGTERM, forward)
    signal.signal(signal.SIGHUP, forward)
    status = None
    while status is None:
        try:
            pid, raw = os.waitpid(-1, 0)
        except ChildProcessError:
            break
        except InterruptedError:
            continue
        if pid == child:
            status = os.waitstatus_to_exitcode(raw)
    end_leftovers(namespace)
    if status is None:
        status = 1
    return 128 - status if status < 0 else status


def main():
    args = sys.argv[1:]
    if args and args[0] == '--init':
        sys.exit(supervise(args[1:], namespace=True))
    if not args:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    if (os.geteuid() == 0 and shutil.which('unshare') and not os.environ.get('ORVANTH_NO_NAMESPACE')
            and os.system('unshare --pid --fork --mount-proc true >/dev/null 2>&1') == 0):
        # --kill-child: if this script is killed, its namespace goes with it.
        os.execvp('unshare', ['unshare', '--pid', '--fork', '--kill-child', '--mount-proc',
                              sys.executable, os.path.abspath(__file__), '--init', *args])
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    sys.exit(supervise(args, namespace=False))


if __name__ == '__main__':
    main()
