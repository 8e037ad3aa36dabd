"""Level 12, the train sceneries: three landscapes seen through the train's window, the icon
column's plates and shapes, and the outlines that show where each shape goes.

Everything that lies on something else is drawn from the level's view tables (asset_tables
group "train_views"): each outline takes the size and form of the copy that fills it; the
house has its window and door where its outlines lie, the nest its egg, the trees their
holes, the archery target its middle; bushes grow under the leaves of each view; and what a
later view lays over an earlier picture (the trees and the garland over the sun) leaves it
free. Under each outline the scenery shows the shape it asks for, so a filled outline leaves
the shape in its place when the copy goes back to its icon. The generator also checks that a copy dropped on its outline meets that outline's
zone and no other zone of its kind.
"""

from pack import art, sound
from pack.core import PackError

W, H = 1024, 768

# The shapes of the column: kind and picture size (the rectangle is turned a quarter in play).
COPIES = {
    "circle.png": ("circle", 64, 64),
    "rectangle.png": ("rectangle", 78, 48),
    "phase12_heart.png": ("heart", 54, 48),
    "oval.png": ("oval", 50, 66),
    "oval2.png": ("oval", 52, 68),
    "trainphase12_square.png": ("square", 58, 58),
}
BACKING = 88
ZONE = 72

TREE1 = (300, 440)        # also the size of view 2's first tree, which takes its sprite
TREE2 = (210, 380)
HOUSE1 = (320, 270)
HOUSE3 = (330, 280)
SUN = (150, 130)
SUN_R = 44
NEST = (170, 130)
LEAF = (62, 54)
LAKE = (420, 190)
HOLE_TREE = (150, 300)
HOLE_LARGE, HOLE_SMALL = 74, 68
TREES3 = (560, 200)
STRING = (240, 56)
TARGET = (124, 136)

BARK, BARK_DARK = "#8C5A3C", "#5E3A24"
LEAF_GREEN, LEAF_DARK = "#5DBB3F", "#3C8A26"
CROWN, CROWN_DARK = "#6CC04A", "#4E9A33"
HOLE = "#3B2618"
WINDOW = "#5B4A6E"


def f(v):
    return art.fmt(v)


def svg_y(h, design_y, bottom):
    """The SVG y inside a picture of height h whose bottom lies at design y bottom."""
    return h - (design_y - bottom)


def local(picture_at, size, design_point):
    """A design point in the SVG space (y down) of a picture of size centred at picture_at."""
    (cx, cy), (w, h) = picture_at, size
    return design_point[0] - (cx - w / 2), h - (design_point[1] - (cy - h / 2))


# -- shapes of the column and their outlines ---------------------------------------------------

def copy_picture(kind, w, h):
    fill, _ = art.SHAPES[kind]
    shine = (f'<ellipse cx="{f(w * 0.36)}" cy="{f(h * 0.3)}" rx="{f(w * 0.14)}" ry="{f(h * 0.08)}" '
             f'fill="{art.lighter(fill, 0.6)}" opacity="0.75"/>')
    return art.shape(kind, 0, 0, w, h, "fill", stroke=5) + shine


def outline_picture(kind, w, h):
    fill, line = art.SHAPES[kind]
    geo = art.shape_geometry(kind, 3, 3, w - 6, h - 6)
    return (f'{geo} fill="{art.lighter(fill, 0.72)}" stroke="{line}" stroke-width="4" '
            f'stroke-dasharray="7 5" stroke-linejoin="round" stroke-linecap="round"/>')


def placed(name, at):
    """The shape of copy picture name as it lies placed, centred at the SVG point at."""
    kind, w, h = COPIES[name]
    if name == "rectangle.png":
        w, h = h, w
    return art.shape(kind, at[0] - w / 2, at[1] - h / 2, w, h, "fill", stroke=5)


