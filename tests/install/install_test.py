#!/usr/bin/python3
"""Installs the game into a fresh folder, runs it from elsewhere with no
--assets, validates its desktop entry and metainfo, and builds the Debian
package, checks that it holds those files where Debian puts a game's, and
that lintian finds nothing to say against it: no error and no warning."""

import argparse
import configparser
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

APP_ID = "local.zoo.Zoo"
ICON_SIZES = (48, 64, 128, 256)
FILES = [
    "games/zoo",
    "share/games/zoo/assets/mainRes/m_bg1.png",
    "share/games/zoo/assets/music/zoo_bgm.mp3",
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
    "share/man/man6/zoo.6.gz",
    "share/doc/zoo-game/copyright",
    "share/doc/zoo-game/changelog.gz",
] + ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID) for n in ICON_SIZES]
# The desktop menu's main categories; an entry belongs under exactly one.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics", "Network",
                   "Office", "Science", "Settings", "System", "Utility"}
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(command, **kw):
    r = subprocess.run(command, capture_output=True, text=True, timeout=240, **kw)
    check(r.returncode == 0, "%s failed (%d):\n%s%s" % (" ".join(command), r.returncode, r.stdout, r.stderr))
    return r


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    parser = configparser.RawConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser


def check_desktop(desktop, prefix):
    r = run(["desktop-file-validate", desktop])
    check(not r.stdout.strip(), "desktop-file-validate has something to say:\n%s" % r.stdout)
    entry = desktop_entry(desktop)["Desktop Entry"]
    categories = [c for c in entry["Categories"].split(";") if c]
    check(len(MAIN_CATEGORIES.intersection(categories)) == 1, "one main category, not %r" % categories)
    # The program by its full path: the prefix need not be on PATH.
    check(entry["Exec"] == os.path.join(prefix, "games/zoo"), "Exec=%s" % entry["Exec"])
    check(entry["Icon"] == APP_ID and entry["StartupWMClass"] == APP_ID, "the icon and window class are the id")
    check(entry.get("Name[zh_CN]") and entry.get("Comment[zh_CN]"), "a Chinese name and comment")
    action = desktop_entry(desktop)["Desktop Action child-lock"]
    check(action["Name"] == "Play with the child lock" and action["Exec"] == entry["Exec"] + " --child-lock",
          "the child lock's action: %r" % dict(action))


def check_metainfo(metainfo):
    run(["appstreamcli", "validate", "--no-net", metainfo])
    root = ET.parse(metainfo).getroot()
    rating = root.find("content_rating")
    check(rating is not None and len(rating) == 0, "every content rating should be none")
    check(root.findtext("launchable") == "%s.desktop" % APP_ID, "the metainfo launches the desktop entry")
    with open(os.path.join(SOURCE, "LICENSE")) as f:
        check(f.readline().strip() == "MIT License" and root.findtext("project_license") == "MIT",
              "the metainfo's licence is the LICENSE file's")
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    for tag in ("name", "summary"):
        check(any(e.get(lang) == "zh_CN" and e.text for e in root.findall(tag)), "a Chinese %s" % tag)
    check("child lock" in ET.tostring(root.find("description"), encoding="unicode"), "the child lock is told")


def check_install(build, prefix, work):
    run(["cmake", "--install", build, "--prefix", prefix])
    for f in FILES:
        check(os.path.isfile(os.path.join(prefix, f)), "the install lacks %s" % f)
    for n in ICON_SIZES:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID))
        check(png_size(path) == (n, n), "the %d px icon is %r" % (n, png_size(path)))
    ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID))
    check_desktop(os.path.join(prefix, "share/applications/%s.desktop" % APP_ID), prefix)
    check_metainfo(os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % APP_ID))

    # The manual page is the --help text: every option it offers is on the page.
    zoo = os.path.join(prefix, "games/zoo")
    options = set(re.findall(r"^  (--[a-z-]+)", run([zoo, "--help"]).stdout, re.M))
    with gzip.open(os.path.join(prefix, "share/man/man6/zoo.6.gz"), "rt") as f:
        page = f.read().replace("\\-", "-")
    check(len(options) > 10 and all(o in page for o in options),
          "the manual page lacks %s" % sorted(o for o in options if o not in page))

    # Played from another folder with no --assets: the installed pack is found by itself.
    r = subprocess.run([zoo, "--headless", "--script", "-", "--data",
                        os.path.join(work, "data")], input="wait 0.5\ntree\nquit\n", capture_output=True,
                       text=True, timeout=120, cwd=work)
    check(r.returncode == 0, "the installed game exited with %d:\n%s" % (r.returncode, r.stderr))
    check('"scene":"QXMainScene"' in r.stdout.replace(" ", ""), "the installed game should show the map")
    check("not found" not in r.stderr and "no asset folder" not in r.stderr,
          "the installed game misses its pack:\n%s" % r.stderr)


def check_package(build, work):
    out = os.path.join(work, "package")
    run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out], cwd=work)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    check(len(debs) == 1, "cpack should make one .deb, made %r" % debs)
    deb = os.path.join(out, debs[0])
    listing = run(["dpkg-deb", "-c", deb]).stdout
    for f in FILES:
        check(" ./usr/%s" % f in listing, "the package lacks /usr/%s" % f)
    check(run(["dpkg-deb", "-f", deb, "Package"]).stdout.strip() == "zoo-game", "the package's name")
    depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
    check("libc6" in depends and "libsdl2-2.0-0" in depends, "Depends as the libraries need: %s" % depends)
    tmp = os.path.join(work, "unpacked")
    run(["dpkg-deb", "-x", deb, tmp])
    meta = ET.parse(os.path.join(tmp, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)).getroot()
    desktop = os.path.join(tmp, "usr/share/applications", meta.findtext("launchable"))
    check(os.path.isfile(desktop), "the metainfo names a desktop entry the package does not hold")
    check(desktop_entry(desktop)["Desktop Entry"]["Exec"] == "/usr/games/zoo", "the package's entry starts /usr/games/zoo")
    check("Build ID" in run(["readelf", "-n", os.path.join(tmp, "usr/games/zoo")]).stdout, "the program has a build id")
    if not shutil.which("lintian"):
        raise Failure("lintian is missing; ./zoo.sh test installs it")
    r = subprocess.run(["lintian", "--tag-display-limit", "0", deb], capture_output=True, text=True, timeout=600)
    said = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(not said and r.returncode == 0, "lintian (%d):\n%s%s" % (r.returncode, r.stdout, r.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the configured and built build folder")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="zoo-install-")
    try:
        check_install(args.build, os.path.join(work, "prefix"), work)
        check_package(args.build, work)
    except Failure as f:
        print("FAIL: %s" % f, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("install: the installed game, its desktop files and its package are whole")
    return 0


if __name__ == "__main__":
    sys.exit(main())
