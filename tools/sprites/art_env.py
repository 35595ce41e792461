"""Battlefield art per theme: ground, trees, bushes, stones, wall segments and path tiles."""

import math
import random
import zlib

from svgkit import (
    OL,
    add,
    blob_d,
    circle,
    dark,
    doc,
    ellipse,
    group,
    light,
    lingrad,
    line,
    num,
    path,
    rect,
    scallop_d,
)

THEMES = ["meadow", "desert", "snow", "autumn", "swamp", "volcano", "jungle", "crystal"]

# grass: base top/bottom, patch, tuft; path: fill, edge, pebble; foliage; trunk; rock
PAL = {
    "meadow": {
        "ground": ("#93d064", "#7fc257"), "patch": "#a6db74", "tuft": "#65a844", "deco": ["#ffffff", "#ffe15a", "#ff9ec4"],
        "path": "#e6c58c", "path_edge": "#c59c62", "pebble": "#cfa874",
        "leaf": ("#5fb143", "#3f8c33", "#8fd45e"), "leaf2": ("#3f9a57", "#2b7443", "#63c07a"),
        "trunk": ("#9a6235", "#73451f"), "rock": ("#b9b4ab", "#8d877d", "#dcd8d0"),
        "wall": ("#c8c0b2", "#9b9284", "#e2dcd0"),
    },
    "desert": {
        "ground": ("#f3d79c", "#e9c47f"), "patch": "#f8e3b4", "tuft": "#d6a862", "deco": ["#c8925a", "#e8b676"],
        "path": "#ddb676", "path_edge": "#bf9352", "pebble": "#c89a5e",
        "leaf": ("#7fb24a", "#5a8a33", "#a6d066"), "leaf2": ("#6aa84f", "#4a8238", "#93cc6e"),
        "trunk": ("#b07a45", "#85552b"), "rock": ("#e0b47a", "#b8864e", "#f2d09c"),
        "wall": ("#e6c28c", "#bf9660", "#f6dcae"),
    },
    "snow": {
        "ground": ("#f3f9fd", "#e2eef7"), "patch": "#ffffff", "tuft": "#c5d9e8", "deco": ["#d6e6f2", "#b9d0e2"],
        "path": "#cddfec", "path_edge": "#a9c3d8", "pebble": "#b8cddd",
        "leaf": ("#3f8a6a", "#2c6a52", "#5aa885"), "leaf2": ("#4f8f7a", "#366e5d", "#6fae98"),
        "trunk": ("#8a6045", "#65412c"), "rock": ("#a9b6c4", "#7c8898", "#d4dde7"),
        "wall": ("#b8c4d0", "#8a97a6", "#dde5ed"), "snowcap": True,
    },
    "autumn": {
        "ground": ("#c6c066", "#b2ad52"), "patch": "#d6cf7a", "tuft": "#9a9140", "deco": ["#e8742e", "#f2b43a", "#c9452c"],
        "path": "#d2a36c", "path_edge": "#a87a48", "pebble": "#b88a58",
        "leaf": ("#f08a2e", "#c8601e", "#ffb45a"), "leaf2": ("#e2483a", "#b02e2a", "#ff7e5e"),
        "trunk": ("#8d5a34", "#65391c"), "rock": ("#aaa496", "#7f796c", "#cdc8bc"),
        "wall": ("#bdb3a0", "#8f8572", "#dcd4c2"),
    },
    "swamp": {
        "ground": ("#7c9a52", "#6a8745"), "patch": "#5f7f58", "tuft": "#56743a", "deco": ["#a8c060", "#c8d86a"],
        "path": "#8d7652", "path_edge": "#6a5538", "pebble": "#75603f",
        "leaf": ("#6e9a3e", "#4e7a2c", "#93bb58"), "leaf2": ("#7e8f48", "#5c6c32", "#a4b466"),
        "trunk": ("#6f5a44", "#4e3d2e"), "rock": ("#8b9483", "#656e5e", "#aeb6a4"),
        "wall": ("#8a7458", "#66533c", "#a89274"),
    },
    "volcano": {
        "ground": ("#6b5652", "#574543"), "patch": "#7a625c", "tuft": "#4a3836", "deco": ["#ff7a2a", "#ffb13a"],
        "path": "#463a3a", "path_edge": "#2f2626", "pebble": "#5a4a48",
        "leaf": ("#5a4a46", "#3d302e", "#786460"), "leaf2": ("#4a3c3a", "#302626", "#6a5856"),
        "trunk": ("#4a3a36", "#2e2422"), "rock": ("#5b4f52", "#3b3236", "#7d7074"),
        "wall": ("#5e5456", "#3e3638", "#7e7476"), "lava": ("#ff8a2a", "#ffd04a", "#e0401e"),
    },
    "jungle": {
        "ground": ("#4f9a3c", "#3f8531"), "patch": "#62b04a", "tuft": "#2f6e26", "deco": ["#ff5a8a", "#ffd23a", "#ff8a2a"],
        "path": "#9b7a4a", "path_edge": "#735a32", "pebble": "#86683e",
        "leaf": ("#2f9a4a", "#1f7436", "#5cc46a"), "leaf2": ("#3aa07a", "#24765a", "#6ccaa0"),
        "trunk": ("#7a5a36", "#55391e"), "rock": ("#8a9a7a", "#63715a", "#b0bea0"),
        "wall": ("#7f8e6a", "#5b684a", "#a3b28c"),
    },
    "crystal": {
        "ground": ("#6a5a9e", "#56488a"), "patch": "#7c6cb4", "tuft": "#463a78", "deco": ["#7ff0ff", "#ff9af2", "#c8b4ff"],
        "path": "#b4a6d8", "path_edge": "#8a7ab8", "pebble": "#9a8cc8",
        "leaf": ("#6fd8f0", "#3aa6c8", "#b4f4ff"), "leaf2": ("#d68af0", "#a45ac8", "#f2c4ff"),
        "trunk": ("#5a4a7a", "#3c3058"), "rock": ("#8a7ec0", "#62569a", "#c4baf0"),
        "wall": ("#9a8cc8", "#6e60a4", "#c8bef0"),
    },
}


