#!/usr/bin/env python3
"""The packages of dist/ as users get them, one check at a time.

    package_test.py DIST ARTIFACTS CHECK

DIST holds what scripts/package wrote; ARTIFACTS receives the screenshots and
the program logs. CHECK is one of those listed at the end of this file; each
is a CTest test of its own (tests/packages/CMakeLists.txt). The checks that
run a program need an X display in DISPLAY of at least 1040 x 800 that shows
nothing else. The Debian package's checks need root: it is installed and
purged in minimal Debian 12 roots made for them (scripts/fresh-root, piuparts).

What ships is checked first: the Debian package's files and control fields,
lintian, desktop-file-validate, appstreamcli, the icons against their SVG, the
one version in every place that names it, the zip's files, and orvanth.exe's
imports and resources. piuparts installs, removes and purges the Debian
package in a root of its own and looks for what is left. Then each package is
used as its user uses it: the Debian package installed with apt alone into a
fresh minimal root, `orvanth` started there from PATH by a plain user on the X
display outside (whose tools, xdotool and the screenshots, stay outside, so
that nothing of theirs brings a library the package forgot), the start-up
question answered with n, the text display looked for in a screenshot, Escape,
and the package purged, leaving none of its files and nothing new outside the
user's home; the zip unpacked into a fresh folder and orvanth.exe started from
the folder it makes under Wine in a fresh prefix; the installer run silently
in another fresh prefix, the program started from its Start-menu entry, and
the uninstaller run, leaving nothing of Orvanth in the registry.

Prints what the check found; exits 0 when it passed, 1 when not.
"""
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # the source tree stays free of compiled files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import drive  # noqa: E402
from drive import HUD_RED, HUD_WHITE, Failure, Shot, check  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMPORT = "/usr/bin/import"
FRESH_ROOT = os.path.join(ROOT, "scripts/fresh-root")
# The plain user who runs the program in the fresh root.
ROOT_USER = "player"
# Where apt and dpkg keep their own records and logs, and the mount points of
# a run: these change with every apt call and are none of the package's.
ROOT_RECORDS = ("var/lib/apt", "var/lib/dpkg", "var/cache/apt", "var/cache/debconf", "var/log",
                "proc", "sys", "dev", "tmp", "mnt/dist")
APP_ID = "org.orvanth.Orvanth"
# What the .deb recommends: GTK 3 draws the message boxes; libdecor and its
# drawing plugin frame the window on a Wayland desktop that draws no frames.
RECOMMENDED = ("libgtk-3-0", "libdecor-0-0", "libdecor-0-plugin-1-cairo")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# How many pixels of the text display's white rows (1-3) and red rows (4-9)
# a drawn frame shows at least.
HUD_LEAST = {"white": 300, "red": 500}

# What a Windows program may import: the system's own DLLs.
SYSTEM_DLLS = re.compile(r"^(kernel32|user32|gdi32|opengl32|glu32|msvcrt|ucrtbase|"
                         r"api-ms-win-(crt|core)-.*)\.dll$", re.I)


