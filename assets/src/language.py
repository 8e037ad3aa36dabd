"""The language popup: the dimmed backdrop, the box, the close button and the eleven language
buttons, each with the language's own name in its own script."""

from pack import art

# Language column: (its name in itself, two-letter code, font size at picture scale).
LANGUAGES = [
    ("中文", "zh", 88), ("Français", "fr", 46), ("Deutsch", "de", 49), ("Español", "es", 48),
    ("Русский", "ru", 47), ("한국어", "ko", 70), ("日本語", "ja", 70), ("Nederlands", "nl", 38),
    ("العربية", "ar", 68), ("हिन्दी", "hi", 72), ("English", "en", 52),
]
BUTTON_W, BUTTON_H = 316, 230
# The popup shows a button at 0.45 x 0.5 of its picture: the text is drawn wider by the
# inverse, so it looks upright there.
SQUASH = 0.5 / 0.45
BOX_W, BOX_H = 640, 660
CLOSE = 76
# White letters vanish on the pale plates (amber, yellow): those labels are drawn in ink.
PALE = {"oval", "star"}


def language_button(column):
    name, code, size = LANGUAGES[column]
    kind = art.SHAPE_NAMES[column % len(art.SHAPE_NAMES)]
    fill = art.SHAPES[kind][0]
    if kind in PALE:
        label = art.text(0, 0, name, size, art.INK, art.font_for(code))
    else:
        label = art.text(0, 0, name, size, "#FFFFFF", art.font_for(code), outline=art.darker(fill, 0.35))
    return (art.panel(BUTTON_W, BUTTON_H, fill, art.darker(fill, 0.3), radius=48, shadow=8) +
            art.group(label, f"translate({BUTTON_W / 2},{(BUTTON_H - 8) / 2}) scale({SQUASH:.4f},1)"))


def box():
    corners = "".join(art.shape(k, x, y, 44, 44, "light", 4) for k, x, y in
                      (("circle", 18, BOX_H - 66), ("triangle", BOX_W - 62, BOX_H - 66)))
    return art.panel(BOX_W, BOX_H, art.CREAM, "#F7B538", radius=40, shadow=8) + corners


def close_button():
    x = (f'<path d="M-12,-12 L12,12 M12,-12 L-12,12" stroke="#FFFFFF" stroke-width="8" '
         f'stroke-linecap="round"/>')
    return art.round_button(CLOSE, art.SHAPES["heart"][0], x)


def build(pack):
    pack.picture("PopUp_Bg.png", 1024, 768, '<rect width="1024" height="768" fill="#1D2B3A" opacity="0.55"/>')
    pack.picture("PopUp_Box.png", BOX_W, BOX_H, box())
    pack.picture("PopUp_Close.png", CLOSE, CLOSE, close_button())
    for column in range(len(LANGUAGES)):
        pack.picture(f"Language_{column}.png", BUTTON_W, BUTTON_H, language_button(column))