def outline_forms(tables):
    """Each outline picture's kind and size: those of the copy that fills it."""
    forms = {}
    for view in ("1", "2", "3"):
        for b in tables["views"][view]["blocks"]:
            kind, w, h = COPIES[b["copy"]]
            if b["copy"] == "rectangle.png":
                w, h = h, w
            old = forms.setdefault(b["outline"], (kind, w, h))
            if old != (kind, w, h):
                raise PackError(f"level 12: {b['outline']} is filled by two different shapes")
    return forms


def check_zones(tables):
    """A copy dropped on the middle of its outline meets its block's zone and no other zone
    of its kind in that view (boxes touching at an edge meet)."""
    zone = ZONE * tables["zone_scale"]
    for view in ("1", "2", "3"):
        v = tables["views"][view]
        zones = {z["zone"]: z["at"] for z in v["zones"]}
        places = {}
        for o in v["outlines"]:
            places[o["picture"]] = o["at"]
        for b in v["blocks"]:
            kind, w, h = COPIES[b["copy"]]
            if b["copy"] == "rectangle.png":
                w, h = h, w
            x, y = places[b["outline"]]
            for other in v["blocks"]:
                if other["copy"] != b["copy"]:
                    continue
                zx, zy = zones[other["zone"]]
                meets = abs(x - zx) <= (w + zone) / 2 and abs(y - zy) <= (h + zone) / 2
                if meets != (other["zone"] == b["zone"]):
                    raise PackError(f"level 12, view {view}: {b['copy']} on {b['outline']} "
                                    f"{'misses' if not meets else 'also meets'} zone {other['zone']}")


# -- scenery pieces ----------------------------------------------------------------------------

def crown(cx, cy, r, fill=CROWN, dark=CROWN_DARK):
    blobs = [(0, 0, 1.0), (-0.62, 0.25, 0.72), (0.62, 0.25, 0.72), (-0.35, -0.5, 0.7), (0.38, -0.48, 0.68)]
    back = "".join(f'<circle cx="{f(cx + dx * r)}" cy="{f(cy + dy * r + 5)}" r="{f(s * r)}" fill="{dark}"/>'
                   for dx, dy, s in blobs)
    front = "".join(f'<circle cx="{f(cx + dx * r)}" cy="{f(cy + dy * r)}" r="{f(s * r * 0.94)}" fill="{fill}"/>'
                    for dx, dy, s in blobs)
    return back + front


def trunk(x, y, w, h, fill=BARK):
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(w * 0.18)}" fill="{fill}" '
            f'stroke="{BARK_DARK}" stroke-width="4"/>')


def round_tree(w, h, apples=False):
    body = trunk(w / 2 - 22, h * 0.45, 44, h * 0.55 - 2)
    body += crown(w / 2, h * 0.32, min(w, h) * 0.3)
    if apples:
        body += "".join(f'<circle cx="{f(w * u)}" cy="{f(h * v)}" r="7" fill="#E85D5D"/>'
                        for u, v in ((0.35, 0.25), (0.62, 0.2), (0.5, 0.4), (0.7, 0.38), (0.28, 0.42)))
    return body


def pine_tree(w, h):
    body = trunk(w / 2 - 16, h * 0.72, 32, h * 0.28 - 2)
    for i, (top, half) in enumerate(((0.02, 0.28), (0.22, 0.38), (0.42, 0.48))):
        y0, y1 = h * top, h * (top + 0.36)
        body += (f'<polygon points="{art.pts([(w / 2, y0), (w / 2 + w * half, y1), (w / 2 - w * half, y1)])}" '
                 f'fill="{art.mix(CROWN, CROWN_DARK, 0.3 + 0.2 * i)}" stroke="{CROWN_DARK}" stroke-width="3" '
                 f'stroke-linejoin="round"/>')
    return body


def bush(cx, cy, w, h):
    return "".join(f'<ellipse cx="{f(cx + dx * w)}" cy="{f(cy + dy * h)}" rx="{f(s * w / 2)}" ry="{f(s * h / 2)}" '
                   f'fill="{c}"/>'
                   for dx, dy, s, c in ((0, 0.08, 1.0, CROWN_DARK), (-0.25, 0, 0.6, CROWN), (0.22, -0.05, 0.62, CROWN),
                                        (0, -0.18, 0.55, art.lighter(CROWN, 0.15))))


