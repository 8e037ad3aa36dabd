"""Level 11, the sand picture: the beach, the shells and their badges, and the nine shapes as
shadows in the sand and as pieces that carry little beach decorations.

The round table comes from the level (asset_tables group "sand_picture"): the decorations
are drawn for the points their pieces carry them at, and every piece is sized so that it
stays on the sand, clear of the shells and the hint button, at each of its targets (full
size) and homes (home scale).
"""

import math

from pack import art, sound
from pack.core import PackError

W, H = 1024, 768

# What shape number s depicts, and its picture size (the piece and its shadow alike).
SHAPES = {
    1: ("circle", 180, 180),
    2: ("oval", 150, 196),
    3: ("triangle", 190, 166),
    4: ("square", 170, 170),
    5: ("rectangle", 150, 210),
    6: ("pentagon", 172, 164),
    7: ("hexagon", 200, 174),
    8: ("star", 240, 228),
    9: ("heart", 180, 160),
}

SHELL_W, SHELL_H = 70, 62
BADGE = 58
MARKER = 56          # the snap tolerance: a finger this close to a target snaps its piece
HINT_SIZE = 100      # the hint button's picture (shared.py), 100 x 100
SAND_SHADOW_W, SAND_SHADOW_H = 720, 210

SAND_DARK = art.mix(art.SAND, art.BROWN, 0.18)
SAND_LIGHT = art.lighter(art.SAND, 0.45)
SEA_TOP = 700        # design y where the sea begins
DECOR_LINE = "#B08968"


# -- the shapes ----------------------------------------------------------------------------

def inside(kind, w, h, x, y, margin):
    """True when the design point (x, y) of a w x h picture lies inside its shape, margin
    points from its outline (a coarse test: the shape's own outline width counts)."""
    sx, sy = x, h - y  # picture space, y down
    s = art.OUTLINE / 2
    box = (s, s, w - art.OUTLINE, h - art.OUTLINE)
    if kind in ("circle", "oval"):
        rx, ry = box[2] / 2 - margin, box[3] / 2 - margin
        cx, cy = box[0] + box[2] / 2, box[1] + box[3] / 2
        return ((sx - cx) / rx) ** 2 + ((sy - cy) / ry) ** 2 <= 1
    if kind in ("square", "rectangle"):
        return box[0] + margin <= sx <= box[0] + box[2] - margin and box[1] + margin <= sy <= box[1] + box[3] - margin
    if kind == "triangle":
        poly = [(box[0] + box[2] / 2, box[1]), (box[0] + box[2], box[1] + box[3]), (box[0], box[1] + box[3])]
    elif kind in ("pentagon", "hexagon"):
        n = 5 if kind == "pentagon" else 6
        poly = art.fit_points(art.regular_polygon(n, 0, 0, 1, -90 if n == 5 else 0), *box)
    elif kind == "star":
        poly = art.fit_points(art.star_points(0, 0, 1), *box)
    else:
        return False
    return point_in_polygon(sx, sy, poly) and distance_to_polygon(sx, sy, poly) >= margin


def point_in_polygon(x, y, poly):
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def distance_to_polygon(x, y, poly):
    best = math.inf
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
    return best


def piece_body(kind, w, h):
    """A shape piece: its colour with a soft shine, like a moulded sand toy."""
    fill, _ = art.SHAPES[kind]
    shine = (f'<ellipse cx="{art.fmt(w * 0.36)}" cy="{art.fmt(h * 0.3)}" rx="{art.fmt(w * 0.16)}" '
             f'ry="{art.fmt(h * 0.09)}" fill="{art.lighter(fill, 0.55)}" opacity="0.7"/>')
    clip = f'<clipPath id="c"><{art.shape_geometry(kind, 8, 8, w - 16, h - 16)[1:]}/></clipPath>'
    return art.shape(kind, 0, 0, w, h, "fill") + f"<defs>{clip}</defs>" + f'<g clip-path="url(#c)">{shine}</g>'


# -- decorations (little beach things, pale so every shape keeps its own colour) -----------

def scallop(w, h):
    cx, base = w / 2, h - 3
    ribs = "".join(
        f'<line x1="{art.fmt(cx)}" y1="{art.fmt(base)}" x2="{art.fmt(cx + (w / 2 - 4) * math.cos(math.radians(a)))}" '
        f'y2="{art.fmt(base - (h - 7) * math.sin(math.radians(a)))}" stroke="{DECOR_LINE}" stroke-width="1.5"/>'
        for a in (35, 62, 90, 118, 145))
    fan = (f'<path d="M3,{art.fmt(base)} A{art.fmt(w / 2 - 3)},{art.fmt(h - 6)} 0 0 1 {art.fmt(w - 3)},{art.fmt(base)} Z" '
           f'fill="#FFE4DA" stroke="{DECOR_LINE}" stroke-width="2.5" stroke-linejoin="round"/>')
    return fan + ribs


