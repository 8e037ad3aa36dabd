"""Level 9, the shadow puzzle: shape buttons on plates, a board with four shadows of each of
a round's three shapes, and the coloured shapes that fill them.

The shapes' sizes come from the level's own round table (asset_tables group "phase9"): each
shape is as big as its four shadows' spacing allows, so neighbouring shadows never touch and
a shape dropped on a shadow's centre overlaps only that shadow's drop target, except the
middle shape's third target: 100 points wide and high, it also overlaps that shape dropped
on any of its other shadows, and as the targets are tried in order it takes a drop on the
fourth shadow while it is free; the board is drawn around every round's shadows.
"""

from pack import art, sound

# Kind of each shape picture, by the word in its file name.
KINDS = {name: name for name in art.SHAPE_NAMES}
# Width over height of a shape's picture.
ASPECT = {"oval": 1.35, "rectangle": 1.6, "heart": 1.1}
GAP = 12          # points kept free between neighbouring shadows
MAX_SIZE = 96     # the largest side of a shape on the board
BUTTON_BOX = 76   # the shape on a button
PLATE_SIZE = 86    # the top plate at x 65 ends where the hint at (155, 700) begins
BOARD_MARGIN = 36
SHADOW_INSET = 4  # a shadow is this much smaller than its shape, so a fill covers it


def kind_of(file_name):
    name = file_name[:-4]
    for tail in ("_btn", "_dark"):
        if name.endswith(tail):
            name = name[: -len(tail)]
    while name.startswith("phase9_"):
        name = name[len("phase9_"):]
    return KINDS[name]


def fit(kind, w_max, h_max):
    """The size (w, h) of kind within w_max x h_max, at its own width over height."""
    a = ASPECT.get(kind, 1.0)
    w = min(w_max, h_max * a)
    return round(w), round(w / a)


def shape_size(row):
    """The box a shape may fill, from the spacing of its four shadows."""
    w_max = h_max = MAX_SIZE
    points = row["shadows"]
    for i, (x1, y1) in enumerate(points):
        for x2, y2 in points[i + 1:]:
            dx, dy = abs(x1 - x2), abs(y1 - y2)
            if dx >= dy:
                w_max = min(w_max, dx - GAP)
            else:
                h_max = min(h_max, dy - GAP)
    return fit(kind_of(row["picture"]), w_max, h_max)


def centred(kind, w, h, style, box_w=None, box_h=None):
    """A shape of w x h centred in a picture of box_w x box_h."""
    box_w, box_h = box_w or w, box_h or h
    return art.shape(kind, (box_w - w) / 2, (box_h - h) / 2, w, h, style)


def board(tables):
    """The board around every round's shadows, as (w, h) centred on the screen."""
    half_w = half_h = 0
    for row in tables["shapes"]:
        w, h = shape_size(row)
        for x, y in row["shadows"]:
            half_w = max(half_w, abs(x - 512) + w / 2)
            half_h = max(half_h, abs(y - 384) + h / 2)
    return round(2 * (half_w + BOARD_MARGIN)), round(2 * (half_h + BOARD_MARGIN))


def backdrop():
    w, h = 1024, 768
    return (art.sky(w, h, "p9sky") + art.sun(600, 52, 34) + art.cloud(330, 70, 0.8) +
            art.cloud(780, 60, 0.9) + art.hills(w, h, 560))


def build(pack):
    tables = pack.tables("phase9")

    pack.picture("phase9_ipad.png", 1024, 768,
                 art.rounded_rect(0, 0, 1024, 768, 0, art.WOOD) +
                 art.rounded_rect(18, 18, 988, 732, 28, art.WOOD_DARK))
    pack.picture("phase9_bg.png", 1024, 768, backdrop())
    bw, bh = board(tables)
    pack.picture("phase9_popup.png", bw, bh, art.panel(bw, bh, radius=34))
    pack.picture("phase9_button.png", PLATE_SIZE, PLATE_SIZE, art.panel(PLATE_SIZE, PLATE_SIZE))

    for row in tables["shapes"]:
        kind = kind_of(row["picture"])
        w, h = shape_size(row)
        pack.picture(row["picture"], w, h, centred(kind, w, h, "fill"))
        pack.picture(row["shadow"], w, h,
                     centred(kind, w - SHADOW_INSET, h - SHADOW_INSET, "shadow", w, h))
        button_w, button_h = fit(kind, BUTTON_BOX, BUTTON_BOX)
        pack.picture(row["button"], BUTTON_BOX, BUTTON_BOX,
                     centred(kind, button_w, button_h, "fill", BUTTON_BOX, BUTTON_BOX))

    pack.voice("phase9_let's play some puzzle game .mp3", "let's play some puzzle game")
    pack.voice("phase9_drag the shapes on their shadows.mp3", "drag the shapes on their shadows")
    pack.voice("drag the shapes on their shadows.mp3", "drag the shapes on their shadows")
    for name, words in [("phase9_correct 1 .mp3", "correct"), ("phase9_doing good .mp3", "doing good"),
                        ("phase9_fantastic .mp3", "fantastic"), ("phase9_great job .mp3", "great job"),
                        ("phase9_nice .mp3", "nice"), ("phase9_so clever .mp3", "so clever")]:
        pack.voice(name, words)
    pack.effect("phase3_tap button .mp3", sound.click())
    pack.effect("phase9_shape put tap.mp3", sound.chime_up())
