"""What many screens and levels name alike: the button clicks, the praise and try-again voices,
the hint buttons. A level that names one of these declares nothing of its own for it."""

from pack import art, sound

# Voices by file name: the words each says.
PRAISE = {
    "nice.mp3": "Nice!",
    "great job .mp3": "Great job!",
    "fantastic .mp3": "Fantastic!",
    "amazing .mp3": "Amazing!",
    "doing good .mp3": "Doing good!",
}
TRY_AGAIN = {
    "try again .mp3": "Try again.",
    "no no no .mp3": "No, no, no.",
    "no that's wrong .mp3": "No, that's wrong.",
}

# The hint button at the top left of the levels (a menu item in levels 3 and 8).
HINT_PICTURES = ("Phase_2_hint.png", "phase3_hint.png", "phase7_hint.png")
HINT_SIZE = 100


def build(pack):
    pack.effect("Zq_Other button.mp3", sound.click())
    pack.effect("tap button.mp3", sound.tap())
    pack.effect("play button.mp3", sound.spring())
    for name, words in {**PRAISE, **TRY_AGAIN}.items():
        pack.voice(name, words)
    for name in HINT_PICTURES:
        pack.picture(name, HINT_SIZE, HINT_SIZE, art.hint_button(HINT_SIZE))
