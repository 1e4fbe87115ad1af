#!/usr/bin/python3
"""Build the game's whole asset pack (pictures, particles, sounds).

    generate_assets.py --out DIR [--jobs N]

Every module of the `assets` package that defines tasks() contributes
(label, callable) pairs; each callable writes its files under DIR.  The
output is deterministic, so the pack is the same on every machine.
"""
import argparse
import importlib
import multiprocessing
import os
import pathlib
import pkgutil
import sys
import time
import traceback

# the build runs this from the source tree: leave no bytecode there
sys.dont_write_bytecode = True

TOOLS = pathlib.Path(__file__).resolve().parent
if str(TOOLS) not in sys.path:
    sys.path.insert(0, str(TOOLS))


def collect_tasks():
    import assets
    found = []
    for info in sorted(pkgutil.iter_modules(assets.__path__), key=lambda m: m.name):
        module = importlib.import_module("assets." + info.name)
        if hasattr(module, "tasks"):
            for label, fn in module.tasks():
                found.append((info.name + ":" + label, info.name, label))
    return found


def run_task(job):
    """Runs in a worker: look the task up again by its label and run it."""
    full, module_name, label, out = job
    start = time.monotonic()
    try:
        module = importlib.import_module("assets." + module_name)
        for name, fn in module.tasks():
            if name == label:
                fn(pathlib.Path(out))
                return full, None, time.monotonic() - start
        return full, "task no longer listed by its module", 0.0
    except Exception:
        return full, traceback.format_exc(), time.monotonic() - start


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=pathlib.Path, help="output directory")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="parallel workers")
    parser.add_argument("--only", default="", help="run only tasks whose label contains this")
    parser.add_argument("--verbose", action="store_true", help="print the time of every task")
    args = parser.parse_args(argv)

    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    stamp = out / ".stamp"
    if stamp.exists():
        stamp.unlink()

    tasks = [t for t in collect_tasks() if args.only in t[0]]
    if not tasks:
        print("generate_assets: no task to run", file=sys.stderr)
        return 1
    jobs = [(full, mod, label, str(out)) for full, mod, label in tasks]
    start = time.monotonic()
    failures = []
    workers = max(1, min(args.jobs, len(jobs)))
    if workers == 1:
        results = map(run_task, jobs)
    else:
        pool = multiprocessing.get_context("fork").Pool(workers)
        results = pool.imap_unordered(run_task, jobs)
    for full, error, seconds in results:
        if error:
            failures.append((full, error))
            print("generate_assets: task %s failed:\n%s" % (full, error), file=sys.stderr)
        elif args.verbose:
            print("%6.2fs  %s" % (seconds, full))
    if workers > 1:
        pool.close()
        pool.join()

    if failures:
        print("generate_assets: %d of %d tasks failed: %s"
              % (len(failures), len(jobs), ", ".join(f for f, _ in failures)), file=sys.stderr)
        return 1
    if not args.only:
        stamp.write_text("asset pack complete\n")
    print("generate_assets: %d tasks in %.1f s into %s" % (len(jobs), time.monotonic() - start, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
