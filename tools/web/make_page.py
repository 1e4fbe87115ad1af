#!/usr/bin/env python3
"""Makes the page's files for fetching per scene and keeping offline.

Given the built page (index.html, page.js, zoo.js, zoo.wasm, ...) and the
asset pack, writes into the page folder:
- packs/<name>.pack: the assets in packs, one per scene, each file in one
  pack only: "map-start" holds the map's pictures and music and comes before
  the game starts; "map" the map's sounds; "common" what more than
  one game uses (the reward screen, the home button); then one per scene.
  Which scene needs which file comes from the scene descriptors, through the
  game's own lister (zoo_scene_files.js, run by node).
- files.json: the packs, what each holds, which packs each scene needs.
- a .gz copy beside every file that gzip makes at least a tenth smaller; the
  page picks it and unpacks it itself, so any plain static server will do.
- sw.js: the service worker, with the list of every file of this build and
  its digest, so that a new build is a new worker.
- manifest.webmanifest and icons/: what a browser needs to install the game.
"""
import argparse
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assets import icon  # noqa: E402  (the asset generator's icon)

NAME = "Zoo"
THEME = "#78c8f0"      # the icon's sky
BACKGROUND = "#000000"  # the page around the game
# Files of the page itself, kept offline with the packs: those the browser
# fetches by itself, and those files.js fetches (and so may unpack).
BROWSER_FILES = ["index.html", "page.css", "page.js", "files.js", "manifest.webmanifest"]
GAME_FILES = ["zoo.js", "zoo.wasm"]
GZIP_WORTH = 0.9  # keep a .gz copy only when it is at most this part of the file


def digest(data):
    return hashlib.sha256(data).hexdigest()


