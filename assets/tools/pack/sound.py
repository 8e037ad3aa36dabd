"""Voices, effects and music: festival speaks, sox synthesises, lame encodes.

An effect recipe is a dict: "parts", a list of sox effect chains each rendered from silence
("synth ..." first) or of lines ({"line": [chains]}, the chains one after another), joined one after another (or mixed when "mix" is true), then "post", a
last effect chain over the whole. Every step is deterministic, so a recipe makes the same
bytes each time.
"""

import os
import subprocess

RATE = "44100"
VOICE = "(voice_cmu_us_slt_arctic_hts)"


def _run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({result.returncode}): "
                           f"{result.stderr.decode(errors='replace')[-600:]}")


def _encode(wav, target):
    # -V 4: small files, clear speech; --noreplaygain keeps the bytes stable.
    _run(["lame", "--quiet", "--noreplaygain", "-V", "4", wav, target])


def speak(text, target, work):
    """One voice clip: slower than normal speech, trimmed of silence, normalised alike."""
    text_path = os.path.join(work, "words.txt")
    with open(text_path, "w", encoding="utf-8") as f:
        f.write(text)
    raw = os.path.join(work, "raw.wav")
    _run(["text2wave", "-eval", VOICE, "-o", raw, text_path])
    clean = os.path.join(work, "clean.wav")
    _run(["sox", raw, "-r", RATE, "-c", "1", clean,
          "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
          "tempo", "-s", "0.8", "norm", "-3", "pad", "0.05", "0.08"])
    _encode(clean, target)


def _render_part(part, path, work):
    if isinstance(part, dict):  # a line: its chains one after another
        pieces = []
        for i, chain in enumerate(part["line"]):
            piece = path[:-4] + f"_{i}.wav"
            _render_part(chain, piece, work)
            pieces.append(piece)
        _run(["sox"] + pieces + [path])
    else:
        _run(["sox", "-n", "-r", RATE, "-c", "1", "-b", "16", path] + [str(a) for a in part])


def render(recipe, target, work):
    parts = []
    for i, part in enumerate(recipe["parts"]):
        path = os.path.join(work, f"part{i}.wav")
        _render_part(part, path, work)
        parts.append(path)
    joined = os.path.join(work, "joined.wav")
    mix = ["-m"] if recipe.get("mix") and len(parts) > 1 else []
    _run(["sox"] + mix + parts + [joined] + [str(a) for a in recipe.get("post", [])])
    _encode(joined, target)


# -- recipes ------------------------------------------------------------------------------

def tone(seconds, wave, freq, volume=0.5, fade_in=0.005, fade_out=None):
    """One part: a tone of seconds with a soft start and end."""
    fade_out = seconds * 0.6 if fade_out is None else fade_out
    return ["synth", f"{seconds:.4f}", wave, str(freq), "vol", str(volume),
            "fade", "q", str(fade_in), f"{seconds:.4f}", f"{fade_out:.4f}"]


def silence(seconds):
    return ["trim", "0", f"{seconds:.4f}"]


def effect(parts, post=(), mix=False):
    return {"parts": list(parts), "post": ["norm", "-4"] + list(post), "mix": mix}


def click():
    """A soft tap: a very short high blip."""
    return effect([tone(0.045, "sine", 1500, 0.6, 0.002, 0.035)])


def pop():
    """A bubble pop: a quick falling sweep."""
    return effect([tone(0.09, "sine", "900-300", 0.6, 0.003, 0.06)])


def tap():
    """A soft wooden tap: a short falling triangle blip."""
    return effect([tone(0.06, "triangle", "950-620", 0.6, 0.002, 0.045)], post=["lowpass", "3000"])


def spring():
    """A springy hop up: a quick rising sweep, for the play sign and turning pages."""
    return effect([tone(0.16, "sine", "330-990", 0.6, 0.004, 0.09),
                   tone(0.06, "sine", 1320, 0.35, 0.002, 0.05)])


def chime_up():
    """A right move: two rising tones."""
    return effect([tone(0.12, "triangle", 784, 0.6), tone(0.2, "triangle", 1175, 0.6)])


def buzz():
    """A wrong move: a short, low, gentle buzz."""
    return effect([tone(0.25, "square", 150, 0.25, 0.01, 0.12)], post=["lowpass", "900"])


def sparkle():
    """Particles: a few quick high notes."""
    notes = [1568, 2093, 2637, 3136]
    return effect([tone(0.07, "sine", f, 0.5, 0.002, 0.05) for f in notes] + [silence(0.05)])


def fanfare():
    """A finished level or picture: a bright rising arpeggio."""
    notes = [523, 659, 784, 1047]
    return effect([tone(0.13, "triangle", f, 0.6) for f in notes[:-1]] +
                  [tone(0.4, "triangle", notes[-1], 0.6, 0.005, 0.3)])


# Music: a gentle loop in C major at 100 beats per minute.
_BEAT = 0.6
_NOTES = {"C4": 262, "D4": 294, "E4": 330, "F4": 349, "G4": 392, "A4": 440, "B4": 494,
          "C5": 523, "D5": 587, "E5": 659, "G3": 196, "A3": 220, "F3": 175, "C3": 131}


def music_loop():
    """24 s: melody over a soft bass; silent at both ends so the loop does not click."""
    melody = ("C4 E4 G4 E4 F4 A4 G4 E4 D4 F4 E4 C4 D4 E4 C4 -- "
              "E4 G4 C5 G4 A4 C5 B4 G4 F4 A4 G4 E4 D4 B4 C5 -- "
              "G4 E4 C4 E4 F4 D4 G4 --").split()
    bass = "C3 C3 F3 F3 G3 G3 C3 C3 C3 C3 F3 F3 G3 G3 C3 C3 C3 F3 G3 C3".split()
    lead = []
    for n in melody:
        lead.append(silence(_BEAT) if n == "--" else tone(_BEAT, "triangle", _NOTES[n], 0.35,
                                                          0.01, _BEAT * 0.7))
    low = [tone(_BEAT * 2, "sine", _NOTES[n], 0.3, 0.02, _BEAT * 1.2) for n in bass]
    total = len(melody) * _BEAT
    return {"parts": [{"line": lead}, {"line": low}],
            "post": ["norm", "-6", "trim", "0", f"{total}"], "mix": True}
