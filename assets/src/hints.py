"""The hint layer's pointing hand and pulsing ring (HintAnimation): a cartoon hand whose
finger tip is at the picture's centre top, and a soft ring with a bright rim."""

from pack import art

HAND_W, HAND_H = 90, 110
RING = 130
SKIN, SKIN_DARK = "#FFD6A5", "#C98B55"
RING_COLOUR = "#FFB703"


def hand():
    # A fist with the index finger up; the cuff at the bottom.
    finger = art.rounded_rect(36, 4, 20, 56, 10, SKIN, SKIN_DARK, 4)
    fist = art.rounded_rect(18, 44, 58, 46, 18, SKIN, SKIN_DARK, 4)
    knuckles = "".join(f'<path d="M{x},{56} q6,-7 12,0" fill="none" stroke="{SKIN_DARK}" stroke-width="3" '
                       f'stroke-linecap="round"/>' for x in (54, 64))
    thumb = (f'<path d="M20,62 q-14,-4 -12,10 q2,10 18,8" fill="{SKIN}" stroke="{SKIN_DARK}" stroke-width="4" '
             f'stroke-linejoin="round"/>')
    cuff = art.rounded_rect(22, 86, 50, 20, 6, "#FFFFFF", "#9AA5B1", 4)
    nail = art.rounded_rect(41, 8, 10, 10, 4, "#FFF1E0")
    return finger + fist + knuckles + thumb + cuff + nail


def ring():
    c = RING / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c - 6}" fill="{RING_COLOUR}" opacity="0.18"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 8}" fill="none" stroke="{RING_COLOUR}" stroke-width="10"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 8}" fill="none" stroke="#FFFFFF" stroke-width="3" opacity="0.8"/>')


def build(pack):
    pack.picture("Indication_Hand.png", HAND_W, HAND_H, hand())
    pack.picture("Indication2.png", RING, RING, ring())
