"""Level 5, join the dots: chalkboards, the numbered dots and the marker, the rubber band, the
sides and outlines of the nine shapes drawn through the level's own dot and side centres, and
the level's voices."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _tracing as tr  # noqa: E402
from pack import art  # noqa: E402

SMALL_DOT = 44
LARGE_DOT = 56
BAND_W, BAND_H = 720, 14
SIDE = 12          # width of a drawn side
SIDE_EDGE = 4      # its darker edge on each side
GLOW = 28          # width of the light outline around the sides
POPUP_W, POPUP_H = 620, 560

# The boards, by background picture: board colour and frame wood.
BOARDS = {
    "Phase5_JTD_ipad.png": "#2E5E4E",
    "Phase5_JTD_rect_ipad.png": "#2C4A6B",
    "Phase5_JTD_sqr_ipad.png": "#4A3F6B",
    "Phase5_JTD_star_ipad.png": "#1F5560",
    "Phase5_JTD_Tri_Line_ipad.png": "#3B5B3A",
}
CHALK = "#F4F1E8"

# The heart's two corners, its bottom tip (dot 1) and the dip between its lobes (dot 4), and
# the sides that round into its lobes (dot 3 to 4 and 4 to 5, 0-based from side 1).
HEART_CORNERS = (0, 3)
HEART_LOBES = (2, 3)


def board(w, h, colour):
    """A chalkboard in a wooden frame filling w x h, calm in the middle."""
    f = 18
    smudges = "".join(
        f'<ellipse cx="{art.fmt(x * w)}" cy="{art.fmt(y * h)}" rx="{art.fmt(rx * w)}" ry="{art.fmt(ry * h)}" '
        f'fill="#FFFFFF" opacity="0.035"/>'
        for x, y, rx, ry in [(0.22, 0.3, 0.16, 0.08), (0.76, 0.68, 0.17, 0.09)])
    chalk_tray = (art.rounded_rect(w * 0.3, h - f - 8, w * 0.4, 10, 4, art.WOOD_DARK) +
                  art.rounded_rect(w * 0.36, h - f - 14, 34, 8, 3, CHALK) +
                  art.rounded_rect(w * 0.42, h - f - 14, 26, 8, 3, "#FFD166"))
    grain = "".join(f'<path d="M{f * 0.3},{art.fmt(y)} L{w - f * 0.3},{art.fmt(y + 2)}" stroke="{art.WOOD_DARK}" '
                    f'stroke-width="1.2" opacity="0.35"/>' for y in (5, 11, h - 12, h - 6))
    return (f'<rect width="{w}" height="{h}" fill="{art.WOOD}"/>' + grain +
            f'<rect x="{f}" y="{f}" width="{w - 2 * f}" height="{h - 2 * f}" rx="6" fill="{colour}" '
            f'stroke="{art.WOOD_DARK}" stroke-width="3"/>' + smudges + chalk_tray)


def dot(size, ring, ring_width):
    r = size / 2
    return (f'<circle cx="{r}" cy="{r + 2}" r="{r - 3}" fill="#000000" opacity="0.25"/>'
            f'<circle cx="{r}" cy="{r}" r="{art.fmt(r - ring_width / 2 - 2)}" fill="#FFFFFF" '
            f'stroke="{ring}" stroke-width="{ring_width}"/>')


def marker(size):
    r = size / 2
    return (f'<circle cx="{r}" cy="{r}" r="{r - 1}" fill="#FFD166" opacity="0.35"/>'
            f'<circle cx="{r}" cy="{r}" r="{art.fmt(r - 7)}" fill="#FFFFFF" stroke="#FFB703" stroke-width="7"/>'
            f'<circle cx="{r}" cy="{r}" r="{art.fmt(r * 0.22)}" fill="#FFB703"/>')


def band(slack):
    """The white line from the left edge; the last slack points stay clear, because the level
    stretches the picture so that its width less the slack reaches the finger."""
    h = BAND_H
    return (f'<rect x="0" y="1" width="{art.fmt(BAND_W - slack)}" height="{h - 2}" rx="{(h - 2) / 2}" '
            f'fill="#FFFFFF"/>')


def kind_of(shape):
    return shape["word"]


def lobe_top(shape, i):
    """Where the heart's side i bulges to: twice as far from the chord's middle as the side's
    picture centre (the middle of a bulging side's box lies about half way to its top)."""
    a, b = shape["dotCentres"][i], shape["dotCentres"][(i + 1) % shape["dots"]]
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    sx, sy = shape["segmentCentres"][i]
    return (mx + 2 * (sx - mx), my + 2 * (sy - my))


def side_pieces(shape):
    """The outline, side by side: a list of pieces for each side, side 1 first."""
    dots = [tuple(p) for p in shape["dotCentres"]]
    kind = kind_of(shape)
    if kind not in tr.ROUND:
        return [[piece] for piece in tr.straight(dots, True)]
    if kind != "heart":
        return [[piece] for piece in tr.catmull_rom(dots, True)]
    points, corners, owner = [], [], []
    for i, d in enumerate(dots):
        if i in HEART_CORNERS:
            corners.append(len(points))
        points.append(d)
        owner.append(i)
        if i in HEART_LOBES:
            points.append(lobe_top(shape, i))
            owner.append(i)
    sides = [[] for _ in dots]
    for k, piece in enumerate(tr.catmull_rom(points, True, tuple(corners))):
        sides[owner[k]].append(piece)
    return sides


def outline_pieces(shape):
    return [piece for side in side_pieces(shape) for piece in side]


def side_picture(shape, i):
    """Side i (0-based) centred at its side centre, drawn along the shape's outline."""
    piece = side_pieces(shape)[i]
    frame = tr.frame_around(tuple(shape["segmentCentres"][i]), piece, SIDE / 2 + SIDE_EDGE + 2)
    fill, line = art.SHAPES[kind_of(shape)]
    return frame, (tr.stroke(frame, piece, line, SIDE + 2 * SIDE_EDGE) + tr.stroke(frame, piece, fill, SIDE))


def outline_frame(shape, margin):
    return tr.frame_around((512, 384), outline_pieces(shape), margin)


def light_outline(shape):
    frame = outline_frame(shape, GLOW / 2 + 2)
    fill, _ = art.SHAPES[kind_of(shape)]
    return frame, tr.stroke(frame, outline_pieces(shape), art.lighter(fill), GLOW, True, 0.9)


def dark_outline(shape):
    frame = outline_frame(shape, art.OUTLINE)
    fill, line = art.SHAPES[kind_of(shape)]
    return frame, tr.filled(frame, outline_pieces(shape), fill, line, 2 * art.OUTLINE)


def build(pack):
    tables = pack.tables("phase5")
    shapes = tables["shapes"]
    scale = tables["backgroundScale"]
    bw, bh = round(1024 / scale), round(768 / scale)
    for name, colour in BOARDS.items():
        pack.picture(name, bw, bh, board(bw, bh, colour))
    pack.picture(tables["popup"], POPUP_W, POPUP_H,
                 art.rounded_rect(4, 4, POPUP_W - 8, POPUP_H - 8, 40, "#FFFFFF", "#FFFFFF", 3, 0.10))
    pack.picture(tables["band"], BAND_W, BAND_H, band(tables["bandSlack"]))

    for shape in shapes:
        if shape["smallDot"] != shape["largeDot"]:
            pack.picture(shape["smallDot"], SMALL_DOT, SMALL_DOT, dot(SMALL_DOT, "#8A8FA3", 5))
        pack.picture(shape["largeDot"], LARGE_DOT, LARGE_DOT, marker(LARGE_DOT))
        for i in range(shape["dots"]):
            frame, body = side_picture(shape, i)
            pack.picture(shape["segmentFormat"] % (i + 1), frame.w, frame.h, body)
        if shape["light"] == shape["dark"]:
            frame, body = dark_outline(shape)
            pack.picture(shape["dark"], frame.w, frame.h, body)
        else:
            frame, body = light_outline(shape)
            pack.picture(shape["light"], frame.w, frame.h, body)
            frame, body = dark_outline(shape)
            pack.picture(shape["dark"], frame.w, frame.h, body)

    pack.voice(tables["instruction"], "connect the dots and learn about the shapes")
    pack.voice(tables["hintVoice"], "you need to connect the dots")
    words = {"fantastic .mp3": "Fantastic!", "good .mp3": "Good!", "great .mp3": "Great!"}
    for name in tables["praise"]:
        pack.voice(name, words[name])
    for name in tables["joints"]:
        pack.voice(name, name[:-len(".mp3")].strip().lower())
    tr.name_voices(pack)
