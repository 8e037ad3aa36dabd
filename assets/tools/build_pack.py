#!/usr/bin/env python3
"""Builds the asset pack: every picture, sound, particle list, skeleton and property list the
game names, from the sources in assets/src, into one folder.

    build_pack.py --out DIR [--cache DIR] [--tables FILE] [--jobs N] [--list]

Each module assets/src/*.py defines build(pack) and declares its assets there (see
pack/core.py for the API). An asset is made again only when its recipe or the generator
changed; made files live in the cache by content key and are linked into the pack.
"""

import argparse
import concurrent.futures
import hashlib
import importlib.util
import json
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from pack import core  # noqa: E402

SOURCES = os.path.join(os.path.dirname(HERE), "src")
MANIFEST = "pack-manifest.json"


def tool_hash():
    """A hash of the generator itself: a change to it remakes everything."""
    h = hashlib.sha256()
    folder = os.path.join(HERE, "pack")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".py"):
            with open(os.path.join(folder, name), "rb") as f:
                h.update(name.encode() + b"\0" + f.read())
    return h.hexdigest()


def declare(tables):
    pack = core.Pack(tables)
    for name in sorted(os.listdir(SOURCES)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location(f"assetsrc_{name[:-3]}",
                                                      os.path.join(SOURCES, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        if not hasattr(module, "build"):
            raise core.PackError(f"{name} has no build(pack)")
        pack._origin = name
        module.build(pack)
    return pack.assets()


def place(source, target):
    """Links (or copies) a cache file to its place in the pack, replacing what was there."""
    tmp = target + ".tmp"
    if os.path.lexists(tmp):
        os.remove(tmp)
    try:
        os.link(source, tmp)
    except OSError:
        shutil.copyfile(source, tmp)
    os.replace(tmp, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache")
    parser.add_argument("--tables")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--list", action="store_true", help="print the declared names and stop")
    args = parser.parse_args()

    tables = {}
    if args.tables:
        with open(args.tables, encoding="utf-8") as f:
            tables = json.load(f)
    started = time.monotonic()
    try:
        assets = declare(tables)
    except core.PackError as e:
        print(f"asset pack: {e}", file=sys.stderr)
        return 1
    if args.list:
        for a in sorted(assets, key=lambda a: a.name):
            print(f"{a.kind}\t{a.name}\t{a.origin}")
        return 0

    out = os.path.abspath(args.out)
    cache = os.path.abspath(args.cache or os.path.join(out, ".cache"))
    os.makedirs(out, exist_ok=True)
    os.makedirs(cache, exist_ok=True)
    th = tool_hash()
    keys = {a.name: a.key(th) for a in assets}

    manifest_path = os.path.join(out, MANIFEST)
    try:
        with open(manifest_path, encoding="utf-8") as f:
            old = json.load(f)
    except (OSError, ValueError):
        old = {}

    todo = [a for a in assets
            if old.get(a.name) != keys[a.name] or not os.path.exists(os.path.join(out, a.name))]
    made = 0
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(core.make_cached, a, keys[a.name], cache): a for a in todo}
        for future in concurrent.futures.as_completed(futures):
            a = futures[future]
            try:
                path, fresh = future.result()
            except Exception as e:  # noqa: BLE001 - every failure is reported, then the build fails
                failures.append(f"{a.name} ({a.origin}): {e}")
                continue
            place(path, os.path.join(out, a.name))
            made += fresh

    # Files an earlier build made that no source declares any more.
    for name in old:
        if name not in keys and os.path.isfile(os.path.join(out, name)):
            os.remove(os.path.join(out, name))

    done = {name: key for name, key in keys.items()
            if os.path.exists(os.path.join(out, name)) and
            not any(f.startswith(name + " (") for f in failures)}
    tmp = manifest_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(done, f, indent=0, sort_keys=True)
    os.replace(tmp, manifest_path)

    for f in sorted(failures):
        print(f"asset pack: cannot make {f}", file=sys.stderr)
    print(f"asset pack: {len(assets)} assets, {len(todo)} placed, {made} made, "
          f"{time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
