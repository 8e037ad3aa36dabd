"""Level 10, the obstacle run: the road in four tiles of 2048 points, the tree rows, the sun and
the clouds, the wooden barriers with their shape signs, the panel with its shape buttons (and
their look once cleared), the bullet and its blast, the monkey on its ball, and the voices.

Where things meet is drawn from the level's own table (asset_tables group "phase10"): the
ball rolls on the road's middle line, each barrier stands on the road and reaches over the
bullet's line, its sign sits where the level puts the marker, and the panel holds the buttons.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import title  # noqa: E402  (the monkey's parts: the title screen's monkey rolls here)
from pack import art, plist, sound, skeleton  # noqa: E402
from pack.core import PackError  # noqa: E402

W, H = 2048, 768           # one tile of the road
ROAD_Y = 280               # design y where the ball meets the road
ROAD_HALF = 34             # the road band around it
HORIZON_Y = 480            # where the meadow meets the hills, and the tree rows stand
PANEL_W, PANEL_H = 1000, 200
SIGN = 120                 # a barrier's sign, also the triangle's button
BUTTON = 104
BULLET = 44
BARRIER_W, BARRIER_H = 170, 240
POST_W = 22
TREES_W = 520
CLOUD_W, CLOUD_H = 220, 144  # room for the whole cloud at 1.6 times
SUN = 140
BALL_R = 100               # in the skeleton's own units
BLAST_TEXTURE = "Geo_Phase10_blast.png"

SHAPES = ("square", "oval", "rectangle", "triangle", "circle", "pentagon")
# Width and height of a shape inside a box of side s.
ASPECT = {"rectangle": (1.0, 0.62), "oval": (1.0, 0.7), "pentagon": (1.0, 0.95)}

SKY_TOP, SKY_BOTTOM = art.SKY_TOP, art.SKY_BOTTOM
HILL_FAR, HILL_NEAR = "#9BD39B", "#7CC46B"
MEADOW, MEADOW_DARK = art.GRASS, art.GRASS_DARK
ROAD, ROAD_EDGE = "#E9C98F", "#C9A066"


def f(v):
    return art.fmt(v)


def shape_in(kind, cx, cy, s, style="fill", stroke=art.OUTLINE):
    aw, ah = ASPECT.get(kind, (1.0, 1.0))
    w, h = s * aw, s * ah
    return art.shape(kind, cx - w / 2, cy - h / 2, w, h, style, stroke)


def shape_of(picture):
    for kind in SHAPES:
        if picture.startswith(f"Geo_Phase10_{kind}"):
            return kind
    raise PackError(f"{picture}: no shape in its name")


# -- the road ------------------------------------------------------------------------------------

def wave(top, amplitude, period, phase=0.0):
    """A closed path from a sine crest line (SVG y top) to the picture's bottom; period divides W."""
    if W % period:
        raise PackError(f"a wave of period {period} does not tile {W}")
    d = f"M0,{f(top)} "
    for x in range(0, W + 1, 16):
        d += f"L{x},{f(top + amplitude * math.sin(2 * math.pi * x / period + phase))} "
    return d + f"L{W},{H} L0,{H} Z"


def road_tile():
    y = lambda design: H - design  # noqa: E731
    body = art.sky(W, H, "p10sky")
    body += f'<path d="{wave(y(HORIZON_Y + 70), 26, 1024)}" fill="{HILL_FAR}"/>'
    body += f'<path d="{wave(y(HORIZON_Y + 20), 14, 512, 1.3)}" fill="{HILL_NEAR}"/>'
    body += f'<rect x="0" y="{y(HORIZON_Y)}" width="{W}" height="{H - y(HORIZON_Y)}" fill="{MEADOW}"/>'
    # Flowers over the meadow, the same in every tile.
    for i in range(24):
        fx = (i * 173 + 61) % W
        fy = y(HORIZON_Y - 40 - (i * 37) % 120)
        colour = art.SHAPES[art.SHAPE_NAMES[i % len(art.SHAPE_NAMES)]][0]
        body += f'<circle cx="{fx}" cy="{fy}" r="6" fill="{colour}"/><circle cx="{fx}" cy="{fy}" r="2.5" fill="#FFFFFF"/>'
    top, bottom = y(ROAD_Y + ROAD_HALF), y(ROAD_Y - ROAD_HALF)
    body += f'<rect x="0" y="{top - 5}" width="{W}" height="{bottom - top + 10}" fill="{ROAD_EDGE}"/>'
    body += f'<rect x="0" y="{top}" width="{W}" height="{bottom - top}" fill="{ROAD}"/>'
    for i in range(40):
        px = (i * 97 + 23) % W
        py = top + 8 + (i * 29) % (bottom - top - 16)
        body += f'<ellipse cx="{px}" cy="{py}" rx="{4 + i % 3}" ry="3" fill="{ROAD_EDGE}" opacity="0.7"/>'
    body += f'<rect x="0" y="{bottom + 5}" width="{W}" height="{H - bottom - 5}" fill="{MEADOW_DARK}"/>'
    return body