def leaf(w, h, heart):
    cx, cy = w / 2, h / 2
    d = (f"M{f(4)},{f(cy + 6)} C{f(w * 0.25)},{f(-4)} {f(w * 0.8)},{f(0)} {f(w - 3)},{f(cy - 4)} "
         f"C{f(w * 0.8)},{f(h + 2)} {f(w * 0.25)},{f(h + 4)} {f(4)},{f(cy + 6)} Z")
    vein = (f'<path d="M{f(6)},{f(cy + 5)} Q{f(w * 0.5)},{f(cy - 2)} {f(w - 6)},{f(cy - 3)}" fill="none" '
            f'stroke="{LEAF_DARK}" stroke-width="2.5" stroke-linecap="round"/>')
    return (f'<path d="{d}" fill="{LEAF_GREEN}" stroke="{LEAF_DARK}" stroke-width="3" stroke-linejoin="round"/>' +
            vein + placed(heart, (cx, cy)))


def house(size, window, door, fillers, wall="#F9E0B8", roof="#D65A4A"):
    """A house whose attic window and door (SVG points) frame the rectangle outlines there."""
    w, h = size
    roof_h = h * 0.43
    top_inset = w * 0.2
    body = (f'<rect x="10" y="{f(roof_h - 4)}" width="{f(w - 20)}" height="{f(h - roof_h)}" fill="{wall}" '
            f'stroke="#B98B5E" stroke-width="4" stroke-linejoin="round"/>')
    body += (f'<polygon points="{art.pts([(top_inset, 2), (w - top_inset, 2), (w - 2, roof_h), (2, roof_h)])}" '
             f'fill="{roof}" stroke="{art.darker(roof, 0.3)}" stroke-width="4" stroke-linejoin="round"/>')
    for i in range(1, 4):  # roof tiles
        y = roof_h * i / 4
        inset = top_inset * (1 - y / roof_h)
        body += (f'<line x1="{f(inset + 4)}" y1="{f(y)}" x2="{f(w - inset - 4)}" y2="{f(y)}" '
                 f'stroke="{art.darker(roof, 0.2)}" stroke-width="2.5"/>')
    for ((x, y), frame), filler in zip(((window, "#FFFFFF"), (door, "#7A4E2D")), fillers):
        body += (f'<rect x="{f(x - 30)}" y="{f(y - 45)}" width="60" height="90" rx="8" fill="{frame}" '
                 f'stroke="#6B4226" stroke-width="3"/>' + placed(filler, (x, y)))
    # A plain window on the wall's free side, a step and a chimney.
    free_x = w * 0.3
    body += (f'<rect x="{f(free_x - 28)}" y="{f(h * 0.62)}" width="56" height="48" rx="6" fill="#BDE0FE" '
             f'stroke="#6B4226" stroke-width="3"/><line x1="{f(free_x)}" y1="{f(h * 0.62)}" x2="{f(free_x)}" '
             f'y2="{f(h * 0.62 + 48)}" stroke="#6B4226" stroke-width="3"/>')
    body += (f'<rect x="{f(w * 0.25)}" y="-0" width="26" height="{f(roof_h * 0.5)}" fill="#9E4A3A" '
             f'stroke="#6E2F24" stroke-width="3"/>')
    return body


def sun_picture(size, r, filler, at):
    w, h = size
    return art.sun(w / 2, h / 2, r) + placed(filler, at)


