"""The game's one look: the shape palette and SVG builders for shapes, frames and scenes.

Everything returns SVG markup (strings) in user space, y down. Sizes are in design points,
and a picture is rasterised at its layout size, so one unit is one point.
"""

import math
from xml.sax.saxutils import escape

# One colour per shape across the whole game: (fill, outline).
SHAPES = {
    "circle": ("#FF8C42", "#B35A1F"),
    "oval": ("#F7B538", "#A87514"),
    "triangle": ("#43AA8B", "#236B55"),
    "square": ("#4D96FF", "#1F5CB3"),
    "rectangle": ("#9B5DE5", "#5E2F99"),
    "pentagon": ("#F15BB5", "#A12A74"),
    "hexagon": ("#00BBF9", "#0077A3"),
    "star": ("#FEE440", "#B39E12"),
    "heart": ("#E63946", "#961C27"),
}
SHAPE_NAMES = list(SHAPES)

OUTLINE = 6          # points of a shape's outline
SHADOW_FILL = "#2F3E4E"
SHADOW_OPACITY = 0.45

SKY_TOP, SKY_BOTTOM = "#BDE0FE", "#E8F6FF"
GRASS, GRASS_DARK = "#8AC926", "#6A9F1A"
SAND = "#F6D8AE"
WOOD, WOOD_DARK = "#B5835A", "#8C6040"
WATER = "#48CAE4"
CREAM = "#FFF8E7"
INK = "#3D3B4F"
BROWN, BROWN_LIGHT, BROWN_DARK = "#A0673F", "#D9A877", "#6B4226"


def mix(colour, other, t):
    """colour mixed with other: t = 0 gives colour, 1 gives other."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(a, b))


def lighter(colour, t=0.5):
    return mix(colour, "#FFFFFF", t)


def darker(colour, t=0.08):
    return mix(colour, "#000000", t)


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


# -- geometry ---------------------------------------------------------------------------------

def regular_polygon(n, cx, cy, r, start_deg=-90):
    """n corners on a circle of radius r, the first straight up (SVG y down)."""
    return [(cx + r * math.cos(math.radians(start_deg + 360 * i / n)),
             cy + r * math.sin(math.radians(start_deg + 360 * i / n))) for i in range(n)]


def star_points(cx, cy, r_out, r_in=None, n=5):
    r_in = r_out * 0.45 if r_in is None else r_in
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + 180 * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def fit_points(points, x, y, w, h):
    """points scaled and moved so their box is exactly (x, y, w, h)."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    bw, bh = max(xs) - min(xs), max(ys) - min(ys)
    return [(x + (px - min(xs)) / bw * w, y + (py - min(ys)) / bh * h) for px, py in points]


def heart_path(x, y, w, h):
    """A heart filling the box (x, y, w, h)."""
    def p(u, v):
        return f"{fmt(x + u * w)},{fmt(y + v * h)}"
    return (f"M{p(0.5, 0.98)} C{p(0.2, 0.75)} {p(0, 0.55)} {p(0, 0.3)} "
            f"C{p(0, 0.1)} {p(0.15, 0)} {p(0.28, 0)} C{p(0.4, 0)} {p(0.48, 0.08)} {p(0.5, 0.2)} "
            f"C{p(0.52, 0.08)} {p(0.6, 0)} {p(0.72, 0)} C{p(0.85, 0)} {p(1, 0.1)} {p(1, 0.3)} "
            f"C{p(1, 0.55)} {p(0.8, 0.75)} {p(0.5, 0.98)} Z")