def pebbles(w, h):
    return (f'<ellipse cx="{art.fmt(w * 0.32)}" cy="{art.fmt(h * 0.55)}" rx="{art.fmt(w * 0.28)}" ry="{art.fmt(h * 0.38)}" '
            f'fill="#F2EDE4" stroke="{DECOR_LINE}" stroke-width="2"/>'
            f'<ellipse cx="{art.fmt(w * 0.74)}" cy="{art.fmt(h * 0.5)}" rx="{art.fmt(w * 0.2)}" ry="{art.fmt(h * 0.3)}" '
            f'fill="#E7DED2" stroke="{DECOR_LINE}" stroke-width="2"/>')


def starfish(w, h):
    pts = art.star_points(w / 2, h / 2, w / 2 - 3, w * 0.2)
    dots = "".join(f'<circle cx="{art.fmt(x)}" cy="{art.fmt(y)}" r="1.6" fill="{DECOR_LINE}"/>'
                   for x, y in art.star_points(w / 2, h / 2, w * 0.28, w * 0.1)[::2])
    return (f'<polygon points="{art.pts(pts)}" fill="#FFE8D6" stroke="{DECOR_LINE}" stroke-width="2.5" '
            f'stroke-linejoin="round"/>' + dots)


def porthole_ring(w, h):
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{art.fmt(w / 2 - 3)}" fill="#FFFFFF" stroke="{DECOR_LINE}" '
            f'stroke-width="3"/>' +
            "".join(f'<circle cx="{art.fmt(w / 2 + (w / 2 - 7) * math.cos(a))}" '
                    f'cy="{art.fmt(h / 2 + (h / 2 - 7) * math.sin(a))}" r="2" fill="{DECOR_LINE}"/>'
                    for a in (i * math.pi / 4 for i in range(8))))


def porthole_glass(w, h):
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{art.fmt(w / 2 - 2)}" fill="#DDF1FB" stroke="{DECOR_LINE}" '
            f'stroke-width="2"/>'
            f'<path d="M{art.fmt(w * 0.3)},{art.fmt(h * 0.45)} A{art.fmt(w * 0.22)},{art.fmt(h * 0.22)} 0 0 1 '
            f'{art.fmt(w * 0.55)},{art.fmt(h * 0.25)}" fill="none" stroke="#FFFFFF" stroke-width="3" '
            f'stroke-linecap="round"/>')


def spiral_shell(w, h):
    cx, cy = w / 2, h / 2
    d = f"M{art.fmt(cx)},{art.fmt(cy)}"
    for i in range(1, 28):
        a = i * 0.45
        r = 1.2 * i * (w / 2 - 4) / 28 * 1.0
        d += f" L{art.fmt(cx + r * math.cos(a))},{art.fmt(cy + r * math.sin(a))}"
    return (f'<circle cx="{art.fmt(cx)}" cy="{art.fmt(cy)}" r="{art.fmt(w / 2 - 3)}" fill="#FFF1E0" '
            f'stroke="{DECOR_LINE}" stroke-width="2.5"/>'
            f'<path d="{d}" fill="none" stroke="{DECOR_LINE}" stroke-width="2" stroke-linecap="round"/>')


def flower(w, h):
    cx, cy, r = w / 2, h / 2, w * 0.2
    petals = "".join(
        f'<circle cx="{art.fmt(cx + r * 1.15 * math.cos(a))}" cy="{art.fmt(cy + r * 1.15 * math.sin(a))}" '
        f'r="{art.fmt(r)}" fill="#FFFFFF" stroke="{DECOR_LINE}" stroke-width="1.8"/>'
        for a in (math.radians(-90 + 72 * i) for i in range(5)))
    return petals + f'<circle cx="{art.fmt(cx)}" cy="{art.fmt(cy)}" r="{art.fmt(r * 0.8)}" fill="#FFD9C2" stroke="{DECOR_LINE}" stroke-width="1.8"/>'


def bubbles(w, h):
    return "".join(f'<circle cx="{art.fmt(x)}" cy="{art.fmt(y)}" r="{art.fmt(r)}" fill="#F4FBFF" '
                   f'stroke="{DECOR_LINE}" stroke-width="2"/>'
                   for x, y, r in ((w * 0.32, h * 0.6, w * 0.24), (w * 0.72, h * 0.38, w * 0.18),
                                   (w * 0.78, h * 0.8, w * 0.1)))