def rng_for(sid):
    return random.Random(zlib.crc32(sid.encode()))


def shadow(cx, cy, rx, ry=None):
    return ellipse(cx, cy, rx, ry or rx * 0.22, OL, opacity="0.22")


# ---------------------------------------------------------------- ground


def tuft(x, y, s, col):
    return path(
        "M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ"
        % (
            num(x - 9 * s), num(y), num(x - 10 * s), num(y - 10 * s), num(x - 13 * s), num(y - 16 * s),
            num(x - 3 * s), num(y - 9 * s), num(x), num(y - 20 * s), num(x + 3 * s), num(y - 9 * s),
            num(x + 13 * s), num(y - 16 * s), num(x + 10 * s), num(y - 10 * s), num(x + 9 * s), num(y),
        ),
        col,
    )


def path_edges(rng, w, h, cx, half):
    """Left and right edges of the central path as smooth wavy polylines from top to bottom."""
    n = 12
    left, right = [], []
    ph = rng.random() * 6
    for i in range(n + 1):
        y = h * i / n
        wob = math.sin(ph + i * 0.9) * 22 + math.sin(ph * 2 + i * 2.1) * 8
        left.append((cx - half + wob + rng.uniform(-6, 6), y))
        right.append((cx + half + wob * 0.6 + rng.uniform(-6, 6), y))
    return left, right


def smooth_open(points):
    d = "M%s,%s" % (num(points[0][0]), num(points[0][1]))
    for i in range(1, len(points) - 1):
        mx = (points[i][0] + points[i + 1][0]) / 2
        my = (points[i][1] + points[i + 1][1]) / 2
        d += "Q%s,%s %s,%s" % (num(points[i][0]), num(points[i][1]), num(mx), num(my))
    d += "L%s,%s" % (num(points[-1][0]), num(points[-1][1]))
    return d


def field_decorations(rng, p, theme, W, H, left, right):
    """Grass tufts and small decorations, kept off the path band."""
    b = []
    for _ in range(150):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        i = min(int(y / H * 12), 11)
        if left[i][0] - 20 < x < right[i][0] + 20:
            continue
        s = rng.uniform(0.8, 1.5)
        if theme in ("desert", "snow"):
            if rng.random() < 0.5:
                b.append(path("M%s,%sq%s,%s %s,0" % (num(x), num(y), num(18 * s), num(-10 * s), num(36 * s)), None, p["tuft"], 4 * s, opacity="0.8"))
            else:
                b.append(ellipse(x, y, 6 * s, 3.5 * s, p["tuft"], opacity="0.7"))
        else:
            b.append(tuft(x, y, s, p["tuft"]))
    for _ in range(40):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        i = min(int(y / H * 12), 11)
        if left[i][0] - 20 < x < right[i][0] + 20:
            continue
        col = rng.choice(p["deco"])
        if theme in ("meadow",):
            for k in range(5):
                a = k * 2 * math.pi / 5
                b.append(circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 5, col))
            b.append(circle(x, y, 4, "#ffb02a" if col != "#ffe15a" else "#ff7a3a"))
        elif theme == "autumn":
            a = rng.uniform(0, 180)
            b.append(group([path("M0,-10Q9,0 0,10Q-9,0 0,-10Z", col)], "translate(%s %s) rotate(%s)" % (num(x), num(y), num(a))))
        elif theme == "volcano":
            b.append(circle(x, y, rng.uniform(3, 6), col, opacity="0.85"))
        elif theme == "crystal":
            r = rng.uniform(5, 10)
            b.append(path("M%s,%sL%s,%sL%s,%sL%s,%sZ" % (num(x), num(y - 2 * r), num(x + r * 0.7), num(y),
                                                          num(x), num(y + r * 0.6), num(x - r * 0.7), num(y)),
                          col, OL, 2, opacity="0.9"))
        elif theme == "jungle":
            for k in range(4):
                a = k * math.pi / 2 + 0.4
                b.append(ellipse(x + 6 * math.cos(a), y + 6 * math.sin(a), 6, 4, col))
            b.append(circle(x, y, 3.5, "#fff2a0"))
        else:
            b.append(ellipse(x, y, 7, 4.5, col, opacity="0.8"))
    return b


