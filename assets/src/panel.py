"""The gear side panel of every level: the gear, the menu button back to the level chooser,
the music switch in both states and the share button."""

from pack import art

SIZE = 100  # the column's buttons are 125 points apart


def build(pack):
    blue, green, orange, pink = (art.SHAPES[k][0] for k in ("square", "triangle", "circle", "pentagon"))
    pack.picture("Zq_setting.png", SIZE, SIZE, art.round_button(SIZE, blue, art.icon_gear(SIZE * 0.27)))
    pack.picture("Zq_menu.png", SIZE, SIZE, art.round_button(SIZE, green, art.icon_home(SIZE * 0.46)))
    note = art.icon_note(SIZE * 0.46)
    pack.picture("Zq_sound-on.png", SIZE, SIZE, art.round_button(SIZE, orange, note))
    pack.picture("Zq_sound-off.png", SIZE, SIZE,
                 art.round_button(SIZE, orange, note + art.icon_cross(SIZE * 0.5)))
    pack.picture("Zq_share.png", SIZE, SIZE, art.round_button(SIZE, pink, art.icon_share(SIZE * 0.46)))