def trees():
    h = round(2 * (title_row_y() - HORIZON_Y))
    body = ""
    for cx, r, shade in ((110, 100, "#4FA83D"), (270, 125, "#3F9A34"), (420, 95, "#58B247")):
        trunk_w = r * 0.28
        body += art.rounded_rect(cx - trunk_w / 2, h - 150, trunk_w, 150, 6, art.BROWN, art.BROWN_DARK, 4)
        cy = h - 150 - r * 0.7
        body += (f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{shade}" stroke="#2E7A27" stroke-width="5"/>'
                 f'<circle cx="{f(cx - r * 0.35)}" cy="{f(cy - r * 0.35)}" r="{f(r * 0.3)}" fill="#FFFFFF" opacity="0.15"/>')
    return body, h


def title_row_y():
    return TABLES["trees"]["y"]


def barrier():
    """Two posts and three planks, standing on the road, centred under the sign."""
    bottom = TABLES["obstacleY"] - BARRIER_H / 2          # design y of the picture's bottom
    y = lambda design: BARRIER_H - (design - bottom)       # noqa: E731
    centre = TABLES["markerAcross"] * BARRIER_W
    sign_bottom = bottom + BARRIER_H + TABLES["markerAbove"] - SIGN / 2
    top = sign_bottom + 8
    if top < TABLES["bulletY"] or bottom > ROAD_Y:
        raise PackError("the barrier does not stand on the road up across the bullet's line")
    body = ""
    for px in (centre - 57, centre + 35):
        body += art.rounded_rect(px, y(top), POST_W, y(ROAD_Y - 8) - y(top), 6, art.WOOD, art.WOOD_DARK, 4)
    # The top plank lies across the bullet's line, so the shot visibly hits wood.
    for plank_y in (ROAD_Y + 20, ROAD_Y + 72, top - 38):
        body += art.wood_plank(centre - 72, y(plank_y + 34), 144, 34, r=8, grain=1)
    return body


def sign(kind):
    return (art.rounded_rect(4, 8, SIGN - 8, SIGN - 12, 18, "#000000", opacity=0.18) +
            art.rounded_rect(4, 4, SIGN - 8, SIGN - 12, 18, art.CREAM, art.WOOD_DARK, 5) +
            shape_in(kind, SIGN / 2, SIGN / 2 - 2, SIGN * 0.68))


def button(kind, cleared=False):
    c = BUTTON / 2
    plate = art.CREAM if not cleared else art.darker(art.CREAM, 0.12)
    body = (f'<circle cx="{c}" cy="{c + 3}" r="{c - 4}" fill="#000000" opacity="0.2"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="{plate}" stroke="{art.WOOD_DARK}" stroke-width="4"/>')
    body += shape_in(kind, c, c, BUTTON * 0.62, "light" if cleared else "fill")
    if cleared:
        body += (f'<circle cx="{BUTTON - 24}" cy="24" r="18" fill="#43AA8B" stroke="#FFFFFF" stroke-width="3"/>'
                 f'<path d="M{BUTTON - 33},24 l6,7 l12,-14" fill="none" stroke="#FFFFFF" stroke-width="5" '
                 f'stroke-linecap="round" stroke-linejoin="round"/>')
    return body


def panel():
    return (art.wood_plank(4, 4, PANEL_W - 8, PANEL_H - 16, r=26, grain=4) +
            art.rounded_rect(30, 26, PANEL_W - 60, PANEL_H - 60, 20, "#FFFFFF", opacity=0.16))


