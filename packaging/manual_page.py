#!/usr/bin/python3
"""Writes the manual page zoo(6) from the game's own --help text, so that the
two never disagree, and gzips it (and the changelog) the way Debian wants:
best compression, no name or time stamp inside."""

import argparse
import gzip
import os
import re
import subprocess
import sys

DATA_DEFAULT = "$XDG_DATA_HOME/zoo, else ~/.local/share/zoo"


def roff(text):
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def page(help_text, version):
    lines = help_text.splitlines()
    out = [".TH ZOO 6 \"\" \"zoo %s\" \"Games\"" % version,
           ".SH NAME", "zoo \\- a zoo to explore for small children",
           ".SH SYNOPSIS", ".B zoo", "[\\fIoptions\\fR]",
           ".SH DESCRIPTION",
           "A child drags a big zoo map around, taps the animals to see and hear their names in Chinese "
           "or English, and plays five short games; every game ends with stars and a sticker for the "
           "two-page sticker book, which is kept between runs.",
           ".PP", "Any key ends the game, unless the child lock is on."]
    section = None
    for line in lines:
        if not line.strip() or line.startswith("Usage:"):
            continue
        if not line.startswith(" "):
            section = line.rstrip(":")
            out.append(".SH " + ("OPTIONS" if section == "Options" else "SCRIPT COMMANDS"))
            continue
        m = re.match(r"  (\S.*?)(?:\s{2,}(.*))?$", line)
        if m and not line.startswith("      "):
            out.append(".TP")
            out.append(".B " + roff(m.group(1)))
            if m.group(2):
                out.append(roff(m.group(2)))
        else:
            out.append(roff(line.strip()))
    out += [".SH FILES", ".TP", ".I $XDG_DATA_HOME/zoo/dataset.dat",
            "The saved game (language, sticker stock and places), an SQLite file; without "
            "XDG_DATA_HOME it is in ~/.local/share/zoo. \\fB\\-\\-reset\\fR moves it aside."]
    return "\n".join(out) + "\n"


def write_gz(path, data):
    with open(path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zoo", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--man", required=True, help="the zoo.6.gz to write")
    parser.add_argument("--changelog", nargs=2, metavar=("IN", "OUT"))
    args = parser.parse_args()
    # No home: the text names no builder's folder, and the page says where the game keeps it.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "ASAN_OPTIONS": "detect_leaks=0"}
    r = subprocess.run([args.zoo, "--help"], capture_output=True, text=True, env=env, timeout=120)
    if r.returncode != 0:
        sys.exit("zoo --help failed: %s" % r.stderr)
    text = r.stdout.replace("none found; give --data", DATA_DEFAULT)
    write_gz(args.man, page(text, args.version).encode())
    if args.changelog:
        with open(args.changelog[0], "rb") as f:
            write_gz(args.changelog[1], f.read())


if __name__ == "__main__":
    main()
