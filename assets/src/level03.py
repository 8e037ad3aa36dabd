"""Level 3: twelve pictures (clock, car, plane, drum, truck, fish, train, heart, bus, flower,
bee, box), each missing one shape. A picture is drawn whole; its gap picture is an empty,
dashed hole of the missing shape that covers that part, drawn at the gap point of the level's
table. The right shape button shows the same shape, in its colour and proportions, so it
fills the hole exactly. The eyes a picture blinks are drawn at the overlay point of the
table, and the blink overlay closes them there.
"""

import math

from pack import art, sound

# -- the shapes of the buttons -------------------------------------------------------------

# What shape button picture k shows. Buttons 4 and 10 repeat a shape; 4 is named by no
# picture, 10 only as a wrong choice.
BUTTON_SHAPES = {1: "circle", 2: "heart", 3: "hexagon", 4: "oval", 5: "pentagon", 6: "star",
                 7: "square", 8: "rectangle", 9: "oval", 10: "star", 11: "triangle"}
# Width over height of each shape as the buttons and the pictures draw it.
ASPECT = {"circle": 1.0, "heart": 1.125, "hexagon": 1.155, "pentagon": 1.05, "star": 1.05,
          "square": 1.0, "rectangle": 1.6, "oval": 1.45, "triangle": 0.9}
BUTTON_W, BUTTON_H = 84, 78       # a shape button's picture
BUTTON_SHAPE = 66                 # the longer side of the shape on it
FRAME_W, FRAME_H = 96, 106        # "phase3_button.png", the frames behind the buttons

PICTURE_W, PICTURE_H = 700, 500   # every picture, centred on the screen
CENTRE = (512, 384)
POPUP_W, POPUP_H = 720, 520       # the board the pictures lie on
HOLE_MARGIN = 5                   # a hole reaches this far past its part, all round

INK = art.INK
# Colours of the parts that are not the missing shape: quiet, so the shapes stand out.
STEEL = ("#DCE3EC", "#7D8CA0")
SKY_BLUE = ("#A8DADC", "#457B9D")
PEACH = ("#FFD6A5", "#C98B4B")
LAVENDER = ("#D7C4E8", "#8E6BA8")
MINT = ("#B8E0D2", "#4F8F79")
CORAL = ("#F6A49B", "#B5534A")
BLACK = ("#4A4A5A", "#2C2C38")
WHITE = ("#FFFFFF", "#9AA5B5")

# The missing part of each picture: its shape and size in design points (it stands at the
# table's gap point).
PARTS = [("circle", 190, 190), ("circle", 110, 110), ("oval", 232, 160), ("circle", 110, 110),
         ("oval", 116, 80), ("triangle", 100, 111), ("square", 110, 110), ("heart", 250, 222),
         ("rectangle", 160, 100), ("circle", 130, 130), ("circle", 150, 150), ("square", 200, 200)]

EYE_SPACING, EYE_SIZE = 38, 26


def fmt(v):
    return art.fmt(v)


class Canvas:
    """Design points (y up) of a picture centred on the screen, turned into its SVG space."""

    def __init__(self, w, h, centre=CENTRE):
        self.w, self.h, self.cx, self.cy = w, h, centre[0], centre[1]

    def x(self, X):
        return X - self.cx + self.w / 2

    def y(self, Y):
        return self.h / 2 - (Y - self.cy)

    def box(self, X, Y, w, h):
        """The SVG box (left, top, w, h) of a thing w x h centred on design point (X, Y)."""
        return self.x(X) - w / 2, self.y(Y) - h / 2, w, h

    def points(self, pts):
        return [(self.x(X), self.y(Y)) for X, Y in pts]


def paint(colours, stroke=5, opacity=None):
    fill, line = colours
    o = f' opacity="{opacity}"' if opacity is not None else ""
    return f'fill="{fill}" stroke="{line}" stroke-width="{stroke}" stroke-linejoin="round"{o}'


def rect(c, X, Y, w, h, colours, r=10, stroke=5):
    x, y, w, h = c.box(X, Y, w, h)
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{r}" {paint(colours, stroke)}/>'


def ellipse(c, X, Y, w, h, colours, stroke=5, opacity=None):
    return (f'<ellipse cx="{fmt(c.x(X))}" cy="{fmt(c.y(Y))}" rx="{fmt(w / 2)}" ry="{fmt(h / 2)}" '
            f'{paint(colours, stroke, opacity)}/>')


