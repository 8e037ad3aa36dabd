"""Level 8: the juggling monkey's sunny landscape, its tree stand, the instruction panel, the
eight toys and the marker that shows where a toy goes; and the sun and the cloud that level 3
shows too. The ground is laid out from the level's own table: the toys' homes lie on the
grass, the tree stand under the monkey. The monkey's skeleton is the title screen's.
"""

from pack import art, sound

W, H = 1024, 768
TOY = 100                  # every toy's picture: a juggling item keeps this size for any toy
BUTTON = 72                # the panel's shape buttons
FRAME_W, FRAME_H = 110, 94  # the panel's frames: the column clears the gear above it
MARKER = 100               # the slot marker, drawn at half size

LEAF, LEAF_DARK = "#57A773", "#2F7A4C"
TRUNK, TRUNK_DARK = art.WOOD, art.WOOD_DARK


def svg_y(y):
    return H - y


def background(homes):
    """Sky, far hills and the meadow the toys lie on: it reaches above every toy's home."""
    meadow_top = max(y for _, y in homes) + 60
    far = (f'<path d="M0,{svg_y(meadow_top + 120)} Q200,{svg_y(meadow_top + 190)} 420,{svg_y(meadow_top + 110)} '
           f'Q640,{svg_y(meadow_top + 40)} 830,{svg_y(meadow_top + 150)} Q950,{svg_y(meadow_top + 190)} 1024,'
           f'{svg_y(meadow_top + 140)} L1024,{H} L0,{H} Z" fill="#B5DE8C"/>')
    return art.sky(W, H, "p8sky") + far + art.hills(W, H, svg_y(meadow_top))


def big_tree(w, h):
    trunk = art.rounded_rect(w / 2 - 26, h * 0.5, 52, h * 0.5, 10, TRUNK, TRUNK_DARK, 5)
    crown = "".join(f'<circle cx="{w / 2 + dx}" cy="{h * 0.34 + dy}" r="{r}" fill="{LEAF}" stroke="{LEAF_DARK}" '
                    f'stroke-width="5"/>' for dx, dy, r in ((-45, 30, 50), (45, 30, 50), (0, -25, 65), (0, 50, 55)))
    return trunk + crown


def small_tree(w, h):
    trunk = art.rounded_rect(w / 2 - 14, h * 0.62, 28, h * 0.38, 6, TRUNK, TRUNK_DARK, 4)
    crown = (f'<polygon points="{art.pts([(w / 2, 8), (w - 10, h * 0.5), (10, h * 0.5)])}" fill="{LEAF}" '
             f'stroke="{LEAF_DARK}" stroke-width="5" stroke-linejoin="round"/>'
             f'<polygon points="{art.pts([(w / 2, h * 0.28), (w - 4, h * 0.7), (4, h * 0.7)])}" fill="{LEAF}" '
             f'stroke="{LEAF_DARK}" stroke-width="5" stroke-linejoin="round"/>')
    return trunk + crown


def bush(w, h):
    return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#6CBF6C" stroke="#3E8E4E" stroke-width="4"/>'
                   for x, y, r in ((50, 62, 34), (140, 62, 34), (95, 48, 44)))


def tree_stand(w, h):
    """A stump: bark below, its cut top an oval ring."""
    top = 30
    return (art.rounded_rect(20, top, w - 40, h - top - 6, 14, TRUNK, TRUNK_DARK, 5) +
            f'<ellipse cx="{w / 2}" cy="{top + 4}" rx="{w / 2 - 20}" ry="24" fill="#E2B98A" '
            f'stroke="{TRUNK_DARK}" stroke-width="5"/>'
            f'<ellipse cx="{w / 2}" cy="{top + 4}" rx="{w / 4}" ry="12" fill="none" stroke="#C69363" stroke-width="3"/>')


def ball(s):
    fill, line = art.SHAPES["circle"]
    return (art.shape("circle", 4, 4, s - 8, s - 8) +
            f'<path d="M{s * 0.16},{s * 0.42} Q{s / 2},{s * 0.6} {s * 0.84},{s * 0.42}" fill="none" '
            f'stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M{s * 0.5},{s * 0.08} Q{s * 0.34},{s / 2} {s * 0.5},{s * 0.92}" fill="none" '
            f'stroke="{line}" stroke-width="5" stroke-linecap="round"/>')