def run(*args, check_rc=True, timeout=120, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace", timeout=timeout, **kwargs)
    if check_rc and result.returncode != 0:
        raise Failure(f"{' '.join(args)} ended with {result.returncode}:\n{result.stdout.strip()}")
    return result.stdout


def wait_until(what, probe, timeout=30.0, interval=0.2):
    # Installed programs take longer to come up than those of the build tree.
    return drive.wait_until(what, probe, timeout, interval)


def as_root(*args):
    return args if os.geteuid() == 0 else ("sudo", *args)


def apt_figures(out):
    """The packages apt would install and their sizes, from its summary."""
    count = re.search(r"(\d+) newly installed", out)
    get = re.search(r"Need to get ([\d.,]+ [kMG]?B)", out)
    disk = re.search(r"After this operation, ([\d.,]+ [kMG]?B) of additional disk space", out)
    check(count and get and disk, f"apt gave no summary:\n{out}")
    return f"{count.group(1)} packages, {get.group(1)} to get, {disk.group(1)} on disk"


def check_version_record(exe, expected):
    """The strings of a Windows program's version record, as Explorer shows
    them under Properties, Details; each (field, value) of expected must be
    there."""
    # The record's strings are UTF-16, each name and value ended by a null.
    raw = subprocess.run(["wrestool", "-x", "--raw", "--type=16", exe], stdout=subprocess.PIPE,
                         check=True).stdout.decode("utf-16-le", "replace")
    found = {}
    for field, want in expected:
        m = re.search(field + r"\x00+([^\x00]+)\x00", raw)
        found[field] = m and m.group(1)
        check(found[field] == want, f"{os.path.basename(exe)}: {field} is {found[field]!r}, "
              f"expected {want!r}")
    return found


def registry_mentions(prefix):
    """The registry keys of a Wine prefix whose name or values name Orvanth,
    each as "[key] line"."""
    found = []
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        key = None
        with open(os.path.join(prefix, hive), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("["):
                    key = line.split("]", 1)[0] + "]"
                if "orvanth" in line.lower():
                    found.append(f"{hive} {key} {line.strip()}" if not line.startswith("[")
                                 else f"{hive} {key}")
    return found


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(Orvanth VERSION (\d+\.\d+\.\d+)", f.read()).group(1)


# ------------------------------------------------------------- X windows
TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): .*?'
                       r'(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)')


def tree(wid="-root"):
    """The windows below wid: (id, name or None, x, y, width, height) on the screen."""
    out = run("xwininfo", *(("-root",) if wid == "-root" else ("-id", wid)), "-tree",
              check_rc=False)
    found = []
    for line in out.splitlines():
        m = TREE_LINE.match(line)
        if m:
            wid_, name, w, h, x, y = m.groups()
            found.append((wid_, name, int(x), int(y), int(w), int(h)))
    return found


def viewable(wid):
    return "Map State: IsViewable" in run("xwininfo", "-id", wid, check_rc=False)


def find_window(name, timeout=30.0):
    def probe():
        for w in tree():
            if w[1] == name and viewable(w[0]):
                return w
        return None
    return wait_until(f'a window "{name}"', probe, timeout)


def window_gone(wid):
    return all(w[0] != wid for w in tree()) or not viewable(wid)


def hold(wid, name, done, what, timeout=30.0):
    """Holds a key down on the window until done(): the program reads its keys
    once per frame, so a press shorter than a frame (a long one on a busy
    machine) would go unseen, and the server repeats a held key, which a box
    that came up before it took keys takes then. One xdotool call focuses and
    presses, so that the press comes after the focus."""
    run("xdotool", "windowfocus", wid, "keydown", name, check_rc=False)
    try:
        return wait_until(what, done, timeout)
    finally:
        run("xdotool", "keyup", name)


def answer(box_name, key_name):
    """Answers a message box with a key (the program has none for n)."""
    box = find_window(box_name, 60)
    hold(box[0], key_name, lambda: window_gone(box[0]),
         f'"{box_name}" to close on {key_name}', 60)


def text_display(path, client):
    """The white and red pixels of the text display, client = (x, y, width,
    height) of the client area on the screen."""
    shot = Shot(path, client)
    return {kind: shot.select(rect, kind)[0]
            for kind, rect in (("white", HUD_WHITE), ("red", HUD_RED))}


def expect_text_display(artifacts, name, client):
    """Waits until the program shows its text display; keeps the screenshot."""
    path = os.path.join(artifacts, f"{name}.png")
    seen = {}

    def drawn():
        run(IMPORT, "-window", "root", path)
        seen.update(text_display(path, client))
        return all(seen[kind] >= least for kind, least in HUD_LEAST.items())
    try:
        wait_until("the text display", drawn, 30, 0.5)
    except Failure:
        raise Failure(f"no text display in the top right of {path}: {seen} white and red "
                      f"pixels, expected at least {HUD_LEAST}")
    return f"text display in {path}: {seen['white']} white, {seen['red']} red pixels"


def wine_programs():
    """The command lines of the Windows programs that Wine runs now, as Windows
    paths."""
    found = []
    for cmdline in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(cmdline, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if argv and re.match(rb"^[A-Za-z]:\\", argv[0]):
            found.append(argv[0].decode(errors="replace"))
    return found


class Program:
    """One run of the program, started as its user starts it."""

    def __init__(self, args, log_path, **kwargs):
        self.log = open(log_path, "wb")
        self.log_path = log_path
        self.process = subprocess.Popen(args, stdout=self.log, stderr=self.log,
                                        start_new_session=True, **kwargs)

    def quit_with_escape(self, wid):
        hold(wid, "Escape", lambda: self.process.poll() is not None,
             "the program to end after Escape")
        rc = self.process.returncode
        check(rc == 0, f"Escape ended the program with exit code {rc}, expected 0 "
              f"(log: {self.log_path})")

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 9)
            self.process.wait(10)
        self.log.close()


# ------------------------------------------------------------- the checks
class Checks:
    def __init__(self, dist, artifacts):
        self.dist = dist
        self.artifacts = artifacts
        self.version = project_version()
        v = self.version
        self.deb = os.path.join(dist, f"orvanth_{v}_amd64.deb")
        self.zip = os.path.join(dist, f"orvanth-{v}-windows-x64.zip")
        self.setup = os.path.join(dist, f"orvanth-{v}-windows-x64-setup.exe")
        # The one folder the zip unpacks into.
        self.zip_folder = f"orvanth-{v}-windows-x64"
        self.work = tempfile.mkdtemp(prefix="orvanth-packages-")
        self.root_parent = self.root = None

    @property
    def deb_root(self):
        """The Debian package's files, unpacked on first use."""
        tree = os.path.join(self.work, "deb")
        if not os.path.isdir(tree):
            check(os.path.isfile(self.deb), f"{self.deb} is missing: run scripts/package")
            run("dpkg-deb", "-x", self.deb, tree)
        return tree

    # ------------------------------------------------ what ships
    def deb_files(self):
        check(os.path.isfile(self.deb), f"{self.deb} is missing: run scripts/package")
        listing = run("dpkg-deb", "-c", self.deb)
        files = sorted(line.split()[-1][1:] for line in listing.splitlines()
                       if not line.startswith("d"))
        expected = sorted(
            ["/usr/bin/orvanth",
             f"/usr/share/applications/{APP_ID}.desktop",
             f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
             "/usr/share/man/man1/orvanth.1.gz",
             "/usr/share/doc/orvanth/copyright",
             "/usr/share/doc/orvanth/changelog.gz",
             f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"]
            + [f"/usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES])
        check(files == expected, "the package holds\n" + "\n".join(files) +
              "\nexpected\n" + "\n".join(expected))
        modes = {line.split()[-1][1:]: line.split()[0] for line in listing.splitlines()}
        check(modes["/usr/bin/orvanth"] == "-rwxr-xr-x", "/usr/bin/orvanth is not 0755")
        return None

    def deb_control(self):
        fields = {}
        for line in run("dpkg-deb", "-f", self.deb).splitlines():
            if not line.startswith(" ") and ":" in line:
                k, v = line.split(":", 1)
                fields[k] = v.strip()
        for k, want in (("Package", "orvanth"), ("Version", self.version),
                        ("Architecture", "amd64"), ("Section", "science"),
                        ("Priority", "optional")):
            check(fields.get(k) == want, f"{k}: {fields.get(k)!r}, expected {want!r}")
        depends = [d.strip().split()[0] for d in fields.get("Depends", "").split(",")]
        # The libraries dpkg-shlibdeps finds in the binary, what SDL loads at
        # run time (GL for X11, EGL for Wayland), and the font.
        for need in ("fonts-liberation2", "libc6", "libsdl2-2.0-0", "libfreetype6",
                     "libfontconfig1", "libx11-6", "libglu1-mesa", "libgl1", "libegl1"):
            check(need in depends, f"Depends lacks {need}: {fields.get('Depends')}")
        recommends = [d.strip().split()[0] for d in fields.get("Recommends", "").split(",") if d]
        check(recommends == list(RECOMMENDED), f"Recommends: {fields.get('Recommends')!r}, "
              f"expected {', '.join(RECOMMENDED)} (the message boxes, Wayland's frames)")
        return f"Depends: {fields['Depends']}; Recommends: {fields['Recommends']}"

    def lintian(self):
        # Errors and warnings fail; what lintian only notes is shown.
        result = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info",
                                 "--pedantic", self.deb], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=300)
        shown = "\n".join(line for line in result.stdout.splitlines()
                          if "root privileges" not in line)
        check(result.returncode == 0, f"lintian reports errors or warnings:\n{shown}")
        return "lintian: " + (shown.replace("\n", "\n      ") if shown else "nothing to report")

    def desktop_entry(self):
        path = os.path.join(self.deb_root, f"usr/share/applications/{APP_ID}.desktop")
        out = run("desktop-file-validate", path)
        check(out.strip() == "", f"desktop-file-validate:\n{out}")
        entry = dict(line.split("=", 1) for line in open(path).read().splitlines()
                     if "=" in line and not line.startswith("#"))
        check(os.path.isfile(os.path.join(self.deb_root, "usr/bin", entry["Exec"])),
              f"Exec={entry['Exec']} is not a program the package installs")
        icon = entry.get("Icon", "")
        for size in ICON_SIZES:
            png = os.path.join(self.deb_root, f"usr/share/icons/hicolor/{size}x{size}/apps/{icon}.png")
            check(os.path.isfile(png), f"Icon={icon}: no {size}x{size} icon of that name")
            dims = run("identify", "-format", "%wx%h", png)
            check(dims == f"{size}x{size}", f"{png} is {dims}")
        check(entry.get("StartupWMClass") == "orvanth",
              f"StartupWMClass={entry.get('StartupWMClass')}, the window's class is orvanth")
        return None

    def metainfo(self):
        path = os.path.join(self.deb_root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        out = run("appstreamcli", "validate", "--no-net", "--explain", path, check_rc=False)
        check("Validation was successful" in out, f"appstreamcli validate:\n{out}")
        # The tree: the metainfo finds the desktop entry it names.
        tree_out = run("appstreamcli", "validate-tree", "--no-net", self.deb_root, check_rc=False)
        check("Validation was successful" in tree_out, f"appstreamcli validate-tree:\n{tree_out}")
        return out.strip().splitlines()[-1]

    def icons(self):
        run(os.path.join(ROOT, "scripts/make-icons"), "--check")
        return None

    def one_version(self):
        """Every place that names the version names the one project() sets."""
        v = self.version
        meta = open(os.path.join(self.deb_root,
                                 f"usr/share/metainfo/{APP_ID}.metainfo.xml")).read()
        newest = re.search(r'<release version="([^"]+)"', meta)
        check(newest and newest.group(1) == v, f"the newest release in the metainfo is "
              f"{newest and newest.group(1)}, expected {v}")
        with gzip.open(os.path.join(self.deb_root, "usr/share/doc/orvanth/changelog.gz"), "rt") as f:
            top = f.readline()
        check(top.startswith(f"orvanth ({v})"), f"the changelog's newest entry is {top.strip()!r}")
        with gzip.open(os.path.join(self.deb_root, "usr/share/man/man1/orvanth.1.gz"), "rt") as f:
            th = f.readline()
        check(f'"Orvanth {v}"' in th, f"the manual page's header is {th.strip()!r}")
        readme = open(os.path.join(ROOT, "README.md")).read()
        install = readme[readme.index("## Install"):readme.index("\n## ", readme.index("## Install") + 1)]
        for name in map(os.path.basename, (self.deb, self.zip, self.setup)):
            check(name in install, f"the README's Install section does not name {name}")
        return None

    def zip_files(self):
        check(os.path.isfile(self.zip), f"{self.zip} is missing: run scripts/package")
        folder = self.zip_folder
        with zipfile.ZipFile(self.zip) as archive:
            names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            expected = [f"{folder}/{n}" for n in ("LICENSE.txt", "README.txt", "orvanth.exe")]
            check(names == expected, f"the zip holds {names}, expected {expected}")
            readme = archive.read(f"{folder}/README.txt").decode("ascii")
            licence = archive.read(f"{folder}/LICENSE.txt").decode("ascii")
        for name, text in (("README.txt", readme), ("LICENSE.txt", licence)):
            check("\r\n" in text and "\n" not in text.replace("\r\n", ""),
                  f"{name} does not end its lines with CRLF")
        check(f"Version {self.version}" in readme, "README.txt does not name the version")
        for word in ("Escape", "F1", "F3", "Page Up", "Gummi", "Platin", "Holz"):
            check(word in readme, f"README.txt does not mention {word}")
        return None

    def exe(self):
        exe_dir = os.path.join(self.work, "exe")
        run("unzip", "-q", "-j", "-o", self.zip, f"{self.zip_folder}/orvanth.exe", "-d", exe_dir)
        exe = os.path.join(exe_dir, "orvanth.exe")
        headers = run("x86_64-w64-mingw32-objdump", "-p", exe)
        dlls = re.findall(r"DLL Name: (\S+)", headers)
        foreign = [d for d in dlls if not SYSTEM_DLLS.match(d)]
        check(dlls and not foreign, f"orvanth.exe imports {foreign} besides the system's DLLs")
        check(re.search(r"Subsystem\s+0*2\s+\(Windows GUI\)", headers), "not a GUI program")
        resources = run("wrestool", "-l", exe)
        check("type=group_icon" in resources, "orvanth.exe has no icon")
        check_version_record(exe, (("ProductVersion", self.version),
                                   ("FileVersion", self.version + ".0")))
        return f"imports {', '.join(dlls)}"

    def setup_version(self):
        check(os.path.isfile(self.setup), f"{self.setup} is missing: makensis was not there")
        fields = check_version_record(self.setup, (
            ("ProductName", "Orvanth"), ("ProductVersion", self.version),
            ("FileVersion", self.version), ("CompanyName", "The Orvanth developers")))
        return ", ".join(f"{k} {v}" for k, v in fields.items())

    # ------------------------------------------------ the Debian package in use
    # A minimal Debian 12 root (mmdebstrap minbase) made for this run: apt
    # finds there only what the package names. The bare base is all that is
    # ever reused; the root goes when the check is done. piuparts checks the
    # clean install and purge (deb_piuparts), but it cannot keep its root
    # while a user's program runs in it on the display outside: this root is
    # for that run, and for what the run leaves after the purge.
    def fresh_root(self, *args, timeout=120, check_rc=True, user=None, **kwargs):
        command = [FRESH_ROOT, "run", self.root, "--bind", f"{self.dist}:/mnt/dist:ro"]
        if user:
            command += ["--user", user]
        return run(*as_root(*command, "--", *args), timeout=timeout, check_rc=check_rc,
                   **kwargs)

    def root_files(self):
        """Every path in the root, relative to it, but those where apt and dpkg
        keep their own records and the mounts of a run."""
        found = set()
        for top, dirs, files in os.walk(self.root):
            rel_top = os.path.relpath(top, self.root)
            dirs[:] = [d for d in dirs if not os.path.join(rel_top, d).startswith(ROOT_RECORDS)]
            for name in dirs + files:
                found.add(os.path.normpath(os.path.join(rel_top, name)))
        return found

    def deb_install(self):
        # On disk, not in /tmp, which may be a small tmpfs.
        self.root_parent = tempfile.mkdtemp(prefix="orvanth-deb-root.", dir="/var/tmp")
        self.root = os.path.join(self.root_parent, "root")
        run(*as_root(FRESH_ROOT, "make", self.root), timeout=900)
        deb = "/mnt/dist/" + os.path.basename(self.deb)
        self.fresh_root("apt-get", "update", "-q", timeout=600)
        # What a clean install brings, without and with what the package
        # recommends (GTK 3, libdecor): asked first, answered no.
        figures = {}
        for label, extra in (("Depends only", ["--no-install-recommends"]), ("with Recommends", [])):
            out = self.fresh_root("apt-get", "install", "--assume-no", *extra, deb,
                                  check_rc=False, timeout=300)
            figures[label] = apt_figures(out)
        out = self.fresh_root("env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "install", "-y",
                              "-q", deb, timeout=1200)
        with open(os.path.join(self.artifacts, "deb-install.log"), "w") as f:
            f.write(out)
        status = self.fresh_root("dpkg-query", "-W", "-f=${Status} ${Version}", "orvanth")
        check(status == f"install ok installed {self.version}", f"dpkg knows it as {status!r}")
        for recommended in RECOMMENDED:
            state = self.fresh_root("dpkg-query", "-W", "-f=${Status}", recommended, check_rc=False)
            check(state == "install ok installed", f"{recommended} was not installed: {state!r}")
        where = self.fresh_root("sh", "-c", "command -v orvanth", user=ROOT_USER).strip()
        check(where == "/usr/bin/orvanth", f"orvanth on the user's PATH is {where!r}")
        # After the user exists, so that only what the run and the purge
        # leave differs.
        self.installed_files = self.root_files()
        return "; ".join(f"{label}: {fig}" for label, fig in figures.items())

    def deb_run(self):
        """The user starts the desktop entry's command in the root, on this X
        display, as a login session would: not root, a home of its own."""
        entry_path = os.path.join(self.root, f"usr/share/applications/{APP_ID}.desktop")
        entry = dict(line.split("=", 1) for line in open(entry_path).read().splitlines()
                     if "=" in line and not line.startswith("#"))
        command = as_root(FRESH_ROOT, "run", self.root, "--user", ROOT_USER, "--",
                          "/bin/sh", "-c", "exec " + entry["Exec"])
        log = os.path.join(self.artifacts, "deb-orvanth.log")
        program = Program(command, log)
        try:
            # GTK's box, which takes n for No.
            answer("Start FullScreen?", "n")
            try:
                win = find_window("Orvanth")
            except Failure as failure:
                # What the program said is the cause: a library or a font the
                # package did not bring.
                program.log.flush()
                with open(log, errors="replace") as f:
                    said = f.read().strip()
                raise Failure(f"{failure}; exit code {program.process.poll()}, the program "
                              f"said:\n{said}")
            wm_class = run("xprop", "-id", win[0], "WM_CLASS")
            names = re.findall(r'"([^"]*)"', wm_class)
            check(len(names) == 2 and names[1] == entry["StartupWMClass"],
                  f"the window's {wm_class.strip()} does not match "
                  f"StartupWMClass={entry['StartupWMClass']}")
            note = expect_text_display(self.artifacts, "deb-orvanth", win[2:6])
            program.quit_with_escape(win[0])
        finally:
            program.close()
        # The layer says every failure in a line of its own, named after the
        # program; a clean system must give none.
        with open(log, errors="replace") as f:
            failures = [line.rstrip() for line in f if line.startswith("orvanth:")]
        check(not failures, "the program reported:\n" + "\n".join(failures))
        return f"{note}; WM_CLASS {names}; exit code 0"

    def deb_purge(self):
        self.fresh_root("env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "purge", "-y", "-q",
                        "orvanth", timeout=300)
        listing = self.fresh_root("dpkg", "-L", "orvanth", check_rc=False)
        check("is not installed" in listing, f"dpkg -L orvanth after the purge: {listing.strip()}")
        after = self.root_files()
        ours = [p for p in self.installed_files - after]
        left = sorted(p for p in after if "orvanth" in p.lower())
        check(not left, "left after the run and the purge:\n" + "\n".join(left))
        # Nothing new anywhere: what the run and the purge made, outside the
        # user's home (where the desktop's libraries keep their caches).
        new = sorted(p for p in after - self.installed_files
                     if not p.startswith(f"home/{ROOT_USER}/"))
        check(not new, "new after the run and the purge:\n" + "\n".join(new))
        return f"{len(ours)} paths removed, none of orvanth left, nothing new"

    def remove_root(self):
        if self.root and os.path.isdir(self.root):
            run(*as_root(FRESH_ROOT, "remove", self.root), timeout=300)

    # ------------------------------------------------ Windows under Wine
    def wine_env(self, prefix):
        out = run(os.path.join(ROOT, "scripts/wine-prefix.sh"), "--env", prefix)
        env = dict(os.environ, LANG="C", LC_ALL="C")
        for line in out.splitlines():
            k, v = line.split("=", 1)
            env[k] = v.strip("'")
        return env

    def fresh_prefix(self, name):
        prefix = os.path.join(self.work, name)
        run(os.path.join(ROOT, "scripts/wine-prefix.sh"), prefix, timeout=300)
        return prefix, self.wine_env(prefix)

    def end_prefix(self, env):
        subprocess.run(["wineserver", "-k"], env=env, timeout=60, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def wine_session(self, args, env, name, cwd, exe=None):
        """Starts a Windows program as a user does, answers No, finds the text
        display in its window's client area and ends it with Escape. With exe,
        the program that shows the window must be that Windows path."""
        program = Program(args, os.path.join(self.artifacts, f"{name}.log"), env=env, cwd=cwd)
        try:
            # Wine's box takes n for No.
            answer("Start FullScreen?", "n")
            win = find_window("Orvanth", 60)
            if exe:
                check(exe in wine_programs(), f"{exe} is not running; Wine runs {wine_programs()}")
            # Wine draws the frame itself: the client area is the child window
            # that GL draws into.
            client = wait_until("the window's client area", lambda: next(
                (w for w in tree(win[0]) if w[4:] == (1024, 768)), None), 30)
            note = expect_text_display(self.artifacts, name, client[2:6])
            program.quit_with_escape(win[0])
        finally:
            program.close()
        return note + "; exit code 0"

    def zip_under_wine(self):
        downloads = os.path.join(self.work, "Downloads")
        os.makedirs(downloads)
        run("unzip", "-q", self.zip, "-d", downloads)
        unpacked = os.listdir(downloads)
        check(unpacked == [self.zip_folder], f"unpacking the zip gave {unpacked}")
        folder = os.path.join(downloads, self.zip_folder)
        prefix, env = self.fresh_prefix("zip-prefix")
        try:
            return self.wine_session(["wine", "orvanth.exe"], env, "zip-orvanth", folder)
        finally:
            self.end_prefix(env)

    def installer(self):
        check(os.path.isfile(self.setup), f"{self.setup} is missing: makensis was not there")
        prefix, env = self.fresh_prefix("setup-prefix")
        self.setup_prefix, self.setup_env = prefix, env
        run("wine", self.setup, "/S", env=env, timeout=300)
        folder = os.path.join(prefix, "drive_c/Program Files/Orvanth")
        files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        check(files == ["LICENSE.txt", "README.txt", "Uninstall.exe", "orvanth.exe"],
              f"C:\\Program Files\\Orvanth holds {files}")
        link = os.path.join(prefix, "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"
                                    "Orvanth/Orvanth.lnk")
        check(os.path.isfile(link), "no Start-menu entry Orvanth\\Orvanth.lnk for all users")
        version = self.uninstall_value("DisplayVersion")
        check(version == self.version, f"Programs and Features shows version {version!r}")
        return f"installed into C:\\Program Files\\Orvanth, Start menu entry, version {version}"

    def uninstall_value(self, name):
        out = run("wine", "reg", "query",
                  r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanth", "/v", name,
                  env=self.setup_env, check_rc=False)
        m = re.search(name + r"\s+REG_SZ\s+(.*?)\s*$", out, re.M)
        return m.group(1) if m else None

    def installed_run(self):
        # As from the Start menu: the shortcut starts the installed program.
        link = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Orvanth\Orvanth.lnk"
        return self.wine_session(["wine", "start", "/wait", link], self.setup_env, "setup-orvanth",
                                 self.work, exe=r"C:\Program Files\Orvanth\orvanth.exe")

    def uninstaller(self):
        env = self.setup_env
        try:
            run("wine", r"C:\Program Files\Orvanth\Uninstall.exe", "/S", env=env, timeout=300)
            # The uninstaller hands over to a copy of itself and returns: wait
            # until every program of the prefix has ended.
            run("wineserver", "-w", env=env, timeout=300)
            left = [p for p in ("drive_c/Program Files/Orvanth",
                                "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvanth")
                    if os.path.exists(os.path.join(self.setup_prefix, p))]
            check(not left, f"left after uninstalling: {left}")
            check(self.uninstall_value("UninstallString") is None,
                  "Programs and Features still lists Orvanth")
            # The server writes the registry into the prefix when it ends.
            self.end_prefix(env)
            run("wineserver", "-w", env=env, timeout=120)
            mentions = registry_mentions(self.setup_prefix)
            check(not mentions, "the registry still holds, after uninstalling:\n" +
                  "\n".join(mentions))
        finally:
            self.end_prefix(env)
        return "nothing of Orvanth left in the registry"

    def deb_piuparts(self):
        # In a root of its own made from the same base: installs, removes and
        # purges, and fails on files left, processes left running and broken
        # maintainer scripts. The base's own sources (this machine's mirror).
        base = run(*as_root(FRESH_ROOT, "base")).strip()
        log = os.path.join(self.artifacts, "piuparts.log")
        run(*as_root("piuparts", f"--basetgz={base}", "--keep-sources-list",
                     "--tmpdir=/var/tmp", f"--log-file={log}", self.deb), timeout=1200)
        return f"piuparts: all tests passed (log: {log})"

    def deb_fresh_root(self):
        """The Debian package as a user of a new system meets it."""
        try:
            notes = [self.deb_install(), self.deb_run(), self.deb_purge()]
        finally:
            self.remove_root()
            if self.root_parent and not os.listdir(self.root_parent):
                os.rmdir(self.root_parent)
        return "\n".join(notes)

    def installer_wine(self):
        return "\n".join((self.installer(), self.installed_run(), self.uninstaller()))


CHECKS = {
    "deb_files": Checks.deb_files,
    "deb_control": Checks.deb_control,
    "lintian": Checks.lintian,
    "desktop_file_validate": Checks.desktop_entry,
    "appstreamcli": Checks.metainfo,
    "icons": Checks.icons,
    "one_version": Checks.one_version,
    "zip_files": Checks.zip_files,
    "exe": Checks.exe,
    "setup_version": Checks.setup_version,
    "deb_piuparts": Checks.deb_piuparts,
    "deb_fresh_root": Checks.deb_fresh_root,
    "zip_wine": Checks.zip_under_wine,
    "installer_wine": Checks.installer_wine,
}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CHECKS:
        print(__doc__ + "\nCHECK: " + " ".join(CHECKS), file=sys.stderr)
        return 2
    dist, artifacts = map(os.path.abspath, sys.argv[1:3])
    os.makedirs(artifacts, exist_ok=True)
    checks = Checks(dist, artifacts)
    try:
        note = CHECKS[sys.argv[3]](checks)
    except Failure as failure:
        print(f"FAIL  {sys.argv[3]}: {failure}")
        return 1
    finally:
        shutil.rmtree(checks.work, ignore_errors=True)
    print(f"ok    {sys.argv[3]}" + (f": {note}" if note else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
