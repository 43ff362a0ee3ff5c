#!/usr/bin/env python3
"""The packages of dist/ as users get them.

    package_test.py DIST ARTIFACTS

DIST holds what scripts/package wrote; ARTIFACTS receives the screenshots and
the program logs. The X display in DISPLAY must be at least 1040 x 800 and
show nothing else. Needs root (or sudo): the Debian package is installed with
apt-get and purged again.

What ships is checked first: the Debian package's files and control fields,
lintian, desktop-file-validate, appstreamcli, the icons against their SVG, the
one version in every place that names it, the zip's files, and orvanth.exe's
imports and resources. Then each package is used as its user uses it: the
Debian package installed with apt-get, `orvanth` started from PATH, the
start-up question answered with the keyboard, the text display looked for in
a screenshot, Escape, and the package purged; the zip unpacked into a fresh
folder and orvanth.exe started there under Wine in a fresh prefix; the
installer run silently in another fresh prefix, the program started from its
Start-menu entry, and the uninstaller run.

Prints one line per check and ends with "packages: N passed, M failed".
"""
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

sys.dont_write_bytecode = True  # the source tree stays free of compiled files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
import drive  # noqa: E402
from drive import HUD_RED, HUD_WHITE, Failure, Shot, check  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMPORT = "/usr/bin/import"
APP_ID = "org.orvanth.Orvanth"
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


def key(wid, name):
    """A press as a hand makes it, down for a moment: the program reads its keys
    once per frame."""
    run("xdotool", "windowfocus", wid, check_rc=False)
    time.sleep(0.2)
    run("xdotool", "keydown", name)
    time.sleep(0.15)
    run("xdotool", "keyup", name)


