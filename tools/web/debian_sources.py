#!/usr/bin/env python3
"""Prints deb-src lines for the Debian archives this machine already installs from.

The addresses come from the machine's own apt sources (one-line and deb822
files), so none is written into the repository."""
import glob
import re
import sys


def one_line_entries(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(.*)", line.split("#", 1)[0])
            if not m:
                continue
            words = m.group(2).split()
            if len(words) >= 3:
                yield (m.group(1) or "").strip(), words[0], words[1], words[2:]


def deb822_entries(path):
    with open(path, encoding="utf-8") as f:
        stanzas = f.read().split("\n\n")
    for stanza in stanzas:
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[:1].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        signed = fields.get("signed-by", "")
        options = f"[signed-by={signed}]" if signed and "\n" not in signed else ""
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                yield options, uri, suite, fields.get("components", "").split()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"
    entries = []
    for path in [f"{root}/sources.list"] + sorted(glob.glob(f"{root}/sources.list.d/*.list")):
        try:
            entries += one_line_entries(path)
        except OSError:
            pass
    for path in sorted(glob.glob(f"{root}/sources.list.d/*.sources")):
        entries += deb822_entries(path)
    seen = set()
    for options, uri, suite, components in entries:
        # Only Debian's own archive carries the source packages we build.
        if "debian" not in uri:
            continue
        line = " ".join(w for w in ["deb-src", options, uri, suite] + components if w)
        if line not in seen:
            seen.add(line)
            print(line)
    if not seen:
        sys.exit("no Debian archive found in the machine's apt sources")


if __name__ == "__main__":
    main()