def ground(theme, with_path=True):
    """The battlefield base. Without the path it is the plain field laid beside the ground on
    windows wider or taller than 9:16; both keep the same vertical gradient and no darkened
    edges, so mirrored copies meet without a seam."""
    p = PAL[theme]
    W, H = 1080, 1920
    rng = rng_for(("ground_" if with_path else "field_") + theme)
    defs = [lingrad("g", [(0, p["ground"][0]), (1, p["ground"][1])])]
    b = [rect(0, 0, W, H, "url(#g)")]
    # broad soft patches for variation
    for _ in range(14):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        rx, ry = rng.uniform(90, 220), rng.uniform(50, 120)
        b.append(ellipse(x, y, rx, ry, p["patch"] if rng.random() < 0.6 else p["tuft"], opacity="0.22"))
    if theme == "swamp":
        for _ in range(9):
            x = rng.choice([rng.uniform(40, 300), rng.uniform(780, 1040)])
            y = rng.uniform(60, H - 60)
            r = rng.uniform(46, 84)
            b.append(path(blob_d(x, y, r, 7, 0.08, rng), "#557a52", opacity="0.7"))
            b.append(path(blob_d(x, y, r * 0.86, 7, 0.06, rng), "#5b8a84", "#46705a", 5))
            b.append(ellipse(x - r * 0.25, y - r * 0.3, r * 0.3, r * 0.09, "#a8d0c8", opacity="0.7"))
            lx, ly = x + r * 0.3, y + r * 0.2
            b.append(path("M%s,%sA14,10 0 1 1 %s,%sL%s,%sZ" % (num(lx + 12), num(ly - 4), num(lx + 12), num(ly + 4), num(lx), num(ly)),
                          "#7fb04a", "#4e7a2c", 3))
    if theme == "volcano":
        for _ in range(7):
            x = rng.choice([rng.uniform(40, 280), rng.uniform(800, 1040)])
            y = rng.uniform(80, H - 80)
            pts_ = [(x, y)]
            for _k in range(4):
                x += rng.uniform(-50, 50)
                y += rng.uniform(30, 70)
                pts_.append((x, y))
            d = "M" + " L".join("%s,%s" % (num(a), num(c)) for a, c in pts_)
            b.append(path(d, None, "#2e2222", 16))
            b.append(path(d, None, p["lava"][0], 8))
            b.append(path(d, None, p["lava"][1], 3))
    # central path (the field keeps the edges only to leave its decorations where they are)
    left, right = path_edges(rng, W, H, W / 2, 215)
    if not with_path:
        left = [(-100, y) for _x, y in left]
        right = [(-100, y) for _x, y in right]
        return doc(W, H, b + field_decorations(rng, p, theme, W, H, left, right), defs)
    band = smooth_open(left) + "L" + smooth_open(list(reversed(right)))[1:] + "Z"
    b.append(path(band, None, p["tuft"], 34, opacity="0.35"))
    b.append(path(band, p["path_edge"]))
    inner_l = [(x + 14, y) for x, y in left]
    inner_r = [(x - 14, y) for x, y in right]
    band2 = smooth_open(inner_l) + "L" + smooth_open(list(reversed(inner_r)))[1:] + "Z"
    b.append(path(band2, p["path"]))
    # pebbles and ruts on the path
    for _ in range(46):
        y = rng.uniform(10, H - 10)
        i = min(int(y / H * 12), 11)
        xl = left[i][0] + 40
        xr = right[i][0] - 40
        x = rng.uniform(xl, xr)
        r = rng.uniform(5, 12)
        b.append(ellipse(x, y, r * 1.3, r, p["pebble"], opacity="0.8"))
        b.append(ellipse(x - r * 0.3, y - r * 0.3, r * 0.5, r * 0.3, light(p["pebble"], 0.3), opacity="0.7"))
    for k in (-1, 1):
        d = smooth_open([((l[0] + r[0]) / 2 + k * 70 + math.sin(j) * 6, l[1]) for j, (l, r) in enumerate(zip(left, right))])
        b.append(path(d, None, p["path_edge"], 8, opacity="0.22"))
    b += field_decorations(rng, p, theme, W, H, left, right)
    return doc(W, H, b, defs)


# ---------------------------------------------------------------- trees and plants


def foliage(cx, cy, r, cols, rng, n=9, sw=9):
    """Cloud-like crown: dark silhouette with outline, mid tone offset up-left, two highlights."""
    m, d, l = cols
    rot = rng.uniform(0, 40)
    out = [path(scallop_d(cx, cy, r, n, r * 0.12, rot), d, OL, sw)]
    out.append(path(scallop_d(cx - r * 0.08, cy - r * 0.1, r * 0.8, n, r * 0.1, rot + 10), m))
    out.append(ellipse(cx - r * 0.35, cy - r * 0.38, r * 0.26, r * 0.16, l, opacity="0.9"))
    out.append(ellipse(cx + r * 0.15, cy - r * 0.5, r * 0.12, r * 0.08, l, opacity="0.8"))
    return "".join(out)


