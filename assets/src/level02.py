"""Level 2, the table and the pets: the garden, the tree with its three icon plates, the table
with its plates, jug and cups, the chairs, the shapes and their outlines, the cat and the dog,
and the voices.

Where things meet is drawn from the level's own tables (asset_tables group "phase2"): the tree
is as big as its icon plates must be for them to hang behind the icons; the table as big as
the jug on it must be for the jug to stand on the rectangle's target; the cup as big as its
empty-cup picture's place says, with the square printed under its outline; each pet's mouth
(a bone "mouth") lies on the square its cup is served at. Under each outline the object shows
the shape the outline asks for, so a filled outline leaves the shape in its place. The
generator checks that a copy dropped on an outline meets that outline's target and no other
of its kind.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _tracing as tr  # noqa: E402
from pack import art, skeleton, sound  # noqa: E402
from pack.core import PackError  # noqa: E402

W, H = 1024, 768
# The shapes of the tree, their copies and outlines (w, h).
SIZES = {"square": (56, 56), "rectangle": (84, 52), "oval": (92, 56)}
ICON_BACK = 92
PLATE_W, PLATE_H = 160, 76
JUG_W, JUG_H = 120, 160
CHAIR_W, CHAIR_H = 200, 300
CLOUD_W, CLOUD_H = 200, 110
GRASS_W, GRASS_H = 1024, 230
GLASS_W, GLASS_TOP = 80, 40      # the glass inside the cup picture, and the air above its rim
# The table top in design points: front and back edges, left and right ends.
TOP_FRONT, TOP_BACK = 155, 320
TOP_APRON = 24

MILK = "#FFFDF5"
GLASS, GLASS_EDGE = "#DDF3FF", "#7FB7D9"
CLOTH, CLOTH_EDGE = "#FFF1F3", "#E8A0AE"
CAT, CAT_LIGHT, CAT_DARK = "#F4A259", "#FFD3A5", "#B8652A"
DOG, DOG_LIGHT, DOG_DARK = "#C8A27A", "#EBD5B8", "#7A5534"
CHAIR, CHAIR_DARK = "#D98E5A", "#9C5A2E"


def f(v):
    return art.fmt(v)


class Frame:
    """A picture of w x h whose centre stands at design point (cx, cy): design to SVG."""

    def __init__(self, w, h, cx, cy):
        self.w, self.h = w, h
        self.left, self.bottom = cx - w / 2, cy - h / 2

    def x(self, design_x):
        return design_x - self.left

    def y(self, design_y):
        return self.h - (design_y - self.bottom)


def mean(values):
    return sum(values) / len(values)


def square_centre(square):
    x, y, side = square
    return x + side / 2, y + side / 2


def box(centre, size):
    return (centre[0] - size[0] / 2, centre[1] - size[1] / 2, size[0], size[1])


def meets(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return not (ax + aw < bx or bx + bw < ax or ay + ah < by or by + bh < ay)


# -- layout from the tables ----------------------------------------------------------------

def tree_size(t):
    """The tree picture's size that puts each icon plate right behind its icon."""
    tx, ty = t["tree"]
    ws = [2 * (tx + back[0] - kind["at"][0]) for back, kind in zip(t["iconBacks"], t["kinds"])]
    hs = [2 * (ty + back[1] - kind["at"][1]) for back, kind in zip(t["iconBacks"], t["kinds"])]
    return round(mean(ws)), round(mean(hs))


def table_size(t):
    """The table picture's size that stands the jug on the rectangle's target."""
    jug_target = next(x for x in t["targets"] if x["onTable"] and x["outlineAt"] == t["jug"])
    cx, cy = square_centre(jug_target["square"])
    return round(2 * (t["table"][0] + t["jug"][0] - cx)), round(2 * (t["table"][1] + t["jug"][1] - cy))


def cup_size(t):
    ex, ey = t["emptyCupInCup"]
    return round(2 * ex), round(2 * ey)


