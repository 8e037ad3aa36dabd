"""The title screen: the jungle, its leaves, the title in every language, the wooden sign with
the language button and the sound switch, the play sign, the bird's three wing beats, the
sparkles, the shadows and the monkey skeleton with every expression the screen plays."""

from pack import art, skeleton, sound

# Where the screen puts things (design points, y up), so the pictures meet them.
MONKEY_AT = (214, 78)          # the skeleton's origin
MONKEY_SHADOW_AT = (288, 55)
PLAY_AT = (526, 230)
PLAY_SHADOW_AT = (537, 76)
SIGN_AT = (947, 603)           # where the sign panel comes to rest
LANGUAGE_AT = (945, 692)       # the two buttons on it
SOUND_AT = (945, 587)
BUTTON = 96

# The title picture by language, with the word "shapes" in that language under the name.
TITLES = {
    "ms_title.png": ("en", "Shapes"),
    "ms_title_Arabic.png": ("ar", "الأشكال"),
    "ms_title_German.png": ("de", "Formen"),
    "ms_title_Spanish.png": ("es", "Formas"),
    "ms_title_French.png": ("fr", "Les formes"),
    "ms_title_Hindi.png": ("hi", "आकृतियाँ"),
    "ms_title_Japanese.png": ("ja", "かたち"),
    "ms_title_Korean.png": ("ko", "모양"),
    "ms_title_Dutch.png": ("nl", "Vormen"),
    "ms_title_Russian.png": ("ru", "Фигуры"),
    "ms_title_Chinese.png": ("zh", "形状"),
}
TITLE_W, TITLE_H = 580, 250
NAME = "Tovimarel"
NAME_COLOURS = ["circle", "triangle", "square", "star", "pentagon", "hexagon", "rectangle", "oval",
                "heart"]

# The monkey's expressions and its idle blink: the animations the screen names.
EXPRESSIONS = ["monkey_funy", "monkey_funy_eyeblink", "monkey_jump", "monkey_jump2_eyeblink",
               "monkey_normal_happy", "monkey_jump2", "monkey_play", "monkey_idel_eyeblink"]
# Level 8's juggling monkey is this one too; it also plays while it blinks.
JUGGLING = ["monkey_play_eyeblink"]


# -- scenery ------------------------------------------------------------------------------------

def background():
    w, h = 1024, 768
    trees = ""
    for x, top, r in ((40, 300, 120), (990, 260, 130)):
        trees += (f'<rect x="{x - 28}" y="{top}" width="56" height="{h - top}" rx="20" fill="{art.WOOD}" '
                  f'stroke="{art.WOOD_DARK}" stroke-width="5"/>' +
                  art.cloud(x, top - 10, r / 45, fill="#4C9F38") + art.cloud(x + 10, top - 30, r / 70, fill="#5DB447"))
    vines = "".join(f'<path d="M{x},0 q20,{d * 0.5} -6,{d}" fill="none" stroke="#3E8E3A" stroke-width="6" '
                    f'stroke-linecap="round"/>' + art.leaf(x - 6, d, 34, 16, 110, "#4FA84A")
                    for x, d in ((250, 140), (430, 90), (610, 120), (790, 70)))
    bushes = "".join(art.cloud(x, 672, s, fill=c) for x, s, c in
                     ((90, 1.3, "#5DAE3B"), (330, 0.9, "#6CBF45"), (760, 1.0, "#6CBF45"),
                      (960, 1.4, "#5DAE3B")))
    flowers = "".join(art.shape(k, x - 12, y - 12, 24, 24, "fill", 3) for k, x, y in
                      (("star", 180, 706), ("heart", 420, 726), ("circle", 650, 712), ("pentagon", 860, 730),
                       ("hexagon", 300, 742), ("oval", 720, 748)))
    return (art.linear_gradient("sky", "#9ED8F7", "#E4F6E9") + f'<rect width="{w}" height="{h}" fill="url(#sky)"/>' +
            art.cloud(330, 120, 0.9) + art.cloud(700, 90, 0.7) +
            f'<path d="M0,520 Q200,430 420,500 T820,470 T1024,480 L1024,{h} L0,{h} Z" fill="#B6E3A1"/>' +
            f'<path d="M0,580 Q260,520 520,585 T1024,560 L1024,{h} L0,{h} Z" fill="#96D36F"/>' +
            trees + vines + art.hills(w, h, 650) + bushes + flowers)