def dice(s):
    pips = "".join(f'<circle cx="{s * x}" cy="{s * y}" r="{s * 0.075}" fill="#FFFFFF"/>'
                   for x, y in ((0.3, 0.3), (0.7, 0.3), (0.5, 0.5), (0.3, 0.7), (0.7, 0.7)))
    return art.shape("square", 6, 6, s - 12, s - 12) + pips


def egg(s):
    w, h = s * 0.7, s * 0.94
    spots = "".join(f'<circle cx="{s * x}" cy="{s * y}" r="{s * r}" fill="#FFFFFF" opacity="0.8"/>'
                    for x, y, r in ((0.42, 0.35, 0.06), (0.6, 0.55, 0.05), (0.45, 0.7, 0.045)))
    return art.shape("oval", (s - w) / 2, (s - h) / 2, w, h) + spots


def marker(s):
    c = s / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="#FFF3B0" opacity="0.55"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 10}" fill="none" stroke="#FFFFFF" stroke-width="8" '
            f'stroke-dasharray="16 10" stroke-linecap="round"/>'
            f'<circle cx="{c}" cy="{c}" r="{c * 0.28}" fill="#FFFFFF" opacity="0.9"/>')


def shape_button(kind):
    w, h = (BUTTON - 12, BUTTON - 12) if kind != "oval" else (BUTTON - 8, (BUTTON - 8) * 0.72)
    return art.shape(kind, (BUTTON - w) / 2, (BUTTON - h) / 2, w, h)


BUTTON_SHAPES = {"phase8_button_shape1.png": "circle", "phase8_button_shape9.png": "square",
                 "phase8_button_shape4.png": "oval"}
TOYS = {"phase8_ball.png": ball, "phase8_dice.png": dice, "phase8_egg.png": egg}


def build(pack):
    tables = pack.tables("phase8")
    homes = [tuple(h) for h in tables["homes"]]
    pack.picture("phase8_ipad.png", W, H, background(homes))
    pack.picture("phase8_tree1.png", 200, 330, big_tree(200, 330))
    pack.picture("phase8_tree2.png", 150, 230, small_tree(150, 230))
    pack.picture("phase8_bush.png", 190, 100, bush(190, 100))
    pack.picture("phase8_tree_stand.png", 240, 110, tree_stand(240, 110))
    pack.picture("phase8_sun.png", 130, 130, art.sun(65, 65, 42))
    # art.cloud reaches 66 left, 68 right, 46 up and 40 down at 1.0: centred on that extent.
    pack.picture("phase8_cloud.png", 180, 118, art.cloud(90 - 1.3, 59 + 3.9, 1.3))
    pack.picture("phase8_button.png", FRAME_W, FRAME_H, art.panel(FRAME_W, FRAME_H))
    for kind in tables["kinds"]:
        pack.picture(kind["picture"], TOY, TOY, TOYS[kind["picture"]](TOY))
        pack.picture(kind["button"], BUTTON, BUTTON, shape_button(BUTTON_SHAPES[kind["button"]]))
    pack.picture("phase8_hint.png", MARKER, MARKER, marker(MARKER))

    pack.effect("phase8_tap button.mp3", sound.click())
    pack.effect("particle 2.mp3", sound.chime_up())
    for name, words in {
        "phase8_monkey wants to juggle let's give him some toys .mp3":
            "Monkey wants to juggle. Let's give him some toys!",
        "drag the shapes according to instructions .mp3": "Drag the shapes according to instructions.",
        "phase8_monkey is enjoying he is juggling so well.mp3": "Monkey is enjoying. He is juggling so well!",
        "phase8_good job .mp3": "Good job!",
        "phase8_fantastic .mp3": "Fantastic!",
        "phase8_you need to find 1 more .mp3": "You need to find one more.",
        "phase8_he wants to juggle .mp3": "He wants to juggle.",
    }.items():
        pack.voice(name, words)
