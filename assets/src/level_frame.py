"""What every level's frame shows and plays: the gear panel's buttons, the hint button, the
celebration layer's star burst and done particles with their sounds, and the click of a
picked piece. Declared here once; a level module that needs one of them relies on this one.
"""

from pack import art, sound

GEAR_SIZE = 84
HINT_SIZE = 72


def _round_button(size, fill, line, icon):
    r = size / 2
    return (f'<circle cx="{r}" cy="{r + 3}" r="{r - 3}" fill="#000000" opacity="0.18"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="{fill}" stroke="{line}" stroke-width="4"/>'
            + icon)


def _gear(size):
    c = size / 2
    teeth = art.star_points(c, c, size * 0.34, size * 0.26, 8)
    return (f'<polygon points="{art.pts(teeth)}" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="5" '
            f'stroke-linejoin="round"/>'
            f'<circle cx="{c}" cy="{c}" r="{size * 0.11}" fill="#4D96FF"/>')


def _menu(size):
    # A little house: the way back to the levels.
    c = size / 2
    s = size * 0.22
    roof = [(c, c - s * 1.25), (c + s * 1.3, c - s * 0.1), (c - s * 1.3, c - s * 0.1)]
    return (f'<polygon points="{art.pts(roof)}" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" '
            f'stroke-linejoin="round"/>'
            f'<rect x="{c - s}" y="{c - s * 0.2}" width="{2 * s}" height="{s * 1.4}" fill="#FFFFFF"/>'
            f'<rect x="{c - s * 0.3}" y="{c + s * 0.35}" width="{s * 0.6}" height="{s * 0.85}" '
            f'fill="#43AA8B"/>')


def _speaker(size, on):
    c = size / 2
    s = size * 0.16
    body = [(c - s * 1.6, c - s * 0.6), (c - s * 0.7, c - s * 0.6), (c + s * 0.3, c - s * 1.5),
            (c + s * 0.3, c + s * 1.5), (c - s * 0.7, c + s * 0.6), (c - s * 1.6, c + s * 0.6)]
    out = f'<polygon points="{art.pts(body)}" fill="#FFFFFF" stroke-linejoin="round"/>'
    if on:
        for k in (1, 2):
            r = s * (0.9 + 0.8 * k)
            out += (f'<path d="M{art.fmt(c + s * 0.3 + r * 0.55)},{art.fmt(c - r * 0.8)} '
                    f'A{art.fmt(r)},{art.fmt(r)} 0 0 1 {art.fmt(c + s * 0.3 + r * 0.55)},'
                    f'{art.fmt(c + r * 0.8)}" fill="none" stroke="#FFFFFF" stroke-width="4" '
                    f'stroke-linecap="round"/>')
    else:
        x0 = c + s * 0.9
        out += (f'<path d="M{art.fmt(x0)},{art.fmt(c - s)} l{art.fmt(2 * s)},{art.fmt(2 * s)} '
                f'M{art.fmt(x0 + 2 * s)},{art.fmt(c - s)} l{art.fmt(-2 * s)},{art.fmt(2 * s)}" '
                f'stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>')
    return out


def _share(size):
    c = size / 2
    s = size * 0.17
    dots = [(c + s, c - s * 1.1), (c - s * 1.1, c), (c + s, c + s * 1.1)]
    lines = (f'<path d="M{art.fmt(dots[0][0])},{art.fmt(dots[0][1])} L{art.fmt(dots[1][0])},'
             f'{art.fmt(dots[1][1])} L{art.fmt(dots[2][0])},{art.fmt(dots[2][1])}" fill="none" '
             f'stroke="#FFFFFF" stroke-width="4"/>')
    return lines + "".join(f'<circle cx="{art.fmt(x)}" cy="{art.fmt(y)}" r="{art.fmt(s * 0.6)}" '
                           f'fill="#FFFFFF"/>' for x, y in dots)


def _bulb(size):
    # A light bulb: a hint.
    c = size / 2
    return (f'<circle cx="{c}" cy="{c - size * 0.07}" r="{size * 0.2}" fill="#FEE440" '
            f'stroke="#B39E12" stroke-width="3"/>'
            f'<rect x="{c - size * 0.09}" y="{c + size * 0.12}" width="{size * 0.18}" '
            f'height="{size * 0.14}" rx="2" fill="#8A8FA3"/>')


