"""Level 4, the jigsaw puzzles: five pictures made of shapes, each cut into its shapes.

Everything is drawn from the level's own puzzle records (asset_tables group "phase4"): a
piece is a shape centred on its silhouette point, as big as its neighbours allow, and the
puzzle picture shows every piece at that same point, so a silhouette covers exactly its part
of the picture and a fitted piece lands exactly on it. Two pieces that share a point nest:
the first is drawn with a hole where the second sits.
"""

from pack import art, sound

GAP = 8            # points kept free between neighbouring pieces
MAX_SIDE = 96      # the largest side of a piece
MIN_SIDE = 28
NEST = 30          # pieces closer than this share a place: the later one sits inside
INNER = 0.46       # an inner piece's side, of its outer piece's
PICTURE_MARGIN = 26
BOARD_MARGIN = 34
SILHOUETTE = "#FFFFFF"
SILHOUETTE_LINE = "#D5D9E2"
# Shapes for pieces of about equal sides, and for long ones.
ROUND_KINDS = ["circle", "triangle", "square", "pentagon", "hexagon", "star", "heart"]
# Too narrow at the middle to hold a hole: a triangle or star around one falls apart in bits.
NARROW_KINDS = {"triangle", "star"}
LONG_KINDS = ["rectangle", "oval"]
# The scene behind each puzzle's shapes.
SKIES = [("#BDE0FE", "#E8F6FF"), ("#FFE5B4", "#FFF6E0"), ("#D8F3DC", "#F1FAF3"),
         ("#E5DEFF", "#F6F3FF"), ("#CDEFFF", "#F0FBFF")]


def piece_layout(rows):
    """Per piece: centre (x, y), box (w, h), kind, and the piece nested in it (or None)."""
    points = [tuple(r["silhouette"]) for r in rows]
    n = len(points)
    inner_of = {}
    outer_of = {}
    for i in range(n):
        for j in range(i + 1, n):
            if max(abs(points[i][0] - points[j][0]), abs(points[i][1] - points[j][1])) < NEST:
                if i not in outer_of and j not in inner_of and i not in inner_of:
                    inner_of[i] = j
                    outer_of[j] = i
    limits = []
    for i in range(n):
        w_max = h_max = MAX_SIDE
        for j in range(n):
            if j == i or inner_of.get(i) == j or outer_of.get(i) == j:
                continue
            dx = abs(points[i][0] - points[j][0])
            dy = abs(points[i][1] - points[j][1])
            if dx >= dy:
                w_max = min(w_max, dx - GAP)
            else:
                h_max = min(h_max, dy - GAP)
        limits.append((max(MIN_SIDE, w_max), max(MIN_SIDE, h_max)))
    # An outer piece and its inner one share the tighter room.
    for i, j in inner_of.items():
        w = min(limits[i][0], limits[j][0])
        h = min(limits[i][1], limits[j][1])
        limits[i] = (w, h)

    pieces = []
    round_turn = long_turn = 0
    for i in range(n):
        if i in outer_of:
            continue
        w, h = limits[i]
        if max(w, h) / min(w, h) > 1.4:
            kind = LONG_KINDS[long_turn % len(LONG_KINDS)]
            long_turn += 1
        else:
            kind = ROUND_KINDS[round_turn % len(ROUND_KINDS)]
            round_turn += 1
            w = h = min(w, h)
        pieces.append({"index": i, "at": points[i], "w": w, "h": h, "kind": kind, "inner": None})
    # An outer piece of a narrow kind trades kinds with the next plain piece of its size and
    # a roomy kind, so every kind stays once in the puzzle.
    for outer in pieces:
        if outer["index"] not in inner_of or outer["kind"] not in NARROW_KINDS:
            continue
        for other in pieces:
            if (other["index"] > outer["index"] and other["index"] not in inner_of and
                    other["kind"] in ROUND_KINDS and other["kind"] not in NARROW_KINDS and
                    (other["w"], other["h"]) == (outer["w"], outer["h"])):
                outer["kind"], other["kind"] = other["kind"], outer["kind"]
                break
    by_index = {p["index"]: p for p in pieces}
    for i, j in inner_of.items():
        outer = by_index[i]
        side = round(min(outer["w"], outer["h"]) * INNER)
        kind = ROUND_KINDS[round_turn % len(ROUND_KINDS)]
        if kind == outer["kind"]:
            kind = ROUND_KINDS[(round_turn + 1) % len(ROUND_KINDS)]
        round_turn += 1
        inner = {"index": j, "at": points[j], "w": side, "h": side, "kind": kind, "inner": None}
        outer["inner"] = inner
        pieces.append(inner)
    return sorted(pieces, key=lambda p: p["index"])