def hanging_leaves(w, h, corner, stalks, length):
    """A vine along the top edge from one top corner ("left" or "right") of a w x h picture,
    with leaves hanging from it at the x of each stalk (measured from that corner)."""
    side = 1 if corner == "left" else -1
    x0 = 0 if corner == "left" else w
    far = x0 + side * (max(stalks) + 20)
    body = (f'<path d="M{x0},4 Q{(x0 + far) / 2},{22} {far},10" fill="none" stroke="#2B7A37" '
            f'stroke-width="8" stroke-linecap="round"/>')
    for i, d in enumerate(stalks):
        x = x0 + side * d
        angle = 90 - side * (35 - 14 * (i % 3))
        shade = art.mix("#3FA34D", "#2E8B3E", (i % 3) / 2)
        body += art.leaf(x, 12, length * (0.75 + 0.2 * ((i * 7) % 3) / 2), length * 0.36, angle, shade)
    return body


def sign_panel(w, h):
    # The plank holds both buttons where they come to rest, with a margin above the language
    # button and below the sound switch (picture rows count down from the panel's top).
    top = SIGN_AT[1] + h / 2
    plank_top = top - (LANGUAGE_AT[1] + BUTTON / 2 + 8)
    plank_bottom = top - (SOUND_AT[1] - BUTTON / 2 - 70)
    rope = "".join(f'<line x1="{x}" y1="0" x2="{x}" y2="{plank_top + 8}" stroke="#8C6040" stroke-width="6"/>'
                   for x in (28, w - 28))
    return rope + art.wood_plank(5, plank_top, w - 10, plank_bottom - plank_top, 18, 4) + \
        "".join(f'<circle cx="{x}" cy="{plank_top + 12}" r="6" fill="{art.WOOD_DARK}"/>' for x in (28, w - 28))


def play_sign(w, h):
    post = art.rounded_rect(w / 2 - 14, h * 0.55, 28, h * 0.45 - 4, 10, art.WOOD, art.WOOD_DARK, 5)
    board_r = w / 2 - 10
    cy = board_r + 6
    tri = art.fit_points([(0, 0), (1, 0.5), (0, 1)], w / 2 - board_r * 0.32, cy - board_r * 0.48,
                         board_r * 0.82, board_r * 0.96)
    return (post +
            f'<circle cx="{w / 2}" cy="{cy + 5}" r="{board_r}" fill="#000000" opacity="0.2"/>' +
            f'<circle cx="{w / 2}" cy="{cy}" r="{board_r}" fill="{art.WOOD}" stroke="{art.WOOD_DARK}" stroke-width="6"/>' +
            f'<circle cx="{w / 2}" cy="{cy}" r="{board_r * 0.8}" fill="#8AC926" stroke="#FFFFFF" stroke-width="6"/>' +
            f'<polygon points="{art.pts(tri)}" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="10" '
            f'stroke-linejoin="round"/>')


def ground_shadow(w, h):
    return (f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 2}" ry="{h / 2 - 2}" fill="{art.SHADOW_FILL}" '
            f'opacity="0.35"/>')


def title(language, words):
    letters = "".join(f'<tspan fill="{art.SHAPES[NAME_COLOURS[i]][0]}">{c}</tspan>'
                      for i, c in enumerate(NAME))
    name = (f'<text x="{TITLE_W / 2}" y="128" font-family="{art.ROUNDED}" font-size="104" '
            f'font-weight="bold" text-anchor="middle" stroke="#FFFFFF" stroke-width="14" '
            f'stroke-linejoin="round" paint-order="stroke">{letters}</text>')
    shadow = (f'<text x="{TITLE_W / 2}" y="134" font-family="{art.ROUNDED}" font-size="104" '
              f'font-weight="bold" text-anchor="middle" fill="{art.INK}" opacity="0.25" stroke="{art.INK}" '
              f'stroke-width="14" stroke-linejoin="round">{NAME}</text>')
    ribbon = (art.rounded_rect(110, 168, TITLE_W - 220, 70, 35, "#000000", opacity=0.15) +
              art.rounded_rect(110, 162, TITLE_W - 220, 70, 35, "#F15BB5", "#FFFFFF", 5))
    sub = art.text(TITLE_W / 2, 197, words, 40, "#FFFFFF", art.font_for(language))
    return shadow + name + ribbon + sub