def bullet():
    c = BULLET / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c}" fill="#FFD166" opacity="0.45"/>'
            f'<circle cx="{c}" cy="{c}" r="{c * 0.68}" fill="#FFB703" stroke="#FB8500" stroke-width="3"/>'
            f'<circle cx="{c - 4}" cy="{c - 4}" r="{c * 0.25}" fill="#FFFFFF" opacity="0.9"/>')


def blast_texture():
    return (f'<polygon points="{art.pts(art.star_points(16, 16, 15, 7, 5))}" fill="#FFFFFF" '
            f'stroke="#FFFFFF" stroke-width="2" stroke-linejoin="round"/>')


# -- the monkey --------------------------------------------------------------------------------

def ball_region():
    r = BALL_R
    colours = [art.SHAPES[k][0] for k in ("circle", "oval", "square", "pentagon")]
    body = ""
    for i, colour in enumerate(colours * 2):
        a0, a1 = math.radians(45 * i), math.radians(45 * (i + 1))
        body += (f'<path d="M{r},{r} L{f(r + r * math.cos(a0))},{f(r + r * math.sin(a0))} '
                 f'A{r},{r} 0 0 1 {f(r + r * math.cos(a1))},{f(r + r * math.sin(a1))} Z" fill="{colour}"/>')
    return (body + f'<circle cx="{r}" cy="{r}" r="{r - 3}" fill="none" stroke="{art.INK}" stroke-width="6"/>'
            f'<circle cx="{r}" cy="{r}" r="{r * 0.22}" fill="#FFFFFF" stroke="{art.INK}" stroke-width="4"/>'
            f'<ellipse cx="{r * 0.62}" cy="{r * 0.5}" rx="{r * 0.22}" ry="{r * 0.12}" fill="#FFFFFF" opacity="0.55" '
            f'transform="rotate(-35 {r * 0.62} {r * 0.5})"/>')