def nest(size, egg, egg_picture):
    """A twig nest whose bowl holds the egg outline at egg (SVG point), and a little bird."""
    w, h = size
    ex, ey = egg
    bowl_top = ey - 8
    body = (f'<path d="M{f(ex - 62)},{f(bowl_top)} Q{f(ex)},{f(h + 10)} {f(ex + 62)},{f(bowl_top)} Z" '
            f'fill="#A0673F" stroke="#6B4226" stroke-width="4" stroke-linejoin="round"/>')
    body += "".join(f'<path d="M{f(ex - 58 + i * 9)},{f(bowl_top + 4)} q10,{f(18 + (i % 3) * 4)} 22,{f(2 + (i % 2) * 6)}" '
                    f'fill="none" stroke="#D9A877" stroke-width="2.5" stroke-linecap="round"/>'
                    for i in range(12))
    body += (f'<ellipse cx="{f(ex)}" cy="{f(bowl_top)}" rx="64" ry="9" fill="#6B4226" stroke="#6B4226" '
             f'stroke-width="3"/>') + placed(egg_picture, egg)
    # The bird: an oval body, a circle head, a triangle beak.
    bx, by = min(w - 34, ex + 70), bowl_top - 22
    body += (f'<ellipse cx="{f(bx)}" cy="{f(by + 8)}" rx="24" ry="18" fill="#4D96FF" stroke="#1F5CB3" stroke-width="3"/>'
             f'<circle cx="{f(bx + 12)}" cy="{f(by - 12)}" r="13" fill="#4D96FF" stroke="#1F5CB3" stroke-width="3"/>'
             f'<polygon points="{art.pts([(bx + 23, by - 15), (bx + 34, by - 10), (bx + 23, by - 6)])}" fill="#FEE440" '
             f'stroke="#B39E12" stroke-width="2" stroke-linejoin="round"/>'
             f'<circle cx="{f(bx + 15)}" cy="{f(by - 15)}" r="3" fill="{art.INK}"/>')
    return body


def lake(w, h):
    return (f'<ellipse cx="{w / 2}" cy="{h / 2 + 6}" rx="{w / 2 - 6}" ry="{h / 2 - 12}" fill="{art.darker(art.WATER, 0.12)}"/>'
            f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 8}" ry="{h / 2 - 16}" fill="{art.WATER}" '
            f'stroke="#2A9BB8" stroke-width="4"/>' +
            "".join(f'<path d="M{f(x)},{f(y)} q14,-7 28,0 t28,0" fill="none" stroke="#FFFFFF" stroke-width="3" '
                    f'opacity="0.7" stroke-linecap="round"/>' for x, y in ((110, 70), (230, 110), (150, 130), (280, 60))) +
            "".join(f'<path d="M{f(x)},{f(h - 20)} q{f(d)},-40 {f(d * 0.6)},-70" fill="none" stroke="{LEAF_DARK}" '
                    f'stroke-width="4" stroke-linecap="round"/>' for x, d in ((30, 6), (42, -4), (w - 40, -6), (w - 28, 5))))


def hole_tree(size, hole, filler):
    """A trunk with a hole (SVG point) for the oval outline, under a crown."""
    w, h = size
    hx, hy = hole
    tw = 96
    body = trunk(hx - tw / 2, h * 0.18, tw, h * 0.82 - 2)
    body += crown(hx, h * 0.2, 44)
    body += (f'<ellipse cx="{f(hx)}" cy="{f(hy)}" rx="34" ry="42" fill="{HOLE}" stroke="{BARK_DARK}" stroke-width="5"/>')
    return body + placed(filler, hole)


def hole(size, filler, at):
    s = size
    return (f'<rect x="3" y="3" width="{s - 6}" height="{s - 6}" rx="10" fill="{HOLE}" stroke="{BARK_DARK}" '
            f'stroke-width="5"/>' + placed(filler, at))


def old_tree(size, holes):
    """View 2's first tree: a broad trunk down its left side, where the square holes are."""
    w, h = size
    left = min(x for x, _ in holes) - 55
    tw = 130
    body = crown(w * 0.6, h * 0.27, 76)
    body += (f'<rect x="{f(left)}" y="-10" width="{tw}" height="{h + 20}" fill="{BARK}" stroke="{BARK_DARK}" '
             f'stroke-width="4"/>')
    body += "".join(f'<path d="M{f(left + 20 + 30 * i)},{f(40 + 60 * i)} q8,30 0,60" fill="none" stroke="{BARK_DARK}" '
                    f'stroke-width="3" stroke-linecap="round"/>' for i in range(3))
    body += f'<path d="M{f(left + tw - 4)},{f(h * 0.35)} Q{f(w * 0.5)},{f(h * 0.32)} {f(w * 0.62)},{f(h * 0.3)}" fill="none" stroke="{BARK}" stroke-width="18" stroke-linecap="round"/>'
    return body


