"""Level 7, matching object pictures to shape pictures (level 13 shares its board and objects):
the backdrop, the background, the board, the three frame states, the eight objects and the
eight shapes (object n has the shape of picture n, the shape word n of level 13), the voices."""

from pack import art

# Picture number -> its shape; level 13's word table numbers its words the same way.
SHAPE_OF = {1: "circle", 2: "heart", 3: "hexagon", 4: "oval", 5: "pentagon", 6: "rectangle", 7: "square",
            8: "star"}

# The slots lie 180 points apart at the closest (the 4 x 2 grid's x 620 and 800) and 190
# apart vertically: a frame is smaller than both.
FRAME = 170
OBJECT = 130
SHAPE = 120
# The board behind the grids: around every frame of the widest grid (x 135..885), clear of
# the gear column (from x 900).
BOARD = (116, 176, 780, 416)  # x, y (from the top), w, h
BOARD_INSET = 10


def backdrop():
    w, h = 1024, 768
    # Level 13 shows this at 1.3 times, so only x 118..906 of it: the trees stand outside that,
    # or their tops would float at its edges without their trunks.
    trees = "".join(
        f'<rect x="{x - 16}" y="{y}" width="32" height="{h - y}" rx="12" fill="{art.WOOD}" stroke="{art.WOOD_DARK}" '
        f'stroke-width="4"/>' + art.cloud(x, y - 10, 1.3, fill="#5DB447") for x, y in ((28, 470), (994, 450)))
    return (art.sky(w, h) + art.cloud(220, 90, 0.8) + art.cloud(620, 60, 0.6) +
            f'<path d="M0,560 Q260,500 520,560 T1024,540 L1024,{h} L0,{h} Z" fill="#B6E3A1"/>' + trees +
            art.hills(w, h, 660))


def bunting():
    """Shape flags on a string across the top, and flowers in the bottom corners."""
    flags, x = "", 40
    kinds = art.SHAPE_NAMES
    line = f'<path d="M0,40 Q512,110 1024,40" fill="none" stroke="{art.INK}" stroke-width="3" opacity="0.6"/>'
    i = 0
    while x < 1000:
        t = x / 1024
        y = 40 + 140 * t * (1 - t) + 8  # on the string
        colour = art.SHAPES[kinds[i % len(kinds)]][0]
        flags += (f'<polygon points="{art.pts([(x - 20, y - 8), (x + 20, y - 8), (x, y + 32)])}" fill="{colour}" '
                  f'stroke="{art.darker(colour, 0.3)}" stroke-width="3" stroke-linejoin="round"/>')
        x += 62
        i += 1
    flowers = ""
    for cx, cy in ((40, 720), (90, 745), (985, 725), (935, 748)):
        petals = "".join(f'<circle cx="{cx + 14 * dx}" cy="{cy + 14 * dy}" r="11" fill="#FFFFFF"/>'
                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        flowers += petals + f'<circle cx="{cx}" cy="{cy}" r="9" fill="{art.SHAPES["star"][0]}"/>'
    return line + flags + flowers


def board():
    x, y, w, h = BOARD
    return (art.rounded_rect(x, y + 8, w, h, 36, "#000000", opacity=0.18) +
            art.rounded_rect(x, y, w, h, 36, art.WOOD, art.WOOD_DARK, 6) +
            art.rounded_rect(x + BOARD_INSET, y + BOARD_INSET, w - 2 * BOARD_INSET, h - 2 * BOARD_INSET, 28,
                             "#FFF3D6", "#E2C99A", 4))


def frame(fill, line):
    return art.panel(FRAME, FRAME, fill, line, radius=28, shadow=6)


# -- the objects, one per shape ---------------------------------------------------------------

def clock(s):
    c = s / 2
    ticks = "".join(f'<circle cx="{c + 44 * dx}" cy="{c + 44 * dy}" r="5" fill="{art.INK}"/>'
                    for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)))
    return (f'<circle cx="{c}" cy="{c}" r="{c - 6}" fill="#FFFFFF" stroke="#E07A2F" stroke-width="10"/>' + ticks +
            f'<line x1="{c}" y1="{c}" x2="{c}" y2="{c - 36}" stroke="{art.INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<line x1="{c}" y1="{c}" x2="{c + 26}" y2="{c + 10}" stroke="{art.INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<circle cx="{c}" cy="{c}" r="7" fill="#E07A2F"/>')


def balloon(s):
    return (f'<path d="M{s / 2},{s * 0.78} q-8,14 4,26 q10,8 0,22" fill="none" stroke="{art.INK}" stroke-width="3"/>' +
            f'<path d="{art.heart_path(s * 0.1, s * 0.04, s * 0.8, s * 0.76)}" fill="#FF7AA8" stroke="#C23F70" '
            f'stroke-width="5" stroke-linejoin="round"/>'
            f'<ellipse cx="{s * 0.32}" cy="{s * 0.24}" rx="10" ry="6" fill="#FFFFFF" opacity="0.6"/>')


def honeycomb(s):
    cell = art.pts(art.fit_points(art.regular_polygon(6, 0, 0, 1, 0), 8, 14, s - 16, s - 28))
    drip = f'<path d="M{s * 0.45},{s - 20} q6,18 12,0" fill="#F2A93B"/>'
    bee = (f'<ellipse cx="{s - 26}" cy="26" rx="16" ry="11" fill="{art.SHAPES["star"][0]}" stroke="{art.INK}" stroke-width="3"/>'
           f'<line x1="{s - 28}" y1="16" x2="{s - 28}" y2="36" stroke="{art.INK}" stroke-width="4"/>'
           f'<ellipse cx="{s - 24}" cy="12" rx="9" ry="6" fill="#FFFFFF" opacity="0.85"/>')
    return (f'<polygon points="{cell}" fill="#F7B538" stroke="#B5761A" stroke-width="7" stroke-linejoin="round"/>'
            f'<polygon points="{art.pts(art.fit_points(art.regular_polygon(6, 0, 0, 1, 0), 30, 34, s - 60, s - 68))}" '
            f'fill="#FFD27A" opacity="0.8"/>' + drip + bee)


