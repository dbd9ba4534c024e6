"""Room building blocks for the five worlds: a room is built on a semantic grid
(walls of the room's two tile sets, ladders, ropes, poles, hazards, belts,
platforms, scenery) around its passages, then skinned into the level source's
map letters (top surfaces, edges, corners, fill variants).

Cells of the semantic grid:
  'W' wall of the upper tile set    'w' wall of the lower tile set
  '.' empty   '[' ']' ladder   ':' rope   '|' pole   hazards ';*%~@^'
  '<' '>' belts   '-=()' '{}' platforms   '0'..'9' scenery   '#' filler
"""
import random

ROWS, COLS = 26, 32
SOLID = set("Ww#<>")          # blocks walking (for building: what holds up and what is in the way)
STANDS = SOLID | set("[]:-=(){}")


class Room:
    def __init__(self, c, r, seed):
        self.c, self.r = c, r
        self.g = [['.'] * COLS for _ in range(ROWS)]
        self.rng = random.Random(seed)
        self.items, self.doors, self.enemies = [], [], []
        self.background = 1
        self.exit = None
        self.dark = self.secret = False
        self.tiles = None
        self.reserved = set()      # columns kept free of features
        self.side_reserved = set() # columns of the side passages' ledges and trenches
        self.start_cols = set()    # the hero's start
        self.enemy_cols = set()    # the enemies' patrols
        self.floor = 22
        self.passages = {}         # side -> floor row (left/right) or column (up/down)
        self.note = ""

    # -- cells -------------------------------------------------------------
    def get(self, col, row):
        if 0 <= col < COLS and 0 <= row < ROWS:
            return self.g[row][col]
        return 'W'

    def put(self, col, row, ch):
        if 0 <= col < COLS and 0 <= row < ROWS:
            self.g[row][col] = ch

    def fill(self, c0, r0, c1, r1, ch):
        for row in range(max(0, r0), min(ROWS - 1, r1) + 1):
            for col in range(max(0, c0), min(COLS - 1, c1) + 1):
                self.g[row][col] = ch

    def surface(self, col, start=1):
        """First row at or below start where something holds the hero up."""
        for row in range(start, ROWS):
            if self.g[row][col] in STANDS:
                return row
        return ROWS

    def free_run(self, row, c0, c1):
        """Columns c0..c1 walkable on floor row: floor solid, three rows above clear."""
        for col in range(c0, c1 + 1):
            if self.g[row][col] not in SOLID or col in self.reserved:
                return False
            for k in range(1, 4):
                if self.g[row - k][col] in SOLID or self.g[row - k][col] in "[]:|;*%~@^":
                    return False
        return True

    # -- objects -----------------------------------------------------------
    def item(self, what, x, y, taken=False):
        self.items.append((what, x, y))

    def on_floor(self, what, col, floor=None, tall=True):
        f = self.floor if floor is None else floor
        self.items.append((what, col, f + (1 if tall else 2)))

    def enemy(self, kind, col, floor=None, direction=None):
        f = self.floor if floor is None else floor
        d = direction or self.rng.choice(["left", "right"])
        self.enemies.append((kind, d, col, f + 1))


# ---------------------------------------------------------------------------
# Structure

def frame(room):
    g = room.g
    for col in range(COLS):
        g[0][col] = 'W'
        g[ROWS - 1][col] = 'W'
    for row in range(ROWS):
        g[row][0] = 'W'
        g[row][COLS - 1] = 'W'


def ground(room, floor):
    room.floor = floor
    room.fill(1, floor, COLS - 2, ROWS - 1, 'W')