def polygon(c, pts, colours, stroke=5):
    return f'<polygon points="{art.pts(c.points(pts))}" {paint(colours, stroke)}/>'


def line(c, pts, colour, width=5):
    return (f'<polyline points="{art.pts(c.points(pts))}" fill="none" stroke="{colour}" '
            f'stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')


def eyes(c, at, closed=False):
    return art.eyes(c.x(at[0]), c.y(at[1]), EYE_SPACING, EYE_SIZE, closed)


def smile(c, X, Y, w=34):
    return art.smile(c.x(X), c.y(Y), w, 4)


# -- shapes as the level draws them ----------------------------------------------------------

def triangle_right(x, y, w, h):
    """A triangle pointing right filling the SVG box (x, y, w, h)."""
    return [(x, y), (x + w, y + h / 2), (x, y + h)]


def shape_element(kind, x, y, w, h, attrs):
    """A shape filling the SVG box (x, y, w, h), painted with attrs."""
    if kind == "triangle":
        return f'<polygon points="{art.pts(triangle_right(x, y, w, h))}" {attrs}/>'
    return f'{art.shape_geometry(kind, x, y, w, h)} {attrs}/>'


def solid(kind, x, y, w, h, stroke=art.OUTLINE):
    """The shape in its colour, its outline inside the box."""
    fill, outline = art.SHAPES[kind]
    s = stroke / 2
    return shape_element(kind, x + s, y + s, w - stroke, h - stroke,
                         f'fill="{fill}" stroke="{outline}" stroke-width="{fmt(stroke)}" stroke-linejoin="round"')


def part(c, index, gap):
    kind, w, h = PARTS[index]
    x, y, _, _ = c.box(gap[0], gap[1], w, h)
    return solid(kind, x, y, w, h)


def button_box(kind):
    """The box of a shape on its button: BUTTON_SHAPE on its longer side, by its aspect."""
    a = ASPECT[kind]
    return (BUTTON_SHAPE, BUTTON_SHAPE / a) if a >= 1 else (BUTTON_SHAPE * a, BUTTON_SHAPE)


def button(kind):
    w, h = button_box(kind)
    return solid(kind, (BUTTON_W - w) / 2, (BUTTON_H - h) / 2, w, h)


def hole(kind, w, h):
    """An empty place of a shape filling w x h: pale, with a dashed rim."""
    s = 3
    return shape_element(kind, s, s, w - 2 * s, h - 2 * s,
                         'fill="#F3EFE6" stroke="#8C8799" stroke-width="5" stroke-dasharray="12 8" '
                         'stroke-linejoin="round" stroke-linecap="round"')


# -- the twelve pictures -----------------------------------------------------------------------

