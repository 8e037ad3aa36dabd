"""The level chooser: its background, the back button and the thirteen level buttons, each a
card with a small picture of its game and its number. A locked level shows the same card
dimmed (the chooser lowers its opacity)."""

from pack import art

# The button of the page at rest must stay inside the window box in which a tap counts
# (276..758 x 187..570 around the centre button at (512, 409)), and its half-visible
# neighbours, 512 points away at 0.8 of its size, must not reach it.
CARD_W, CARD_H = 420, 320
INSET = 18
W, H = CARD_W - 2 * INSET, CARD_H - 2 * INSET - 6  # the picture inside the card
BACK = 96

S = art.SHAPES


def fill(kind):
    return S[kind][0]


def face(cx, cy, size):
    return art.eyes(cx - size * 0.0, cy - size * 0.1, size * 0.45, size * 0.28) + \
        art.smile(cx, cy + size * 0.18, size * 0.35, max(2, size * 0.06))


def sky_box(top="#BDE0FE", bottom="#E8F6FF", ground=None, gid="g"):
    body = art.linear_gradient(gid, top, bottom) + f'<rect width="{W}" height="{H}" fill="url(#{gid})"/>'
    if ground:
        body += f'<rect y="{H * 0.72}" width="{W}" height="{H * 0.28}" fill="{ground}"/>'
    return body


def level1():
    board = art.rounded_rect(20, 20, W - 40, H - 40, 20, "#2F4A7A", "#1C2F52", 6)
    shapes = ""
    for kind, x, y, s, r in (("circle", 70, 70, 80, -10), ("triangle", 170, 120, 90, 12), ("star", 270, 60, 90, 0),
                             ("heart", 110, 160, 70, 8), ("hexagon", 250, 165, 70, -8)):
        shapes += art.group(art.shape(kind, -s / 2, -s / 2, s, s, "fill", 5) + face(0, 0, s * 0.8),
                            f"translate({x + s / 2},{y + s / 2}) rotate({r})")
    return sky_box(gid="g1") + board + shapes


def level2():
    table = (art.rounded_rect(40, 160, W - 80, 22, 8, art.WOOD, art.WOOD_DARK, 4) +
             art.rounded_rect(70, 180, 18, 80, 6, art.WOOD_DARK) + art.rounded_rect(W - 88, 180, 18, 80, 6, art.WOOD_DARK))
    cup = art.shape("rectangle", 170, 110, 50, 52, "fill", 5) + art.shape("square", 240, 118, 44, 44, "fill", 5)
    cat = art.group(
        f'<polygon points="{art.pts([(22, 40), (34, 10), (50, 34)])}" fill="#F4A261" stroke="#B5651D" stroke-width="4" stroke-linejoin="round"/>'
        f'<polygon points="{art.pts([(70, 34), (86, 10), (98, 40)])}" fill="#F4A261" stroke="#B5651D" stroke-width="4" stroke-linejoin="round"/>'
        f'<circle cx="60" cy="62" r="40" fill="#F4A261" stroke="#B5651D" stroke-width="4"/>' + face(60, 62, 60),
        "translate(60,0)")
    dog = (f'<ellipse cx="300" cy="58" rx="16" ry="30" fill="{art.BROWN_DARK}"/><ellipse cx="368" cy="58" rx="16" ry="30" fill="{art.BROWN_DARK}"/>'
           f'<circle cx="334" cy="62" r="40" fill="{art.BROWN_LIGHT}" stroke="{art.BROWN}" stroke-width="4"/>' + face(334, 62, 60))
    return sky_box(ground=art.GRASS, gid="g2") + table + cup + cat + dog


def level3():
    house = (art.shape("square", 110, 110, 150, 130, "light", 6) + art.shape("triangle", 90, 30, 190, 90, "fill", 6) +
             art.shape("rectangle", 160, 170, 50, 70, "fill", 5) +
             f'<circle cx="135" cy="145" r="20" fill="none" stroke="{art.INK}" stroke-width="4" stroke-dasharray="8 6"/>'
             f'<circle cx="235" cy="145" r="20" fill="{fill("circle")}" stroke="{S["circle"][1]}" stroke-width="4"/>')
    missing = art.shape("circle", 300, 60, 56, 56, "fill", 5) + face(328, 88, 40)
    return sky_box(ground=art.GRASS, gid="g3") + house + missing