def side_passage(room, side, f, door=None, length=None):
    """An opening in the left or right wall with floor row f, joined to the
    room's floor by a step, a ladder or a trench."""
    rng = room.rng
    G = room.floor
    k = length or rng.randint(4, 6)
    if door:
        k = max(k, 6)
    edge = 0 if side == "left" else COLS - 1
    cols = range(1, k + 1) if side == "left" else range(COLS - 1 - k, COLS - 1)
    inner = (k + 1) if side == "left" else (COLS - 2 - k)          # first column past the ledge
    step = 1 if side == "left" else -1
    for row in range(f - 5, f):
        room.put(edge, row, '.')
    room.put(edge, f, 'W')
    for col in cols:
        for row in range(f - 5, f):
            room.put(col, row, '.')
    if f < G:
        # a ledge of the lower set at row f
        for col in cols:
            room.put(col, f, 'w')
            if G - f > 2:
                room.put(col, f + 1, 'w')
        if G - f <= 2:
            for col in cols:
                for row in range(f, G):
                    room.put(col, row, 'w')
        else:
            lc = inner if side == "left" else inner - 1
            for row in range(f, G):
                room.put(lc, row, '[')
                room.put(lc + 1, row, ']')
            room.reserved.update({lc - 1, lc, lc + 1, lc + 2})
    elif f > G:
        for col in cols:
            for row in range(G, f):
                room.put(col, row, '.')
        if f - G > 2:
            lc = (k - 1) if side == "left" else (COLS - 1 - k)
            for row in range(G, f):
                room.put(lc, row, '[')
                room.put(lc + 1, row, ']')
    room.reserved.update(cols)
    room.reserved.update({inner, inner + step})
    room.side_reserved.update(cols)
    room.side_reserved.update({inner, inner + step, inner + 2 * step})
    room.passages[side] = f
    if door:
        x = 3 if side == "left" else COLS - 5
        # a frame hanging from the ceiling so that the door closes the passage
        for col in (x, x + 1):
            for row in range(1, f - 5):
                room.put(col, row, 'W')
            for row in range(f - 5, f):
                room.put(col, row, '.')
        kind, value = door
        room.doors.append((kind, value, x, f - 1))


def down_passage(room, col, style):
    """A ladder, rope or pole shaft from the floor through the bottom wall."""
    G = room.surface(col)
    if style == "ladder":
        for row in range(G, ROWS):
            room.put(col, row, '[')
            room.put(col + 1, row, ']')
    elif style == "rope":
        for row in range(G, ROWS):
            room.put(col, row, ':')
        for row in range(G - 1, G):
            pass
    elif style == "pole":
        for row in range(G, ROWS):
            room.put(col, row, '|')
            room.put(col + 1, row, '|')
    room.reserved.update(range(col - 2, col + 4))
    room.passages["down"] = col


def up_passage(room, col, style):
    """A ladder, rope or pole from the top wall down to what lies below it."""
    s = min(room.surface(col, 1), room.surface(col + 1, 1)) if style != "rope" else room.surface(col, 1)
    ch = {"ladder": "[]", "rope": "::", "pole": "||"}[style]
    for row in range(0, s):
        room.put(col, row, ch[0])
        if style != "rope":
            room.put(col + 1, row, ch[1])
    room.reserved.update(range(col - 2, col + 4))
    room.passages["up"] = col


def exit_hole(room, col):
    for row in range(room.floor, ROWS):
        for c in (col, col + 1, col + 2):
            room.put(c, row, '.')
    room.reserved.update(range(col - 2, col + 5))


def exit_right(room, f):
    G = room.floor
    for row in range(f - 5, f):
        for col in range(COLS - 7, COLS):
            room.put(col, row, '.')
    for col in range(COLS - 7, COLS - 1):
        room.put(col, f, 'w')
        if f < G:
            for row in range(f, G):
                room.put(col, row, 'w')
    room.put(COLS - 1, f, 'W')
    room.reserved.update(range(COLS - 8, COLS))


# ---------------------------------------------------------------------------
# Features on the floor

def free_spans(room, width, lo=3, hi=COLS - 4):
    out = []
    G = room.floor
    for c0 in range(lo, hi - width + 2):
        if room.free_run(G, c0, c0 + width - 1):
            out.append(c0)
    return out


def pick_span(room, width, lo=3, hi=COLS - 4):
    spans = free_spans(room, width, lo, hi)
    if not spans:
        return None
    c0 = room.rng.choice(spans)
    room.reserved.update(range(c0 - 1, c0 + width + 1))
    return c0


def pit(room, width, hazard, depth=2):
    c0 = pick_span(room, width + 2, 4, COLS - 5)
    if c0 is None:
        return None
    c0 += 1
    G = room.floor
    for col in range(c0, c0 + width):
        for row in range(G, G + depth):
            room.put(col, row, '.')
        room.put(col, G + depth - 1, hazard)
    return c0


def bump(room, width, height, ch='w'):
    c0 = pick_span(room, width + 2, 4, COLS - 5)
    if c0 is None:
        return None
    c0 += 1
    G = room.floor
    room.fill(c0, G - height, c0 + width - 1, G - 1, ch)
    return c0


def hazard_strip(room, width, hazard):
    """Flames, spikes or water standing on the floor, to be jumped."""
    c0 = pick_span(room, width + 2, 4, COLS - 5)
    if c0 is None:
        return None
    c0 += 1
    for col in range(c0, c0 + width):
        room.put(col, room.floor - 1, hazard)
    return c0


