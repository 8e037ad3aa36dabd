"""Skeletons: a JSON skeleton, its text atlas and the atlas page picture, from SVG parts.

    sk = skeleton.Skeleton()
    sk.region("head", 120, 110, art.shape("circle", 0, 0, 120, 110))   # a part, y down
    sk.bone("root")
    sk.bone("head", "root", x=0, y=80)                                   # design points, y up
    sk.slot("head", "head", "head")                                      # slot, bone, attachment
    sk.attachment("head", "head", x=0, y=40)                             # centred on (x, y)
    sk.animation("nod", {"bones": {"head": {"rotate": [{"time": 0, "angle": 0}, ...]}}})
    sk.add_to(pack, "monkey.json", "monkey.atlas", "monkey.png")

The files are in the format the engine's skeleton node reads: bones with parents listed
first, slots in draw order, the default skin's region attachments, and per animation the
bone rotate / translate / scale and slot attachment timelines. Parts are packed into one
page; a region's name is the part's name.
"""

from . import art

PAD = 2
PAGE_WIDTH = 512


class Skeleton:
    def __init__(self):
        self._regions = {}   # name -> (w, h, svg)
        self._bones = []
        self._slots = []
        self._skin = {}
        self._animations = {}

    def region(self, name, w, h, svg):
        """A part of w x h points drawn by svg (user space 0..w x 0..h, y down)."""
        self._regions[name] = (int(round(w)), int(round(h)), svg)

    def bone(self, name, parent=None, x=0, y=0, rotation=0, length=0):
        b = {"name": name, "x": x, "y": y, "rotation": rotation, "length": length}
        if parent:
            b["parent"] = parent
        self._bones.append(b)

    def slot(self, name, bone, attachment=None):
        s = {"name": name, "bone": bone}
        if attachment:
            s["attachment"] = attachment
        self._slots.append(s)

    def attachment(self, slot, name, region=None, x=0, y=0, rotation=0):
        """A region attachment of slot, its picture centred at (x, y) of the slot's bone."""
        region = region or name
        w, h, _ = self._regions[region]
        a = {"x": x, "y": y, "rotation": rotation, "width": w, "height": h}
        if region != name:
            a["path"] = region
        self._skin.setdefault(slot, {})[name] = a

    def animation(self, name, timelines):
        self._animations[name] = timelines

    def animation_names(self):
        return sorted(self._animations)

    def _pack(self):
        """Shelf packing, tallest first: {name: (x, y)} and the page size."""
        order = sorted(self._regions, key=lambda n: (-self._regions[n][1], n))
        places, x, y, shelf = {}, PAD, PAD, 0
        for name in order:
            w, h, _ = self._regions[name]
            if x + w + PAD > PAGE_WIDTH:
                x, y, shelf = PAD, y + shelf + PAD, 0
            places[name] = (x, y)
            x += w + PAD
            shelf = max(shelf, h)
        return places, PAGE_WIDTH, y + shelf + PAD

    def add_to(self, pack, json_name, atlas_name, page_name):
        places, pw, ph = self._pack()
        page = "".join(art.group(self._regions[n][2], f"translate({x},{y})")
                       for n, (x, y) in sorted(places.items()))
        pack.picture(page_name, pw, ph, page)
        lines = [page_name, f"size: {pw},{ph}", "format: RGBA8888", "filter: Linear,Linear",
                 "repeat: none"]
        for name, (x, y) in sorted(places.items()):
            w, h, _ = self._regions[name]
            lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}",
                      f"  orig: {w}, {h}", "  offset: 0, 0", "  index: -1"]
        pack.file(atlas_name, "\n".join(lines) + "\n")
        pack.file(json_name, {
            "skeleton": {"spine": "3.8", "images": ""},
            "bones": self._bones,
            "slots": self._slots,
            "skins": {"default": self._skin},
            "animations": self._animations,
        })