def level4():
    pieces = ""
    colours = [fill("square"), fill("triangle"), fill("circle"), fill("pentagon")]
    for i, (x, y) in enumerate(((70, 40), (180, 40), (70, 140), (205, 160))):
        pieces += art.rounded_rect(x, y, 106, 96, 14, colours[i], art.darker(colours[i], 0.3), 5) + \
            f'<circle cx="{x + 106}" cy="{y + 48}" r="16" fill="{colours[i]}"/>'
    return sky_box(gid="g4") + pieces + art.shape("star", 95, 60, 60, 56, "light", 4)


def level5():
    star = art.star_points(W / 2, H / 2 + 6, 115, 52)
    done = star[:6]
    line = (f'<polyline points="{art.pts(done)}" fill="none" stroke="{fill("star")}" stroke-width="10" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    dots = "".join(f'<circle cx="{art.fmt(x)}" cy="{art.fmt(y)}" r="11" fill="#FFFFFF" stroke="{art.INK}" stroke-width="4"/>'
                   for x, y in star)
    return sky_box(gid="g5") + line + dots


def level6():
    shadow = art.shape("heart", 100, 40, 190, 180, "shadow", 6)
    traced = (f'<path d="{art.heart_path(103, 43, 184, 174)}" fill="none" stroke="{fill("heart")}" stroke-width="10" '
              f'stroke-dasharray="260 1000" stroke-linecap="round"/>')
    return sky_box(ground=art.GRASS, gid="g6") + shadow + traced + art.leaf(250, 70, 80, 34, -30, "#6CBF45")


def frame_pair(left, right):
    def card(x, body):
        return art.rounded_rect(x, 50, 130, 150, 20, "#FFFFFF", "#C9B79C", 5) + body
    return card(40, left) + card(W - 170, right) + \
        f'<path d="M180,125 L{W - 185},125" stroke="{fill("triangle")}" stroke-width="10" stroke-linecap="round"/>' + \
        f'<polygon points="{art.pts([(W - 190, 108), (W - 172, 125), (W - 190, 142)])}" fill="{fill("triangle")}"/>'


def level7():
    egg = f'<ellipse cx="105" cy="128" rx="40" ry="52" fill="#FFF3D6" stroke="#C9A66B" stroke-width="5"/>'
    oval = art.shape("oval", W - 145, 80, 80, 100, "fill", 6)
    return sky_box(gid="g7") + frame_pair(egg, oval)


def level8():
    balls = "".join(art.shape(k, x - 26, y - 26, 52, 52, "fill", 5) for k, x, y in
                    (("circle", 120, 70), ("star", 194, 40), ("square", 268, 70)))
    monkey = (f'<circle cx="140" cy="150" r="24" fill="{art.BROWN}"/><circle cx="248" cy="150" r="24" fill="{art.BROWN}"/>'
              f'<circle cx="194" cy="170" r="62" fill="{art.BROWN}" stroke="{art.BROWN_DARK}" stroke-width="5"/>'
              f'<path d="{art.heart_path(150, 138, 88, 76)}" fill="{art.BROWN_LIGHT}"/>' + face(194, 175, 70))
    return sky_box(ground=art.GRASS, gid="g8") + balls + monkey


def level9():
    body = ""
    for i, k in enumerate(("triangle", "circle", "star")):
        x = 50 + i * 110
        body += art.shape(k, x, 40, 84, 84, "fill", 5) + art.shape(k, x, 160, 84, 84, "shadow", 5)
    return sky_box(gid="g9", ground=art.SAND) + body


def level10():
    path = f'<rect y="{H - 70}" width="{W}" height="70" fill="#C8A26B"/>'
    rock = art.shape("triangle", 240, H - 150, 90, 82, "dark", 5)
    shot = art.shape("triangle", 170, H - 150, 40, 40, "fill", 4)
    monkey = (f'<circle cx="80" cy="{H - 120}" r="42" fill="{art.BROWN}" stroke="{art.BROWN_DARK}" stroke-width="5"/>'
              f'<path d="{art.heart_path(50, H - 140, 60, 52)}" fill="{art.BROWN_LIGHT}"/>' + face(80, H - 118, 50))
    return sky_box(gid="g10") + art.cloud(300, 50, 0.6) + path + rock + shot + monkey