def outline_in_world(t, target, table):
    if not target["onTable"]:
        return tuple(target["outlineAt"])
    tw, th = table
    return (t["table"][0] - tw / 2 + target["outlineAt"][0], t["table"][1] - th / 2 + target["outlineAt"][1])


def kind_of(t, kind_number):
    return next(k["shape"] for k in t["kinds"] if k["kind"] == kind_number)


def check_drops(t, table):
    """A copy dropped on an outline meets that outline's target and no other of its kind."""
    for target in t["targets"]:
        size = SIZES[kind_of(t, target["kind"])]
        dropped = box(outline_in_world(t, target, table), size)
        for other in t["targets"]:
            if other["kind"] != target["kind"]:
                continue
            hit = meets(dropped, other["square"][:2] + [other["square"][2]] * 2)
            if (other is target) != hit:
                raise PackError(f"a {kind_of(t, target['kind'])} dropped on the outline over "
                                f"{target['object']} {'misses its' if other is target else 'meets the'} target "
                                f"over {other['object']}")


def print_offset(t, cup_index):
    """Where the cup's square sits from the cup's centre: its outline's place."""
    cup = t["cups"][cup_index]
    squares = [x for x in t["targets"] if not x["onTable"] and x["object"] == f"cup {cup_index + 1}"]
    if len(squares) != 1:
        raise PackError(f"cup {cup_index + 1} has {len(squares)} outlines")
    return squares[0]["outlineAt"][0] - cup["at"][0], squares[0]["outlineAt"][1] - cup["at"][1]


# -- pictures --------------------------------------------------------------------------------

def background():
    body = art.sky(W, H, "p2sky")
    body += art.sun(930, 90, 46)
    body += (f'<path d="M0,330 Q160,270 330,320 T700,300 T1024,310 L1024,768 L0,768 Z" fill="#A7D98C"/>'
             f'<path d="M0,380 Q220,350 460,372 T1024,366 L1024,768 L0,768 Z" fill="{art.GRASS}"/>')
    # A garden fence along the lawn's back.
    for x in range(8, W, 46):
        body += (f'<path d="M{x},{300} l14,-16 l14,16 v70 h-28 Z" fill="#FFFFFF" stroke="#CFC6B8" '
                 f'stroke-width="3" stroke-linejoin="round"/>')
    body += art.rounded_rect(0, 318, W, 12, 4, "#FFFFFF", "#CFC6B8", 3)
    body += art.rounded_rect(0, 346, W, 12, 4, "#FFFFFF", "#CFC6B8", 3)
    for i in range(30):
        fx, fy = (i * 151 + 40) % W, 430 + (i * 53) % 300
        colour = art.SHAPES[art.SHAPE_NAMES[i % len(art.SHAPE_NAMES)]][0]
        body += f'<circle cx="{fx}" cy="{fy}" r="6" fill="{colour}"/><circle cx="{fx}" cy="{fy}" r="2.5" fill="#FFFFFF"/>'
    return body