def shape_geometry(kind, x, y, w, h):
    """The SVG element (without paint) of a shape filling the box (x, y, w, h)."""
    cx, cy = x + w / 2, y + h / 2
    if kind in ("circle", "oval"):
        return f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(w / 2)}" ry="{fmt(h / 2)}"'
    if kind in ("square", "rectangle"):
        r = min(w, h) * 0.08
        return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
                f'rx="{fmt(r)}"')
    if kind == "triangle":
        return f'<polygon points="{pts([(cx, y), (x + w, y + h), (x, y + h)])}"'
    if kind in ("pentagon", "hexagon"):
        n = 5 if kind == "pentagon" else 6
        start = -90 if n == 5 else 0
        return f'<polygon points="{pts(fit_points(regular_polygon(n, 0, 0, 1, start), x, y, w, h))}"'
    if kind == "star":
        return f'<polygon points="{pts(fit_points(star_points(0, 0, 1), x, y, w, h))}"'
    if kind == "heart":
        return f'<path d="{heart_path(x, y, w, h)}"'
    raise ValueError(f"unknown shape {kind}")


def paint(kind, style):
    """(fill, outline, opacity) of a shape drawn in a style."""
    fill, line = SHAPES[kind]
    if style == "fill":
        return fill, line, 1.0
    if style == "light":
        return lighter(fill), line, 1.0
    if style == "dark":
        return line, darker(line, 0.25), 1.0
    if style == "shadow":
        return SHADOW_FILL, SHADOW_FILL, SHADOW_OPACITY
    if style == "outline":
        return "none", line, 1.0
    raise ValueError(f"unknown style {style}")


def shape(kind, x, y, w, h, style="fill", stroke=OUTLINE, extra=""):
    """A shape whose outline lies inside the box (x, y, w, h)."""
    fill, line, opacity = paint(kind, style)
    s = stroke / 2
    geo = shape_geometry(kind, x + s, y + s, w - stroke, h - stroke)
    return (f'{geo} fill="{fill}" stroke="{line}" stroke-width="{fmt(stroke)}" '
            f'stroke-linejoin="round" opacity="{opacity}" {extra}/>')


def shape_picture(kind, w, h, style="fill", stroke=OUTLINE):
    """The body of a picture of w x h that is one shape, filling it."""
    return shape(kind, 0, 0, w, h, style, stroke)


# -- frames, buttons, scenes ------------------------------------------------------------------

def rounded_rect(x, y, w, h, r, fill, line=None, stroke=4, opacity=1.0):
    s = f' stroke="{line}" stroke-width="{fmt(stroke)}"' if line else ""
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}" '
            f'fill="{fill}"{s} opacity="{opacity}"/>')


def panel(w, h, fill=CREAM, line="#C9B79C", radius=None, pressed=False, shadow=4):
    """A frame or button filling w x h: a rounded plate with a soft drop shadow."""
    r = min(w, h) * 0.18 if radius is None else radius
    if pressed:
        fill, line = darker(fill), darker(line)
    inset = 2
    return (rounded_rect(inset, inset + shadow, w - 2 * inset, h - 2 * inset - shadow, r,
                         "#000000", opacity=0.18) +
            rounded_rect(inset, inset, w - 2 * inset, h - 2 * inset - shadow, r, fill, line, 4))