def platform(room, c0, c1, row, chars):
    for col in range(c0, c1 + 1):
        if room.get(col, row) == '.':
            room.put(col, row, chars[(col - c0) % 2])


def balcony(room, row, c0, c1, ladder=None, ch='w'):
    """A solid shelf at row, with a ladder at column ladder down to the floor."""
    for col in range(c0, c1 + 1):
        room.put(col, row, ch)
    if ladder is not None:
        for r in range(row, room.surface(ladder, row + 1)):
            room.put(ladder, r, '[')
            room.put(ladder + 1, r, ']')
        room.reserved.update(range(ladder - 1, ladder + 3))


def stalactites(room, count, chars='W'):
    G = room.floor
    top = 1
    limit = G - 8
    if limit <= top:
        return
    for _ in range(count):
        col = room.rng.randint(3, COLS - 5)
        length = room.rng.randint(1, max(1, limit - top))
        width = room.rng.randint(1, 3)
        for c in range(col, col + width):
            if c in room.reserved:
                continue
            for row in range(top, top + length):
                if room.get(c, row) == '.':
                    room.put(c, row, chars)


def decorate(room, scenery, count):
    """Scenery on floors: in empty cells standing on something solid."""
    rng = room.rng
    for _ in range(count * 4):
        if count <= 0:
            break
        col = rng.randint(2, COLS - 3)
        row = rng.randint(2, ROWS - 3)
        if room.g[row][col] == '.' and room.g[row + 1][col] in "Ww" and not any(
                it[1] <= col <= it[1] + 2 and it[2] - 4 <= row <= it[2] - 2 for it in room.items):
            room.g[row][col] = rng.choice(scenery)
            count -= 1


def wall_scenery(room, scenery, count):
    """Scenery hung on the back wall (chains, cobwebs, torches, windows, pipes)."""
    rng = room.rng
    for _ in range(count * 5):
        if count <= 0:
            break
        col = rng.randint(2, COLS - 3)
        row = rng.randint(2, room.floor - 5)
        if room.g[row][col] == '.' and room.g[row - 1][col] in "Ww." and room.g[row + 1][col] == '.':
            room.g[row][col] = rng.choice(scenery)
            count -= 1


# ---------------------------------------------------------------------------
# Skin: semantic grid -> map letters of the room's two sets

def skin(room):
    g = room.g
    out = []
    h = lambda col, row: (col * 7 + row * 13 + room.c * 5 + room.r * 3) % 23

    def open_(col, row):
        if not (0 <= col < COLS and 0 <= row < ROWS):
            return False
        return g[row][col] not in "Ww#"

    for row in range(ROWS):
        line = []
        for col in range(COLS):
            ch = g[row][col]
            if ch in "Ww":
                up, dn = open_(col, row - 1), open_(col, row + 1)
                lf, rt = open_(col - 1, row), open_(col + 1, row)
                if up and lf and not rt:
                    t = 'I'
                elif up and rt and not lf:
                    t = 'J'
                elif up:
                    t = 'B'
                elif dn:
                    t = 'H'
                elif lf:
                    t = 'F'
                elif rt:
                    t = 'G'
                else:
                    v = h(col, row)
                    t = 'K' if v == 0 and 2 < row < ROWS - 2 else ('C' if v % 3 == 0 else 'A')
                line.append(t if ch == 'W' else t.lower())
            else:
                line.append(ch)
        out.append("".join(line))
    return out