def bird(frame):
    """The bird, facing left, wings up (1), level (2) or down (3)."""
    body, line = art.SHAPES["hexagon"]
    wing = {1: -40, 2: 0, 3: 35}[frame]
    return (f'<polygon points="{art.pts([(86, 44), (118, 26), (114, 60)])}" fill="{art.darker(body, 0.1)}" '
            f'stroke="{line}" stroke-width="4" stroke-linejoin="round"/>' +
            f'<ellipse cx="64" cy="50" rx="34" ry="24" fill="{body}" stroke="{line}" stroke-width="4"/>' +
            f'<ellipse cx="62" cy="58" rx="20" ry="12" fill="{art.lighter(body, 0.6)}"/>' +
            f'<circle cx="34" cy="36" r="20" fill="{body}" stroke="{line}" stroke-width="4"/>' +
            f'<polygon points="{art.pts([(16, 32), (2, 40), (16, 46)])}" fill="{art.SHAPES["star"][0]}" '
            f'stroke="{art.SHAPES["star"][1]}" stroke-width="3" stroke-linejoin="round"/>' +
            f'<circle cx="30" cy="32" r="6" fill="#FFFFFF"/><circle cx="28" cy="32" r="3.5" fill="{art.INK}"/>' +
            art.group(f'<ellipse cx="22" cy="0" rx="24" ry="11" fill="{art.lighter(body, 0.3)}" '
                      f'stroke="{line}" stroke-width="4"/>', f"translate(62,44) rotate({wing})"))


# -- the monkey ------------------------------------------------------------------------------

def monkey_parts(sk):
    fur, light, dark = art.BROWN, art.BROWN_LIGHT, art.BROWN_DARK
    sk.region("tail", 100, 120,
              f'<path d="M12,108 C40,110 84,92 80,56 C77,28 48,26 50,46 C52,60 68,58 66,48" fill="none" '
              f'stroke="{dark}" stroke-width="20" stroke-linecap="round"/>'
              f'<path d="M12,108 C40,110 84,92 80,56 C77,28 48,26 50,46 C52,60 68,58 66,48" fill="none" '
              f'stroke="{fur}" stroke-width="12" stroke-linecap="round"/>')
    sk.region("leg", 46, 86,
              f'<ellipse cx="23" cy="34" rx="15" ry="32" fill="{fur}" stroke="{dark}" stroke-width="4"/>'
              f'<ellipse cx="23" cy="72" rx="20" ry="12" fill="{light}" stroke="{dark}" stroke-width="4"/>')
    sk.region("body", 118, 134,
              f'<ellipse cx="59" cy="67" rx="56" ry="64" fill="{fur}" stroke="{dark}" stroke-width="5"/>')
    sk.region("belly", 74, 86, f'<ellipse cx="37" cy="43" rx="35" ry="41" fill="{light}"/>')
    sk.region("arm", 42, 106,
              f'<ellipse cx="21" cy="40" rx="14" ry="38" fill="{fur}" stroke="{dark}" stroke-width="4"/>'
              f'<circle cx="21" cy="86" r="17" fill="{light}" stroke="{dark}" stroke-width="4"/>')
    sk.region("ear", 52, 52,
              f'<circle cx="26" cy="26" r="23" fill="{fur}" stroke="{dark}" stroke-width="4"/>'
              f'<circle cx="26" cy="26" r="13" fill="{light}"/>')
    sk.region("head", 134, 122,
              f'<ellipse cx="67" cy="61" rx="64" ry="58" fill="{fur}" stroke="{dark}" stroke-width="5"/>'
              f'<path d="M50,8 q10,-8 17,4 q6,-10 15,-2" fill="none" stroke="{dark}" stroke-width="5" '
              f'stroke-linecap="round"/>')
    sk.region("face", 106, 90, f'<path d="{art.heart_path(3, 2, 100, 86)}" fill="{light}"/>')
    sk.region("eyes_open", 78, 42, art.eyes(39, 21, 40, 30))
    sk.region("eyes_closed", 78, 42, art.eyes(39, 17, 40, 30, closed=True))
    happy = "".join(f'<path d="M{x - 13},26 Q{x},6 {x + 13},26" fill="none" stroke="{art.INK}" '
                    f'stroke-width="5" stroke-linecap="round"/>' for x in (19, 59))
    sk.region("eyes_happy", 78, 42, happy)
    sk.region("nose", 30, 18, f'<ellipse cx="15" cy="9" rx="13" ry="7" fill="{dark}"/>'
                              f'<circle cx="10" cy="9" r="2.5" fill="{art.INK}"/>'
                              f'<circle cx="20" cy="9" r="2.5" fill="{art.INK}"/>')
    sk.region("mouth_smile", 50, 26, art.smile(25, 6, 38, 5))
    sk.region("mouth_open", 52, 36,
              f'<path d="M6,6 Q26,6 46,6 Q44,32 26,32 Q8,32 6,6 Z" fill="{art.INK}" stroke="{art.INK}" '
              f'stroke-width="3" stroke-linejoin="round"/>'
              f'<ellipse cx="26" cy="25" rx="12" ry="6" fill="#E76F6F"/>')
    sk.region("mouth_tongue", 52, 48,
              art.smile(26, 8, 40, 5) +
              f'<path d="M16,14 L36,14 L36,30 Q26,46 16,30 Z" fill="#E76F6F" stroke="#B84A4A" stroke-width="3" '
              f'stroke-linejoin="round"/>')


