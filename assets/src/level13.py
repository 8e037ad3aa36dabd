"""Level 13, matching object pictures to shape words: it shows level 7's board, frames and
objects (level07.py) with words for partners, and has its own instruction. Its hint button
is shared (shared.py)."""


def build(pack):
    pack.voice("match the words with their respective shapes.mp3",
               "Match the words with their respective shapes.")