def tree(t, size):
    w, h = size
    trunk_x = w * 0.56
    body = (f'<path d="M{f(trunk_x - 42)},{h} C{f(trunk_x - 30)},{f(h * 0.6)} {f(trunk_x - 30)},{f(h * 0.45)} '
            f'{f(trunk_x - 20)},{f(h * 0.3)} L{f(trunk_x + 20)},{f(h * 0.3)} C{f(trunk_x + 30)},{f(h * 0.45)} '
            f'{f(trunk_x + 30)},{f(h * 0.6)} {f(trunk_x + 46)},{h} Z" fill="{art.BROWN}" stroke="{art.BROWN_DARK}" '
            f'stroke-width="6" stroke-linejoin="round"/>')
    # Crowns (centre, radius, points) inside the picture's sides; the top lies off the screen.
    crowns = [(w * 0.5, h * 0.1, w * 0.3), (w * 0.37, h * 0.24, w * 0.25), (w * 0.74, h * 0.24, w * 0.24),
              (w * 0.26, h * 0.36, w * 0.24), (w * 0.56, h * 0.4, w * 0.26)]
    for cx, cy, r in crowns:
        if cx - r < 0 or cx + r > w:
            raise PackError("a crown of the tree reaches past its picture's side")
        body += f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="#57B848" stroke="#2E7A27" stroke-width="6"/>'
    for cx, cy, r in crowns:
        body += (f'<circle cx="{f(cx - r * 0.3)}" cy="{f(cy - r * 0.3)}" r="{f(r * 0.35)}" fill="#FFFFFF" '
                 f'opacity="0.12"/>')
    # A branch from the trunk to each icon plate, drawn over the leaves so the plates hang on it.
    for bx, by in t["iconBacks"]:
        x, y = bx, h - by
        body += (f'<path d="M{f(trunk_x)},{f(y + 30)} Q{f((trunk_x + x) / 2)},{f(y - 10)} {f(x + 20)},{f(y - 2)}" '
                 f'fill="none" stroke="{art.BROWN_DARK}" stroke-width="20" stroke-linecap="round"/>'
                 f'<path d="M{f(trunk_x)},{f(y + 30)} Q{f((trunk_x + x) / 2)},{f(y - 10)} {f(x + 20)},{f(y - 2)}" '
                 f'fill="none" stroke="{art.BROWN}" stroke-width="12" stroke-linecap="round"/>')
    return body


def icon_back():
    c = ICON_BACK / 2
    return (f'<circle cx="{c}" cy="{c + 3}" r="{c - 3}" fill="#000000" opacity="0.2"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="{art.CREAM}" stroke="{art.WOOD_DARK}" stroke-width="4"/>')


def outline_picture(kind):
    w, h = SIZES[kind]
    fill, line = art.SHAPES[kind]
    geo = art.shape_geometry(kind, 3, 3, w - 6, h - 6)
    return (f'{geo} fill="#FFFFFF" fill-opacity="0.92" stroke="{line}" stroke-width="5" stroke-dasharray="9 6" '
            f'stroke-linejoin="round" stroke-linecap="round"/>')


def table_picture(t, size):
    w, h = size
    fr = Frame(w, h, *t["table"])
    left_front, right_front = fr.x(430), fr.x(1260)
    left_back, right_back = fr.x(478), fr.x(1210)
    front, back = fr.y(TOP_FRONT), fr.y(TOP_BACK)
    body = ""
    for lx in (fr.x(480), fr.x(1000)):
        body += art.rounded_rect(lx - 16, front, 32, h - front, 8, art.WOOD, art.WOOD_DARK, 5)
    body += art.rounded_rect(left_front, front - 2, right_front - left_front, TOP_APRON, 8, CLOTH_EDGE, art.darker(CLOTH_EDGE, 0.2), 4)
    body += (f'<polygon points="{art.pts([(left_back, back), (right_back, back), (right_front, front), (left_front, front)])}" '
             f'fill="{CLOTH}" stroke="{CLOTH_EDGE}" stroke-width="5" stroke-linejoin="round"/>')
    # Checks of the cloth.
    for i in range(1, 8):
        y = back + (front - back) * i / 8
        xl = left_back + (left_front - left_back) * i / 8
        xr = right_back + (right_front - right_back) * i / 8
        body += f'<line x1="{f(xl)}" y1="{f(y)}" x2="{f(xr)}" y2="{f(y)}" stroke="{CLOTH_EDGE}" stroke-width="3" opacity="0.35"/>'
    for i in range(1, 16):
        xb = left_back + (right_back - left_back) * i / 16
        xf = left_front + (right_front - left_front) * i / 16
        body += f'<line x1="{f(xb)}" y1="{f(back)}" x2="{f(xf)}" y2="{f(front)}" stroke="{CLOTH_EDGE}" stroke-width="3" opacity="0.35"/>'
    return body


