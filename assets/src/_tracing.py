"""What the two tracing levels (level05.py, level06.py) share: outlines through a level's own
points (smooth curves for the round shapes, straight sides for the others), placed in pictures
by design points, and the names of the nine shapes as both levels speak them. A helper, not a
source of its own (the leading _ keeps the generator from loading it as one)."""

import math

from pack import art

ROUND = ("circle", "oval", "heart")

# The shape's name voices: the file name as the levels give it, and the word it says.
NAME_VOICES = {
    "circle .mp3": "circle",
    "ractangle .mp3": "rectangle",
    "square .mp3": "square",
    "star .mp3": "star",
    "triangle .mp3": "triangle",
    "heart .mp3": "heart",
    "hexagone.mp3": "hexagon",
    "ovel .mp3": "oval",
    "pentagon .mp3": "pentagon",
}


def voice_words(name):
    return NAME_VOICES[name]


# -- paths in design points (y up) --------------------------------------------------------------

def catmull_rom(points, closed, corners=()):
    """Cubic pieces [(p0, c1, c2, p1), ...] of a smooth curve through points; at a corner the
    curve leaves and arrives straight along its neighbours."""
    n = len(points)
    pieces = []
    count = n if closed else n - 1
    for i in range(count):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else p2
        if i in corners:
            p0 = p1
        if (i + 1) % n in corners:
            p3 = p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        pieces.append((p1, c1, c2, p2))
    return pieces


def straight(points, closed):
    """Straight pieces through points, written as cubics."""
    n = len(points)
    out = []
    for i in range(n if closed else n - 1):
        a, b = points[i], points[(i + 1) % n]
        out.append((a, a, b, b))
    return out


def arc(cx, cy, rx, ry, start, end, steps=24):
    """Cubic pieces of an elliptic arc from angle start to end (radians, y up)."""
    pieces = []
    for k in range(steps):
        a0 = start + (end - start) * k / steps
        a1 = start + (end - start) * (k + 1) / steps
        t = 4 / 3 * math.tan((a1 - a0) / 4)
        p0 = (cx + rx * math.cos(a0), cy + ry * math.sin(a0))
        p1 = (cx + rx * math.cos(a1), cy + ry * math.sin(a1))
        c1 = (p0[0] - t * rx * math.sin(a0), p0[1] + t * ry * math.cos(a0))
        c2 = (p1[0] + t * rx * math.sin(a1), p1[1] - t * ry * math.cos(a1))
        pieces.append((p0, c1, c2, p1))
    return pieces


def sample(pieces, per_piece=24):
    """Points along the pieces."""
    out = []
    for p0, c1, c2, p1 in pieces:
        for k in range(per_piece + 1):
            t = k / per_piece
            u = 1 - t
            out.append((u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * p1[0],
                        u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * p1[1]))
    return out


def distance_to(pieces, point):
    """Least distance from point to the curve."""
    return min(math.hypot(x - point[0], y - point[1]) for x, y in sample(pieces, 48))


def forward_only(points):
    """points without those where the path turns back on itself."""
    kept = list(points[:1])
    for i in range(1, len(points) - 1):
        a, b, c = kept[-1], points[i], points[i + 1]
        if (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]) >= 0:
            kept.append(b)
    kept.append(points[-1])
    return kept


# -- placing paths in pictures --------------------------------------------------------------------

class Frame:
    """A picture of w x h centred at a design point: design points to SVG user space."""

    def __init__(self, centre, w, h):
        self.cx, self.cy = centre
        self.w, self.h = int(math.ceil(w)), int(math.ceil(h))

    def to_svg(self, p):
        return (p[0] - self.cx + self.w / 2, self.h / 2 - (p[1] - self.cy))

    def d(self, pieces, closed=False):
        """An SVG path of the pieces."""
        out = ""
        for i, (p0, c1, c2, p1) in enumerate(pieces):
            if i == 0:
                x, y = self.to_svg(p0)
                out += f"M{art.fmt(x)},{art.fmt(y)} "
            a, b, c = self.to_svg(c1), self.to_svg(c2), self.to_svg(p1)
            out += f"C{art.fmt(a[0])},{art.fmt(a[1])} {art.fmt(b[0])},{art.fmt(b[1])} {art.fmt(c[0])},{art.fmt(c[1])} "
        return out + ("Z" if closed else "")


def frame_around(centre, pieces, margin):
    """The smallest picture centred at centre that holds the pieces with margin all round."""
    pts = sample(pieces)
    half_w = max(abs(x - centre[0]) for x, _ in pts) + margin
    half_h = max(abs(y - centre[1]) for _, y in pts) + margin
    return Frame(centre, 2 * half_w, 2 * half_h)


def stroke(frame, pieces, colour, width, closed=False, opacity=1.0):
    return (f'<path d="{frame.d(pieces, closed)}" fill="none" stroke="{colour}" '
            f'stroke-width="{art.fmt(width)}" stroke-linecap="round" stroke-linejoin="round" '
            f'opacity="{opacity}"/>')


def filled(frame, pieces, fill, line, width, fill_opacity=1.0):
    return (f'<path d="{frame.d(pieces, True)}" fill="{fill}" fill-opacity="{fill_opacity}" '
            f'stroke="{line}" stroke-width="{art.fmt(width)}" stroke-linejoin="round"/>')


def name_voices(pack):
    for name, words in NAME_VOICES.items():
        pack.voice(name, words)