def ceiling(room, style, clearance=7):
    """The room's ceiling: a mass hanging from the top wall whose lower edge
    follows the world's style, always at least clearance rows above whatever
    the hero stands on below it, and never over a shaft."""
    rng = room.rng
    shafts = set()
    for col in range(COLS):
        if any(room.g[row][col] in "[]:|" for row in range(0, 3)):
            shafts.update({col - 1, col, col + 1})
    base = rng.randint(2, 6)
    h = []
    walk = base
    for col in range(COLS):
        if style == "wavy":
            if col % 4 == 0:
                walk = max(1, min(base + 3, walk + rng.choice([-2, -1, 0, 1, 2])))
            v = walk
        elif style == "arches":
            period = 8
            x = col % period
            v = base + (0 if x in (0, 1) else 1 if x in (2, 7) else 2 if x in (3, 6) else 3) - 3 + 2
        elif style == "beams":
            v = base + (2 if (col // 4) % 3 == 0 else 0)
        elif style == "blocks":
            v = base + ((col // 3) * 5 + room.c + room.r) % 4
        elif style == "canopy":
            v = base + [0, 1, 2, 2, 1, 0, 0, -1][(col + room.c * 3) % 8]
        else:
            v = base
        h.append(v)
    limits = []
    for col in range(COLS):
        top = min(room.surface(c2, 1) for c2 in range(max(1, col - 2), min(COLS - 1, col + 3)))
        limit = top - clearance
        for side in ("left", "right"):
            f = room.passages.get(side)
            if f is not None:
                limit = min(limit, f - 6)
        limits.append(limit)
    for col in range(1, COLS - 1):
        if col in shafts:
            continue
        for row in range(1, min(h[col], limits[col]) + 1):
            if room.g[row][col] == '.':
                room.g[row][col] = 'W'


def landmark_columns(room):
    """The floor between the side passages: each column 'keep' (a ladder,
    rope or pole goes through it or lands on it, or the floor is not flat
    there) or 'free'."""
    G = room.floor
    out = []
    for col in range(2, COLS - 2):
        if col in room.side_reserved:
            continue
        climb = any(room.g[row][c] in "[]:|" for row in range(0, ROWS) for c in (col - 1, col, col + 1)
                    if 0 <= c < COLS)
        flat = room.g[G][col] in "Ww" and all(room.g[G - k][col] == '.' for k in (1, 2, 3))
        kept = col in room.start_cols or col in room.enemy_cols or any(x - 1 <= col <= x + 4 for _, x, _ in room.items)
        out.append((col, "keep" if climb or not flat or kept else "free"))
    return out


def pool(room, hazards):
    """A basin across the floor, crossed on stepping stones: gaps of at most
    three cells over the hazard, stones two cells wide, and the floor kept
    wherever a ladder, rope or pole comes down."""
    cols = landmark_columns(room)
    if len(cols) < 10:
        return False
    G = room.floor
    run, i, made = 0, 0, 0
    for n, (col, what) in enumerate(cols):
        last = n >= len(cols) - 2
        if what == "keep" or last or (n > 0 and cols[n - 1][0] != col - 1):
            run = 0
            continue
        if run == 3:
            run = -2          # a stone of two cells
        if run < 0:
            run += 1
            if run == 0:
                i += 1
            continue
        room.put(col, G, '.')
        room.put(col, G + 1, hazards[i % len(hazards)])
        room.reserved.add(col)
        run += 1
        made += 1
    return made > 0


def factory(room, shelf_items):
    """Belts along the floor, in turn each way, with a furnace between them,
    and a belt shelf a jump above with the factory's goods."""
    cols = [c for c, w in landmark_columns(room) if w == "free"]
    if len(cols) < 8:
        return False
    G = room.floor
    segment, d = [], 0
    for col in cols + [None]:
        if col is not None and (not segment or col == segment[-1] + 1) and len(segment) < 6:
            segment.append(col)
            continue
        if len(segment) >= 4:
            for c in segment[:-1]:
                room.put(c, G, "><"[d % 2])
            room.put(segment[-1], G - 1, '*')
            room.reserved.update(segment)
            d += 1
        segment = [col] if col is not None else []
    shelf = G - 3
    free = [c for c in cols if all(room.g[r][c] == '.' for r in range(shelf - 3, shelf + 1))]
    if shelf > 4 and len(free) >= 6:
        c0 = free[len(free) // 2 - 3]
        run = [c for c in range(c0, c0 + 6) if c in free]
        if len(run) == 6:
            for c in run:
                room.put(c, shelf, '>' if c < c0 + 3 else '<')
            shelf_items.append((c0 + 2, shelf + 1))
    return True


def mosaic(room, items):
    """Terraces of blocks in both tile sets, alternately, a jump above each
    other, with a treasure on a block of the top terrace; never in the way
    of a ladder, rope or pole."""
    cols = dict(landmark_columns(room))
    G = room.floor
    tiers = [(G - 3, 0), (G - 6, 3)] if G > 12 else [(G - 3, 0)]
    made = 0
    for t, (row, offset) in enumerate(tiers):
        k = 0
        for c0 in range(4 + offset, COLS - 6, 6):
            block = [c0, c0 + 1, c0 + 2]
            if any(cols.get(c) != "free" for c in (c0 - 1, c0, c0 + 1, c0 + 2, c0 + 3)):
                continue
            if any(room.g[r][c] != '.' for r in range(row - 3, row + 1) for c in block):
                continue
            for c in block:
                room.put(c, row, "Ww"[(k + t) % 2])
            if t == len(tiers) - 1 and k % 2 == 1:
                items.append((c0, row + 1))
            k += 1
            made += 1
    return made > 0