def plate():
    cx, cy = PLATE_W / 2, PLATE_H / 2
    ow, oh = SIZES["oval"]
    return (f'<ellipse cx="{cx}" cy="{cy + 4}" rx="{cx - 2}" ry="{cy - 4}" fill="#000000" opacity="0.15"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{cx - 3}" ry="{cy - 4}" fill="#FFFFFF" stroke="#7FA7D9" stroke-width="5"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{cx - 16}" ry="{cy - 12}" fill="none" stroke="#C9DBF2" stroke-width="3"/>' +
            art.shape("oval", cx - ow / 2, cy - oh / 2, ow, oh))


def jug():
    rw, rh = SIZES["rectangle"]
    cx, cy = JUG_W / 2, JUG_H / 2
    body = (f'<path d="M{JUG_W - 22},{48} q26,4 22,36 q-4,30 -26,34" fill="none" stroke="#8AA9C7" stroke-width="12" '
            f'stroke-linecap="round"/>'
            f'<path d="M16,26 L30,12 L82,12 L96,26 L{JUG_W - 18},{JUG_H - 18} Q{JUG_W - 18},{JUG_H - 4} {JUG_W - 32},{JUG_H - 4} '
            f'L32,{JUG_H - 4} Q18,{JUG_H - 4} 18,{JUG_H - 18} Z" fill="#F4FAFF" stroke="#8AA9C7" stroke-width="5" '
            f'stroke-linejoin="round"/>'
            f'<path d="M8,24 L30,8 L40,16" fill="none" stroke="#8AA9C7" stroke-width="5" stroke-linecap="round"/>')
    return body + art.shape("rectangle", cx - rw / 2, cy - rh / 2, rw, rh)


def cup(t, size, empty):
    w, h = size
    ox = mean([print_offset(t, i)[0] for i in range(len(t["cups"]))])
    oy = mean([print_offset(t, i)[1] for i in range(len(t["cups"]))])
    gx = w / 2 - GLASS_W / 2
    glass = (f'<path d="M{f(gx)},{GLASS_TOP} L{f(gx + GLASS_W)},{GLASS_TOP} L{f(gx + GLASS_W - 6)},{h - 4} '
             f'Q{f(gx + GLASS_W - 7)},{h - 1} {f(gx + GLASS_W - 12)},{h - 1} L{f(gx + 12)},{h - 1} '
             f'Q{f(gx + 7)},{h - 1} {f(gx + 6)},{h - 4} Z"')
    body = f'{glass} fill="{GLASS}" stroke="{GLASS_EDGE}" stroke-width="5" stroke-linejoin="round"/>'
    if not empty:
        body += (f'<path d="M{f(gx + 3)},{GLASS_TOP + 22} L{f(gx + GLASS_W - 3)},{GLASS_TOP + 22} L{f(gx + GLASS_W - 8)},{h - 5} '
                 f'L{f(gx + 8)},{h - 5} Z" fill="{MILK}"/>'
                 f'<ellipse cx="{w / 2}" cy="{GLASS_TOP + 22}" rx="{GLASS_W / 2 - 4}" ry="6" fill="#FFFFFF" stroke="#E6E0CF" stroke-width="2"/>')
    else:
        body += f'<ellipse cx="{w / 2}" cy="{h - 12}" rx="{GLASS_W / 2 - 12}" ry="4" fill="{MILK}"/>'
    sw, sh = SIZES["square"]
    px, py = w / 2 + ox, h / 2 - oy
    body += art.shape("square", px - sw / 2, py - sh / 2, sw, sh)
    body += f'<path d="M{f(gx + 10)},{GLASS_TOP + 8} L{f(gx + 14)},{h - 12}" stroke="#FFFFFF" stroke-width="6" opacity="0.6" stroke-linecap="round"/>'
    return body


def chair():
    body = ""
    for x in (30, CHAIR_W - 52):
        body += art.rounded_rect(x, 20, 22, CHAIR_H - 20, 8, CHAIR, CHAIR_DARK, 4)
    body += art.rounded_rect(18, 8, CHAIR_W - 36, 40, 14, CHAIR, CHAIR_DARK, 5)
    for y in (70, 110):
        body += art.rounded_rect(44, y, CHAIR_W - 88, 16, 6, CHAIR, CHAIR_DARK, 4)
    body += art.rounded_rect(8, 170, CHAIR_W - 16, 30, 10, CHAIR, CHAIR_DARK, 5)
    return body