def piece_body(piece, silhouette=False, ox=0.0, oy=0.0):
    """A piece drawn with its box's top-left corner at (ox, oy), in its colour or as a white
    silhouette; an outer piece gets a hole where its inner piece sits."""
    w, h = piece["w"], piece["h"]
    if silhouette:
        s = art.OUTLINE / 2
        geo = art.shape_geometry(piece["kind"], ox + s, oy + s, w - art.OUTLINE, h - art.OUTLINE)
        body = (f'{geo} fill="{SILHOUETTE}" stroke="{SILHOUETTE_LINE}" stroke-width="{art.OUTLINE}" '
                f'stroke-linejoin="round"/>')
    else:
        body = art.shape(piece["kind"], ox, oy, w, h, "fill")
    inner = piece["inner"]
    if inner is None:
        return body
    # The hole: the inner piece's box and a margin, at its place relative to the outer centre.
    mid_x = ox + w / 2 + inner["at"][0] - piece["at"][0]
    mid_y = oy + h / 2 - (inner["at"][1] - piece["at"][1])
    side = inner["w"] + 10
    mask_id = f"hole{piece['index']}"
    hole = art.shape_geometry(inner["kind"], mid_x - side / 2, mid_y - side / 2, side, side)
    return (f'<defs><mask id="{mask_id}" maskUnits="userSpaceOnUse" x="0" y="0" width="4096" '
            f'height="4096"><rect width="4096" height="4096" fill="#FFFFFF"/>{hole} fill="#000000"/>'
            f'</mask></defs><g mask="url(#{mask_id})">{body}</g>')


def picture_box(record, pieces):
    """The puzzle picture's (w, h), centred on its point and holding every piece."""
    px, py = record["picturePoint"]
    half_w = half_h = 0
    for p in pieces:
        half_w = max(half_w, abs(p["at"][0] - px) + p["w"] / 2)
        half_h = max(half_h, abs(p["at"][1] - py) + p["h"] / 2)
    return round(2 * (half_w + PICTURE_MARGIN)), round(2 * (half_h + PICTURE_MARGIN))


def puzzle_picture(record, pieces, number):
    w, h = picture_box(record, pieces)
    px, py = record["picturePoint"]
    top, bottom = SKIES[number % len(SKIES)]
    body = (art.linear_gradient(f"pz{number}", top, bottom) +
            f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="22" fill="url(#pz{number})" '
            f'stroke="#C9B79C" stroke-width="5"/>' +
            f'<rect x="3" y="{round(h * 0.78)}" width="{w - 6}" height="{round(h * 0.22) - 3}" rx="18" '
            f'fill="{art.GRASS}" opacity="0.55"/>')
    for p in pieces:
        # Design y is up; the picture's y is down.
        x0 = w / 2 + p["at"][0] - px - p["w"] / 2
        y0 = h / 2 - (p["at"][1] - py) - p["h"] / 2
        body += piece_body(p, ox=x0, oy=y0)
    return w, h, body


def board_box(puzzles):
    half_w = half_h = 0
    for record, pieces in puzzles:
        w, h = picture_box(record, pieces)
        px, py = record["picturePoint"]
        half_w = max(half_w, abs(px - 512) + w / 2)
        half_h = max(half_h, abs(py - 384) + h / 2)
    return round(2 * (half_w + BOARD_MARGIN)), round(2 * (half_h + BOARD_MARGIN))


def build(pack):
    records = pack.tables("phase4")["puzzles"]
    puzzles = [(r, piece_layout(r["rows"])) for r in records]

    pack.picture("ipad.png", 1024, 768,
                 art.rounded_rect(0, 0, 1024, 768, 0, art.WOOD) +
                 art.rounded_rect(18, 18, 988, 732, 28, art.WOOD_DARK))
    pack.picture("image_bg.png", 1024, 768,
                 art.sky(1024, 768, "p4sky") + art.cloud(140, 90, 0.8) + art.cloud(880, 120, 1.0) +
                 art.hills(1024, 768, 610))
    bw, bh = board_box(puzzles)
    pack.picture("popup.png", bw, bh, art.panel(bw, bh, radius=34))

    for number, (record, pieces) in enumerate(puzzles):
        w, h, body = puzzle_picture(record, pieces, number)
        pack.picture(record["picture"], w, h, body)
        for p in pieces:
            n = p["index"] + 1
            pw, ph = round(p["w"]), round(p["h"])
            pack.picture(record["looseFiles"] % n, pw, ph, piece_body(p))
            pack.picture(record["fittedFiles"] % n, pw, ph, piece_body(p))
            pack.picture(record["silhouetteFiles"] % n, pw, ph, piece_body(p, silhouette=True))
            pack.picture(record["markerFiles"] % n, 4, 4,
                         '<rect width="4" height="4" fill="#FFFFFF" opacity="0"/>')

    pack.voice("let's play jigshaw puzzle and learn about shapes.mp3",
               "let's play jigsaw puzzle and learn about shapes")
    pack.voice("solve the puzzle.mp3", "solve the puzzle")
    # "great job .mp3" is the shared one.
    for name, words in [("absolutely correct .mp3", "absolutely correct"),
                        ("you're so intelligent .mp3", "you're so intelligent"),
                        ("awesome .mp3", "awesome"), ("correct 1 .mp3", "correct"),
                        ("doing great .mp3", "doing great"), ("good job .mp3", "good job"),
                        ("nice .mp3", "nice")]:
        pack.voice(name, words)
    pack.effect("joint tap.mp3", sound.chime_up())