def answer(box_name, key_name):
    """Answers a message box with a key, typed again should it come before the
    box takes keys."""
    box = find_window(box_name, 60)
    for _ in range(3):
        key(box[0], key_name)
        try:
            return wait_until(f'"{box_name}" to close', lambda: window_gone(box[0]), 10)
        except Failure:
            pass
    raise Failure(f'the box "{box_name}" does not take {key_name}')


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
        key(wid, "Escape")
        try:
            rc = self.process.wait(30)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after Escape")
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
        self.work = tempfile.mkdtemp(prefix="orvanth-packages-")
        self.deb_root = os.path.join(self.work, "deb")
        self.passed = self.failed = 0

    def run_check(self, name, function):
        try:
            note = function()
        except Failure as failure:
            self.failed += 1
            print(f"FAIL  {name}\n      " + str(failure).replace("\n", "\n      "), flush=True)
            return False
        except Exception:  # a check that breaks fails, and the others still run
            self.failed += 1
            print(f"FAIL  {name}\n      " + traceback.format_exc().replace("\n", "\n      "),
                  flush=True)
            return False
        self.passed += 1
        print(f"ok    {name}" + (f"\n      {note}" if note else ""), flush=True)
        return True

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
        run("dpkg-deb", "-x", self.deb, self.deb_root)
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
        # The libraries dpkg-shlibdeps finds in the binary, and the font.
        for need in ("fonts-liberation2", "libc6", "libsdl2-2.0-0", "libfreetype6",
                     "libfontconfig1", "libx11-6"):
            check(need in depends, f"Depends lacks {need}: {fields.get('Depends')}")
        return f"Depends: {fields['Depends']}"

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
        with zipfile.ZipFile(self.zip) as archive:
            names = sorted(archive.namelist())
            check(names == ["LICENSE.txt", "README.txt", "orvanth.exe"],
                  f"the zip holds {names}, expected LICENSE.txt, README.txt, orvanth.exe")
            readme = archive.read("README.txt").decode("ascii")
            licence = archive.read("LICENSE.txt").decode("ascii")
        for name, text in (("README.txt", readme), ("LICENSE.txt", licence)):
            check("\r\n" in text and "\n" not in text.replace("\r\n", ""),
                  f"{name} does not end its lines with CRLF")
        check(f"Version {self.version}" in readme, "README.txt does not name the version")
        for word in ("Escape", "F1", "F3", "Page Up", "Gummi", "Platin", "Holz"):
            check(word in readme, f"README.txt does not mention {word}")
        return None

    def exe(self):
        exe_dir = os.path.join(self.work, "exe")
        run("unzip", "-q", "-o", self.zip, "orvanth.exe", "-d", exe_dir)
        exe = os.path.join(exe_dir, "orvanth.exe")
        headers = run("x86_64-w64-mingw32-objdump", "-p", exe)
        dlls = re.findall(r"DLL Name: (\S+)", headers)
        foreign = [d for d in dlls if not SYSTEM_DLLS.match(d)]
        check(dlls and not foreign, f"orvanth.exe imports {foreign} besides the system's DLLs")
        check(re.search(r"Subsystem\s+0*2\s+\(Windows GUI\)", headers), "not a GUI program")
        resources = run("wrestool", "-l", exe)
        check("type=group_icon" in resources, "orvanth.exe has no icon")
        # The version record's strings are UTF-16: read back what Explorer shows.
        raw = subprocess.run(["wrestool", "-x", "--raw", "--type=16", exe],
                             stdout=subprocess.PIPE, check=True).stdout.decode("utf-16-le", "replace")
        for field, want in (("ProductVersion", self.version), ("FileVersion", self.version + ".0")):
            m = re.search(field + r"\x00+([0-9.]+)\x00", raw)
            check(m and m.group(1) == want, f"{field} is {m and m.group(1)}, expected {want}")
        return f"imports {', '.join(dlls)}"

    # ------------------------------------------------ the Debian package in use
    def deb_install(self):
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        out = run(*as_root("apt-get", "install", "-y", "-q", self.deb), env=env, timeout=600)
        status = run("dpkg-query", "-W", "-f=${Status} ${Version}", "orvanth")
        check(status == f"install ok installed {self.version}", f"dpkg knows it as {status!r}")
        check(run("sh", "-c", "command -v orvanth",
                  env={"PATH": "/usr/local/bin:/usr/bin:/bin"}).strip() == "/usr/bin/orvanth",
              "orvanth on PATH is not /usr/bin/orvanth")
        return out.strip().splitlines()[-1]

    def deb_run(self):
        """A user's session starts the desktop entry's command: no build folder
        on PATH, a home of its own, not root."""
        entry = dict(line.split("=", 1) for line in
                     open(f"/usr/share/applications/{APP_ID}.desktop").read().splitlines()
                     if "=" in line and not line.startswith("#"))
        home = tempfile.mkdtemp(prefix="home-", dir=self.work)
        os.chmod(self.work, 0o755)
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8",
               "DISPLAY": os.environ["DISPLAY"]}
        command = ["/bin/sh", "-c", "exec " + entry["Exec"]]
        if os.geteuid() == 0:
            shutil.chown(home, "nobody")
            runuser = shutil.which("runuser", path="/usr/sbin:/sbin:/usr/bin:/bin")
            command = [runuser, "-u", "nobody", "--"] + command
        program = Program(command, os.path.join(self.artifacts, "deb-orvanth.log"), env=env,
                          cwd=home)
        try:
            answer("Start FullScreen?", "Escape")
            win = find_window("Orvanth")
            wm_class = run("xprop", "-id", win[0], "WM_CLASS")
            names = re.findall(r'"([^"]*)"', wm_class)
            check(len(names) == 2 and names[1] == entry["StartupWMClass"],
                  f"the window's {wm_class.strip()} does not match "
                  f"StartupWMClass={entry['StartupWMClass']}")
            note = expect_text_display(self.artifacts, "deb-orvanth", win[2:6])
            program.quit_with_escape(win[0])
        finally:
            program.close()
        return f"{note}; WM_CLASS {names}; exit code 0"

    def deb_purge(self):
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        run(*as_root("apt-get", "purge", "-y", "-q", "orvanth"), env=env, timeout=300)
        listing = subprocess.run(["dpkg", "-L", "orvanth"], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        check(listing.returncode != 0 and "is not installed" in listing.stdout,
              f"dpkg -L orvanth after the purge: {listing.stdout.strip()}")
        left = [p for p in ("/usr/bin/orvanth", f"/usr/share/applications/{APP_ID}.desktop",
                            f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                            "/usr/share/doc/orvanth", "/usr/share/man/man1/orvanth.1.gz",
                            f"/usr/share/icons/hicolor/48x48/apps/{APP_ID}.png")
                if os.path.lexists(p)]
        check(not left, f"left after the purge: {left}")
        return listing.stdout.strip().splitlines()[0]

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
        folder = os.path.join(self.work, "Orvanth")
        os.makedirs(folder)
        run("unzip", "-q", self.zip, "-d", folder)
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
        finally:
            self.end_prefix(env)
        return None

    def all(self):
        self.run_check("deb: the files it installs", self.deb_files)
        self.run_check("deb: control fields", self.deb_control)
        self.run_check("deb: lintian", self.lintian)
        self.run_check("deb: desktop-file-validate and the entry's icon and window class",
                       self.desktop_entry)
        self.run_check("deb: appstreamcli validate", self.metainfo)
        self.run_check("icons: the PNGs and the .ico are the SVG", self.icons)
        self.run_check(f"one version, {self.version}, wherever one is named", self.one_version)
        self.run_check("zip: its files", self.zip_files)
        self.run_check("zip: orvanth.exe imports system DLLs only, has icon and version",
                       self.exe)
        if self.run_check("deb: apt-get install ./dist/...deb", self.deb_install):
            self.run_check("deb: orvanth from PATH shows its text display, Escape ends it",
                           self.deb_run)
            self.run_check("deb: apt-get purge removes it", self.deb_purge)
        else:
            # Whatever a failed installation left is not the machine's to keep.
            subprocess.run(as_root("apt-get", "purge", "-y", "-q", "orvanth"),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), timeout=300)
        self.run_check("zip: orvanth.exe unpacked into a fresh folder runs under Wine",
                       self.zip_under_wine)
        if self.run_check("installer: silent install with a Start-menu entry", self.installer):
            self.run_check("installer: the Start-menu entry starts the installed program",
                           self.installed_run)
            self.run_check("installer: the uninstaller removes it", self.uninstaller)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    dist, artifacts = map(os.path.abspath, sys.argv[1:])
    os.makedirs(artifacts, exist_ok=True)
    checks = Checks(dist, artifacts)
    try:
        checks.all()
    finally:
        shutil.rmtree(checks.work, ignore_errors=True)
    print(f"packages: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