def trunk(cx, by, w, h, cols, sw=9):
    m, d = cols
    dd = "M%s,%sC%s,%s %s,%s %s,%sL%s,%sC%s,%s %s,%s %s,%sZ" % (
        num(cx - w * 0.8), num(by), num(cx - w * 0.45), num(by - h * 0.2), num(cx - w * 0.5), num(by - h * 0.6),
        num(cx - w * 0.45), num(by - h), num(cx + w * 0.45), num(by - h), num(cx + w * 0.5), num(by - h * 0.6),
        num(cx + w * 0.45), num(by - h * 0.2), num(cx + w * 0.8), num(by),
    )
    return path(dd, m, OL, sw) + path("M%s,%sV%s" % (num(cx + w * 0.18), num(by - 8), num(by - h + 8)), None, d, w * 0.22)


def snow_cap(cx, cy, r, sw=7):
    d = "M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ" % (
        num(cx - r), num(cy), num(cx - r * 0.9), num(cy - r * 0.9), num(cx + r * 0.9), num(cy - r * 0.9),
        num(cx + r), num(cy), num(cx + r * 0.6), num(cy + r * 0.25), num(cx + r * 0.3), num(cy - r * 0.05),
        num(cx), num(cy + r * 0.2), num(cx - r * 0.3), num(cy - r * 0.05), num(cx - r * 0.6), num(cy + r * 0.3),
        num(cx - r), num(cy),
    )
    return path(d, "#ffffff", OL, sw)


def round_tree(p, sid, small=False, cols=None, fruit=None):
    rng = rng_for(sid)
    cols = cols or p["leaf"]
    s = 0.72 if small else 1.0
    by = 236
    b = [shadow(128, by, 70 * s)]
    b.append(trunk(128, by, 34 * s, 100 * s, p["trunk"]))
    r = 82 * s
    cy = by - 100 * s - r * 0.55
    b.append(foliage(128, cy, r, cols, rng, 9 if not small else 8))
    if p.get("snowcap"):
        b.append(snow_cap(128 - r * 0.1, cy - r * 0.55, r * 0.72))
    if fruit:
        for _ in range(5 if not small else 3):
            a = rng.uniform(0, 2 * math.pi)
            rr = rng.uniform(0.25, 0.6) * r
            b.append(circle(128 + rr * math.cos(a), cy + rr * math.sin(a) * 0.8, 7 * s, fruit, OL, 4))
    return doc(256, 256, b)


def pine(p, sid, small=False, cols=None):
    cols = cols or p["leaf2"]
    m, d, l = cols
    s = 0.7 if small else 1.0
    by = 238
    b = [shadow(128, by, 62 * s)]
    b.append(rect(128 - 13 * s, by - 44 * s, 26 * s, 44 * s, p["trunk"][0], OL, 8, rx=5))
    tiers = [(by - 36 * s, 92 * s, 84 * s), (by - 92 * s, 74 * s, 76 * s), (by - 142 * s, 54 * s, 70 * s)]
    for base, half, h in tiers:
        tip = base - h
        d_ = "M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % (
            num(128 - half), num(base), num(128 - half * 0.3), num(base - h * 0.45), num(128), num(tip),
            num(128 + half * 0.3), num(base - h * 0.45), num(128 + half), num(base), num(128), num(base + 10 * s),
            num(128 - half), num(base),
        )
        b.append(path(d_, m, OL, 8))
        b.append(path("M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % (num(128), num(tip + 6), num(128 + half * 0.3), num(base - h * 0.45),
                                                       num(128 + half - 6), num(base - 2), num(128 + half * 0.2), num(base + 4), num(128 + 4), num(base + 4)), d))
        b.append(path("M%s,%sQ%s,%s %s,%s" % (num(128 - half * 0.55), num(base - 10), num(128 - half * 0.3), num(base - h * 0.45), num(128 - 6), num(tip + 16)), None, l, 5 * s))
        if p.get("snowcap"):
            b.append(path("M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sL%s,%sL%s,%sL%s,%sZ" % (
                num(128 - half * 0.42), num(base - h * 0.5), num(128 - half * 0.2), num(base - h * 0.72), num(128), num(tip),
                num(128 + half * 0.2), num(base - h * 0.72), num(128 + half * 0.42), num(base - h * 0.5),
                num(128 + half * 0.15), num(base - h * 0.42), num(128), num(base - h * 0.52), num(128 - half * 0.2), num(base - h * 0.4)),
                "#ffffff", OL, 5))
    return doc(256, 256, b)


