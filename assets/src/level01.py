"""Level 1, the dancing shapes: a playground, the board whose inner edge is the level's walls,
six shapes with eyes (open, and closed for the blink), their physics outlines
("Phase1_dsBody.plist") drawn from the same outlines as the pictures, the soap bubbles and the
level's voices.

The shapes, walls and points per metre come from the level's own table (asset_tables group
"phase1"), so the outlines the physics uses and the pictures the child sees cannot disagree,
nor the board and the walls.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _tracing as tr  # noqa: E402
from pack import art, plist, sound  # noqa: E402

# Each shape's picture, w x h: its box plus the outline. No two shapes side by side fill the
# board's height, so six always find room.
SIZES = {
    "circle": (130, 130),
    "oval": (164, 118),
    "pentagon": (136, 130),
    "rectangle": (176, 112),
    "square": (124, 124),
    "triangle": (150, 130),
}
FRAME = 12              # the board's wooden rim, outside the walls
ELLIPSE_CORNERS = 16    # corners of an oval's physics outline
BUBBLE = "phase1_soap_bubble.png"
BUBBLE_SIZE = 32

# What each shape's body is made of: a little bouncy, so they bump and spin.
DENSITY, FRICTION, RESTITUTION = 1.0, 0.3, 0.6


# -- outlines ----------------------------------------------------------------------------------

def outline(kind, x, y, w, h):
    """The corners of a straight-sided shape filling the box (x, y, w, h), SVG y down."""
    if kind in ("square", "rectangle"):
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    if kind == "triangle":
        return [(x + w / 2, y), (x + w, y + h), (x, y + h)]
    if kind == "pentagon":
        return art.fit_points(art.regular_polygon(5, 0, 0, 1, -90), x, y, w, h)
    if kind in ("circle", "oval"):
        return [(x + w / 2 + w / 2 * math.cos(2 * math.pi * i / ELLIPSE_CORNERS),
                 y + h / 2 + h / 2 * math.sin(2 * math.pi * i / ELLIPSE_CORNERS))
                for i in range(ELLIPSE_CORNERS)]
    raise ValueError(kind)


def convex_pieces(corners, most=8):
    """A convex outline cut along chords into pieces of at most `most` corners."""
    if len(corners) <= most:
        return [corners]
    pieces, start = [], 0
    while start < len(corners) - 1:
        end = min(start + most - 2, len(corners) - 1)
        piece = corners[start:end + 1]
        if start > 0:
            piece = [corners[0]] + piece
        pieces.append(piece)
        start = end
    return pieces


# -- pictures ----------------------------------------------------------------------------------

def face(kind, w, h, closed):
    """Eyes in the upper part of the shape (lower in the triangle, where it is wide enough)
    and a small smile."""
    eye_y = h * (0.6 if kind == "triangle" else 0.38)
    size = min(w, h) * 0.2
    spacing = min(w, h) * (0.3 if kind == "triangle" else 0.36)
    mouth_y = eye_y + size * 1.1
    return (art.eyes(w / 2, eye_y, spacing, size, closed) +
            art.smile(w / 2, mouth_y, size * 1.2, max(2.5, size * 0.16)))


def shape_picture(kind, w, h, closed):
    fill, line, _ = art.paint(kind, "fill")
    s = art.OUTLINE / 2
    if kind in ("circle", "oval", "square", "rectangle"):
        geometry = art.shape_geometry(kind, s, s, w - 2 * s, h - 2 * s)
    else:
        geometry = f'<polygon points="{art.pts(outline(kind, s, s, w - 2 * s, h - 2 * s))}"'
    body = (f'{geometry} fill="{fill}" stroke="{line}" stroke-width="{art.fmt(art.OUTLINE)}" '
            f'stroke-linejoin="round"/>')
    return body + face(kind, w, h, closed)


def board(walls):
    """The board: a calm play surface exactly inside the walls, a wooden rim around it."""
    x1 = min(min(w[0], w[2]) for w in walls)
    x2 = max(max(w[0], w[2]) for w in walls)
    y1 = min(min(w[1], w[3]) for w in walls)
    y2 = max(max(w[1], w[3]) for w in walls)
    inner_w, inner_h = x2 - x1, y2 - y1
    w, h = inner_w + 2 * FRAME, inner_h + 2 * FRAME
    dots = "".join(
        f'<circle cx="{art.fmt(FRAME + inner_w * (i + 0.5) / 11)}" cy="{art.fmt(FRAME + inner_h * (j + 0.5) / 7)}" '
        f'r="3" fill="#FFFFFF" opacity="0.6"/>' for i in range(11) for j in range(7))
    body = (art.rounded_rect(1, 1, w - 2, h - 2, 30, art.WOOD, art.WOOD_DARK, 2) +
            art.rounded_rect(FRAME, FRAME, inner_w, inner_h, 20, "#DFF3E4", "#BFDCC8", 3) + dots)
    return w, h, body


def playground():
    """Sky, sun and clouds above the board, grass, flowers and two trees around it."""
    w, h = 1024, 768
    out = art.sky(w, h, "p1sky") + art.sun(512, 40, 30) + art.cloud(300, 40, 0.55) + art.cloud(730, 44, 0.6)
    out += f'<rect x="0" y="640" width="{w}" height="{h - 640}" fill="{art.GRASS}"/>'
    out += f'<rect x="0" y="720" width="{w}" height="48" fill="{art.GRASS_DARK}"/>'
    for tx in (112, 912):  # seen at the edges of the stretched picture
        out += (f'<rect x="{tx - 9}" y="470" width="18" height="190" rx="6" fill="{art.BROWN}"/>'
                f'<circle cx="{tx}" cy="440" r="46" fill="#43AA8B"/>'
                f'<circle cx="{tx - 26}" cy="480" r="30" fill="#3B9A7D"/>'
                f'<circle cx="{tx + 26}" cy="478" r="30" fill="#3B9A7D"/>')
    colours = [art.SHAPES[k][0] for k in ("circle", "pentagon", "star", "heart", "square")]
    for i, fx in enumerate(range(130, 900, 70)):
        fy = 736 + (i % 2) * 14
        out += (f'<line x1="{fx}" y1="{fy}" x2="{fx}" y2="{fy + 20}" stroke="#3F7D20" stroke-width="3"/>'
                f'<circle cx="{fx}" cy="{fy}" r="7" fill="{colours[i % len(colours)]}"/>'
                f'<circle cx="{fx}" cy="{fy}" r="2.5" fill="#FFF3B0"/>')
    return out


def device_frame():
    return (art.rounded_rect(0, 0, 1024, 768, 0, art.WOOD) +
            art.rounded_rect(18, 18, 988, 732, 28, art.WOOD_DARK))


def bubble_picture(size):
    c = size / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="#BDE7FF" fill-opacity="0.35" stroke="#FFFFFF" '
            f'stroke-width="2.5" stroke-opacity="0.9"/>'
            f'<ellipse cx="{c - size * 0.16}" cy="{c - size * 0.18}" rx="{size * 0.12}" ry="{size * 0.07}" '
            f'fill="#FFFFFF" opacity="0.9" transform="rotate(-35 {c - size * 0.16} {c - size * 0.18})"/>')


# -- physics outlines --------------------------------------------------------------------------

def point_text(x, y):
    return "{" + f"{x:.3f},{y:.3f}" + "}"


def fixture(kind, w, h):
    """The fixture of a shape of w x h, in points relative to the picture's centre, y up."""
    entry = {
        "filter_categoryBits": 1, "filter_maskBits": 65535, "filter_groupIndex": 0,
        "friction": FRICTION, "density": DENSITY, "restitution": RESTITUTION, "isSensor": 0,
    }
    if kind == "circle":
        entry["fixture_type"] = "CIRCLE"
        entry["circle"] = {"radius": float(w / 2), "position": point_text(0, 0)}
        return entry
    corners = [(x - w / 2, h / 2 - y) for x, y in outline(kind, 0, 0, w, h)]
    entry["fixture_type"] = "POLYGON"
    entry["polygons"] = [[point_text(x, y) for x, y in piece] for piece in convex_pieces(corners)]
    return entry


