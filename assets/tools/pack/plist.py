"""Property lists: the XML format the engine's reader takes, and particle descriptions.

    pack.file("star.plist", plist.particles("particle_star.png", maxParticles=150, ...))
"""

from xml.sax.saxutils import escape


def _value(v, indent):
    pad = "\t" * indent
    if isinstance(v, bool):
        return f"{pad}<{'true' if v else 'false'}/>"
    if isinstance(v, int):
        return f"{pad}<integer>{v}</integer>"
    if isinstance(v, float):
        return f"{pad}<real>{v:.6g}</real>"
    if isinstance(v, str):
        return f"{pad}<string>{escape(v)}</string>"
    if isinstance(v, dict):
        inner = "".join(f"{pad}\t<key>{escape(k)}</key>\n{_value(v[k], indent + 1)}\n" for k in sorted(v))
        return f"{pad}<dict>\n{inner}{pad}</dict>"
    if isinstance(v, (list, tuple)):
        inner = "".join(_value(e, indent + 1) + "\n" for e in v)
        return f"{pad}<array>\n{inner}{pad}</array>"
    raise TypeError(f"a property list cannot hold {type(v).__name__}")


def dumps(value):
    """An XML property list of value (dicts, lists, strings, numbers, booleans)."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            f'<plist version="1.0">\n{_value(value, 0)}\n</plist>\n')


# The particle-designer keys, with the values of a still, invisible system; a description
# overrides what it needs. Particles are emitted at maxParticles / particleLifespan a second.
PARTICLE_DEFAULTS = {
    "maxParticles": 50.0, "duration": 0.5, "particleLifespan": 1.0,
    "particleLifespanVariance": 0.0, "emitterType": 0.0, "angle": 90.0, "angleVariance": 0.0,
    "speed": 0.0, "speedVariance": 0.0, "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0, "tangentialAcceleration": 0.0,
    "tangentialAccelVariance": 0.0, "maxRadius": 0.0, "maxRadiusVariance": 0.0,
    "minRadius": 0.0, "minRadiusVariance": 0.0, "rotatePerSecond": 0.0,
    "rotatePerSecondVariance": 0.0, "sourcePositionVariancex": 0.0,
    "sourcePositionVariancey": 0.0, "startParticleSize": 32.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": -1.0, "finishParticleSizeVariance": 0.0, "rotationStart": 0.0,
    "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    # Straight alpha: GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
    "blendFuncSource": 770.0, "blendFuncDestination": 771.0,
}
for _edge in ("start", "finish"):
    for _channel in ("Red", "Green", "Blue", "Alpha"):
        PARTICLE_DEFAULTS[f"{_edge}Color{_channel}"] = 1.0
        PARTICLE_DEFAULTS[f"{_edge}Color{_channel}Variance"] = 0.0


def particles(texture, **settings):
    """A particle description drawn with the picture texture; settings use the file's keys,
    plus start=(r, g, b, a) and finish=(r, g, b, a) (and start_var, finish_var) for colours."""
    d = dict(PARTICLE_DEFAULTS)
    for edge in ("start", "finish"):
        for suffix, key in (("", edge), ("Variance", edge + "_var")):
            if key in settings:
                for channel, v in zip(("Red", "Green", "Blue", "Alpha"), settings.pop(key)):
                    d[f"{edge}Color{channel}{suffix}"] = float(v)
    for k, v in settings.items():
        if k not in d:
            raise KeyError(f"particle description has no key {k}")
        d[k] = float(v)
    d["textureFileName"] = texture
    return dumps(d)