def monkey_skeleton():
    m = TABLES["monkey"]
    scale = m["scale"]
    ball_y = (ROAD_Y - m["at"][1]) / scale + BALL_R        # the ball's centre, skeleton units
    hip_y = ball_y + BALL_R + 73                            # the feet stand on the ball's top
    lift = (m["at"][1] - m["endAt"][1]) / scale             # the end places the monkey this much lower

    sk = skeleton.Skeleton()
    title.monkey_parts(sk)
    sk.region("ball", 2 * BALL_R, 2 * BALL_R, ball_region())
    sk.bone("root")
    sk.bone("ball", "root", x=0, y=ball_y)
    sk.bone("hip", "root", x=0, y=hip_y)
    sk.bone("tail", "hip", x=44, y=18)
    sk.bone("legL", "hip", x=-26, y=4)
    sk.bone("legR", "hip", x=26, y=4)
    sk.bone("body", "hip")
    sk.bone("armL", "body", x=-44, y=96, rotation=-60)
    sk.bone("armR", "body", x=44, y=96, rotation=60)
    sk.bone("head", "body", x=0, y=112)
    sk.bone("earL", "head", x=-62, y=70)
    sk.bone("earR", "head", x=62, y=70)
    for slot, bone, att, x, y in (
            ("ball", "ball", "ball", 0, 0), ("tail", "tail", "tail", 42, 48), ("legL", "legL", "leg", 0, -40),
            ("legR", "legR", "leg", 0, -40), ("body", "body", "body", 0, 54), ("belly", "body", "belly", 0, 44),
            ("earL", "earL", "ear", 0, 0), ("earR", "earR", "ear", 0, 0), ("head", "head", "head", 0, 56),
            ("face", "head", "face", 0, 40), ("eyes", "head", "eyes_open", 0, 62), ("nose", "head", "nose", 0, 36),
            ("mouth", "head", "mouth_smile", 0, 20), ("armL", "armL", "arm", 0, -46),
            ("armR", "armR", "arm", 0, -46)):
        sk.slot(slot, bone, att)
        sk.attachment(slot, att, x=x, y=y)
    for att in ("eyes_closed", "eyes_happy"):
        sk.attachment("eyes", att, x=0, y=62)
    sk.attachment("mouth", "mouth_open", x=0, y=18)

    keys, switch, blink = title.keys, title.switch, title.blink
    still_legs = {"legL": {"rotate": keys("angle", [(0, 0)])}, "legR": {"rotate": keys("angle", [(0, 0)])},
                  "hip": {"translate": keys("xy", [(0, 0, 0)])}, "root": {"translate": keys("xy", [(0, 0, 0)])}}
    balance = {
        "body": {"rotate": keys("angle", [(0, 0), (0.75, 3), (1.5, 0), (2.25, -3), (3.0, 0)])},
        "armL": {"rotate": keys("angle", [(0, 0), (0.75, -8), (1.5, 0), (2.25, 8), (3.0, 0)])},
        "armR": {"rotate": keys("angle", [(0, 0), (0.75, -8), (1.5, 0), (2.25, 8), (3.0, 0)])},
        "head": {"rotate": keys("angle", [(0, 0), (0.75, -2), (1.5, 0), (2.25, 2), (3.0, 0)])},
        **still_legs}
    idle = {"bones": balance, "slots": {"eyes": blink(2.0, end=3.0), "mouth": {"attachment": switch([(0, "mouth_smile")])}}}

    turns, quarter = 4, 0.2
    roll_end = turns * 4 * quarter
    steps = [round(i * quarter, 3) for i in range(turns * 4 + 1)]
    roll = {"bones": {
        "ball": {"rotate": keys("angle", [(t, 90 * i) for i, t in enumerate(steps)])},
        # Leaning into the road: forward is the skeleton's -x, which the level mirrors.
        "body": {"rotate": keys("angle", [(t, 8 if i % 2 == 0 else 5) for i, t in enumerate(steps)])},
        "legL": {"rotate": keys("angle", [(t, 12 if i % 2 == 0 else -10) for i, t in enumerate(steps)])},
        "legR": {"rotate": keys("angle", [(t, -10 if i % 2 == 0 else 12) for i, t in enumerate(steps)])},
        "armL": {"rotate": keys("angle", [(t, -12 if i % 2 == 0 else 10) for i, t in enumerate(steps)])},
        "armR": {"rotate": keys("angle", [(t, 10 if i % 2 == 0 else -12) for i, t in enumerate(steps)])},
        "head": {"rotate": keys("angle", [(0, 0), (roll_end, 0)])},
        "hip": {"translate": keys("xy", [(t, 0, 0 if i % 2 == 0 else -5) for i, t in enumerate(steps)])},
        "root": {"translate": keys("xy", [(0, 0, 0)])}},
        "slots": {"eyes": blink(1.6, end=roll_end), "mouth": {"attachment": switch([(0, "mouth_smile")])}}}

    hop = [(0, 0), (0.12, -8), (0.4, 90), (0.7, 0), (0.8, -6), (1.0, 0)]
    jump = {"bones": {
        "root": {"translate": keys("xy", [(0, 0, lift), (1.0, 0, lift)])},
        "hip": {"translate": keys("xy", [(t, 0, y) for t, y in hop])},
        "armL": {"rotate": keys("angle", [(0, 0), (0.3, -100), (0.7, -100), (1.0, 0)])},
        "armR": {"rotate": keys("angle", [(0, 0), (0.3, 100), (0.7, 100), (1.0, 0)])},
        "legL": {"rotate": keys("angle", [(0, 0), (0.4, -14), (0.7, 0)])},
        "legR": {"rotate": keys("angle", [(0, 0), (0.4, 14), (0.7, 0)])},
        "body": {"rotate": keys("angle", [(0, 0), (1.0, 0)])},
        "head": {"rotate": keys("angle", [(0, 0), (0.4, 6), (1.0, 0)])}},
        "slots": {"eyes": {"attachment": switch([(0, "eyes_happy"), (0.85, "eyes_closed"), (0.95, "eyes_happy")])},
                  "mouth": {"attachment": switch([(0, "mouth_open")])}}}

    play = {"bones": {
        "armL": {"rotate": keys("angle", title.alternate(0.3, 8, -60, -140))},
        "armR": {"rotate": keys("angle", title.alternate(0.3, 8, 60, 140))},
        "head": {"rotate": keys("angle", [(0, 0), (0.6, -6), (1.2, 0), (1.8, 6), (2.4, 0)])},
        "body": {"rotate": keys("angle", [(0, 0), (2.4, 0)])}, **still_legs},
        "slots": {"eyes": blink(1.2, end=2.4), "mouth": {"attachment": switch([(0, "mouth_open"), (2.2, "mouth_smile")])}}}

    for name, anim in (("ball_idel_eyeblink", idle), ("ball_right_rotation_eyeblink", roll),
                       ("monkey_jump_eyeblink", jump), ("monkey_play", play), ("monkey_idel_eyeblink", idle)):
        sk.animation(name, anim)
    return sk