def shape_file(shapes, points_per_metre):
    bodies = {}
    for row in shapes:
        w, h = SIZES[row["shape"]]
        bodies[row["body"]] = {"anchorpoint": point_text(0.5, 0.5), "fixtures": [fixture(row["shape"], w, h)]}
    return plist.dumps({"metadata": {"format": 1, "ptm_ratio": float(points_per_metre)}, "bodies": bodies})


def bubbles():
    """A short puff of two or three bubbles that float up and fade, then frees itself."""
    d = dict(plist.PARTICLE_DEFAULTS)
    d.update({
        "maxParticles": 24.0, "duration": 0.08, "particleLifespan": 0.8, "particleLifespanVariance": 0.25,
        "angle": 90.0, "angleVariance": 180.0, "speed": 45.0, "speedVariance": 25.0, "gravityy": 40.0,
        "sourcePositionVariancex": 18.0, "sourcePositionVariancey": 18.0,
        "startParticleSize": 24.0, "startParticleSizeVariance": 12.0, "finishParticleSize": 34.0,
        "finishColorAlpha": 0.0, "startColorAlpha": 0.95,
    })
    d["textureFileName"] = BUBBLE
    d["autoRemoveOnFinish"] = 1.0  # one puff per touch move: each must go when it is done
    return plist.dumps(d)


def build(pack):
    tables = pack.tables("phase1")
    pack.picture("phase1_DS_ipad.png", 1024, 768, device_frame())
    pack.picture("phase1_DS_bg.png", 1024, 768, playground())
    w, h, body = board(tables["walls"])
    pack.picture("phase1_DS_popup.png", w, h, body)

    for row in tables["shapes"]:
        kind = row["shape"]
        sw, sh = SIZES[kind]
        pack.picture(row["open"], sw, sh, shape_picture(kind, sw, sh, closed=False))
        pack.picture(row["closed"], sw, sh, shape_picture(kind, sw, sh, closed=True))
        pack.voice(row["voice"], tr.voice_words(row["voice"]))
    pack.file(tables["shape_file"], shape_file(tables["shapes"], tables["points_per_metre"]))

    pack.picture(BUBBLE, BUBBLE_SIZE, BUBBLE_SIZE, bubble_picture(BUBBLE_SIZE))
    pack.file("SOAP_PARTICLE.plist", bubbles())

    pack.voice("hello friends let's play with the shapes.mp3", "hello friends, let's play with the shapes")
    pack.voice("TAP ON THE BOARD.mp3", "tap on the board")
    pack.effect("shape drag.mp3", sound.pop())