def trees_row(size, gap):
    """View 3's trees, leaving the sun (a gap of SVG x and radius) free."""
    w, h = size
    gx, gr = gap
    body = ""
    r = 40
    for x in range(int(1.4 * r) + 4, int(w - 1.4 * r), 88):
        if abs(x - gx) < gr + 1.4 * r:
            continue
        body += trunk(x - 10, h * 0.55, 20, h * 0.45 - 2)
        body += crown(x, h * 0.42, r)
    return body


def garland(size, free_from=0.0, colours=("#E63946", "#FEE440", "#4D96FF", "#43AA8B", "#F15BB5")):
    """Bunting from x free_from (SVG) to the right end."""
    w, h = size
    x0 = free_from
    d = f'M{f(x0)},8 Q{f((x0 + w) / 2)},{f(h * 0.55)} {f(w - 4)},8'
    body = f'<path d="{d}" fill="none" stroke="#6B4226" stroke-width="3"/>'
    n = max(1, int((w - x0) / 28))
    for i in range(n):
        t = (i + 0.5) / n
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + w) / 2 + t ** 2 * (w - 4)
        y = (1 - t) ** 2 * 8 + 2 * (1 - t) * t * h * 0.55 + t ** 2 * 8
        body += (f'<polygon points="{art.pts([(x - 10, y), (x + 10, y), (x, y + 22)])}" fill="{colours[i % len(colours)]}" '
                 f'stroke="#6B4226" stroke-width="1.5" stroke-linejoin="round"/>')
    return body


def archery_target(size, middle, filler):
    w, h = size
    cx, cy = middle
    body = (f'<line x1="{f(cx - 30)}" y1="{f(cy + 40)}" x2="{f(cx - 46)}" y2="{h - 2}" stroke="{BARK}" stroke-width="8" '
            f'stroke-linecap="round"/><line x1="{f(cx + 30)}" y1="{f(cy + 40)}" x2="{f(cx + 46)}" y2="{h - 2}" '
            f'stroke="{BARK}" stroke-width="8" stroke-linecap="round"/>')
    for r, colour in ((58, "#FFFFFF"), (50, "#E63946"), (42, "#FFFFFF"), (36, "#E63946")):
        body += f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{r}" fill="{colour}" stroke="#961C27" stroke-width="2"/>'
    body += (f'<line x1="{f(cx + 30)}" y1="{f(cy - 48)}" x2="{f(w - 2)}" y2="{f(4)}" stroke="#6B4226" stroke-width="4"/>'
             f'<polygon points="{art.pts([(w - 2, 2), (w - 16, 4), (w - 4, 16)])}" fill="#FEE440"/>')
    return body + placed(filler, middle)


def train_icon(s):
    return (art.rounded_rect(2, 2, s - 4, s - 4, 14, "#4D96FF", "#1F5CB3", 4) +
            f'<rect x="14" y="18" width="44" height="28" rx="6" fill="#FFFFFF"/>'
            f'<circle cx="24" cy="56" r="7" fill="{art.INK}"/><circle cx="48" cy="56" r="7" fill="{art.INK}"/>')


# -- backgrounds -------------------------------------------------------------------------------

def window_frame():
    """The train's window around the view."""
    return (f'<rect x="6" y="6" width="{W - 12}" height="{H - 12}" rx="26" fill="none" stroke="{art.WOOD}" '
            f'stroke-width="12"/><rect x="0" y="0" width="{W}" height="{H}" fill="none" stroke="{art.WOOD_DARK}" '
            f'stroke-width="8"/>')


