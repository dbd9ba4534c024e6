"""Writes the five level sources assets/levels/20N0-name.level.

    python3 tools/levels/make_levels.py [OUTDIR] [--quibpack PATH]

With --quibpack (the built tool) each source is rewritten in the level
writer's own layout (quibpack format-level), the form the Tiled round trip
gives back.

Each world is a network of rooms (the grids below: rooms and the passages
between them, hand-drawn for levels 1 and 2 and for the landmarks of 3 to 5,
the rest of 3 to 5 drawn from a seeded maze with loops), its locks (doors and
their keys, gates and their switches), its dark and secret rooms, its palm
messages, and the look of the world (tile sets, backgrounds, hazards,
scenery, enemies, treasures). The rooms are built by rooms.py from their
passages and a room kind, with a fixed seed, so the output is reproducible.
"""
import os
import random
import subprocess
import sys
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import rooms as R  # noqa: E402
from worlds import WORLDS  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "levels"))


# ---------------------------------------------------------------------------
# Networks

def parse_grid(lines, width, height):
    """Rooms at even positions; '-' '*' between rooms of a row (a passage, a
    secret passage), '|' ':' '!' between rows (ladder, rope, pole down)."""
    h, v = {}, {}
    present = set()
    for r in range(height):
        row = lines[2 * r]
        for c in range(width):
            if row[2 * c] != '.':
                present.add((c, r))
            if c + 1 < width and row[2 * c + 1] in "-*":
                h[(c, r)] = row[2 * c + 1]
        if r + 1 < height:
            link = lines[2 * r + 1].ljust(2 * width)
            for c in range(width):
                if link[2 * c] in "|:!":
                    v[(c, r)] = {"|": "ladder", ":": "rope", "!": "pole"}[link[2 * c]]
    return present, h, v


def neighbours(present, h, v, room, secret=True):
    c, r = room
    out = []
    if (c, r) in h and (secret or h[(c, r)] != '*'):
        out.append((c + 1, r))
    if (c - 1, r) in h and (secret or h[(c - 1, r)] != '*'):
        out.append((c - 1, r))
    if (c, r) in v:
        out.append((c, r + 1))
    if (c, r - 1) in v and v[(c, r - 1)] != "pole":
        out.append((c, r - 1))
    return out


def bfs(present, h, v, start, blocked=()):
    seen = {start: 0}
    q = deque([start])
    while q:
        a = q.popleft()
        for b in neighbours(present, h, v, a):
            if (a, b) in blocked or (b, a) in blocked:
                continue
            if b not in seen:
                seen[b] = seen[a] + 1
                q.append(b)
    return seen


def maze(world, rng):
    """A maze over the grid: the world's fixed passages, then a random
    spanning tree, then loops."""
    W, H = world["size"]
    present = {(c, r) for c in range(W) for r in range(H)} - set(world.get("absent", ()))
    h, v = dict(world.get("fixed_h", {})), dict(world.get("fixed_v", {}))
    closed = set(world.get("sealed", ()))           # rooms whose passages are all fixed
    styles = world["vstyles"]
    parent = {p: p for p in present}

    def find(p):
        while parent[p] != p:
            parent[p] = parent[parent[p]]
            p = parent[p]
        return p

    for (c, r) in h:
        parent[find((c, r))] = find((c + 1, r))
    for (c, r) in v:
        parent[find((c, r))] = find((c, r + 1))
    edges = []
    for (c, r) in present:
        if (c + 1, r) in present:
            edges.append(("h", c, r))
        if (c, r + 1) in present:
            edges.append(("v", c, r))
    rng.shuffle(edges)
    # prefer horizontal passages two to one
    edges.sort(key=lambda e: 0 if e[0] == "h" or rng.random() < 0.45 else 1)
    spare = []
    for kind, c, r in edges:
        a = (c, r)
        b = (c + 1, r) if kind == "h" else (c, r + 1)
        if a in closed or b in closed:
            continue
        if find(a) != find(b):
            parent[find(a)] = find(b)
            if kind == "h":
                h[a] = '-'
            else:
                v[a] = rng.choice([s for s in styles if s != "pole"])
        else:
            spare.append((kind, c, r))
    for kind, c, r in spare:
        if rng.random() < world.get("loops", 0.2):
            if kind == "h":
                h[(c, r)] = '-'
            elif rng.random() < 0.5:
                v[(c, r)] = rng.choice(styles)
    for (a, b) in world.get("secret_links", ()):
        h[a] = '*'
    for lock in world.get("locks", ()):
        a, b = lock_edge(lock[1], lock[2])
        h.setdefault(a, '-')
    return present, h, v