def monkey_rig(sk):
    # The hip stands over the shadow's middle; the feet reach its top edge.
    hip_x = MONKEY_SHADOW_AT[0] - MONKEY_AT[0]
    sk.bone("root")
    sk.bone("hip", "root", x=hip_x, y=60)
    sk.bone("tail", "hip", x=44, y=18)
    sk.bone("legL", "hip", x=-26, y=4)
    sk.bone("legR", "hip", x=26, y=4)
    sk.bone("body", "hip")
    sk.bone("armL", "body", x=-44, y=96, rotation=-18)
    sk.bone("armR", "body", x=44, y=96, rotation=18)
    sk.bone("head", "body", x=0, y=112)
    sk.bone("earL", "head", x=-62, y=70)
    sk.bone("earR", "head", x=62, y=70)
    for slot, bone, att, region, x, y in (
            ("tail", "tail", "tail", None, 42, 48), ("legL", "legL", "leg", None, 0, -40),
            ("legR", "legR", "leg", None, 0, -40), ("body", "body", "body", None, 0, 54),
            ("belly", "body", "belly", None, 0, 44), ("earL", "earL", "ear", None, 0, 0),
            ("earR", "earR", "ear", None, 0, 0), ("head", "head", "head", None, 0, 56),
            ("face", "head", "face", None, 0, 40), ("eyes", "head", "eyes_open", None, 0, 62),
            ("nose", "head", "nose", None, 0, 36), ("mouth", "head", "mouth_smile", None, 0, 20),
            ("armL", "armL", "arm", None, 0, -46), ("armR", "armR", "arm", None, 0, -46)):
        sk.slot(slot, bone, att)
        sk.attachment(slot, att, region, x=x, y=y)
    for att in ("eyes_closed", "eyes_happy"):
        sk.attachment("eyes", att, x=0, y=62)
    for att in ("mouth_open", "mouth_tongue"):
        sk.attachment("mouth", att, x=0, y=18)


def keys(kind, pairs):
    """Timeline keys: kind "angle" takes (time, angle); "xy" takes (time, x, y)."""
    if kind == "angle":
        return [{"time": t, "angle": a} for t, a in pairs]
    return [{"time": t, "x": x, "y": y} for t, x, y in pairs]


def switch(pairs):
    return [{"time": t, "name": n} for t, n in pairs]


def alternate(period, count, a, b):
    return [(round(i * period, 3), a if i % 2 == 0 else b) for i in range(count + 1)]


def blink(*at, end=None, face="eyes_open"):
    times = [(0, face)]
    for t in at:
        times += [(t, "eyes_closed"), (round(t + 0.12, 3), face)]
    if end is not None:
        times.append((end, "eyes_open"))
    return {"attachment": switch(times)}