def front_grass():
    body = ""
    for i in range(40):
        x = i * 27 + (i * 13) % 11
        tall = 150 if x < 380 else 70 + (i * 17) % 30
        hgt = tall - (i * 23) % 40
        colour = art.GRASS if i % 2 else art.GRASS_DARK
        body += (f'<path d="M{x - 14},{GRASS_H} Q{x - 4},{GRASS_H - hgt * 0.6} {x + 2},{GRASS_H - hgt} '
                 f'Q{x + 6},{GRASS_H - hgt * 0.5} {x + 16},{GRASS_H} Z" fill="{colour}" stroke="#4E7F13" stroke-width="3" '
                 f'stroke-linejoin="round"/>')
    for i in range(9):
        x, y = 40 + i * 41, GRASS_H - 90 - (i * 29) % 50
        colour = art.SHAPES[art.SHAPE_NAMES[i]][0]
        body += (f'<circle cx="{x}" cy="{y}" r="11" fill="{colour}" stroke="#FFFFFF" stroke-width="3"/>'
                 f'<circle cx="{x}" cy="{y}" r="4" fill="#FFF3B0"/>')
    return body


# -- the pets ----------------------------------------------------------------------------------

def mouth_in_skeleton(t, pet_index):
    """The pet's mouth in its skeleton's units: the middle of the square its cup is served at."""
    pet = t["pets"][pet_index]
    cup = next(c for c in t["cups"] if c["pet"] in pet["skeleton"].lower())
    cx, cy = square_centre(cup["petSquare"])
    return (cx - pet["at"][0]) / pet["scale"][0], (cy - pet["at"][1]) / pet["scale"][1]


def keys(kind, pairs):
    if kind == "angle":
        return [{"time": t, "angle": a} for t, a in pairs]
    return [{"time": t, "x": x, "y": y} for t, x, y in pairs]


def switch(pairs):
    return [{"time": t, "name": n} for t, n in pairs]


def pet_face(sk, prefix, eye_gap, eye_size):
    sk.region(f"{prefix}_eyes_open", eye_gap + eye_size * 1.4, eye_size * 1.4,
              art.eyes((eye_gap + eye_size * 1.4) / 2, eye_size * 0.7, eye_gap, eye_size))
    sk.region(f"{prefix}_eyes_closed", eye_gap + eye_size * 1.4, eye_size * 1.4,
              art.eyes((eye_gap + eye_size * 1.4) / 2, eye_size * 0.5, eye_gap, eye_size, closed=True))
    sk.region(f"{prefix}_tongue", 34, 36,
              f'<path d="M4,2 L30,2 L30,20 Q17,40 4,20 Z" fill="#F28482" stroke="#C0504E" stroke-width="3" '
              f'stroke-linejoin="round"/>')


