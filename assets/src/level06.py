"""Level 6, trace the shape: the garden, its board, the leaf and its tip, and the nine shapes'
parts, highlights and whole pictures drawn from the level's own part points, restart points and
checkpoints (so the outline the child follows runs through the checkpoints the level tests),
and the level's voices."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _tracing as tr  # noqa: E402
from pack import art  # noqa: E402

BOARD_W, BOARD_H = 700, 600
BOARD = "#3E7F4C"
LEAF = 80
TIP = 40
TRACK = 44          # width of a part's white highlight
PART = 26           # width of a lit part
PART_EDGE = 5       # its darker edge on each side
MARGIN = TRACK / 2 + 2



def garden(w, h):
    """Sky, sun, clouds and hills, calm in the middle."""
    return (art.sky(w, h) + art.sun(w * 0.86, h * 0.16, 46) +
            art.cloud(w * 0.18, h * 0.14, 1.1) + art.cloud(w * 0.62, h * 0.08, 0.8) +
            art.hills(w, h, h * 0.72))


def leaf_sprig(x, y, size, angle, colour="#6FBF3A", line="#3F7D20"):
    """A leaf of length size whose stem end is at (x, y), turned by angle degrees."""
    s = size
    body = (f'<path d="M0,0 C{s * 0.25},{-s * 0.32} {s * 0.75},{-s * 0.32} {s},0 '
            f'C{s * 0.75},{s * 0.32} {s * 0.25},{s * 0.32} 0,0 Z" fill="{colour}" stroke="{line}" '
            f'stroke-width="{art.fmt(max(2, s * 0.05))}" stroke-linejoin="round"/>'
            f'<path d="M{s * 0.06},0 L{s * 0.9},0" stroke="{line}" stroke-width="{art.fmt(max(1.5, s * 0.03))}" '
            f'stroke-linecap="round" opacity="0.8"/>')
    return f'<g transform="translate({art.fmt(x)},{art.fmt(y)}) rotate({art.fmt(angle)})">{body}</g>'


def foliage(w, h):
    """Bushes and hanging leaves round the edges; the middle is left clear."""
    out = ""
    for cx, cy, r, c in [(0, h, 150, "#4E9A2B"), (110, h + 20, 110, "#5DAE33"), (w, h, 160, "#4E9A2B"),
                         (w - 130, h + 25, 115, "#5DAE33"), (w * 0.5, h + 60, 120, "#6FBF3A")]:
        out += f'<circle cx="{art.fmt(cx)}" cy="{art.fmt(cy)}" r="{r}" fill="{c}"/>'
    for i, (x, angle) in enumerate([(20, 70), (60, 95), (105, 60), (w - 25, 110), (w - 70, 85), (w - 115, 120)]):
        out += leaf_sprig(x, -4, 70 + 10 * (i % 2), angle, "#7CC242" if i % 2 else "#6FBF3A")
    return out


def board():
    w, h = BOARD_W, BOARD_H
    return (art.rounded_rect(2, 8, w - 4, h - 10, 40, "#000000", opacity=0.2) +
            art.rounded_rect(2, 2, w - 4, h - 10, 40, art.WOOD, art.WOOD_DARK, 4) +
            art.rounded_rect(20, 20, w - 40, h - 46, 28, BOARD, "#2F6339", 3))


def leaf_picture():
    return leaf_sprig(LEAF * 0.1, LEAF * 0.9, LEAF * 1.05, -45)


def tip_picture():
    r = TIP / 2
    return f'<circle cx="{r}" cy="{r}" r="{r}" fill="#FFFFFF"/>'


# -- the outlines, from the level's own points ------------------------------------------------------

def fit_extent(points):
    """The axis-aligned ellipse that just holds points: centre and the two radii."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (max(xs) - min(xs)) / 2, (max(ys) - min(ys)) / 2


def solve3(m, v):
    """x with m x = v for a 3 x 3 system (Cramer's rule)."""
    def det(a):
        return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    d = det(m)
    out = []
    for c in range(3):
        mc = [row[:] for row in m]
        for r in range(3):
            mc[r][c] = v[r]
        out.append(det(mc) / d)
    return out


def fit_circle(points):
    """The least-squares circle through points, refitted without the points far off it."""
    def fit(pts):
        sx = sum(x for x, _ in pts); sy = sum(y for _, y in pts); n = len(pts)
        sxx = sum(x * x for x, _ in pts); syy = sum(y * y for _, y in pts); sxy = sum(x * y for x, y in pts)
        sz = [x * x + y * y for x, y in pts]
        a, b, c = solve3([[sxx, sxy, sx], [sxy, syy, sy], [sx, sy, n]],
                         [sum(z * x for z, (x, _) in zip(sz, pts)), sum(z * y for z, (_, y) in zip(sz, pts)), sum(sz)])
        cx, cy = a / 2, b / 2
        return cx, cy, math.sqrt(c + cx * cx + cy * cy)
    cx, cy, r = fit(points)
    near = [p for p in points if abs(math.hypot(p[0] - cx, p[1] - cy) - r) < 10]
    return fit(near)


def angle_of(centre, p):
    return math.atan2(p[1] - centre[1], p[0] - centre[0])


