"""The celebration particles: the star burst of a right move or a chosen level ("star.plist"),
the full-screen done particles ("Full_Screen_Done_Particle.plist"), the pop of a matched pair
("pop.plist"), their pictures and their sounds."""

from pack import art, plist, sound

STAR_TEXTURE = "particle_star.png"
CONFETTI_TEXTURE = "particle_confetti.png"
POP_TEXTURE = "particle_pop.png"


def star_texture(size=64):
    # White, so each particle takes the colour the description gives it.
    c = size / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c * 0.7}" fill="#FFFFFF" opacity="0.25"/>'
            f'<polygon points="{art.pts(art.star_points(c, c + 2, c * 0.92, c * 0.42))}" '
            f'fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>')


# Each particle is a little handful of bits in the shapes' own colours: a tint can only darken a
# picture, and a tint drawn at random channel by channel came out grey and brown.
CONFETTI_BITS = [  # centre x, centre y, turn (degrees), shape whose colour it takes
    (16, 15, -25, "circle"), (46, 14, 40, "square"), (31, 32, 5, "star"), (15, 48, 70, "heart"),
    (47, 48, -50, "triangle"),
]


def confetti_texture(size=64):
    bits = ""
    for x, y, turn, kind in CONFETTI_BITS:
        bits += (f'<g transform="translate({x},{y}) rotate({turn})">' +
                 art.rounded_rect(-10, -6, 20, 12, 3, art.SHAPES[kind][0]) + '</g>')
    return bits


def pop_texture(size=48):
    c = size / 2
    return (f'<defs><radialGradient id="g"><stop offset="0.55" stop-color="#FFFFFF"/>'
            f'<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/>')


def build(pack):
    pack.picture(STAR_TEXTURE, 64, 64, star_texture())
    pack.picture(CONFETTI_TEXTURE, 64, 64, confetti_texture())
    pack.picture(POP_TEXTURE, 48, 48, pop_texture())

    # A short golden burst around a point, falling as it fades.
    pack.file("star.plist", plist.particles(
        STAR_TEXTURE, maxParticles=150, duration=0.3, particleLifespan=0.9,
        particleLifespanVariance=0.3, angle=90, angleVariance=180, speed=260, speedVariance=90,
        gravityy=-260, startParticleSize=42, startParticleSizeVariance=12, finishParticleSize=10,
        rotationStart=0, rotationStartVariance=180, rotationEnd=0, rotationEndVariance=360,
        start=(1.0, 0.85, 0.25, 1.0), start_var=(0.0, 0.15, 0.25, 0.0),
        finish=(1.0, 0.55, 0.2, 0.0)))
    # Bright confetti thrown from the middle over the whole screen, tumbling down.
    pack.file("Full_Screen_Done_Particle.plist", plist.particles(
        CONFETTI_TEXTURE, maxParticles=220, duration=1.2, particleLifespan=2.3,
        particleLifespanVariance=0.5, angle=90, angleVariance=180, speed=560, speedVariance=220,
        gravityy=-430, sourcePositionVariancex=60, sourcePositionVariancey=40,
        startParticleSize=54, startParticleSizeVariance=12, finishParticleSize=44,
        finishParticleSizeVariance=8, rotationStart=0, rotationStartVariance=180, rotationEnd=0,
        rotationEndVariance=720, start=(1.0, 1.0, 1.0, 1.0), finish=(1.0, 1.0, 1.0, 0.9),
        finish_var=(0.0, 0.0, 0.0, 0.1)))
    # A ring of soft bubbles where a pair popped.
    pack.file("pop.plist", plist.particles(
        POP_TEXTURE, maxParticles=60, duration=0.15, particleLifespan=0.45,
        particleLifespanVariance=0.1, angle=0, angleVariance=180, speed=230, speedVariance=60,
        startParticleSize=38, startParticleSizeVariance=8, finishParticleSize=6,
        start=(1.0, 1.0, 1.0, 0.95), start_var=(0.0, 0.1, 0.2, 0.0), finish=(1.0, 0.95, 0.7, 0.0)))

    pack.effect("PARTICLE.mp3", sound.sparkle())
    pack.effect("particle1.mp3", sound.fanfare())