def cat(t):
    mx, my = mouth_in_skeleton(t, next(i for i, p in enumerate(t["pets"]) if "cat" in p["skeleton"]))
    head_y = my + 40
    sk = skeleton.Skeleton()
    sk.region("cat_body", 190, 230, f'<ellipse cx="95" cy="115" rx="90" ry="110" fill="{CAT}" stroke="{CAT_DARK}" stroke-width="6"/>'
                                    f'<ellipse cx="95" cy="130" rx="52" ry="70" fill="{CAT_LIGHT}"/>')
    sk.region("cat_tail", 70, 170, f'<path d="M20,160 C60,130 10,80 44,20" fill="none" stroke="{CAT_DARK}" stroke-width="26" stroke-linecap="round"/>'
                                   f'<path d="M20,160 C60,130 10,80 44,20" fill="none" stroke="{CAT}" stroke-width="16" stroke-linecap="round"/>')
    sk.region("cat_paw", 60, 40, f'<ellipse cx="30" cy="20" rx="26" ry="16" fill="{CAT_LIGHT}" stroke="{CAT_DARK}" stroke-width="5"/>')
    sk.region("cat_ear", 60, 70, f'<polygon points="6,66 30,4 54,66" fill="{CAT}" stroke="{CAT_DARK}" stroke-width="6" stroke-linejoin="round"/>'
                                 f'<polygon points="18,60 30,24 42,60" fill="#F7B2BD"/>')
    sk.region("cat_head", 170, 150, f'<ellipse cx="85" cy="75" rx="80" ry="70" fill="{CAT}" stroke="{CAT_DARK}" stroke-width="6"/>'
                                    + "".join(f'<path d="M{x},14 q6,14 0,26" fill="none" stroke="{CAT_DARK}" stroke-width="6" stroke-linecap="round"/>' for x in (70, 85, 100)))
    sk.region("cat_muzzle", 90, 56, f'<ellipse cx="25" cy="30" rx="24" ry="20" fill="{CAT_LIGHT}"/><ellipse cx="65" cy="30" rx="24" ry="20" fill="{CAT_LIGHT}"/>'
                                    f'<polygon points="36,10 54,10 45,22" fill="#E5707E" stroke="{CAT_DARK}" stroke-width="3" stroke-linejoin="round"/>'
                                    + "".join(f'<line x1="{a}" y1="{b}" x2="{c}" y2="{d}" stroke="{art.INK}" stroke-width="2.5" stroke-linecap="round"/>'
                                              for a, b, c, d in ((4, 24, -20, 18), (4, 34, -20, 38), (86, 24, 110, 18), (86, 34, 110, 38))))
    pet_face(sk, "cat", 56, 30)
    sk.bone("root")
    sk.bone("body", "root", x=mx, y=head_y - 150)
    sk.bone("tail", "body", x=80, y=-30)
    sk.bone("head", "body", x=0, y=150)
    sk.bone("mouth", "head", x=0, y=-40)
    for slot, bone, att, x, y in (("cat_tail", "tail", "cat_tail", 10, 70), ("cat_body", "body", "cat_body", 0, 0),
                                  ("cat_earL", "head", "cat_ear", -50, 62), ("cat_earR", "head", "cat_ear", 50, 62),
                                  ("cat_head", "head", "cat_head", 0, 0), ("cat_eyes", "head", "cat_eyes_open", 0, 14),
                                  ("cat_muzzle", "mouth", "cat_muzzle", 0, 10), ("cat_tongue", "mouth", None, 0, -12),
                                  ("cat_pawL", "body", "cat_paw", -45, 70), ("cat_pawR", "body", "cat_paw", 45, 70)):
        sk.slot(slot, bone, att)
        if att:
            sk.attachment(slot, att, x=x, y=y)
    sk.attachment("cat_eyes", "cat_eyes_closed", x=0, y=14)
    sk.attachment("cat_tongue", "cat_tongue", x=0, y=-12)
    idle = {"bones": {"head": {"rotate": keys("angle", [(0, 0), (1.0, 4), (2.0, 0), (3.0, -4), (4.0, 0)]),
                               "translate": keys("xy", [(0, 0, 0), (4.0, 0, 0)])},
                      "tail": {"rotate": keys("angle", [(0, 0), (1.0, -14), (2.0, 0), (3.0, 14), (4.0, 0)])}},
            "slots": {"cat_eyes": {"attachment": switch([(0, "cat_eyes_open"), (2.6, "cat_eyes_closed"), (2.75, "cat_eyes_open")])},
                      "cat_tongue": {"attachment": switch([(0, None)])}}}
    laps = [(0, 0, 0)] + [(0.2 + 0.4 * i + d, 0, y) for i in range(4) for d, y in ((0, -18), (0.2, -8))] + [(2.0, 0, 0)]
    eat = {"bones": {"head": {"translate": keys("xy", laps), "rotate": keys("angle", [(0, 0), (2.0, 0)])},
                     "tail": {"rotate": keys("angle", [(0, 0), (0.5, 18), (1.0, -18), (1.5, 18), (2.0, 0)])}},
           "slots": {"cat_eyes": {"attachment": switch([(0, "cat_eyes_closed"), (1.8, "cat_eyes_open")])},
                     "cat_tongue": {"attachment": switch([(0, "cat_tongue"), (1.8, None)])}}}
    sk.animation("cat_idel_eyeblink", idle)
    sk.animation("cat_eat", eat)
    return sk