def _star_dot(size):
    points = art.star_points(size / 2, size / 2, size / 2 - 1, size * 0.22)
    return f'<polygon points="{art.pts(points)}" fill="#FFFFFF"/>'


def _confetti(size):
    return f'<rect x="1" y="1" width="{size - 2}" height="{size - 2}" rx="{size * 0.2}" fill="#FFFFFF"/>'


def _particles(texture, **keys):
    lines = [f"<key>textureFileName</key><string>{texture}</string>"]
    for key, value in sorted(keys.items()):
        lines.append(f"<key>{key}</key><real>{value}</real>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
            + "\n".join(lines) + "\n</dict>\n</plist>\n")


def build(pack):
    blue, blue_line = art.SHAPES["square"]
    pack.picture("Zq_setting.png", GEAR_SIZE, GEAR_SIZE, _round_button(GEAR_SIZE, blue, blue_line, _gear(GEAR_SIZE)))
    green, green_line = art.SHAPES["triangle"]
    pack.picture("Zq_menu.png", GEAR_SIZE, GEAR_SIZE, _round_button(GEAR_SIZE, "#F7B538", "#A87514", _menu(GEAR_SIZE)))
    pack.picture("Zq_sound-on.png", GEAR_SIZE, GEAR_SIZE,
                 _round_button(GEAR_SIZE, green, green_line, _speaker(GEAR_SIZE, True)))
    pack.picture("Zq_sound-off.png", GEAR_SIZE, GEAR_SIZE,
                 _round_button(GEAR_SIZE, "#8A8FA3", "#5C6070", _speaker(GEAR_SIZE, False)))
    pack.picture("Zq_share.png", GEAR_SIZE, GEAR_SIZE,
                 _round_button(GEAR_SIZE, "#F15BB5", "#A12A74", _share(GEAR_SIZE)))
    pack.picture("Phase_2_hint.png", HINT_SIZE, HINT_SIZE,
                 _round_button(HINT_SIZE, art.CREAM, "#C9B79C", _bulb(HINT_SIZE)))
    pack.effect("Zq_Other button.mp3", sound.click())

    # Star burst: a short puff of yellow stars; done particles: confetti over the screen.
    pack.picture("star_particle.png", 24, 24, _star_dot(24))
    pack.picture("done_particle.png", 16, 16, _confetti(16))
    pack.file("star.plist", _particles(
        "star_particle.png", maxParticles=30, duration=0.3, particleLifespan=0.8,
        particleLifespanVariance=0.2, angle=90, angleVariance=360, speed=160, speedVariance=50,
        gravityx=0, gravityy=-120, startParticleSize=30, startParticleSizeVariance=8,
        finishParticleSize=6, emitterType=0, rotationStart=0, rotationStartVariance=180,
        rotationEnd=360, startColorRed=1, startColorGreen=0.72, startColorBlue=0.05, startColorAlpha=1,
        finishColorRed=1, finishColorGreen=0.45, finishColorBlue=0.1, finishColorAlpha=0))
    pack.file("Full_Screen_Done_Particle.plist", _particles(
        "done_particle.png", maxParticles=160, duration=1.5, particleLifespan=2.2,
        particleLifespanVariance=0.5, angle=90, angleVariance=30, speed=520, speedVariance=140,
        gravityx=0, gravityy=-380, sourcePositionVariancex=420, sourcePositionVariancey=60,
        startParticleSize=16, startParticleSizeVariance=6, finishParticleSize=10, emitterType=0,
        rotationStart=0, rotationStartVariance=180, rotationEnd=720, rotationEndVariance=180,
        startColorRed=0.9, startColorGreen=0.5, startColorBlue=0.5, startColorAlpha=1,
        startColorRedVariance=0.5, startColorGreenVariance=0.5, startColorBlueVariance=0.5,
        finishColorRed=1, finishColorGreen=1, finishColorBlue=1, finishColorAlpha=0.2))
    pack.effect("PARTICLE.mp3", sound.sparkle())
    pack.effect("particle1.mp3", sound.fanfare())
    pack.effect("tap button.mp3", sound.click())