def palm(p, sid):
    m, d, l = p["leaf"]
    b = [shadow(120, 238, 60)]
    tr = "M112,238C118,190 128,130 150,82L166,88C148,134 140,190 140,238Z"
    b.append(path(tr, p["trunk"][0], OL, 9))
    for t in (0.2, 0.38, 0.56, 0.74):
        y = 238 - t * 150
        x = 126 + t * 30
        b.append(path("M%s,%sl%s,%s" % (num(x - 12), num(y), num(26), num(-4)), None, p["trunk"][1], 5))
    cx, cy = 158, 82
    for ang, ln in ((-160, 100), (-120, 90), (-60, 95), (-20, 100), (20, 88), (165, 88)):
        a = math.radians(ang)
        ex, ey = cx + ln * math.cos(a), cy + ln * math.sin(a) + 30
        mx, my = cx + ln * 0.55 * math.cos(a), cy + ln * 0.55 * math.sin(a) - 22
        nx, ny = -math.sin(a) * 24, math.cos(a) * 24
        d_ = "M%s,%sQ%s,%s %s,%sQ%s,%s %s,%sZ" % (num(cx), num(cy), num(mx + nx), num(my + ny), num(ex), num(ey), num(mx - nx), num(my - ny), num(cx), num(cy))
        b.append(path(d_, m, OL, 8))
        b.append(path("M%s,%sQ%s,%s %s,%s" % (num(cx), num(cy), num(mx), num(my), num(ex), num(ey)), None, d, 4))
    b.append(circle(150, 94, 11, "#8a5a2e", OL, 6))
    b.append(circle(166, 98, 11, "#8a5a2e", OL, 6))
    return doc(256, 256, b)


def cactus(p, sid, small=False):
    m, d, l = p["leaf2"]
    b = []
    if small:
        b.append(shadow(128, 232, 56))
        b.append(path("M76,232C70,170 90,130 128,130C166,130 186,170 180,232Z", m, OL, 9))
        for x in (104, 128, 152):
            b.append(path("M%d,226C%d,180 %d,150 %d,138" % (x, x - 4, x, x), None, d, 5))
        b.append(path("M92,200C90,170 100,152 112,146", None, l, 6))
        b.append(circle(128, 126, 14, "#ff6fa0", OL, 6))
        b.append(circle(128, 126, 5, "#ffd23c"))
        return doc(256, 256, b)
    b.append(shadow(128, 238, 60))
    body = "M104,238V62A24,24 0 0 1 152,62V238Z"
    arml = "M106,160H72A16,16 0 0 1 56,144V104A16,16 0 0 1 88,104V128H106Z"
    armr = "M150,132H180V84A16,16 0 0 1 212,84V132A28,28 0 0 1 184,160H150Z"
    for d_ in (arml, armr, body):
        b.append(path(d_, m, OL, 9))
    b.append(path("M140,226V64", None, d, 8))
    b.append(path("M116,220V64", None, l, 6))
    b.append(path("M64,140V106", None, l, 5))
    b.append(path("M196,128V86", None, d, 5))
    for x, y in ((112, 90), (144, 120), (112, 180), (70, 120), (200, 100), (144, 200)):
        b.append(line(x - 4, y, x + 4, y, OL, 3))
    b.append(circle(128, 40, 10, "#ff6fa0", OL, 5))
    return doc(256, 256, b)


def willow(p, sid):
    rng = rng_for(sid)
    m, d, l = p["leaf"]
    b = [shadow(128, 238, 80)]
    b.append(trunk(128, 238, 38, 120, p["trunk"]))
    b.append(path(scallop_d(128, 96, 82, 10, 10, 5), d, OL, 9))
    b.append(path(scallop_d(122, 88, 66, 10, 8, 12), m))
    # hanging strands
    for i in range(7):
        x = 66 + i * 20 + rng.uniform(-4, 4)
        y0 = 120 + rng.uniform(-10, 10)
        ln = rng.uniform(50, 90)
        b.append(path("M%s,%sQ%s,%s %s,%s" % (num(x), num(y0), num(x - 6), num(y0 + ln / 2), num(x + 2), num(y0 + ln)), None, OL, 14))
        b.append(path("M%s,%sQ%s,%s %s,%s" % (num(x), num(y0), num(x - 6), num(y0 + ln / 2), num(x + 2), num(y0 + ln)), None, m, 7))
    b.append(ellipse(96, 64, 20, 11, l, opacity="0.9"))
    return doc(256, 256, b)


def dead_tree(p, sid, small=False, embers=False):
    s = 0.7 if small else 1.0
    m, d = p["trunk"]
    b = [shadow(128, 238, 54 * s)]
    tr = [
        "M104,238C112,200 116,160 112,120L92,70L104,64L122,104L128,60L140,62L138,110L170,76L180,86L146,130"
        "C142,170 146,204 156,238Z",
    ]
    t = "translate(128 238) scale(%s) translate(-128 -238)" % num(s)
    g = [path(tr[0], m, OL, 9 / s), path("M136,228C132,190 134,150 140,122", None, d, 8)]
    if embers:
        g.append(path("M116,200C120,180 118,160 122,144", None, p["lava"][0], 5, opacity="0.9"))
        g.append(circle(96, 70, 6, p["lava"][1]))
        g.append(circle(176, 82, 5, p["lava"][0]))
    if p.get("snowcap"):
        g.append(path("M92,70L104,64L110,78Z", "#ffffff"))
    b.append(group(g, t))
    return doc(256, 256, b)