def linear_gradient(gid, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient></defs>')


def sky(w, h, gid="sky"):
    return linear_gradient(gid, SKY_TOP, SKY_BOTTOM) + \
        f'<rect width="{w}" height="{h}" fill="url(#{gid})"/>'


def hills(w, h, top, colour=GRASS, band=GRASS_DARK):
    """Rolling grass from design height top (SVG y) to the bottom."""
    d = f"M0,{fmt(top + 20)} "
    for i in range(5):
        x0 = w * i / 4
        d += f"Q{fmt(x0 + w / 8)},{fmt(top - 25 if i % 2 == 0 else top + 25)} {fmt(x0 + w / 4)},{fmt(top + 10)} "
    d += f"L{w},{h} L0,{h} Z"
    return (f'<path d="{d}" fill="{colour}"/>' +
            f'<rect x="0" y="{fmt(h - (h - top) * 0.25)}" width="{w}" height="{fmt((h - top) * 0.25)}" fill="{band}"/>')


def cloud(cx, cy, s=1.0, fill="#FFFFFF"):
    parts = [(0, 0, 40), (-38, 10, 28), (38, 10, 30), (-15, -18, 28), (18, -16, 26)]
    return "".join(f'<circle cx="{fmt(cx + dx * s)}" cy="{fmt(cy + dy * s)}" r="{fmt(r * s)}" '
                   f'fill="{fill}"/>' for dx, dy, r in parts)


def sun(cx, cy, r=50):
    rays = "".join(
        f'<polygon points="{pts(star_points(cx, cy, r * 1.45, r * 1.05, 12))}" fill="#FFD166"/>'
        for _ in range(1))
    return rays + f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="#FFB703"/>'


def eyes(cx, cy, spacing, size, closed=False):
    """Two white ovals with dark pupils, or two dark arcs when closed."""
    out = ""
    for sx in (-1, 1):
        ex = cx + sx * spacing / 2
        if closed:
            out += (f'<path d="M{fmt(ex - size * 0.5)},{fmt(cy)} Q{fmt(ex)},{fmt(cy + size * 0.45)} '
                    f'{fmt(ex + size * 0.5)},{fmt(cy)}" fill="none" stroke="{INK}" '
                    f'stroke-width="{fmt(max(2, size * 0.14))}" stroke-linecap="round"/>')
        else:
            out += (f'<ellipse cx="{fmt(ex)}" cy="{fmt(cy)}" rx="{fmt(size * 0.42)}" '
                    f'ry="{fmt(size * 0.55)}" fill="#FFFFFF" stroke="{INK}" '
                    f'stroke-width="{fmt(max(1.5, size * 0.06))}"/>'
                    f'<circle cx="{fmt(ex + size * 0.08)}" cy="{fmt(cy + size * 0.1)}" '
                    f'r="{fmt(size * 0.22)}" fill="{INK}"/>'
                    f'<circle cx="{fmt(ex + size * 0.14)}" cy="{fmt(cy)}" r="{fmt(size * 0.07)}" '
                    f'fill="#FFFFFF"/>')
    return out


def smile(cx, cy, w, stroke=4):
    return (f'<path d="M{fmt(cx - w / 2)},{fmt(cy)} Q{fmt(cx)},{fmt(cy + w * 0.45)} '
            f'{fmt(cx + w / 2)},{fmt(cy)}" fill="none" stroke="{INK}" stroke-width="{fmt(stroke)}" '
            f'stroke-linecap="round"/>')


def text(x, y, words, size, fill=INK, family="Comfortaa", weight="bold", anchor="middle",
         outline=None):
    """Text centred at (x, y) (the baseline is moved so y is the middle of the letters)."""
    stroke = (f' stroke="{outline}" stroke-width="{fmt(size * 0.12)}" paint-order="stroke" '
              f'stroke-linejoin="round"') if outline else ""
    return (f'<text x="{fmt(x)}" y="{fmt(y + size * 0.35)}" font-family="{escape(family)}" '
            f'font-size="{fmt(size)}" font-weight="{weight}" text-anchor="{anchor}" '
            f'fill="{fill}"{stroke}>{escape(words)}</text>')


def group(body, transform=""):
    return f'<g transform="{transform}">{body}</g>' if transform else f"<g>{body}</g>"


# -- fonts for text inside pictures -----------------------------------------------------------

# Comfortaa for Latin and Cyrillic; the Noto family of each other script (Debian's
# fonts-comfortaa, fonts-noto-core, fonts-noto-cjk). Pango falls back glyph by glyph after.
ROUNDED = "Comfortaa"
SCRIPT_FONTS = {
    "zh": "Noto Sans CJK SC", "ja": "Noto Sans CJK JP", "ko": "Noto Sans CJK KR",
    "ar": "Noto Sans Arabic", "hi": "Noto Sans Devanagari",
}


def font_for(language):
    """The font family that draws a language's own script (a two-letter code)."""
    return SCRIPT_FONTS.get(language, ROUNDED)


# -- buttons and icons --------------------------------------------------------------------------

def round_button(size, fill, icon, rim="#FFFFFF", shadow=4):
    """A round button filling size x size: a coloured disc with a white rim, a darker outline
    and a soft drop shadow 4 points down; icon is drawn on it, centred at (size/2, size/2)."""
    c = size / 2
    r = c - 3 - shadow / 2
    line = darker(fill, 0.3)
    return (f'<circle cx="{fmt(c)}" cy="{fmt(c + shadow / 2 + 1)}" r="{fmt(r + 1)}" fill="#000000" '
            f'opacity="0.18"/>'
            f'<circle cx="{fmt(c)}" cy="{fmt(c - shadow / 2)}" r="{fmt(r)}" fill="{rim}" stroke="{line}" '
            f'stroke-width="3"/>'
            f'<circle cx="{fmt(c)}" cy="{fmt(c - shadow / 2)}" r="{fmt(r * 0.84)}" fill="{fill}"/>'
            f'<ellipse cx="{fmt(c - r * 0.25)}" cy="{fmt(c - shadow / 2 - r * 0.45)}" rx="{fmt(r * 0.35)}" '
            f'ry="{fmt(r * 0.18)}" fill="#FFFFFF" opacity="0.35"/>' +
            group(icon, f"translate({fmt(c)},{fmt(c - shadow / 2)})"))


def icon_gear(r, fill="#FFFFFF", teeth=8):
    """A gear of outer radius r centred on the origin."""
    outer, inner = r, r * 0.74
    points = []
    for i in range(teeth * 4):
        a = math.radians(360 * i / (teeth * 4) - 90)
        rr = outer if i % 4 in (1, 2) else inner
        points.append((rr * math.cos(a), rr * math.sin(a)))
    return (f'<polygon points="{pts(points)}" fill="{fill}" stroke-linejoin="round"/>'
            f'<circle r="{fmt(r * 0.3)}" fill="{INK}" opacity="0.35"/>')


def icon_note(s, fill="#FFFFFF"):
    """Two joined music notes, about s wide, centred on the origin."""
    w = s * 0.5
    return (f'<ellipse cx="{fmt(-w * 0.55)}" cy="{fmt(s * 0.32)}" rx="{fmt(s * 0.17)}" ry="{fmt(s * 0.13)}" '
            f'fill="{fill}" transform="rotate(-20 {fmt(-w * 0.55)} {fmt(s * 0.32)})"/>'
            f'<ellipse cx="{fmt(w * 0.75)}" cy="{fmt(s * 0.22)}" rx="{fmt(s * 0.17)}" ry="{fmt(s * 0.13)}" '
            f'fill="{fill}" transform="rotate(-20 {fmt(w * 0.75)} {fmt(s * 0.22)})"/>'
            f'<rect x="{fmt(-w * 0.55 + s * 0.1)}" y="{fmt(-s * 0.32)}" width="{fmt(s * 0.08)}" '
            f'height="{fmt(s * 0.64)}" fill="{fill}"/>'
            f'<rect x="{fmt(w * 0.75 + s * 0.1)}" y="{fmt(-s * 0.42)}" width="{fmt(s * 0.08)}" '
            f'height="{fmt(s * 0.64)}" fill="{fill}"/>'
            f'<polygon points="{pts([(-w * 0.55 + s * 0.1, -s * 0.32), (w * 0.75 + s * 0.18, -s * 0.42), (w * 0.75 + s * 0.18, -s * 0.26), (-w * 0.55 + s * 0.1, -s * 0.16)])}" '
            f'fill="{fill}"/>')


def icon_cross(s, colour="#E63946"):
    """A slanted bar over an icon of size s: "off"."""
    h = s * 0.5
    return (f'<line x1="{fmt(-h)}" y1="{fmt(-h)}" x2="{fmt(h)}" y2="{fmt(h)}" stroke="#FFFFFF" '
            f'stroke-width="{fmt(s * 0.2)}" stroke-linecap="round"/>'
            f'<line x1="{fmt(-h)}" y1="{fmt(-h)}" x2="{fmt(h)}" y2="{fmt(h)}" stroke="{colour}" '
            f'stroke-width="{fmt(s * 0.12)}" stroke-linecap="round"/>')


def icon_home(s, fill="#FFFFFF"):
    """A house (a pentagon) with a door, about s across, centred on the origin."""
    h = s / 2
    body = [(0, -h), (h, -h * 0.1), (h * 0.75, -h * 0.1), (h * 0.75, h * 0.85), (-h * 0.75, h * 0.85),
            (-h * 0.75, -h * 0.1), (-h, -h * 0.1)]
    return (f'<polygon points="{pts(body)}" fill="{fill}" stroke="{fill}" stroke-width="{fmt(s * 0.06)}" '
            f'stroke-linejoin="round"/>'
            f'<rect x="{fmt(-h * 0.22)}" y="{fmt(h * 0.3)}" width="{fmt(h * 0.44)}" height="{fmt(h * 0.55)}" '
            f'rx="{fmt(h * 0.12)}" fill="{INK}" opacity="0.45"/>')


def icon_share(s, fill="#FFFFFF"):
    """Three joined dots, about s across."""
    h = s / 2
    a, b, c = (h * 0.55, -h * 0.6), (-h * 0.6, 0), (h * 0.55, h * 0.6)
    line = (f'stroke="{fill}" stroke-width="{fmt(s * 0.1)}" stroke-linecap="round"')
    return (f'<line x1="{fmt(a[0])}" y1="{fmt(a[1])}" x2="{fmt(b[0])}" y2="{fmt(b[1])}" {line}/>'
            f'<line x1="{fmt(c[0])}" y1="{fmt(c[1])}" x2="{fmt(b[0])}" y2="{fmt(b[1])}" {line}/>' +
            "".join(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(s * 0.17)}" fill="{fill}"/>'
                    for x, y in (a, b, c)))