def pearl(w, h):
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{art.fmt(w / 2 - 2)}" fill="#FFFDF8" stroke="{DECOR_LINE}" '
            f'stroke-width="2"/>'
            f'<circle cx="{art.fmt(w * 0.38)}" cy="{art.fmt(h * 0.36)}" r="{art.fmt(w * 0.12)}" fill="#FFFFFF"/>')


DECORATIONS = {
    "1SandyDecoration_1.png": (52, 44, scallop),
    "1SandyDecoration_2.png": (52, 30, pebbles),
    "2SandyDecoration_1.png": (58, 58, starfish),
    "4SandyDecoration_1.png": (72, 72, porthole_ring),
    "4SandyDecoration_2.png": (52, 52, porthole_glass),
    "5SandyDecoration_1.png": (54, 54, spiral_shell),
    "6SandyDecoration_1.png": (62, 62, flower),
    "7SandyDecoration_1.png": (56, 48, bubbles),
    "8SandyDecoration_1.png": (34, 34, pearl),
}


# -- the beach -----------------------------------------------------------------------------

def background(shells):
    sea_y = H - SEA_TOP
    body = f'<rect width="{W}" height="{H}" fill="{art.SAND}"/>'
    # Soft ripples in the sand, away from the middle of play.
    for i, y in enumerate(range(sea_y + 40, H, 46)):
        off = (i % 2) * 60
        body += (f'<path d="M{-40 + off},{y} q60,-10 120,0 t120,0 t120,0 t120,0 t120,0 t120,0 t120,0 t120,0 t120,0" '
                 f'fill="none" stroke="{SAND_LIGHT}" stroke-width="3" opacity="0.55"/>')
    # The sea along the top, with a foam edge.
    body += art.linear_gradient("sea", art.WATER, art.lighter(art.WATER, 0.35))
    body += f'<rect x="0" y="0" width="{W}" height="{sea_y}" fill="url(#sea)"/>'
    foam = f"M0,{sea_y} " + " ".join(f"q16,14 32,0" for _ in range(W // 32 + 1)) + f" L{W},0 L0,0 Z"
    body += f'<path d="{foam}" fill="url(#sea)"/>'
    body += "".join(f'<circle cx="{x}" cy="{sea_y + 4}" r="6" fill="#FFFFFF" opacity="0.85"/>' for x in range(16, W, 32))
    # A shallow hollow for each shell.
    for x, y in shells:
        body += (f'<ellipse cx="{art.fmt(x)}" cy="{art.fmt(H - y + 4)}" rx="{SHELL_W * 0.62}" '
                 f'ry="{SHELL_H * 0.5}" fill="{SAND_DARK}" opacity="0.55"/>')
    # Pebbles and a starfish in the corners.
    for x, y, r in ((150, 740, 7), (175, 748, 5), (880, 745, 8), (905, 735, 5), (980, 30, 9), (40, 24, 7)):
        body += f'<ellipse cx="{x}" cy="{y}" rx="{r * 1.3}" ry="{r}" fill="#E2D3BF" stroke="#C8B59B" stroke-width="1.5"/>'
    body += f'<polygon points="{art.pts(art.star_points(990, 740, 16, 6))}" fill="#FFB4A2" stroke="#E5877A" stroke-width="2" stroke-linejoin="round"/>'
    return body


def sand_shadow():
    w, h = SAND_SHADOW_W, SAND_SHADOW_H
    return (f'<defs><radialGradient id="wet" cx="0.5" cy="0.5" r="0.6">'
            f'<stop offset="0" stop-color="{SAND_DARK}" stop-opacity="0.75"/>'
            f'<stop offset="0.8" stop-color="{SAND_DARK}" stop-opacity="0.45"/>'
            f'<stop offset="1" stop-color="{SAND_DARK}" stop-opacity="0"/></radialGradient></defs>'
            f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{h / 2 - 4}" fill="url(#wet)"/>')


def shell():
    w, h = SHELL_W, SHELL_H
    cx, base = w / 2, h - 4
    ribs = "".join(
        f'<line x1="{art.fmt(cx)}" y1="{art.fmt(base - 2)}" x2="{art.fmt(cx + (w / 2 - 8) * math.cos(math.radians(a)))}" '
        f'y2="{art.fmt(base - (h - 12) * math.sin(math.radians(a)))}" stroke="#F2B8A8" stroke-width="2" opacity="0.7"/>'
        for a in (25, 50, 75, 105, 130, 155))
    hinge = (f'<path d="M{art.fmt(cx - 12)},{art.fmt(base)} L{art.fmt(cx - 6)},{h - 1} L{art.fmt(cx + 6)},{h - 1} '
             f'L{art.fmt(cx + 12)},{art.fmt(base)} Z" fill="#FBD3C6" stroke="#D98C7A" stroke-width="2.5" stroke-linejoin="round"/>')
    fan = (f'<path d="M4,{art.fmt(base)} A{art.fmt(w / 2 - 4)},{art.fmt(h - 10)} 0 0 1 {art.fmt(w - 4)},{art.fmt(base)} Z" '
           f'fill="#FFF0EA" stroke="#D98C7A" stroke-width="3.5" stroke-linejoin="round"/>')
    return fan + ribs + hinge


def badge():
    s = BADGE
    star = art.star_points(s / 2, s / 2 + 1, s * 0.36, s * 0.16)
    return (f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2 - 2}" fill="#FFD23F" stroke="#C9961A" stroke-width="3"/>'
            f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2 - 8}" fill="none" stroke="#FFF3B0" stroke-width="2"/>'
            f'<polygon points="{art.pts(star)}" fill="#FFB703" opacity="0.5"/>'
            f'<path d="M{s * 0.3},{s * 0.52} L{s * 0.45},{s * 0.67} L{s * 0.72},{s * 0.38}" fill="none" '
            f'stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')


def marker():
    # Never shown: only its box counts (the snap tolerance).
    r = MARKER / 2
    return f'<circle cx="{r}" cy="{r}" r="{r - 2}" fill="#FFFFFF" opacity="0.5"/>'


# -- checks against the round table ----------------------------------------------------------

def check_layout(tables):
    """Every piece stays on the sand, clear of the shells and the hint, at every target (full
    size) and home (home scale); every decoration lies on its piece."""
    home_scale = tables["home_scale"]
    shells = tables["shells"]
    hint = tables["hint"]
    for p in tables["placements"]:
        kind, w, h = SHAPES[p["shape"]]
        for (x, y), scale, what in ((p["target"], 1.0, "target"), (p["home"], home_scale, "home")):
            hw, hh = w * scale / 2, h * scale / 2
            if x - hw < 0 or x + hw > W or y - hh < 0 or y + hh > SEA_TOP + 30:
                raise PackError(f"level 11: shape {p['shape']} leaves the sand at its {what} in round {p['round']}")
            for sx, sy in shells:
                if abs(x - sx) < hw + SHELL_W / 2 and abs(y - sy) < hh + SHELL_H / 2:
                    raise PackError(f"level 11: shape {p['shape']} covers a shell at its {what} in round {p['round']}")
            hx, hy = hint
            if abs(x - hx) < hw + HINT_SIZE / 2 and abs(y - hy) < hh + HINT_SIZE / 2:
                raise PackError(f"level 11: shape {p['shape']} covers the hint at its {what} in round {p['round']}")
    for d in tables["decorations"]:
        kind, w, h = SHAPES[d["piece"]]
        dw, dh, _ = DECORATIONS[d["picture"]]
        x, y = d["at"]
        if not inside(kind, w, h, x, y, max(dw, dh) * 0.35):
            raise PackError(f"level 11: {d['picture']} at {x}, {y} is not on piece {d['piece']}")


def build(pack):
    tables = pack.tables("sand_picture")
    check_layout(tables)

    pack.picture("Sandy_Ipad.png", W, H, background(tables["shells"]))
    pack.picture("sand_shadow.png", SAND_SHADOW_W, SAND_SHADOW_H, sand_shadow())
    pack.picture("SandyShell.png", SHELL_W, SHELL_H, shell())
    pack.picture("SandyDone.png", BADGE, BADGE, badge())
    pack.picture("Zq_hint.png", MARKER, MARKER, marker())
    for s, (kind, w, h) in SHAPES.items():
        pack.picture(tables["shadow_format"] % s, w, h, art.shape(kind, 0, 0, w, h, "shadow"))
        pack.picture(tables["piece_format"] % s, w, h, piece_body(kind, w, h))
    for name, (w, h, draw) in DECORATIONS.items():
        pack.picture(name, w, h, draw(w, h))

    # The snap's praise, the pick's click and "joint tap.mp3" are shared (shared.py, level04.py).
    pack.voice("drag the shapes to the shadows.mp3", "Drag the shapes to the shadows.")
    pack.voice("fantastic.mp3", "Fantastic!")
    pack.voice("hmm nice 1 .mp3", "Hmm, nice one!")
    pack.voice("completed .mp3", "Completed!")
    pack.effect("shapes fall down.mp3",
                sound.effect([sound.tone(0.32, "sine", "700-220", 0.5, 0.005, 0.2)]))
    pack.effect("Partical.mp3", sound.sparkle())