def mushrooms(p, sid):
    b = [shadow(128, 234, 70)]
    for cx, h, r, col in ((96, 60, 34, "#c8503a"), (162, 84, 42, "#a86a9a"), (126, 36, 24, "#d8a040")):
        by = 232
        b.append(path("M%s,%sC%s,%s %s,%s %s,%sH%sC%s,%s %s,%s %s,%sZ" % (
            num(cx - 12), num(by), num(cx - 10), num(by - h * 0.5), num(cx - 8), num(by - h), num(cx - 6), num(by - h),
            num(cx + 6), num(cx + 8), num(by - h), num(cx + 10), num(by - h * 0.5), num(cx + 12), num(by)),
            "#efe2c8", OL, 7))
        b.append(path("M%s,%sA%s,%s 0 0 1 %s,%sQ%s,%s %s,%sZ" % (num(cx - r), num(by - h), num(r), num(r * 0.85), num(cx + r), num(by - h),
                                                             num(cx), num(by - h + 12), num(cx - r), num(by - h)), col, OL, 7))
        b.append(circle(cx - r * 0.4, by - h - r * 0.4, r * 0.14, "#fff3dc"))
        b.append(circle(cx + r * 0.25, by - h - r * 0.55, r * 0.1, "#fff3dc"))
    return doc(256, 256, b)


def bush(p, sid, kind="round"):
    rng = rng_for(sid)
    b = [shadow(128, 226, 90)]
    if kind == "reeds":
        m, d, l = p["leaf2"]
        for i, (x, h, lean) in enumerate(((78, 120, -16), (102, 160, -6), (128, 176, 4), (152, 150, 10), (178, 116, 20))):
            d_ = "M%s,224Q%s,%s %s,%s" % (num(x), num(x + lean * 0.3), num(224 - h * 0.6), num(x + lean), num(224 - h))
            b.append(path(d_, None, OL, 16))
            b.append(path(d_, None, m if i % 2 else d, 8))
            if i in (1, 3):
                cx, cy = x + lean * 0.8, 224 - h * 0.8
                b.append(rect(cx - 8, cy - 22, 16, 40, "#7a4a2a", OL, 6, rx=8))
        b.append(path(scallop_d(128, 196, 40, 7, 6, 0), p["leaf"][1], OL, 8))
        return doc(256, 256, b)
    if kind == "dry":
        col = "#b88a4e"
        for i in range(9):
            a = math.radians(200 + i * 17.5)
            x2, y2 = 128 + 100 * math.cos(a), 214 + 96 * math.sin(a)
            b.append(path("M128,214Q%s,%s %s,%s" % (num(128 + 50 * math.cos(a + 0.3)), num(214 + 48 * math.sin(a + 0.3)), num(x2), num(y2)), None, OL, 12))
            b.append(path("M128,214Q%s,%s %s,%s" % (num(128 + 50 * math.cos(a + 0.3)), num(214 + 48 * math.sin(a + 0.3)), num(x2), num(y2)), None, col, 5))
        b.append(path(scallop_d(128, 186, 44, 7, 6, 0), "#c89a56", OL, 8))
        b.append(path(scallop_d(122, 180, 32, 7, 5, 10), "#ddb472"))
        return doc(256, 256, b)
    if kind == "ember":
        m, d, l = p["leaf"]
        for i in range(7):
            a = math.radians(205 + i * 22)
            x2, y2 = 128 + 96 * math.cos(a), 216 + 110 * math.sin(a)
            d_ = "M128,216Q%s,%s %s,%s" % (num(128 + 40 * math.cos(a + 0.4)), num(216 + 50 * math.sin(a + 0.4)), num(x2), num(y2))
            b.append(path(d_, None, OL, 13))
            b.append(path(d_, None, "#4a3a38", 6))
            b.append(path(blob_d(x2, y2 - 6, 13, 4, 0.2, rng), p["lava"][0], OL, 5))
            b.append(circle(x2, y2 - 4, 5, p["lava"][1]))
        return doc(256, 256, b)
    cols = p["leaf"]
    m, d, l = cols
    b.append(path(scallop_d(128, 150, 84, 11, 12, 0), d, OL, 9))
    b.append(path(scallop_d(120, 140, 66, 11, 9, 6), m))
    b.append(ellipse(92, 108, 20, 11, l))
    b.append(ellipse(146, 94, 11, 6, l, opacity="0.8"))
    if p.get("snowcap"):
        b.append(snow_cap(124, 96, 62))
    elif "berry" in kind:
        for _ in range(6):
            b.append(circle(rng.uniform(76, 180), rng.uniform(116, 190), 8, kind.split(":")[1], OL, 4))
    return doc(256, 256, b)