# -- sounds ----------------------------------------------------------------------------------

def shoot():
    """A shot and its soft thud: a quick falling whistle, then a short low rumble."""
    whistle = sound.tone(0.12, "sine", "1400-500", 0.5, 0.003, 0.05)
    rumble = ["synth", "0.22", "brownnoise", "vol", "0.9", "fade", "q", "0.005", "0.22", "0.18",
              "lowpass", "700"]
    return sound.effect([{"line": [whistle, rumble]}])


VOICES = {
    "help the monkey to reach the destination and learn about the shapes.mp3":
        "help the monkey to reach the destination, and learn about the shapes",
    "monkey is moving ahead .mp3": "monkey is moving ahead",
    "to remove the obstacles tap on the similer shape .mp3": "to remove the obstacles, tap on the similar shape",
    "remove the obstacles.mp3": "remove the obstacles",
    "you did a great job .mp3": "you did a great job",
    "correct .mp3": "Correct!",
    "smart .mp3": "Smart!",
    # Declared alike by the levels that name them too (levels 4 and 5).
    "doing great .mp3": "doing great",
    "nice .mp3": "nice",
    "good .mp3": "Good!",
    "great .mp3": "Great!",
}


TABLES = {}


def build(pack):
    TABLES.update(pack.tables("phase10"))
    pack.picture("Phase10_Removeshapes_bg-ipad.png", W, H, road_tile())
    body, h = trees()
    pack.picture("Geo_Phase10_trees.png", TREES_W, h, body)
    # art.cloud reaches 66 left, 68 right, 46 up and 40 down at 1.0: centred on that extent.
    pack.picture("Geo_Phase10_cloud.png", CLOUD_W, CLOUD_H, art.cloud(CLOUD_W / 2 - 1.6, CLOUD_H / 2 + 4.8, 1.6))
    pack.picture("Geo_Phase10_sun.png", SUN, SUN, art.sun(SUN / 2, SUN / 2, SUN * 0.32))
    pack.picture("Geo_Phase10_tree_stand.png", BARRIER_W, BARRIER_H, barrier())
    pack.picture("Geo_Phase10_panel.png", PANEL_W, PANEL_H, panel())
    pack.picture("Geo_Phase10_bullet.png", BULLET, BULLET, bullet())
    pack.picture("Geo_Phase10_ball.png", 2 * round(BALL_R * TABLES["monkey"]["scale"]),
                 2 * round(BALL_R * TABLES["monkey"]["scale"]),
                 art.group(ball_region(), f'scale({TABLES["monkey"]["scale"]})'))
    for row in TABLES["obstacles"]:
        pack.picture(row["marker"], SIGN, SIGN, sign(shape_of(row["marker"])))
    for row in TABLES["buttons"]:
        kind = shape_of(row["picture"])
        if not pack.has(row["picture"]):
            pack.picture(row["picture"], BUTTON, BUTTON, button(kind))
        pack.picture(row["afterHit"], BUTTON, BUTTON, button(kind, cleared=True))

    pack.picture(BLAST_TEXTURE, 32, 32, blast_texture())
    pack.file("Blast.plist", plist.particles(
        BLAST_TEXTURE, maxParticles=140, duration=0.3, particleLifespan=0.9, particleLifespanVariance=0.3,
        angle=90, angleVariance=180, speed=380, speedVariance=140, gravityy=-520,
        startParticleSize=46, startParticleSizeVariance=14, finishParticleSize=12,
        rotationStart=0, rotationStartVariance=180, rotationEnd=0, rotationEndVariance=540,
        start=(0.85, 0.6, 0.3, 1.0), start_var=(0.15, 0.3, 0.2, 0.0), finish=(1.0, 0.8, 0.3, 0.0)))

    monkey_skeleton().add_to(pack, "nv_monkey.json", "nv_monkey.atlas", "nv_monkey.png")
    for name, words in VOICES.items():
        pack.voice(name, words)
    pack.effect("shape shoot.mp3", shoot())