# ---------------------------------------------------------------------------
# Locks: doors before their keys, gates before their switches

def lock_edge(room, side):
    c, r = room
    return ((c - 1, r), (c, r)) if side == "left" else ((c, r), (c + 1, r))


def place_locks(world, present, h, v, rng):
    """Locks in the order the player opens them: gates, inner doors, the exit
    doors. A key or switch must be reachable with the later locks still shut;
    where the drawn room is not, the farthest room that is takes its place."""
    start = world["start_room"]
    exits = {p for p, s in world.get("rooms", {}).items() if s.get("exit")}
    order = sorted(world.get("locks", []), key=lambda l: (0 if l[0] == "gate" else 1 if l[1] not in exits | set(world.get("final", ())) else 2))
    world["locks"] = order
    special = set(exits) | {p for p, s in world.get("rooms", {}).items() if s.get("secret") or s.get("dark")}
    special |= set(world.get("dark", ()))
    special |= {l[1] for l in order}
    for i, lock in enumerate(order):
        blocked = {lock_edge(l[1], l[2]) for l in order[i:]}
        seen = bfs(present, h, v, start, blocked)
        want = lock[3]
        if want not in seen or want in special:
            far = sorted((d, q) for q, d in seen.items() if q not in special and q != start)
            pick = far[-1][1] if far else start
            print(f"level {world['level']}: {lock[0]} in {lock[1]}: {want} -> {pick}")
            lock = lock[:3] + (pick,) + lock[4:]
            order[i] = lock
        special.add(lock[3])
    locks = []
    colour = 1
    link = 1
    for lock in world.get("locks", []):
        kind = lock[0]
        if kind == "door":
            _, room, side, keyroom = lock
            locks.append(("door", room, side, colour, keyroom))
            colour += 1
        else:
            _, room, side, switchroom, size = lock
            locks.append(("gate", room, side, link, switchroom, size))
            link += 1
    return locks


# ---------------------------------------------------------------------------
# Rooms

def edge_floors(world, present, h, rng, floors):
    lo, hi = world["floor_range"]
    f = {}
    for (c, r) in sorted(h):
        a, b = floors[(c, r)], floors[(c + 1, r)]
        low = max(max(a, b) - 5, 8)
        high = min(min(a, b) + 3, 23)
        if low > high:
            floors[(c + 1, r)] = a
            low, high = max(a - 5, 8), min(a + 3, 23)
        choice = rng.choice([a, b, rng.randint(low, high)])
        f[(c, r)] = min(max(choice, low), high)
    return f


def vertical_columns(present, v, rng):
    cols = {}
    used = {}
    for key in sorted(v):
        c, r = key
        for _ in range(60):
            col = rng.randint(10, 19)
            ok = all(abs(col - u) >= 5 for u in used.get((c, r), []) + used.get((c, r + 1), []))
            if ok:
                break
        cols[key] = col
        used.setdefault((c, r), []).append(col)
        used.setdefault((c, r + 1), []).append(col)
    return cols


def build_level(world):
    rng = random.Random(world["seed"])
    W, H = world["size"]
    if "grid" in world:
        present, h, v = parse_grid(world["grid"], W, H)
    else:
        present, h, v = maze(world, rng)
    start = world["start_room"]
    reach = bfs(present, h, v, start)
    missing = present - set(reach)
    if missing:
        raise SystemExit(f"level {world['level']}: rooms not reached: {sorted(missing)}")
    locks = place_locks(world, present, h, v, rng)
    lo, hi = world["floor_range"]
    floors = {p: rng.randint(lo, hi) for p in present}
    for p, g in world.get("floors", {}).items():
        floors[p] = g
    ef = edge_floors(world, present, h, rng, floors)
    for key, f in world.get("edge_floors", {}).items():
        ef[key] = f
    vc = vertical_columns(present, v, rng)
    for key, col in world.get("vcols", {}).items():
        vc[key] = col
    built = {}
    for p in sorted(present, key=lambda q: (q[1], q[0])):
        built[p] = build_room(world, p, floors[p], h, v, ef, vc, locks, rng, reach)
    return built, h, v, reach


