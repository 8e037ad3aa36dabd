"""The pack: what the source modules declare, and how each kind of asset is made.

A source module declares assets by name; nothing is made while declaring. The builder then
makes every asset whose recipe changed, in parallel, through a content-addressed cache, so a
second build (or the other preset's build) only links files.
"""

import hashlib
import json
import os
import shutil
import subprocess
import tempfile

from . import sound


class PackError(Exception):
    """A source module asked for something the pack cannot make."""


class Asset:
    """One file of the pack: its name, its kind and the recipe that makes it."""

    def __init__(self, name, kind, recipe, origin):
        self.name = name
        self.kind = kind
        self.recipe = recipe
        self.origin = origin

    def key(self, tool_hash):
        text = json.dumps([self.kind, self.recipe, tool_hash], sort_keys=True)
        return hashlib.sha256(text.encode()).hexdigest()


class Pack:
    """The API a source module's build(pack) uses."""

    def __init__(self, tables):
        self._tables = tables
        self._assets = {}
        self._origin = "?"

    # -- declaring -------------------------------------------------------------------------

    def picture(self, name, width, height, body, background=None):
        """A PNG of width x height pixels rasterised from SVG markup.

        body is drawn in SVG user space 0..width x 0..height, y down (design points are y up:
        convert a design y inside the picture with height - y).
        """
        if not name.endswith(".png"):
            raise PackError(f"{name}: a picture's name ends in .png")
        w, h = int(round(width)), int(round(height))
        if w < 1 or h < 1 or w > 4096 or h > 4096:
            raise PackError(f"{name}: size {w} x {h} is outside 1..4096")
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
               f'viewBox="0 0 {w} {h}">{body}</svg>')
        self._add(name, "picture", {"svg": svg, "w": w, "h": h, "bg": background})

    def voice(self, name, text):
        """An MP3 of text spoken slowly and clearly by the game's one voice."""
        if not name.endswith(".mp3"):
            raise PackError(f"{name}: a voice's name ends in .mp3")
        if not text.strip():
            raise PackError(f"{name}: a voice needs words")
        self._add(name, "voice", {"text": text})

    def effect(self, name, recipe):
        """An MP3 sound effect or piece of music from a sound recipe (see sound.py)."""
        if not name.endswith(".mp3"):
            raise PackError(f"{name}: an effect's name ends in .mp3")
        self._add(name, "effect", {"sox": recipe})

    def file(self, name, content):
        """A text file written as it is (property lists, skeleton JSON, atlases)."""
        if isinstance(content, (dict, list)):
            content = json.dumps(content, indent=1, sort_keys=True)
        self._add(name, "file", {"text": content})

    def copy(self, name, source):
        """A file copied from the repository (a path relative to the repository root)."""
        root = _repository_root()
        path = os.path.normpath(os.path.join(root, source))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            raise PackError(f"{name}: no file {source} in the repository")
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        self._add(name, "copy", {"source": source, "sha256": digest})

    def tables(self, group):
        """The C++ tables one level exports through the asset_tables tool (a dict)."""
        if group not in self._tables:
            raise PackError(f"asset_tables has no group {group!r} "
                            f"(it has: {', '.join(sorted(self._tables)) or 'none'})")
        return self._tables[group]

    def has(self, name):
        return name in self._assets

    # -- internals -------------------------------------------------------------------------

    def _add(self, name, kind, recipe):
        if "/" in name or "\\" in name or name in ("", ".", ".."):
            raise PackError(f"{name!r}: asset names are plain file names")
        asset = Asset(name, kind, recipe, self._origin)
        old = self._assets.get(name)
        if old is not None:
            if old.kind == kind and old.recipe == recipe:
                return  # two screens share one asset, declared alike
            raise PackError(f"{name}: declared by {old.origin} and differently by {self._origin}")
        self._assets[name] = asset

    def assets(self):
        return list(self._assets.values())


def _repository_root():
    return os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


# -- making ------------------------------------------------------------------------------------

def _run(args, **kw):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if result.returncode != 0:
        raise PackError(f"{args[0]} failed ({result.returncode}): "
                        f"{result.stderr.decode(errors='replace')[-600:]}")
    return result


def make(asset, target, workdir):
    """Writes asset to the file target; workdir is a private scratch folder."""
    r = asset.recipe
    if asset.kind == "picture":
        svg_path = os.path.join(workdir, "in.svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(r["svg"])
        args = ["rsvg-convert", "-w", str(r["w"]), "-h", str(r["h"])]
        if r["bg"]:
            args += ["-b", r["bg"]]
        _run(args + ["-o", target, svg_path])
    elif asset.kind == "voice":
        sound.speak(r["text"], target, workdir)
    elif asset.kind == "effect":
        sound.render(r["sox"], target, workdir)
    elif asset.kind == "file":
        with open(target, "w", encoding="utf-8") as f:
            f.write(r["text"])
    elif asset.kind == "copy":
        shutil.copyfile(os.path.join(_repository_root(), r["source"]), target)
    else:
        raise PackError(f"{asset.name}: unknown kind {asset.kind}")


def make_cached(asset, key, cache):
    """The cache file of asset, made when missing."""
    ext = os.path.splitext(asset.name)[1]
    path = os.path.join(cache, key[:2], key + ext)
    if os.path.exists(path):
        return path, False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory(dir=cache) as work:
        tmp = os.path.join(work, "out" + ext)
        make(asset, tmp, work)
        os.replace(tmp, path)
    return path, True