def level11():
    castle = (art.shape("square", 110, 110, 90, 90, "shadow", 5) + art.shape("triangle", 110, 50, 90, 64, "shadow", 5) +
              art.shape("rectangle", 200, 90, 80, 110, "shadow", 5) + art.shape("circle", 300, 60, 56, 56, "fill", 5))
    return sky_box(ground=art.SAND, gid="g11") + f'<rect y="{H * 0.55}" width="{W}" height="{H * 0.45}" fill="{art.SAND}"/>' + \
        f'<rect width="{W}" height="30" y="{H * 0.55 - 10}" fill="{art.WATER}" opacity="0.8"/>' + castle


def level12():
    track = f'<rect y="{H - 50}" width="{W}" height="10" fill="{art.WOOD_DARK}"/>'
    loco = (art.shape("rectangle", 60, H - 150, 130, 90, "fill", 6) + art.shape("square", 120, H - 200, 60, 60, "light", 5) +
            art.shape("rectangle", 70, H - 190, 26, 44, "dark", 4))
    wagon = art.shape("rectangle", 200, H - 135, 120, 75, "light", 6)
    wheels = "".join(f'<circle cx="{x}" cy="{H - 52}" r="18" fill="{art.INK}" stroke="#FFFFFF" stroke-width="4"/>'
                     for x in (90, 160, 230, 290))
    smoke = art.cloud(84, H - 215, 0.45)
    return sky_box(gid="g12", ground=art.GRASS) + track + loco + wagon + wheels + smoke


def level13():
    lines = "".join(art.rounded_rect(x, 120, w, 16, 8, art.INK) for x, w in ((W - 160, 36), (W - 116, 50)))
    word = art.rounded_rect(W - 175, 90, 140, 76, 18, "#FFFFFF", "#C9B79C", 5) + lines
    star = art.shape("star", 50, 50, 150, 144, "fill", 6)
    return sky_box(gid="g13") + star + word + \
        f'<path d="M210,128 L{W - 185},128" stroke="{fill("triangle")}" stroke-width="8" stroke-linecap="round"/>'


SCENES = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10, level11, level12,
          level13]
PALE = {"oval", "star"}
BADGES = ["circle", "oval", "triangle", "square", "rectangle", "pentagon", "hexagon", "star", "heart",
          "circle", "triangle", "square", "pentagon"]


def card(n):
    scene = SCENES[n - 1]()
    clip = (f'<defs><clipPath id="c"><rect x="{INSET}" y="{INSET}" width="{W}" height="{H}" rx="22"/></clipPath></defs>')
    badge_fill = fill(BADGES[n - 1])
    # White digits vanish on the pale badges (amber, yellow): those are drawn in ink.
    digits = (art.text(INSET + 30, INSET + 28, str(n), 38, art.INK, art.ROUNDED) if BADGES[n - 1] in PALE else
              art.text(INSET + 30, INSET + 28, str(n), 38, "#FFFFFF", art.ROUNDED, outline=art.darker(badge_fill, 0.35)))
    badge = (f'<circle cx="{INSET + 30}" cy="{INSET + 30}" r="34" fill="{badge_fill}" stroke="#FFFFFF" stroke-width="6"/>' +
             digits)
    return (art.panel(CARD_W, CARD_H, art.CREAM, "#C9B79C", radius=34, shadow=6) + clip +
            f'<g clip-path="url(#c)">{art.group(scene, f"translate({INSET},{INSET})")}</g>' +
            f'<rect x="{INSET}" y="{INSET}" width="{W}" height="{H}" rx="22" fill="none" stroke="#C9B79C" stroke-width="4"/>' +
            badge)


def background():
    w, h = 1024, 768
    confetti = "".join(art.shape(k, x, y, 46, 46, "light", 4) for k, x, y in
                       (("heart", 200, 40), ("star", 560, 30), ("circle", 30, 330), ("triangle", 60, 560),
                        ("hexagon", 950, 580), ("pentagon", 720, 575), ("oval", 280, 580), ("square", 470, 600)))
    return (art.sky(w, h) + art.sun(110, 110, 48) + art.cloud(700, 120, 0.9) + art.cloud(330, 70, 0.7) +
            art.hills(w, h, 640) + confetti)


def back_button():
    return art.round_button(BACK, art.SHAPES["triangle"][0], art.icon_arrow_left(BACK * 0.46))


def build(pack):
    pack.picture("Level_screen_bg.png", 1024, 768, background())
    pack.picture("Previous_Button.png", BACK, BACK, back_button())
    for n in range(1, 14):
        pack.picture(f"Level_{n}.png", CARD_W, CARD_H, card(n))