def monkey_animations(sk):
    play = {"bones": {
        "armL": {"rotate": keys("angle", alternate(0.3, 8, 0, -60))},
        "armR": {"rotate": keys("angle", alternate(0.3, 8, 60, 0))},
        "body": {"rotate": keys("angle", [(0, 0), (0.6, 4), (1.2, 0), (1.8, -4), (2.4, 0)])},
        "head": {"rotate": keys("angle", [(0, 0), (0.6, -6), (1.2, 0), (1.8, 6), (2.4, 0)])},
        "hip": {"translate": keys("xy", [(t, 0, y) for t, y in alternate(0.3, 8, 0, 5)])},
    }, "slots": {"eyes": blink(1.5), "mouth": {"attachment": switch([(0, "mouth_smile")])}}}
    idle = {"bones": {
        "body": {"scale": keys("xy", [(0, 1, 1), (1.5, 1.02, 1.03), (3.0, 1, 1)])},
        "head": {"rotate": keys("angle", [(0, 0), (1.5, 3), (3.0, 0)])},
        "armL": {"rotate": keys("angle", [(0, 0), (1.5, -4), (3.0, 0)])},
        "armR": {"rotate": keys("angle", [(0, 0), (1.5, 4), (3.0, 0)])},
    }, "slots": {"eyes": blink(2.2, end=3.0), "mouth": {"attachment": switch([(0, "mouth_smile")])}}}

    def funny(blinks):
        return {"bones": {
            "head": {"rotate": keys("angle", alternate(0.2, 6, 0, 12)[:1] +
                                    [(0.2 * i, 12 if i % 2 else -12) for i in range(1, 7)] + [(1.4, 0), (2.0, 0)])},
            "earL": {"scale": keys("xy", [(0, 1, 1), (0.5, 1.35, 1.35), (1.0, 1, 1), (1.5, 1.35, 1.35), (2.0, 1, 1)])},
            "earR": {"scale": keys("xy", [(0, 1, 1), (0.5, 1.35, 1.35), (1.0, 1, 1), (1.5, 1.35, 1.35), (2.0, 1, 1)])},
            "armL": {"rotate": keys("angle", [(0, 0), (0.3, -150), (1.6, -150), (2.0, 0)])},
            "armR": {"rotate": keys("angle", [(0, 0), (0.3, 150), (1.6, 150), (2.0, 0)])},
        }, "slots": {"mouth": {"attachment": switch([(0, "mouth_tongue"), (1.8, "mouth_smile")])},
                     "eyes": blink(*blinks, end=2.0) if blinks else {"attachment": switch([(0, "eyes_open")])}}}

    def jump():
        return {"bones": {
            "hip": {"translate": keys("xy", [(0, 0, 0), (0.15, 0, -10), (0.45, 0, 80), (0.75, 0, 0),
                                             (0.85, 0, -8), (1.0, 0, 0), (1.2, 0, 0)]),
                    "scale": keys("xy", [(0, 1, 1), (0.15, 1.08, 0.9), (0.3, 0.95, 1.06), (0.75, 1, 1),
                                         (0.85, 1.08, 0.92), (1.0, 1, 1)])},
            "armL": {"rotate": keys("angle", [(0, 0), (0.3, -150), (0.7, -150), (1.0, 0)])},
            "armR": {"rotate": keys("angle", [(0, 0), (0.3, 150), (0.7, 150), (1.0, 0)])},
            "legL": {"rotate": keys("angle", [(0, 0), (0.45, -12), (0.75, 0)])},
            "legR": {"rotate": keys("angle", [(0, 0), (0.45, 12), (0.75, 0)])},
        }, "slots": {"mouth": {"attachment": switch([(0, "mouth_smile"), (0.3, "mouth_open"), (0.9, "mouth_smile")])},
                     "eyes": {"attachment": switch([(0, "eyes_open")])}}}

    def double_jump(blinks):
        hop = [(0, 0), (0.1, -6), (0.35, 45), (0.6, 0), (0.7, -6), (0.95, 45), (1.2, 0), (1.3, -4), (1.45, 0),
               (1.6, 0)]
        return {"bones": {
            "hip": {"translate": keys("xy", [(t, 0, y) for t, y in hop])},
            "armL": {"rotate": keys("angle", [(0, 0), (0.35, -110), (0.6, -40), (0.95, -110), (1.3, 0)])},
            "armR": {"rotate": keys("angle", [(0, 0), (0.35, 40), (0.6, 110), (0.95, 40), (1.3, 0)])},
            "head": {"rotate": keys("angle", [(0, 0), (0.35, 6), (0.95, -6), (1.45, 0)])},
        }, "slots": {"mouth": {"attachment": switch([(0, "mouth_open"), (1.4, "mouth_smile")])},
                     "eyes": blink(*blinks, end=1.6) if blinks else {"attachment": switch([(0, "eyes_open")])}}}

    happy = {"bones": {
        "head": {"rotate": keys("angle", [(0, 0), (0.5, 8), (1.0, -8), (1.5, 8), (2.0, 0)])},
        "armL": {"rotate": keys("angle", [(0, 0), (0.3, -50), (0.6, -20), (0.9, -50), (1.2, -20), (1.5, -50), (2.0, 0)])},
        "armR": {"rotate": keys("angle", [(0, 0), (0.3, 50), (0.6, 20), (0.9, 50), (1.2, 20), (1.5, 50), (2.0, 0)])},
        "body": {"scale": keys("xy", [(0, 1, 1), (0.5, 1.03, 0.97), (1.0, 1, 1), (1.5, 1.03, 0.97), (2.0, 1, 1)])},
    }, "slots": {"eyes": {"attachment": switch([(0, "eyes_happy"), (1.8, "eyes_open")])},
                 "mouth": {"attachment": switch([(0, "mouth_open"), (1.8, "mouth_smile")])}}}

    play_blink = {"bones": play["bones"],
                  "slots": {"eyes": blink(0.8, 2.0), "mouth": {"attachment": switch([(0, "mouth_smile")])}}}

    for name, anim in (("monkey_play", play), ("monkey_play_eyeblink", play_blink),
                       ("monkey_idel_eyeblink", idle), ("monkey_funy", funny(())),
                       ("monkey_funy_eyeblink", funny((0.5, 1.3))), ("monkey_jump", jump()),
                       ("monkey_jump2", double_jump(())), ("monkey_jump2_eyeblink", double_jump((0.4, 1.0))),
                       ("monkey_normal_happy", happy)):
        sk.animation(name, anim)