def stone(p, sid, lava=False, snow=False):
    m, d, l = p["rock"]
    b = [shadow(128, 222, 100)]
    body = "M34,214C22,176 40,124 76,104C92,72 138,58 170,82C206,96 232,144 226,190C224,206 214,218 196,220H56C46,220 38,218 34,214Z"
    b.append(path(body, m, OL, 9))
    b.append(path("M150,96C190,110 214,150 210,200C208,210 200,214 190,214H140C160,180 164,130 150,96Z", d))
    b.append(path("M60,150C70,120 92,104 118,96", None, l, 12))
    b.append(path("M106,214C112,186 124,166 150,150", None, d, 6))
    b.append(ellipse(80, 190, 10, 6, d, opacity="0.6"))
    if lava:
        b.append(path("M92,212L108,176L98,150L122,120", None, "#2a2020", 12))
        b.append(path("M92,212L108,176L98,150L122,120", None, PAL["volcano"]["lava"][0], 6))
        b.append(path("M108,176L140,160", None, PAL["volcano"]["lava"][1], 4))
    if snow:
        b.append(path("M60,120C80,84 130,62 170,82C196,94 212,116 216,140C200,126 186,124 176,132C160,116 140,118 128,126"
                      "C110,114 90,114 76,126C70,124 64,122 60,120Z", "#ffffff", OL, 7))
    if sid.endswith("swamp") or sid.endswith("autumn"):
        moss = "#7a9a3e" if sid.endswith("swamp") else "#8a9a44"
        b.append(path("M40,196C50,186 64,190 72,182C82,190 96,186 104,196C110,206 104,216 96,218H48C40,214 36,204 40,196Z", moss, OL, 6))
    return doc(256, 256, b)


def wall(p, theme):
    """Horizontal wall segment 512 x 192 whose left and right ends tile."""
    m, d, l = p["wall"]
    W, H = 512, 192
    b = [rect(0, 168, W, 18, OL, opacity="0.22")]
    top, bot = 44, 176
    if theme == "swamp":
        # log palisade
        for i in range(8):
            x = i * 64
            b.append(rect(x + 2, 30, 60, 146, m, OL, 8, rx=10))
            b.append(path("M%s,40L%s,20L%s,40Z" % (x + 8, x + 32, x + 56), m, OL, 7))
            b.append(rect(x + 40, 42, 10, 126, d, rx=5, opacity="0.7"))
            b.append(rect(x + 12, 44, 6, 120, l, rx=3, opacity="0.6"))
        b.append(rect(-4, 84, W + 8, 16, "#5a4a34", OL, 6, rx=6))
        b.append(rect(-4, 136, W + 8, 16, "#5a4a34", OL, 6, rx=6))
        return doc(W, H, b)
    b.append(rect(-6, top, W + 12, bot - top, d, OL, 9))
    rows = 4
    rh = (bot - top - 8) / rows
    for r in range(rows):
        y = top + 4 + r * rh
        off = 0 if r % 2 == 0 else 32
        x = -64 + off
        while x < W + 8:
            bw = 64
            b.append(rect(x + 3, y + 3, bw - 6, rh - 6, m, rx=6))
            b.append(rect(x + 7, y + 6, bw - 26, 6, l, rx=3, opacity="0.7"))
            x += bw
    # cap with crenellations
    for i in range(8):
        b.append(rect(i * 64 + 6, top - 36, 40, 30, l if theme != "volcano" else m, OL, 8, rx=4))
    b.append(rect(-6, top - 12, W + 12, 22, l, OL, 8, rx=4))
    if theme == "volcano":
        lava = p["lava"]
        for x in (90, 300, 440):
            d_ = "M%d,%dL%d,%dL%d,%dL%d,%d" % (x, top + 14, x + 14, top + 48, x - 2, top + 84, x + 10, bot - 10)
            b.append(path(d_, None, "#241a1a", 12))
            b.append(path(d_, None, lava[0], 6))
    if p.get("snowcap"):
        for i in range(8):
            b.append(path("M%d,%dQ%d,%d %d,%dQ%d,%d %d,%dZ" % (i * 64 + 2, top - 30, i * 64 + 26, top - 50, i * 64 + 50, top - 30,
                                                             i * 64 + 26, top - 24, i * 64 + 2, top - 30), "#ffffff", OL, 6))
        b.append(path("M-6,%dQ128,%d 256,%dT518,%dV%dQ384,%d 256,%dT-6,%dZ" % (top - 12, top - 26, top - 12, top - 12, top + 2, top + 12, top + 4, top + 2),
                      "#ffffff", OL, 6))
    if theme == "autumn":
        rng = rng_for("wall_autumn")
        for _ in range(10):
            x, y = rng.uniform(10, W - 10), rng.uniform(top + 10, bot - 10)
            b.append(group([path("M0,-10Q9,0 0,10Q-9,0 0,-10Z", rng.choice(PAL["autumn"]["deco"]), OL, 2.5)],
                           "translate(%s %s) rotate(%s)" % (num(x), num(y), num(rng.uniform(0, 180)))))
    if theme == "meadow":
        b.append(path(scallop_d(40, 160, 22, 7, 5, 0), PAL["meadow"]["leaf"][0], OL, 7))
        b.append(path(scallop_d(470, 164, 18, 7, 4, 0), PAL["meadow"]["leaf"][0], OL, 7))
    return doc(W, H, b)