def icon_arrow_left(s, fill="#FFFFFF"):
    """A fat arrow to the left (a triangle on a bar), about s across."""
    h = s / 2
    return (f'<polygon points="{pts([(-h, 0), (-h * 0.05, -h * 0.8), (-h * 0.05, h * 0.8)])}" fill="{fill}" '
            f'stroke="{fill}" stroke-width="{fmt(s * 0.08)}" stroke-linejoin="round"/>'
            f'<rect x="{fmt(-h * 0.2)}" y="{fmt(-h * 0.32)}" width="{fmt(h * 1.1)}" height="{fmt(h * 0.64)}" '
            f'rx="{fmt(h * 0.2)}" fill="{fill}"/>')


def icon_globe(s, fill="#FFFFFF", sea="#48CAE4", land="#8AC926"):
    """A globe with two continents and its lines, about s across."""
    r = s / 2
    return (f'<circle r="{fmt(r)}" fill="{sea}" stroke="{fill}" stroke-width="{fmt(s * 0.07)}"/>'
            f'<path d="M{fmt(-r * 0.7)},{fmt(-r * 0.35)} q{fmt(r * 0.35)},{fmt(-r * 0.45)} {fmt(r * 0.7)},{fmt(-r * 0.2)} '
            f'q{fmt(r * 0.1)},{fmt(r * 0.4)} {fmt(-r * 0.25)},{fmt(r * 0.55)} q{fmt(-r * 0.3)},{fmt(r * 0.1)} '
            f'{fmt(-r * 0.45)},{fmt(-r * 0.35)} z" fill="{land}"/>'
            f'<path d="M{fmt(r * 0.15)},{fmt(r * 0.3)} q{fmt(r * 0.4)},{fmt(-r * 0.2)} {fmt(r * 0.6)},{fmt(r * 0.05)} '
            f'q{fmt(-r * 0.05)},{fmt(r * 0.4)} {fmt(-r * 0.45)},{fmt(r * 0.45)} z" fill="{land}"/>'
            f'<ellipse rx="{fmt(r * 0.42)}" ry="{fmt(r)}" fill="none" stroke="{fill}" '
            f'stroke-width="{fmt(s * 0.04)}" opacity="0.8"/>'
            f'<line x1="{fmt(-r)}" y1="0" x2="{fmt(r)}" y2="0" stroke="{fill}" stroke-width="{fmt(s * 0.04)}" '
            f'opacity="0.8"/>')