def dog(t):
    mx, my = mouth_in_skeleton(t, next(i for i, p in enumerate(t["pets"]) if "dog" in p["skeleton"]))
    sk = skeleton.Skeleton()
    sk.region("dog_body", 180, 170, f'<ellipse cx="90" cy="85" rx="85" ry="80" fill="{DOG}" stroke="{DOG_DARK}" stroke-width="6"/>'
                                    f'<ellipse cx="110" cy="95" rx="45" ry="55" fill="{DOG_LIGHT}"/>')
    sk.region("dog_tail", 60, 90, f'<path d="M50,86 Q10,60 22,8" fill="none" stroke="{DOG_DARK}" stroke-width="22" stroke-linecap="round"/>'
                                  f'<path d="M50,86 Q10,60 22,8" fill="none" stroke="{DOG}" stroke-width="12" stroke-linecap="round"/>')
    sk.region("dog_head", 130, 124, f'<circle cx="65" cy="62" r="58" fill="{DOG}" stroke="{DOG_DARK}" stroke-width="6"/>'
                                    f'<ellipse cx="45" cy="38" rx="18" ry="14" fill="{DOG_LIGHT}" opacity="0.7"/>')
    sk.region("dog_ear", 54, 96, f'<ellipse cx="27" cy="48" rx="22" ry="44" fill="{DOG_DARK}" stroke="#4E3520" stroke-width="5"/>')
    sk.region("dog_snout", 84, 58, f'<ellipse cx="40" cy="29" rx="38" ry="26" fill="{DOG_LIGHT}" stroke="{DOG_DARK}" stroke-width="5"/>'
                                   f'<ellipse cx="70" cy="16" rx="12" ry="10" fill="{art.INK}"/>'
                                   f'<path d="M46,44 q12,8 26,-2" fill="none" stroke="{art.INK}" stroke-width="4" stroke-linecap="round"/>')
    pet_face(sk, "dog", 40, 26)
    # The head is drawn around the mouth: the snout's front bottom.
    sk.bone("root")
    sk.bone("body", "root", x=mx - 60, y=my - 95)
    sk.bone("tail", "body", x=-80, y=30)
    sk.bone("head", "body", x=30, y=110)
    head_x, head_y = mx - 60 + 30, my - 95 + 110
    sk.bone("mouth", "head", x=mx - head_x, y=my - head_y)
    for slot, bone, att, x, y in (("dog_tail", "tail", "dog_tail", -10, 40), ("dog_body", "body", "dog_body", 0, 0),
                                  ("dog_earB", "head", "dog_ear", 30, 20), ("dog_head", "head", "dog_head", 0, 0),
                                  ("dog_eyes", "head", "dog_eyes_open", 14, 18), ("dog_snout", "mouth", "dog_snout", -14, 16),
                                  ("dog_tongue", "mouth", None, 2, -10), ("dog_earF", "head", "dog_ear", -44, 14)):
        sk.slot(slot, bone, att)
        if att:
            sk.attachment(slot, att, x=x, y=y)
    sk.attachment("dog_eyes", "dog_eyes_closed", x=14, y=18)
    sk.attachment("dog_tongue", "dog_tongue", x=2, y=-10)
    idle = {"bones": {"head": {"rotate": keys("angle", [(0, 0), (1.5, 3), (3.0, 0)]),
                               "translate": keys("xy", [(0, 0, 0), (3.0, 0, 0)])},
                      "tail": {"rotate": keys("angle", [(0, 0), (0.5, 20), (1.0, 0), (1.5, 20), (2.0, 0), (3.0, 0)])}},
            "slots": {"dog_eyes": {"attachment": switch([(0, "dog_eyes_open"), (2.2, "dog_eyes_closed"), (2.35, "dog_eyes_open")])},
                      "dog_tongue": {"attachment": switch([(0, None)])}}}
    laps = [(0, 0, 0)] + [(0.2 + 0.4 * i + d, 0, y) for i in range(4) for d, y in ((0, -16), (0.2, -6))] + [(2.0, 0, 0)]
    eat = {"bones": {"head": {"translate": keys("xy", laps), "rotate": keys("angle", [(0, 0), (0.2, -8), (1.8, -8), (2.0, 0)])},
                     "tail": {"rotate": keys("angle", [(t * 0.25, 24 if t % 2 else -6) for t in range(9)])}},
           "slots": {"dog_eyes": {"attachment": switch([(0, "dog_eyes_closed"), (1.8, "dog_eyes_open")])},
                     "dog_tongue": {"attachment": switch([(0, "dog_tongue"), (1.8, None)])}}}
    sk.animation("idle_eye_blink", idle)
    sk.animation("eating", eat)
    return sk