def path_tile(p, theme):
    rng = rng_for("path_" + theme)
    b = [rect(0, 0, 256, 256, p["path"])]
    for _ in range(5):
        x, y = rng.uniform(40, 216), rng.uniform(40, 216)
        b.append(ellipse(x, y, rng.uniform(24, 44), rng.uniform(14, 26), p["path_edge"], opacity="0.18"))
    for _ in range(11):
        x, y = rng.uniform(20, 236), rng.uniform(20, 236)
        r = rng.uniform(5, 11)
        b.append(ellipse(x, y + 2, r * 1.3, r, dark(p["pebble"], 0.2), opacity="0.6"))
        b.append(ellipse(x, y, r * 1.3, r, p["pebble"]))
        b.append(ellipse(x - r * 0.3, y - r * 0.35, r * 0.55, r * 0.3, light(p["pebble"], 0.35)))
    if theme == "snow":
        for y in range(30, 256, 60):
            for dx in (-14, 14):
                b.append(ellipse(128 + dx, y + (dx > 0) * 28, 7, 11, p["path_edge"], opacity="0.7"))
    if theme == "volcano":
        d_ = "M0,170L60,150L100,176L150,140L200,150L256,120"
        b.append(path(d_, None, "#241a1a", 10))
        b.append(path(d_, None, p["lava"][0], 5))
    if theme == "autumn":
        for _ in range(6):
            x, y = rng.uniform(20, 236), rng.uniform(20, 236)
            b.append(group([path("M0,-10Q9,0 0,10Q-9,0 0,-10Z", rng.choice(p["deco"]))],
                           "translate(%s %s) rotate(%s)" % (num(x), num(y), num(rng.uniform(0, 180)))))
    if theme == "swamp":
        b.append(path(blob_d(170, 80, 26, 5, 0.15, rng), "#5f6f5a", "#4e5a46", 4))
        b.append(ellipse(162, 74, 9, 4, "#9ab0a0", opacity="0.7"))
    return doc(256, 256, b)


def build():
    G = "Battlefields"
    for t in THEMES:
        p = PAL[t]
        add("ground_" + t, ground(t), G, "%s battlefield base with central path" % t,
            "portrait 9:16, full screen (1080 x 1920 reference); larger file, drawn once")
        add("field_" + t, ground(t, with_path=False), G,
            "%s field without the path, laid (mirrored) beside the ground on wide windows" % t,
            "portrait 9:16, the ground's size")
        if t == "meadow":
            tree = round_tree(p, "tree_" + t, fruit="#e8473a")
            tree2 = pine(p, "tree2_" + t)
            small = round_tree(p, "smalltree_" + t, small=True)
            bsh = bush(p, "bush_" + t, "berry:#e8473a")
        elif t == "desert":
            tree, tree2 = palm(p, "tree_" + t), cactus(p, "tree2_" + t)
            small, bsh = cactus(p, "smalltree_" + t, small=True), bush(p, "bush_" + t, "dry")
        elif t == "snow":
            tree = pine(p, "tree_" + t)
            tree2 = round_tree(p, "tree2_" + t, cols=p["leaf2"])
            small, bsh = pine(p, "smalltree_" + t, small=True), bush(p, "bush_" + t)
        elif t == "autumn":
            tree = round_tree(p, "tree_" + t)
            tree2 = round_tree(p, "tree2_" + t, cols=p["leaf2"])
            small = round_tree(p, "smalltree_" + t, small=True, cols=("#f2c23a", "#c8901e", "#ffe07a"))
            bsh = bush(p, "bush_" + t)
        elif t == "swamp":
            tree, tree2 = willow(p, "tree_" + t), dead_tree(p, "tree2_" + t)
            small, bsh = mushrooms(p, "smalltree_" + t), bush(p, "bush_" + t, "reeds")
        elif t == "jungle":
            tree, tree2 = palm(p, "tree_" + t), round_tree(p, "tree2_" + t, cols=p["leaf2"], fruit="#ff8a2a")
            small, bsh = round_tree(p, "smalltree_" + t, small=True), bush(p, "bush_" + t, "berry:#ff5a8a")
        elif t == "crystal":
            tree, tree2 = pine(p, "tree_" + t, cols=p["leaf"]), pine(p, "tree2_" + t, cols=p["leaf2"])
            small, bsh = mushrooms(p, "smalltree_" + t), bush(p, "bush_" + t)
        else:
            tree, tree2 = dead_tree(p, "tree_" + t, embers=True), dead_tree(p, "tree2_" + t)
            small, bsh = dead_tree(p, "smalltree_" + t, small=True, embers=True), bush(p, "bush_" + t, "ember")
        add("tree_" + t, tree, G, "%s big tree" % t, "square, stands on bottom centre (base at y 236)")
        add("tree2_" + t, tree2, G, "%s second tree kind" % t, "square, stands on bottom centre")
        add("smalltree_" + t, small, G, "%s small tree / plant" % t, "square, stands on bottom centre")
        add("bush_" + t, bsh, G, "%s bush" % t, "square, stands on bottom centre (base at y 222)")
        add("stone_" + t, stone(p, "stone_" + t, lava=(t == "volcano"), snow=(t == "snow")), G, "%s boulder" % t,
            "square, stands on bottom centre")
        add("wall_" + t, wall(p, t), G, "%s horizontal wall segment; left and right ends tile" % t,
            "512 x 192 (8:3); repeat along x")
        add("path_" + t, path_tile(p, t), G, "%s path tile" % t, "square tile")