def egg(s):
    return (f'<path d="M{s / 2},6 C{s * 0.86},6 {s * 0.86},{s - 8} {s / 2},{s - 6} C{s * 0.14},{s - 8} {s * 0.14},6 {s / 2},6 Z" '
            f'fill="#FFF6E0" stroke="#C9A66B" stroke-width="6"/>'
            f'<ellipse cx="{s * 0.4}" cy="{s * 0.32}" rx="8" ry="14" fill="#FFFFFF"/>')


def birdhouse(s):
    house = [(s / 2, 8), (s - 12, s * 0.42), (s - 24, s - 10), (24, s - 10), (12, s * 0.42)]
    return (f'<polygon points="{art.pts(house)}" fill="#E9A56B" stroke="{art.WOOD_DARK}" stroke-width="7" '
            f'stroke-linejoin="round"/>'
            f'<circle cx="{s / 2}" cy="{s * 0.55}" r="18" fill="{art.INK}"/>'
            f'<rect x="{s / 2 - 22}" y="{s * 0.74}" width="44" height="8" rx="4" fill="{art.WOOD_DARK}"/>')


def door(s):
    return (f'<rect x="{s * 0.2}" y="6" width="{s * 0.6}" height="{s - 12}" rx="6" fill="{art.WOOD}" '
            f'stroke="{art.WOOD_DARK}" stroke-width="7"/>'
            f'<rect x="{s * 0.3}" y="20" width="{s * 0.4}" height="{s * 0.3}" rx="4" fill="none" stroke="{art.WOOD_DARK}" stroke-width="4"/>'
            f'<rect x="{s * 0.3}" y="{s * 0.5}" width="{s * 0.4}" height="{s * 0.34}" rx="4" fill="none" stroke="{art.WOOD_DARK}" stroke-width="4"/>'
            f'<circle cx="{s * 0.7}" cy="{s * 0.5}" r="6" fill="{art.SHAPES["star"][0]}" stroke="{art.INK}" stroke-width="2"/>')


def gift(s):
    box = art.rounded_rect(12, 26, s - 24, s - 38, 8, "#48CAE4", "#1F7F99", 6)
    ribbon = (f'<rect x="{s / 2 - 9}" y="26" width="18" height="{s - 38}" fill="#E63946"/>'
              f'<rect x="12" y="{s / 2 + 2}" width="{s - 24}" height="16" fill="#E63946"/>'
              f'<ellipse cx="{s / 2 - 18}" cy="20" rx="18" ry="11" fill="none" stroke="#E63946" stroke-width="7"/>'
              f'<ellipse cx="{s / 2 + 18}" cy="20" rx="18" ry="11" fill="none" stroke="#E63946" stroke-width="7"/>')
    return box + ribbon


def starfish(s):
    arms = art.star_points(s / 2, s / 2 + 4, s / 2 - 6, s * 0.2)
    dots = "".join(f'<circle cx="{art.fmt(x)}" cy="{art.fmt(y)}" r="3.5" fill="#FFFFFF" opacity="0.8"/>'
                   for x, y in art.star_points(s / 2, s / 2 + 4, s * 0.3, s * 0.3)[::2])
    return (f'<polygon points="{art.pts(arms)}" fill="#FF9E6D" stroke="#C4552B" stroke-width="7" stroke-linejoin="round"/>' +
            dots + art.eyes(s / 2, s / 2, 20, 14) + art.smile(s / 2, s / 2 + 14, 16, 3))


OBJECTS = {1: clock, 2: balloon, 3: honeycomb, 4: egg, 5: birdhouse, 6: door, 7: gift, 8: starfish}


def shape_picture(kind):
    """The shape, regular where it can be, centred on its picture of SHAPE x SHAPE."""
    w, h = {"oval": (SHAPE * 0.72, SHAPE), "rectangle": (SHAPE, SHAPE * 0.64)}.get(kind, (SHAPE, SHAPE))
    if kind == "hexagon":
        w, h = SHAPE, SHAPE * 0.866
    if kind == "pentagon":
        w, h = SHAPE, SHAPE * 0.951
    return art.shape(kind, (SHAPE - w) / 2, (SHAPE - h) / 2, w, h)


def build(pack):
    pack.picture("phase7_ipad.png", 1024, 768, backdrop())
    pack.picture("phase7_bg.png", 1024, 768, bunting())
    pack.picture("phase7_popup.png", 1024, 768, board())
    pack.picture("phase7_button.png", FRAME, FRAME, frame("#FFFFFF", "#C9B79C"))
    pack.picture("phase7_button_right.png", FRAME, FRAME, frame("#D8F5C8", art.SHAPES["triangle"][1]))
    pack.picture("phase7_button_wrong.png", FRAME, FRAME, frame("#FFD6D6", art.SHAPES["heart"][0]))
    for n, kind in SHAPE_OF.items():
        pack.picture(f"phase7_obj{n}.png", OBJECT, OBJECT, OBJECTS[n](OBJECT))
        pack.picture(f"phase7_shape{n}.png", SHAPE, SHAPE, shape_picture(kind))
    pack.voice("find the matching shapes.mp3", "Find the matching shapes.")
