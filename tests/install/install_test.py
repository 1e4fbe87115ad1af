#!/usr/bin/python3
"""Installs the game into a fresh folder, runs it from elsewhere with no
--assets, validates its desktop entry and metainfo, and builds the Debian
package and checks that it holds those files where they say."""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

APP_ID = "local.zoo.Zoo"
FILES = [
    "bin/zoo",
    "share/zoo/assets/mainRes/m_bg1.png",
    "share/zoo/assets/music/zoo_bgm.mp3",
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/icons/hicolor/256x256/apps/zoo.png",
    "share/icons/hicolor/scalable/apps/zoo.svg",
]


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


def check_install(build, prefix, work):
    run(["cmake", "--install", build, "--prefix", prefix])
    for f in FILES:
        check(os.path.isfile(os.path.join(prefix, f)), "the install lacks %s" % f)
    check(png_size(os.path.join(prefix, "share/icons/hicolor/256x256/apps/zoo.png")) == (256, 256),
          "the icon should be 256 x 256")
    ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/zoo.svg"))

    desktop = os.path.join(prefix, "share/applications/%s.desktop" % APP_ID)
    run(["desktop-file-validate", desktop])
    text = open(desktop).read()
    check("Categories=Education;Game;KidsGame;" in text, "the desktop entry's categories")
    check("Exec=zoo" in text and "Icon=zoo" in text, "the desktop entry starts zoo with its icon")
    metainfo = os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % APP_ID)
    run(["appstreamcli", "validate", "--no-net", metainfo])
    root = ET.parse(metainfo).getroot()
    rating = root.find("content_rating")
    check(rating is not None and len(rating) == 0, "every content rating should be none")
    check(root.findtext("launchable") == "%s.desktop" % APP_ID, "the metainfo launches the desktop entry")

    # Played from another folder with no --assets: the installed pack is found by itself.
    r = subprocess.run([os.path.join(prefix, "bin/zoo"), "--headless", "--script", "-", "--data",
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
    # The desktop entry named by the metainfo is the one the package installs.
    tmp = os.path.join(work, "unpacked")
    run(["dpkg-deb", "-x", deb, tmp])
    meta = ET.parse(os.path.join(tmp, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)).getroot()
    check(os.path.isfile(os.path.join(tmp, "usr/share/applications", meta.findtext("launchable"))),
          "the metainfo names a desktop entry the package does not hold")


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