def clock(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    return (rect(c, 448, 180, 40, 50, STEEL, 8) + rect(c, 592, 180, 40, 50, STEEL, 8) +
            ellipse(c, 410, 592, 96, 70, CORAL) + ellipse(c, 614, 592, 96, 70, CORAL) +
            rect(c, 516, 400, 360, 390, STEEL, 60) +
            part(c, 0, gap) +
            line(c, [(gap[0], gap[1]), (gap[0], gap[1] + 62)], INK, 7) +
            line(c, [(gap[0], gap[1]), (gap[0] + 44, gap[1] - 14)], INK, 7) +
            "".join(line(c, [(gap[0] + 78 * dx, gap[1] + 78 * dy), (gap[0] + 66 * dx, gap[1] + 66 * dy)], INK, 5)
                    for dx, dy in ((0, 1), (1, 0), (0, -1), (-1, 0))) +
            eyes(c, eye) + smile(c, eye[0], eye[1] - 36))


def car(c, row):
    gap = row["gap"]
    return (rect(c, 515, 410, 280, 120, SKY_BLUE, 36) +
            rect(c, 460, 415, 96, 70, WHITE, 14) + rect(c, 575, 415, 96, 70, WHITE, 14) +
            rect(c, 520, 290, 560, 130, CORAL, 40) +
            ellipse(c, 790, 300, 26, 36, ("#FFF3B0", "#C9A227"), 4) +
            part(c, 1, gap) +
            ellipse(c, 680, gap[1], 110, 110, art.SHAPES["circle"], 6) +
            ellipse(c, gap[0], gap[1], 36, 36, STEEL) + ellipse(c, 680, gap[1], 36, 36, STEEL))


def plane(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    return (polygon(c, [(440, 460), (560, 460), (455, 612)], SKY_BLUE) +
            polygon(c, [(300, 400), (350, 400), (300, 520)], SKY_BLUE) +
            rect(c, 340, 384, 130, 80, STEEL, 30) +
            part(c, 2, gap) +
            ellipse(c, 668, 384, 140, 140, STEEL) +
            polygon(c, [(440, 308), (560, 308), (455, 156)], SKY_BLUE) +
            rect(c, 748, 384, 16, 120, CORAL, 8) +
            eyes(c, eye) + smile(c, eye[0] + 4, eye[1] - 34, 28))


def drum(c, row):
    gap = row["gap"]
    zig = [(300 + 53 * i, 440 if i % 2 == 0 else 260) for i in range(9)]
    return (line(c, [(430, 520), (555, 600)], "#8C6040", 12) + line(c, [(600, 520), (475, 600)], "#8C6040", 12) +
            ellipse(c, 558, 604, 30, 30, PEACH) + ellipse(c, 472, 604, 30, 30, PEACH) +
            rect(c, 512, 350, 430, 230, CORAL, 20) +
            line(c, zig, "#FFFFFF", 6) +
            part(c, 3, gap) +
            ellipse(c, 601, gap[1], 110, 110, art.SHAPES["circle"], 6) +
            ellipse(c, 512, 470, 440, 80, WHITE) +
            rect(c, 512, 236, 440, 28, PEACH, 10) + rect(c, 512, 464, 446, 18, PEACH, 8))


def truck(c, row):
    gap = row["gap"]
    return (rect(c, 630, 380, 330, 230, MINT, 16) +
            line(c, [(500, 420), (760, 420)], "#FFFFFF", 6) + line(c, [(500, 340), (760, 340)], "#FFFFFF", 6) +
            rect(c, 370, 390, 190, 250, PEACH, 30) +
            part(c, 4, gap) +
            rect(c, 370, 330, 120, 20, STEEL, 8) +
            ellipse(c, 285, 300, 22, 30, ("#FFF3B0", "#C9A227"), 4) +
            "".join(ellipse(c, x, 235, 92, 92, art.SHAPES["circle"], 6) + ellipse(c, x, 235, 30, 30, STEEL)
                    for x in (360, 560, 720)))


def fish(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    body = SKY_BLUE
    return (polygon(c, [(300, 300), (300, 440), (390, 370)], body) +
            polygon(c, [(480, 470), (600, 470), (520, 545)], body) +
            part(c, 5, gap) +
            ellipse(c, 545, 372, 340, 220, body) +
            "".join(line(c, [(x, 300), (x + 20, 372), (x, 444)], "#FFFFFF", 6) for x in (430, 480, 530)) +
            eyes(c, eye) + smile(c, eye[0] + 10, eye[1] - 50, 30))


def train(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    return (rect(c, 330, 505, 44, 70, BLACK, 8) + ellipse(c, 330, 560, 60, 28, STEEL) +
            rect(c, 360, 380, 220, 220, CORAL, 40) +
            rect(c, 640, 384, 300, 210, SKY_BLUE, 24) +
            rect(c, 640, 505, 320, 28, STEEL, 10) +
            part(c, 6, gap) +
            rect(c, 705, 384, 110, 110, art.SHAPES["square"], 10) +
            line(c, [(470, 300), (490, 300)], INK, 10) +
            "".join(ellipse(c, x, 250, 70, 70, art.SHAPES["circle"], 6) + ellipse(c, x, 250, 22, 22, STEEL)
                    for x in (300, 420, 560, 720)) +
            eyes(c, eye) + smile(c, eye[0], eye[1] - 50, 40))


def heart(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    string = line(c, [(gap[0], gap[1] - 108), (gap[0] - 12, 220), (gap[0] + 10, 170), (gap[0], 140)], "#8C8799", 4)
    small = ""
    for X, Y, s in ((300, 520, 70), (720, 280, 60), (735, 540, 46), (295, 270, 40)):
        small += solid("heart", c.x(X) - s / 2, c.y(Y) - s * 0.45, s, s * 0.9, 4)
    sparkles = "".join(f'<polygon points="{art.pts(art.star_points(c.x(X), c.y(Y), 16, 6, 4))}" fill="#FFE066" '
                       f'stroke="#E0B400" stroke-width="2" stroke-linejoin="round"/>'
                       for X, Y in ((400, 580), (650, 600), (780, 410), (240, 400)))
    return string + small + sparkles + part(c, 7, gap) + eyes(c, eye) + smile(c, eye[0] + 7, eye[1] - 62, 44)


def bus(c, row):
    gap = row["gap"]
    body = PEACH
    return (rect(c, 520, 385, 580, 270, body, 40) +
            rect(c, 520, 262, 590, 26, STEEL, 12) +
            "".join(rect(c, x, 400, 84, 84, art.SHAPES["square"], 10) for x in (310, 412, 514)) +
            part(c, 8, gap) +
            ellipse(c, 806, 300, 20, 30, ("#FFF3B0", "#C9A227"), 4) +
            "".join(ellipse(c, x, 245, 96, 96, art.SHAPES["circle"], 6) + ellipse(c, x, 245, 32, 32, STEEL)
                    for x in (340, 690)))


def flower(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    petals = ""
    for i in range(8):
        a = math.radians(i * 45)
        X, Y = gap[0] + 96 * math.cos(a), gap[1] + 96 * math.sin(a)
        petals += (f'<ellipse cx="{fmt(c.x(X))}" cy="{fmt(c.y(Y))}" rx="52" ry="34" '
                   f'transform="rotate({fmt(-i * 45)} {fmt(c.x(X))} {fmt(c.y(Y))})" {paint(LAVENDER)}/>')
    leaf_l = (f'<ellipse cx="{fmt(c.x(450))}" cy="{fmt(c.y(250))}" rx="60" ry="24" '
              f'transform="rotate(-30 {fmt(c.x(450))} {fmt(c.y(250))})" {paint(MINT)}/>')
    leaf_r = (f'<ellipse cx="{fmt(c.x(575))}" cy="{fmt(c.y(290))}" rx="60" ry="24" '
              f'transform="rotate(30 {fmt(c.x(575))} {fmt(c.y(290))})" {paint(MINT)}/>')
    return (line(c, [(gap[0], 150), (gap[0], gap[1] - 60)], "#4F8F79", 14) + leaf_l + leaf_r +
            rect(c, gap[0], 165, 150, 50, CORAL, 14) +
            petals + part(c, 9, gap) + eyes(c, eye) + smile(c, eye[0] + 2, eye[1] - 38, 30))


def bee(c, row):
    gap, eye = row["gap"], row["overlayAt"]
    stripes = "".join(rect(c, x, 360, 30, 150, BLACK, 12, 0) for x in (420, 480))
    return (ellipse(c, 440, 500, 130, 90, ("#E8F6FF", "#8FB8D0"), 5, 0.9) +
            ellipse(c, 520, 505, 110, 80, ("#E8F6FF", "#8FB8D0"), 5, 0.9) +
            polygon(c, [(300, 345), (300, 375), (262, 360)], BLACK) +
            ellipse(c, 455, 360, 290, 190, ("#FFD166", "#B38B2A")) + stripes +
            line(c, [(610, 445), (585, 530)], INK, 5) + line(c, [(655, 445), (690, 525)], INK, 5) +
            ellipse(c, 585, 530, 20, 20, BLACK) + ellipse(c, 690, 525, 20, 20, BLACK) +
            part(c, 10, gap) + eyes(c, eye) + smile(c, eye[0] - 8, eye[1] - 62, 36))


def box(c, row):
    gap = row["gap"]
    kind, w, h = PARTS[11]
    top = gap[1] + h / 2
    return (rect(c, gap[0], top + 28, w + 30, 56, CORAL, 12) +
            rect(c, gap[0], top + 28, 36, 56, ("#FFD166", "#B38B2A"), 6) +
            ellipse(c, gap[0] - 40, top + 82, 80, 50, ("#FFD166", "#B38B2A")) +
            ellipse(c, gap[0] + 40, top + 82, 80, 50, ("#FFD166", "#B38B2A")) +
            ellipse(c, gap[0], top + 70, 30, 30, ("#FFD166", "#B38B2A")) +
            part(c, 11, gap) +
            line(c, [(gap[0] - w / 2 + 20, gap[1] - h / 2 - 12), (gap[0] + w / 2 - 20, gap[1] - h / 2 - 12)],
                 "#C9B79C", 8))


DRAWINGS = [clock, car, plane, drum, truck, fish, train, heart, bus, flower, bee, box]

# The colour around each blinking pair of eyes, so the closed lids cover the open eyes.
FACES = {"phase3_clock.png": STEEL[0], "phase3_plane.png": STEEL[0], "phase3_fish.png": SKY_BLUE[0],
         "phase3_train.png": CORAL[0], "phase3_heart.png": art.SHAPES["heart"][0],
         "phase3_flower.png": art.SHAPES["circle"][0], "phase3_bee.png": art.SHAPES["circle"][0]}
OVERLAY_W, OVERLAY_H = 84, 44


def blink_overlay(face):
    c = Canvas(OVERLAY_W, OVERLAY_H, (0, 0))
    lids = "".join(f'<ellipse cx="{fmt(c.x(dx))}" cy="{fmt(c.y(0))}" rx="{fmt(EYE_SIZE * 0.5)}" '
                   f'ry="{fmt(EYE_SIZE * 0.66)}" fill="{face}"/>' for dx in (-EYE_SPACING / 2, EYE_SPACING / 2))
    return lids + eyes(c, (0, 0), closed=True)


# -- the board and the right-hand column ------------------------------------------------------

def backdrop(w, h):
    """The ground behind the board: sky, hills and grass (drawn at 1 / 1.25 of the screen)."""
    return art.sky(w, h, "p3sky") + art.hills(w, h, h * 0.72)


def board_frame(w, h):
    """The wooden frame around the board: wholly opaque, so it is drawn as a plain copy."""
    grain = "".join(f'<path d="M0,{y} Q{w / 3},{y - 6} {w / 2},{y} T{w},{y}" fill="none" stroke="{art.WOOD_DARK}" '
                    f'stroke-width="2" opacity="0.5"/>' for y in range(12, h, 22))
    return (f'<rect width="{w}" height="{h}" fill="{art.WOOD}"/>' + grain +
            f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" fill="none" stroke="{art.WOOD_DARK}" stroke-width="6"/>')


def board(w, h):
    return (art.rounded_rect(4, 10, w - 8, h - 14, 34, "#000000", opacity=0.15) +
            art.rounded_rect(4, 4, w - 8, h - 14, 34, art.CREAM, "#C9B79C", 6))


def build(pack):
    rows = pack.tables("phase3")["pictures"]
    for index, row in enumerate(rows):
        c = Canvas(PICTURE_W, PICTURE_H)
        pack.picture(row["picture"], PICTURE_W, PICTURE_H, DRAWINGS[index](c, row))
        right = BUTTON_SHAPES[row["buttons"][row["right"]]]
        kind, w, h = PARTS[index]
        if right != kind:
            raise ValueError(f"{row['picture']}: its part is a {kind}, its right button a {right}")
        if abs(w / h - ASPECT[kind]) > 0.02:
            raise ValueError(f"{row['picture']}: its {kind} is not drawn as its button draws it")
        scale = row["gapScale"]
        hw, hh = (w + 2 * HOLE_MARGIN) / scale, (h + 2 * HOLE_MARGIN) / scale
        pack.picture(f"phase3_shape{index + 1}.png", hw, hh, hole(kind, round(hw), round(hh)))
        if "overlay" in row:
            pack.picture(row["overlay"], OVERLAY_W, OVERLAY_H, blink_overlay(FACES[row["picture"]]))
    for k, kind in BUTTON_SHAPES.items():
        pack.picture(f"phase3_button_shape{k}.png", BUTTON_W, BUTTON_H, button(kind))
    pack.picture("phase3_button.png", FRAME_W, FRAME_H, art.panel(FRAME_W, FRAME_H))
    pack.picture("phase3_ipad.png", 820, 615, backdrop(820, 615))
    # Drawn at 1.25 times: a rim of wood around the board.
    pack.picture("phase3_popup_bg.png", 596, 436, board_frame(596, 436))
    pack.picture("phase3_popup.png", POPUP_W, POPUP_H, board(POPUP_W, POPUP_H))

    pack.effect("Other button.mp3", sound.click())
    pack.voice("you need to find the missing shapes .mp3", "You need to find the missing shapes.")
    for name, words in {
        "phase3_good .mp3": "Good!",
        "phase3_nice .mp3": "Nice!",
        "phase3_you're clever .mp3": "You're clever!",
        "phase3_you're intelligent .mp3": "You're intelligent!",
        "phase3_a aa not that 1 .mp3": "Ah ah, not that one.",
        "phase3_a aw.mp3": "Ah, aw.",
        "phase3_incorrect .mp3": "Incorrect.",
        "phase3_no no no.mp3": "No, no, no.",
        "phase3_no not this 1 .mp3": "No, not this one.",
        "phase3_once more .mp3": "Once more.",
        "phase3_that's wrong .mp3": "That's wrong.",
        "phase3_try again .mp3": "Try again.",
        "phase3_wrong .mp3": "Wrong.",
        "phase3_try again_1.mp3": "Try again!",
    }.items():
        pack.voice(name, words)