def build_room(world, p, G, h, v, ef, vc, locks, rng, reach):
    c, r = p
    room = R.Room(c, r, world["seed"] * 1000 + r * 37 + c)
    plan = world.get("rooms", {}).get(p, {})
    room.background = plan.get("background", room.rng.choice(world["backgrounds"]))
    room.tiles = plan.get("tiles", room.rng.choice(world["tilesets"]))
    R.frame(room)
    R.ground(room, G)
    doors = {}
    for lock in locks:
        if lock[1] == p:
            if lock[0] == "door":
                doors[lock[2]] = (f"door {lock[3]}", None)
            else:
                doors[lock[2]] = (f"gate link {lock[3]}", None)
    start = world["start_room"] == p
    # side passages
    if (c - 1, r) in h:
        side_f = ef[(c - 1, r)]
        R.side_passage(room, "left", side_f, door=doors.get("left"))
    if (c, r) in h:
        side_f = ef[(c, r)]
        R.side_passage(room, "right", side_f, door=doors.get("right"))
    for side, key in (("left", (c - 1, r)), ("right", (c, r))):
        if h.get(key) == '*':
            col = 0 if side == "left" else R.COLS - 1
            for row in range(ef[key] - 5, ef[key]):
                room.put(col, row, world["secret_cover"])
    if plan.get("exit") == "right":
        room.exit = "right"
        R.exit_right(room, plan.get("exit_floor", G))
    # the start: a shelf under the start position
    if start:
        sx, sy = world["start_pos"]
        row = (sy - 20) // 5 + 3
        col = sx // 5
        room.reserved.update(range(col - 3, col + 5))
        room.start_cols.update(range(col - 1, col + 3))
        if row < G:
            R.balcony(room, row, col - 4, col + 5, ladder=col - 6)
            room.reserved.update(range(col - 6, col + 7))
            for i, what in enumerate(plan.get("start_items", [])):
                room.items.append((what, col + 3 + 2 * i, row + 1))
    # vertical passages
    if (c, r - 1) in v:
        R.up_passage(room, vc[(c, r - 1)], v[(c, r - 1)])
    if (c, r) in v:
        R.down_passage(room, vc[(c, r)], v[(c, r)])
    if plan.get("exit") == "down":
        room.exit = "down"
        R.exit_hole(room, plan.get("exit_col", 15))
    room.dark = plan.get("dark", False) or p in world.get("dark", ())
    room.secret = plan.get("secret", False)
    # the room's kind and its features
    kind = plan.get("kind") or room.rng.choice(world["kinds"])
    depth = reach.get(p, 0)
    enemies(world, room, plan)
    placed(world, room, plan, locks)
    features(world, room, kind, depth, plan)
    objects(world, room, plan, locks, depth)
    return room


def enemies(world, room, plan):
    """Patrols first, so that each enemy has a stretch of floor of its own."""
    rng = room.rng
    n = plan.get("enemies")
    kinds = plan.get("kinds", world["enemies"])
    if n is None:
        n = sum(1 for _ in range(world["enemy_tries"]) if rng.random() < world["enemy_rate"])
    for _ in range(n):
        c0 = R.pick_span(room, 9, 6, R.COLS - 7)
        if c0 is None:
            break
        room.enemy(rng.choice(kinds), c0 + 3)
        room.enemy_cols.update(range(c0 - 1, c0 + 11))