def landscape(ground, clouds, hills_colour=None):
    body = art.sky(W, H)
    body += "".join(art.cloud(x, y, s) for x, y, s in clouds)
    body += (f'<path d="M0,{ground - 60} Q220,{ground - 150} 440,{ground - 70} T880,{ground - 80} T1320,{ground - 60} '
             f'L{W},{H} L0,{H} Z" fill="{hills_colour or art.mix(art.GRASS, art.SKY_TOP, 0.45)}"/>')
    body += art.hills(W, H, ground)
    return body


def bushes_under(leaves):
    """One bush under each pair of leaves (SVG points of the background)."""
    body = ""
    for a, b in zip(leaves[::2], leaves[1::2]):
        cx, cy = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 14
        body += bush(cx, cy, abs(a[0] - b[0]) + 110, 80)
    return body


def view1_background(leaves):
    body = landscape(300, ((180, 120, 1.0), (620, 90, 0.8), (860, 150, 0.9)))
    body += f'<path d="M0,{H - 40} L{W},{H - 60} L{W},{H - 30} L0,{H - 10} Z" fill="#C9A57A" opacity="0.7"/>'
    body += bushes_under(leaves)
    return body + window_frame()


def view2_background(leaves, trunk_x, tree_bottom):
    """The old tree's trunk (SVG x trunk_x, its picture down to SVG y tree_bottom) runs from
    the top edge down to the grass, also where the picture does not reach."""
    ground = 340
    body = landscape(ground, ((300, 100, 0.9), (700, 130, 1.1)), art.mix("#5FA8D3", art.GRASS, 0.5))
    body += bushes_under(leaves)
    body += f'<rect x="{f(trunk_x)}" y="0" width="130" height="{f(max(tree_bottom, H - 150))}" fill="{BARK}"/>'
    return body + window_frame()


def view3_background(leaves):
    body = landscape(310, ((140, 90, 0.8), (880, 110, 0.9)))
    body += (f'<path d="M440,{H} Q520,560 600,470 L640,470 Q600,580 620,{H} Z" fill="#E9D8A6" opacity="0.85"/>')
    body += bushes_under(leaves)
    return body + window_frame()


# -- build -------------------------------------------------------------------------------------

def points_of(entries):
    return {e["picture"]: tuple(e["at"]) for e in entries}