def icon_speaker(s, fill="#FFFFFF"):
    """A loudspeaker with two sound waves, about s across: hear it again."""
    h = s / 2
    body = [(-h, -h * 0.3), (-h * 0.45, -h * 0.3), (h * 0.05, -h * 0.8), (h * 0.05, h * 0.8),
            (-h * 0.45, h * 0.3), (-h, h * 0.3)]
    waves = "".join(
        f'<path d="M{fmt(h * k)},{fmt(-h * k * 0.75)} q{fmt(h * k * 0.45)},{fmt(h * k * 0.75)} 0,{fmt(h * k * 1.5)}" '
        f'fill="none" stroke="{fill}" stroke-width="{fmt(s * 0.09)}" stroke-linecap="round"/>'
        for k in (0.35, 0.7))
    return (f'<polygon points="{pts(body)}" fill="{fill}" stroke="{fill}" stroke-width="{fmt(s * 0.06)}" '
            f'stroke-linejoin="round"/>' + group(waves, f"translate({fmt(h * 0.25)},0)"))


def sparkle(cx, cy, r, fill="#FFFFFF", glow="#FFF3B0"):
    """A four-pointed twinkle with a soft glow."""
    four = star_points(cx, cy, r, r * 0.22, 4)
    return (f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 0.45)}" fill="{glow}" opacity="0.55"/>'
            f'<polygon points="{pts(four)}" fill="{fill}" stroke="{glow}" stroke-width="{fmt(r * 0.06)}" '
            f'stroke-linejoin="round"/>')