def drink():
    """Three soft gulps."""
    gulp = lambda: sound.tone(0.08, "sine", "420-200", 0.6, 0.004, 0.05)  # noqa: E731
    return sound.effect([gulp(), sound.silence(0.05), gulp(), sound.silence(0.05), gulp()])


VOICES = {
    "drag the correct shape and place on the objects .mp3": "drag the correct shape and place on the objects",
    "Phase_2_animal wants to drink .mp3": "animal wants to drink",
    "Phase_2_very good .mp3": "very good",
}


def build(pack):
    t = pack.tables("phase2")
    table = table_size(t)
    check_drops(t, table)
    for kind in t["kinds"]:
        w, h = SIZES[kind["shape"]]
        pack.picture(kind["picture"], w, h, art.shape_picture(kind["shape"], w, h))
    for target in t["targets"]:
        w, h = SIZES[kind_of(t, target["kind"])]
        pack.picture(target["outline"], w, h, outline_picture(kind_of(t, target["kind"])))

    pack.picture("Phase_2_ipad.png", W, H, background())
    size = tree_size(t)
    pack.picture("Phase_2_tree.png", *size, tree(t, size))
    pack.picture("Phase_2_cloud.png", CLOUD_W, CLOUD_H, art.cloud(CLOUD_W / 2, CLOUD_H / 2 + 8, 1.4))
    pack.picture("Phase_2_front_grass.png", GRASS_W, GRASS_H, front_grass())
    pack.picture("Phase_2_table.png", *table, table_picture(t, table))
    pack.picture("Phase_2_chair.png", CHAIR_W, CHAIR_H, chair())
    pack.picture("Phase_2_bgbtn.png", ICON_BACK, ICON_BACK, icon_back())
    pack.picture("Phase_2_Plate.png", PLATE_W, PLATE_H, plate())
    pack.picture("Phase_2_jug.png", JUG_W, JUG_H, jug())
    cups = cup_size(t)
    pack.picture("Phase_2_cup.png", *cups, cup(t, cups, empty=False))
    pack.picture("Phase_2_empty_cup.png", *cups, cup(t, cups, empty=True))

    cat(t).add_to(pack, "Phase_2_cat.json", "Phase_2_cat.atlas", "Phase_2_cat.png")
    dog(t).add_to(pack, "Phase_2_dog.json", "Phase_2_dog.atlas", "Phase_2_dog.png")

    for name, words in VOICES.items():
        pack.voice(name, words)
    for name in ("square .mp3", "ractangle .mp3", "ovel .mp3"):
        pack.voice(name, tr.voice_words(name))
    pack.effect("Phase_2_drink.mp3", drink())