def round_parts(shape, ellipse):
    """Arcs between the restart points, each the way its checkpoints go."""
    cps, restart = shape["checkpoints"], shape["restartPoints"]
    used = [cps[i] for a, b, _ in shape["ranges"] for i in range(a, b + 1)]
    if ellipse:
        cx, cy, rx, ry = fit_extent(used)
    else:
        cx, cy, rx = fit_circle(used)
        ry = rx
    parts = []
    n = shape["parts"]
    for k, (a, b, _) in enumerate(shape["ranges"]):
        start = angle_of((cx, cy), restart[k])
        end = angle_of((cx, cy), restart[(k + 1) % n])
        middle = angle_of((cx, cy), cps[(a + b) // 2])
        # Go round the way that passes the part's middle checkpoint.
        span = (end - start) % (2 * math.pi)
        if (middle - start) % (2 * math.pi) > span:
            span -= 2 * math.pi
        parts.append(tr.arc(cx, cy, rx, ry, start, start + span))
    return parts


def smoothed(points, reach=2):
    """points with each inner one moved to the mean of its neighbours within reach (the ends,
    the heart's tip and dip, stay)."""
    out = [points[0]]
    for i in range(1, len(points) - 1):
        near = points[max(0, i - reach):i + reach + 1]
        out.append((sum(p[0] for p in near) / len(near), sum(p[1] for p in near) / len(near)))
    return out + [points[-1]]


def heart_parts(shape):
    """Smooth curves along each part's checkpoints; the second closes the loop at the dip."""
    cps = [tuple(p) for p in shape["checkpoints"]]
    (a1, b1, _), (a2, b2, _) = shape["ranges"]
    first = smoothed(tr.forward_only(cps[a1:b1 + 1]))
    second = smoothed(tr.forward_only([cps[b1]] + cps[a2:] + [cps[a1]]))
    return [tr.catmull_rom(first, False), tr.catmull_rom(second, False)]


def polygon_parts(shape):
    """Straight sides between the restart points, the corners the parts start from."""
    corners = [tuple(p) for p in shape["restartPoints"]]
    n = len(corners)
    return [tr.straight([corners[k], corners[(k + 1) % n]], False) for k in range(n)]


def parts_of(shape):
    word = shape["word"]
    if word == "circle":
        return round_parts(shape, False)
    if word == "oval":
        return round_parts(shape, True)
    if word == "heart":
        return heart_parts(shape)
    return polygon_parts(shape)


def check_outline(shape, parts):
    """Every checkpoint that completes a part is in reach of a finger on that part's drawn
    outline: for the circle the finger itself must be on the checkpoint's picture, for the other
    shapes the tip that travels with the finger must touch it."""
    reach = TIP / 2 if shape["word"] == "circle" else shape["tipFactor"] * TIP / 2
    for k, (a, b, threshold) in enumerate(shape["ranges"]):
        for i in range(threshold, b + 1):
            if shape["word"] == "circle" and i == b and i != threshold:
                continue  # the circle's last checkpoint lies off its outline and is not needed
            d = tr.distance_to(parts[k], shape["checkpoints"][i])
            if d > reach:
                raise ValueError(f"{shape['word']}: checkpoint {i} of part {k + 1} lies {d:.1f} points "
                                 f"off the drawn outline")


def part_pictures(shape, parts, k):
    fill, line = art.SHAPES[shape["word"]]
    frame = tr.frame_around(tuple(shape["partPoints"][k]), parts[k], MARGIN)
    highlight = tr.stroke(frame, parts[k], "#FFFFFF", TRACK)
    lit = tr.stroke(frame, parts[k], line, PART + 2 * PART_EDGE) + tr.stroke(frame, parts[k], fill, PART)
    return frame, highlight, lit


def full_picture(shape, parts, white=False):
    everything = [piece for part in parts for piece in part]
    frame = tr.frame_around((512, 384), everything, MARGIN)
    if white:
        return frame, tr.stroke(frame, everything, "#FFFFFF", TRACK, True)
    fill, line = art.SHAPES[shape["word"]]
    return frame, (tr.stroke(frame, everything, line, PART + 2 * PART_EDGE, True) +
                   tr.stroke(frame, everything, fill, PART, True))


def build(pack):
    tables = pack.tables("phase6")
    scale = tables["backgroundScale"] * tables["layerScale"]
    bw, bh = math.ceil(1024 / scale), math.ceil(768 / scale)
    pack.picture(tables["background"], bw, bh, garden(bw, bh))
    pack.picture(tables["blocking"], bw, bh, foliage(bw, bh))
    pack.picture(tables["popup"], BOARD_W, BOARD_H, board())
    pack.picture(tables["leaf"], LEAF, LEAF, leaf_picture())
    pack.picture(tables["tip"], TIP, TIP, tip_picture())

    for shape in tables["shapes"]:
        parts = parts_of(shape)
        check_outline(shape, parts)
        for k in range(shape["parts"]):
            frame, highlight, lit = part_pictures(shape, parts, k)
            pack.picture(shape["highlightFormat"] % (k + 1), frame.w, frame.h, highlight)
            pack.picture(shape["partFormat"] % (k + 1), frame.w, frame.h, lit)
        frame, body = full_picture(shape, parts)
        pack.picture(shape["full"], frame.w, frame.h, body)
        if shape["extra"]:
            frame, body = full_picture(shape, parts, white=True)
            pack.picture(shape["extra"], frame.w, frame.h, body)

    pack.voice(tables["instruction"], "tap on the leaf and see what happens")
    pack.voice(tables["firstTouchVoice"], "draw it on the shadow")
    pack.voice(tables["hintVoice"], "draw on the shadow")
    praise = {"phase6_amazing .mp3": "Amazing!", "phase6_correct .mp3": "Correct!", "phase6_good 1.mp3": "Good!",
              "phase6_good job .mp3": "Good job!", "phase6_great 1.mp3": "Great!",
              "phase6_intelligent .mp3": "Intelligent!"}
    for name in tables["praise"]:
        pack.voice(name, praise[name])
    pack.voice(tables["tryAgain"], "Aww, try again.")
    tr.name_voices(pack)