def monkey():
    sk = skeleton.Skeleton()
    monkey_parts(sk)
    monkey_rig(sk)
    monkey_animations(sk)
    assert sk.animation_names() == sorted(EXPRESSIONS + JUGGLING)
    return sk


# -- buttons -----------------------------------------------------------------------------------

def language_button():
    return art.round_button(BUTTON, art.SHAPES["square"][0], art.icon_globe(BUTTON * 0.5))


def sound_button(on):
    icon = art.icon_note(BUTTON * 0.46)
    if not on:
        icon += art.icon_cross(BUTTON * 0.5)
    return art.round_button(BUTTON, art.SHAPES["circle"][0], icon)


def build(pack):
    pack.picture("ms_background.png", 1024, 768, background())
    pack.picture("ms_leaf-1.png", 440, 300, hanging_leaves(440, 300, "left", (60, 130, 200, 260, 320, 380), 230))
    pack.picture("ms_leaf-2.png", 300, 260, hanging_leaves(300, 260, "right", (40, 110, 170, 230, 270), 190))
    pack.picture("ms_penal.png", 160, 330, sign_panel(160, 330))
    pack.picture("ms_multy.png", BUTTON, BUTTON, language_button())
    pack.picture("ms_sound-on.png", BUTTON, BUTTON, sound_button(True))
    pack.picture("ms_sound-off.png", BUTTON, BUTTON, sound_button(False))
    pack.picture("ms_monkey-shadow.png", 190, 36, ground_shadow(190, 36))
    pack.picture("ms_play-shadow.png", 200, 36, ground_shadow(200, 36))
    pack.picture("ms_play.png", 230, 290, play_sign(230, 290))
    for frame in (1, 2, 3):
        pack.picture(f"ms_Bird_0{frame}.png", 120, 90, bird(frame))
    pack.picture("ms_particle.png", 56, 56, art.sparkle(28, 28, 26))
    for name, (language, words) in TITLES.items():
        pack.picture(name, TITLE_W, TITLE_H, title(language, words))
    monkey().add_to(pack, "monkey.json", "monkey.atlas", "monkey.png")
    pack.voice("tovimarel.mp3", "Toe vee mah rel!")