def scene_lists(node, lister, assets):
    run = subprocess.run([node, str(lister), str(assets)], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("cannot list the scenes' files: " + run.stderr[-2000:])
    return json.loads(run.stdout)


def plan_packs(lists, assets):
    """[(pack name, [asset names])] in fetching order, and {route: [pack names]}."""
    scenes = {s["route"]: s for s in lists["scenes"]}
    packed = {}
    packs = []

    def add(name, names):
        files = []
        for n in names:
            if n not in packed and (assets / n).is_file():
                packed[n] = name
                files.append(n)
        packs.append((name, files))

    game_map = scenes.pop("Map")
    # Every picture the map can show is there from its first frame, so a tap never
    # finds a name card missing; its voices follow at once.
    add("map-start", game_map["firstFrame"] + game_map["pictures"])
    add("map", game_map["names"])
    # What two scenes or more use, and the reward screen every game ends in.
    users = {}
    for s in scenes.values():
        for n in set(s["names"]):
            users[n] = users.get(n, 0) + 1
    add("common", lists["reward"] + sorted(n for n, count in users.items() if count > 1))
    # Games by pop-up number, then the other scenes.
    order = sorted(scenes.values(), key=lambda s: (s["popUp"] == 0, s["popUp"], s["route"]))
    for s in order:
        add(s["route"].lower(), s["firstFrame"] + s["names"])
    # Files in the pack that no scene names (the desktop's icons excepted) still come, last.
    rest = sorted(str(p.relative_to(assets)) for p in assets.rglob("*")
                  if p.is_file() and not p.name.startswith(".") and p.relative_to(assets).parts[0] != "icons")
    add("other", rest)
    packs = [(name, files) for name, files in packs if files]

    needs = {"Map": ["map-start", "map"]}
    for s in order:
        wanted = set(s["names"]) | (set(lists["reward"]) if s["popUp"] else set())
        needs[s["route"]] = [name for name, _ in packs if any(packed.get(n) == name for n in wanted)]
        for base in ("map", "map-start"):
            if base not in needs[s["route"]]:
                needs[s["route"]].insert(0, base)
    return packs, needs, [s["route"] for s in order if s["popUp"]]


def write_if_changed(path, data):
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def describe(page, url, gz_copy="if it pays"):
    """{url, bytes, sha256[, gz]} for a file of the page, writing its .gz copy
    where it pays ("if it pays"), always ("always") or never (None)."""
    data = (page / url).read_bytes()
    entry = {"url": url, "bytes": len(data), "sha256": digest(data)}
    packed = gzip.compress(data, compresslevel=9, mtime=0) if gz_copy else data
    gz = page / (url + ".gz")
    if gz_copy == "always" or (gz_copy and len(packed) <= GZIP_WORTH * len(data)):
        write_if_changed(gz, packed)
        entry["gz"] = {"url": url + ".gz", "bytes": len(packed), "sha256": digest(packed)}
    elif gz.exists():
        gz.unlink()
    return entry


def make_packs(page, assets, lists):
    packs, needs, games = plan_packs(lists, assets)
    # The page fetched one pack of everything before; it has no use now.
    (page / "zoo.data").unlink(missing_ok=True)
    shutil.rmtree(page / "packs", ignore_errors=True)
    (page / "packs").mkdir(parents=True)
    entries = []
    for name, files in packs:
        body = bytearray()
        index = []
        for n in files:
            data = (assets / n).read_bytes()
            index.append([n, len(body), len(data)])
            body += data
        url = "packs/%s.pack" % name
        (page / url).write_bytes(bytes(body))
        entry = describe(page, url)
        entry.update(name=name, files=index)
        entries.append(entry)
    return entries, needs, games


def write_manifest(page, icons):
    manifest = {
        "name": NAME,
        "short_name": NAME,
        "description": "Drag the zoo map, hear the animals' names and play five little games",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "theme_color": THEME,
        "background_color": BACKGROUND,
        "icons": [{"src": "icons/" + f, "sizes": "%dx%d" % (s, s), "type": "image/png", "purpose": p}
                  for f, s, p in icons],
    }
    write_if_changed(page / "manifest.webmanifest", (json.dumps(manifest, indent=2) + "\n").encode())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--page", required=True, type=pathlib.Path, help="the built page folder")
    ap.add_argument("--assets", type=pathlib.Path, help="the asset pack")
    ap.add_argument("--lister", type=pathlib.Path, help="zoo_scene_files.js")
    ap.add_argument("--node", default="node", help="the node that runs the lister")
    ap.add_argument("--worker", required=True, type=pathlib.Path, help="the service worker's source")
    ap.add_argument("--again", action="store_true",
                    help="a page made before, some of its files changed since: list them anew (packs kept)")
    a = ap.parse_args()
    page = a.page
    if a.again:
        made = json.loads((page / "files.json").read_bytes())
        needs, games = made["needs"], made["games"]
        pack_entries = []
        for p in made["packs"]:
            entry = describe(page, p["url"])
            entry.update(name=p["name"], files=p["files"])
            pack_entries.append(entry)
        icons = list(icon.WEB_ICONS)
    else:
        if not a.assets or not a.lister:
            ap.error("--assets and --lister make the packs")
        pack_entries, needs, games = make_packs(page, a.assets, scene_lists(a.node, a.lister, a.assets))
        icons = icon.draw_web(page / "icons")
        write_manifest(page, icons)

    kept = [describe(page, u, None) for u in BROWSER_FILES]
    kept += [describe(page, "icons/" + f, None) for f, _, _ in icons]
    kept += [describe(page, u) for u in GAME_FILES]
    files = {"packs": pack_entries, "needs": needs, "games": games, "page": kept}
    write_if_changed(page / "files.json", json.dumps(files, separators=(",", ":")).encode())
    # The page always asks for the packed copy of the list first.
    kept.append(describe(page, "files.json", "always"))
    kept += [{k: e[k] for k in ("url", "bytes", "sha256", "gz") if k in e} for e in pack_entries]
    build = digest("".join(e["url"] + e["sha256"] for e in kept).encode())[:16]
    worker = "self.BUILD = %s;\n" % json.dumps({"version": build, "files": kept}, separators=(",", ":"))
    write_if_changed(page / "sw.js", (worker + a.worker.read_text()).encode())
    total = sum(e["bytes"] for e in kept)
    sent = sum(e.get("gz", e)["bytes"] for e in kept)
    print("page %s: %d packs, %d files kept offline, %.1f MB (%.1f MB sent)"
          % (build, len(pack_entries), len(kept), total / 1e6, sent / 1e6))


if __name__ == "__main__":
    main()