def build(pack):
    t = pack.tables("train_views")
    check_zones(t)
    v1, v2, v3 = (t["views"][k] for k in ("1", "2", "3"))
    p1, p2, p3 = points_of(v1["pictures"]), points_of(v2["pictures"]), points_of(v3["pictures"])
    o1, o2, o3 = points_of(v1["outlines"]), points_of(v2["outlines"]), points_of(v3["outlines"])
    filler = {b["outline"]: b["copy"] for v in (v1, v2, v3) for b in v["blocks"]}

    def on(picture_at, size, outline, places):
        """The SVG point of an outline inside a picture, and the shape that fills it."""
        return local(picture_at, size, places[outline]), filler[outline]

    # The column.
    pack.picture(t["backing"], BACKING, BACKING, art.panel(BACKING, BACKING))
    for name, (kind, w, h) in COPIES.items():
        pack.picture(name, w, h, copy_picture(kind, w, h))
    for name, (kind, w, h) in outline_forms(t).items():
        pack.picture(name, w, h, outline_picture(kind, w, h))
    pack.picture(t["zone_picture"], ZONE, ZONE, train_icon(ZONE))

    # View 1.
    leaves1 = [tuple(l["at"]) for l in v1["leaves"]]
    pack.picture(t["backgrounds"][0], W, H, view1_background([(x, H - y) for x, y in leaves1]))
    pack.picture("phase12_tree1.png", *TREE1, round_tree(*TREE1, apples=True))
    pack.picture("phase12_tree2.png", *TREE2, round_tree(*TREE2))
    house_at = p1["phase12_house.png"]
    (window, wf), (door, df) = (on(house_at, HOUSE1, n, o1) for n in ("phase12_square1.png", "phase12_square2.png"))
    pack.picture("phase12_house.png", *HOUSE1, house(HOUSE1, window, door, (wf, df)))
    heart = filler["phase12_heart1.png"]
    for l in v1["leaves"]:
        pack.picture(l["picture"], *LEAF, leaf(*LEAF, heart))
    sun_at = p1["phase12_sun.png"]
    pack.picture("phase12_sun.png", *SUN, sun_picture(SUN, SUN_R, *reversed(on(sun_at, SUN, "phase12_circle1.png", o1))))
    nest_at = p1["phase12_bug_nest.png"]
    pack.picture("phase12_bug_nest.png", *NEST, nest(NEST, *on(nest_at, NEST, "phase12_circle2.png", o1)))

    # View 2: the first tree's sprite takes a picture of its own size.
    holes = [o2["phase12_view2_square1.png"], o2["phase12_view2_square2.png"]]
    tree_at = p2["phase12_view2_tree2.png"]
    pack.picture("phase12_view2_tree2.png", *TREE1, old_tree(TREE1, [local(tree_at, TREE1, h) for h in holes]))
    trunk_left = min(x for x, _ in holes) - 55
    tree_top = H - (tree_at[1] + TREE1[1] / 2)
    leaves2 = [(x, H - y) for x, y in v2["leaves"]]
    pack.picture(t["backgrounds"][1], W, H, view2_background(leaves2, trunk_left, tree_top + TREE1[1]))
    pack.picture("phase12_view2_tree1.png", *TREE2, pine_tree(*TREE2))
    pack.picture("phase12_view2_lake.png", *LAKE, lake(*LAKE))
    hole_at = p2["phase12_view2_tree.png"]
    pack.picture("phase12_view2_tree.png", *HOLE_TREE,
                 hole_tree(HOLE_TREE, *on(hole_at, HOLE_TREE, "phase12_view2_circle.png", o2)))
    for name, size, outline in (("phase12_view2_tree_hole_large.png", HOLE_LARGE, "phase12_view2_square1.png"),
                                ("phase12_view2_tree_hole_small.png", HOLE_SMALL, "phase12_view2_square2.png")):
        at, fill = on(p2[name], (size, size), outline, o2)
        pack.picture(name, size, size, hole(size, fill, at))

    # View 3: the trees and the middle garland leave the sun free.
    sun3 = p3["phase12_sun.png"]
    leaves3 = [(x, H - y) for x, y in v3["leaves"]]
    pack.picture(t["backgrounds"][2], W, H, view3_background(leaves3))
    trees_at = p3["phase12_view3_trees.png"]
    sun_in_trees = local(trees_at, TREES3, sun3)
    pack.picture("phase12_view3_trees.png", *TREES3, trees_row(TREES3, (sun_in_trees[0], SUN[0] / 2)))
    for name in ("phase12_view3_string1.png", "phase12_view3_string2.png", "phase12_view3_string3.png"):
        sun_in_string = local(p3[name], STRING, sun3)
        free = 0.0
        if -SUN[0] / 2 < sun_in_string[0] < STRING[0] + SUN[0] / 2 and abs(sun_in_string[1] - STRING[1] / 2) < SUN[1] / 2 + STRING[1] / 2:
            free = max(0.0, sun_in_string[0] + SUN_R * 1.45)
        pack.picture(name, *STRING, garland(STRING, free))
    bow_at = p3["phase12_view3_bow_arrow.png"]
    pack.picture("phase12_view3_bow_arrow.png", *TARGET,
                 archery_target(TARGET, *on(bow_at, TARGET, "phase12_view3_cricle2.png", o3)))
    house3_at = p3["phase12_view3_house.png"]
    (window, wf), (door, df) = (on(house3_at, HOUSE3, n, o3) for n in ("phase12_view3_square1.png", "phase12_view3_square2.png"))
    pack.picture("phase12_view3_house.png", *HOUSE3, house(HOUSE3, window, door, (wf, df), wall="#DDEBF7", roof="#43AA8B"))

    # "amazing .mp3" and "doing good .mp3" are shared (shared.py).
    pack.voice("drag the shapes on their objects.mp3", "Drag the shapes on their objects.")
    pack.voice("nice 1 .mp3", "Nice one!")
    pack.effect("Phase_2_tap button.mp3", sound.tap())