def features(world, room, kind, depth, plan):
    rng = room.rng
    G = room.floor
    haz = world["hazards"]
    plat = world["platforms"]
    hard = world["level"]
    if kind in ("pits", "cave", "hall") or rng.random() < 0.3:
        # a room whose pits would trap a hero who walks on from where he
        # comes back after a fall (a pit is left only by a jump) has its
        # hazards standing on the floor instead, to be jumped or walked off
        strips = plan.get("strips", False)
        for _ in range(rng.randint(1, 2 if hard < 3 else 3)):
            width = rng.choice([2, 2, 3] if hard < 4 else [2, 3, 3, 4])
            hz = rng.choice(haz["strip"] if strips else haz["pit"])
            cx = R.hazard_strip(room, width, hz) if strips else R.pit(room, width, hz)
            # a one-way bridge a jump above the floor, with a treasure on it
            if cx is not None and G - 3 > 2 and rng.random() < 0.6:
                R.platform(room, cx - 1, cx + width, G - 3, rng.choice(plat))
                room.items.append(("treasure", cx + width // 2 - 1, G - 2))
    if kind in ("bumps", "cave", "steps"):
        for _ in range(rng.randint(1, 3)):
            R.bump(room, rng.randint(3, 6), rng.randint(1, 2), rng.choice(world.get("bump_chars", "w")))
    if kind == "steps":
        # a staircase up to a high platform with a treasure cache
        c0 = R.pick_span(room, 12, 4, R.COLS - 5)
        if c0 is not None:
            for i in range(4):
                room.fill(c0 + 3 * i, G - 2 * (i + 1), c0 + 11, G - 1 - 2 * i, 'w')
            room.items.append(("treasure", c0 + 9, G - 8 + 1))
    if kind == "cave":
        R.stalactites(room, rng.randint(3, 7), 'W')
    if kind in ("hall", "tower") and G > 12:
        # one-way platforms a jump above each other
        rows = [G - 3, G - 6] if G > 14 else [G - 3]
        for i, row in enumerate(rows):
            c0 = rng.randint(4, 14)
            c1 = c0 + rng.randint(5, 10)
            ok = all(col not in room.reserved for col in range(c0, c1 + 1)) or i == 0
            if ok and row > 2:
                R.platform(room, c0, c1, row, rng.choice(plat))
                room.items.append(("treasure", (c0 + c1) // 2, row + 1))
    if kind == "balcony" and G > 12:
        row = G - rng.randint(5, 7)
        c0 = R.pick_span(room, 10, 6, R.COLS - 7)
        if c0 is not None and row > 3:
            R.balcony(room, row, c0 + 2, c0 + 8, ladder=c0)
            room.items.append(("treasure", c0 + 5, row + 1))
    if kind == "fire":
        for _ in range(rng.randint(1, 3)):
            R.hazard_strip(room, rng.randint(1, 3), rng.choice(haz["strip"]))
    if kind == "belts" and haz.get("belt"):
        for _ in range(rng.randint(1, 2)):
            c0 = R.pick_span(room, 8, 4, R.COLS - 5)
            if c0 is not None:
                ch = rng.choice("<>")
                for col in range(c0, c0 + 8):
                    room.put(col, G, ch)
    # the landmarks
    if kind == "pool":
        R.pool(room, plan.get("pool", haz["pit"][:1]))
    if kind == "factory":
        spots = []
        R.factory(room, spots)
        room.items += [("treasure", x, y) for x, y in spots]
    if kind == "mosaic":
        spots = []
        R.mosaic(room, spots)
        room.items += [("treasure", x, y) for x, y in spots]
    if kind == "ceiling":
        for col in range(3, R.COLS - 3):
            if col not in room.reserved and G - 7 > 2:
                room.fill(col, 1, col, max(1, G - 7 - (col * 3 % 4)), 'W')
    for f in plan.get("extra", ()):
        f(room)
    if kind != "tower":
        R.ceiling(room, plan.get("ceiling", rng.choice(world["ceilings"])), rng.randint(7, 10))
    # scenery
    R.decorate(room, world["scenery_floor"], rng.randint(2, 6))
    if world.get("scenery_wall"):
        R.wall_scenery(room, world["scenery_wall"], rng.randint(1, 4))


def floor_spot(room, taken, lo=4, hi=R.COLS - 6):
    """A column where a 3-cell-wide object stands on the floor, clear of walls
    and of the other objects."""
    G = room.floor
    def clear(col):
        return all(room.get(col + i, G) in "Ww" and all(room.get(col + i, G - k) in ".0123456789"
                   for k in (1, 2, 3)) for i in (0, 1, 2)) and all(abs(col - t) > 2 for t in taken)
    spots = [col for col in range(lo, hi) if clear(col) and col not in room.reserved]
    if not spots:
        spots = [col for col in range(lo, hi) if clear(col)]
    if not spots:
        return None
    return room.rng.choice(spots)


def placed(world, room, plan, locks):
    """The room's own items, keys and switches, on the floor before the
    features take their space."""
    G = room.floor
    taken = []
    wanted = list(plan.get("items", []))
    for lock in locks:
        if lock[0] == "door" and lock[4] == (room.c, room.r):
            wanted.append(f"key {lock[3]}")
        if lock[0] == "gate" and lock[4] == (room.c, room.r):
            wanted.append(("switch", lock))
    pinned = plan.get("item_cols", {})
    for what in wanted:
        col = pinned.get(what) if isinstance(what, str) else None
        if col is None:
            col = floor_spot(room, taken)
        if col is None:
            raise SystemExit(f"level {world['level']} room {room.c},{room.r}: no floor for {what}")
        taken.append(col)
        room.reserved.update(range(col - 1, col + 4))
        if isinstance(what, tuple):
            lock = what[1]
            room.doors.append((f"switch-{lock[5]} link {lock[3]}", None, col, G + 1))
            continue
        tall = what.split()[0] not in ("knife", "pistol", "rifle", "blaster", "zapper")
        room.items.append((what, col, G + (1 if tall else 2)))
    room.taken = taken


def objects(world, room, plan, locks, depth):
    rng = room.rng
    G = room.floor
    taken = list(room.taken)
    # treasures placed by the features: rename to the world's kinds
    out = []
    for what, x, y in room.items:
        if what == "treasure":
            what = f"treasure {rng.choice(world['treasures']) - 16}"
        out.append((what, x, y))
    room.items = out
    # health now and then
    if rng.random() < world["health_rate"]:
        col = floor_spot(room, taken)
        if col is not None:
            taken.append(col)
            room.items.append((f"health {rng.choice(world['health'])}", col, G + 1))
    # nothing may lie in a wall: an item placed by a feature over a later
    # wall is left out
    def clear(what, x, y):
        w = {"rifle": 6, "blaster": 5, "knife": 4, "pistol": 3, "zapper": 3}.get(what.split()[0], 3)
        h = 2 if what.split()[0] in ("rifle", "blaster", "knife", "pistol", "zapper") else 3
        return all(room.get(x + i, y - 4 + j) not in R.SOLID for i in range(w) for j in range(h))
    for it in room.items:
        if not clear(*it) and not it[0].startswith("treasure"):
            raise SystemExit(f"level {world['level']} room {room.c},{room.r}: {it[0]} lies in a wall")
    room.items = [it for it in room.items if clear(*it)][:10]


# ---------------------------------------------------------------------------
# Text

ITEM_WORDS = {"torch", "lamp", "knife", "pistol", "rifle", "blaster", "zapper", "map", "life", "nothing"}


def write_level(world, built):
    W, H = world["size"]
    up, low = world["tilesets"][0]
    out = [f"# {world['name']}: written by tools/levels/make_levels.py", f"level {world['level']}",
           f"tiles {up} {low}", ""]
    for r in range(H):
        cols = [c for c in range(W) if (c, r) in built]
        if not cols:
            continue
        last = max(cols) + 1
        out.append(f"map {r}")
        border = "   +"
        for c in range(last):
            name = f"-{c},{r}"
            border += name + "-" * (32 - len(name)) + "+"
        out.append(border)
        skins = {c: R.skin(built[(c, r)]) if (c, r) in built else [" " * 32] * 26 for c in range(last)}
        for row in range(26):
            out.append(f"{row:2d} |" + "".join(skins[c][row] + "|" for c in range(last)))
        out.append("   +" + ("-" * 32 + "+") * last)
        out.append("")
    for r in range(H):
        for c in range(W):
            room = built.get((c, r))
            if room is None:
                continue
            out.append(f"room {c},{r}")
            out.append(f"  background {room.background}")
            if room.exit:
                out.append(f"  exit {room.exit}")
            if room.dark:
                out.append("  dark")
            if room.secret:
                out.append("  secret")
            if tuple(room.tiles) != (up, low):
                out.append(f"  tiles {room.tiles[0]} {room.tiles[1]}")
            for i, (what, x, y) in enumerate(room.items):
                out.append(f"  item {i}: {what} at {x},{y}")
            for i, (what, _, x, y) in enumerate(room.doors):
                out.append(f"  door {i}: {what} at {x},{y}")
            for i, (kind, d, x, y) in enumerate(room.enemies[:5]):
                out.append(f"  enemy {i}: kind {kind} {d} at {x},{y}")
            out.append("")
    return "\n".join(out)


def stats(world, built):
    kinds = {}
    items = {}
    for room in built.values():
        for k, *_ in room.enemies[:5]:
            kinds[k] = kinds.get(k, 0) + 1
        for what, *_ in room.items:
            w = what.split()[0]
            items[w] = items.get(w, 0) + 1
    dark = sorted(p for p, rm in built.items() if rm.dark)
    secret = sorted(p for p, rm in built.items() if rm.secret)
    return (f"level {world['level']}: {len(built)} rooms, dark {dark}, secret {secret}, "
            f"enemies {dict(sorted(kinds.items()))}, items {dict(sorted(items.items()))}")


def main():
    args = sys.argv[1:]
    quibpack = None
    if "--quibpack" in args:
        i = args.index("--quibpack")
        quibpack = args[i + 1]
        del args[i:i + 2]
    out = args[0] if args else OUT
    os.makedirs(out, exist_ok=True)
    for world in WORLDS:
        built, h, v, reach = build_level(world)
        text = write_level(world, built)
        path = os.path.join(out, f"{2000 + 20 * (world['level'] - 1)}-{world['file']}.level")
        with open(path, "w") as f:
            f.write(text)
        if quibpack:
            subprocess.run([quibpack, "format-level", path, path], check=True)
        print(stats(world, built))


if __name__ == "__main__":
    main()