def leaf(x, y, length, width, angle, fill="#3FA34D", vein="#2B7A37"):
    """A pointed jungle leaf from its stalk at (x, y), length long, turned angle degrees
    (0 points right, clockwise in SVG's y-down space)."""
    l, w = length, width / 2
    d = (f"M0,0 C{fmt(l * 0.25)},{fmt(-w * 1.2)} {fmt(l * 0.75)},{fmt(-w)} {fmt(l)},0 "
         f"C{fmt(l * 0.75)},{fmt(w)} {fmt(l * 0.25)},{fmt(w * 1.2)} 0,0 Z")
    body = (f'<path d="{d}" fill="{fill}" stroke="{vein}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M{fmt(l * 0.05)},0 L{fmt(l * 0.9)},0" stroke="{vein}" stroke-width="3" '
            f'stroke-linecap="round"/>')
    return group(body, f"translate({fmt(x)},{fmt(y)}) rotate({fmt(angle)})")


def wood_plank(x, y, w, h, r=14, grain=3):
    """A wooden board with a darker edge and a few grain lines."""
    lines = "".join(
        f'<path d="M{fmt(x + w * 0.12)},{fmt(y + h * (i + 1) / (grain + 1))} '
        f'q{fmt(w * 0.38)},{fmt(-6 if i % 2 else 6)} {fmt(w * 0.76)},0" fill="none" stroke="{WOOD_DARK}" '
        f'stroke-width="3" stroke-linecap="round" opacity="0.55"/>' for i in range(grain))
    return (rounded_rect(x, y + 4, w, h, r, "#000000", opacity=0.18) +
            rounded_rect(x, y, w, h, r, WOOD, WOOD_DARK, 5) + lines)


def hint_button(size=100):
    """The hint button every level shows at its top left: hear the instruction again."""
    return round_button(size, "#FFB703", icon_speaker(size * 0.44))
