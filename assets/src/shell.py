"""The splash screen's maker picture and the background music that plays from the splash on."""

import math

from pack import art, sound


def splash():
    w, h = 1024, 768
    cx, cy = w / 2, h / 2 - 10
    ring = ""
    for i, kind in enumerate(art.SHAPE_NAMES):
        a = math.radians(-90 + 360 * i / len(art.SHAPE_NAMES))
        x, y = cx + 250 * math.cos(a), cy + 250 * math.sin(a)
        ring += art.shape(kind, x - 50, y - 50, 100, 100) + art.eyes(x, y - 6, 34, 22) + art.smile(x, y + 20, 30, 4)
    rays = "".join(f'<polygon points="{art.pts([(cx, cy), (cx + 700 * math.cos(math.radians(a)), cy + 700 * math.sin(math.radians(a))), (cx + 700 * math.cos(math.radians(a + 12)), cy + 700 * math.sin(math.radians(a + 12)))])}" '
                   f'fill="#FFFFFF" opacity="0.22"/>' for a in range(0, 360, 24))
    face = (art.shape("star", cx - 130, cy - 125, 260, 250, "fill", 8) + art.eyes(cx, cy - 5, 60, 38) +
            art.smile(cx, cy + 40, 60, 7) +
            # The cheeks keep clear of the inner corners beside them, at (cx ± 60, cy + 26).
            f'<circle cx="{cx - 38}" cy="{cy + 26}" r="10" fill="#F15BB5" opacity="0.45"/>'
            f'<circle cx="{cx + 38}" cy="{cy + 26}" r="10" fill="#F15BB5" opacity="0.45"/>')
    return (art.linear_gradient("bg", "#FFE8A3", "#FFB4A2") + f'<rect width="{w}" height="{h}" fill="url(#bg)"/>' +
            rays + ring + face)


def build(pack):
    pack.picture("splash_Brelvoc.png", 1024, 768, splash())
    pack.effect("Tovimarel_Screen 2.mp3", sound.music_loop())
