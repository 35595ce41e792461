"""Board art: grid cells, fort cards, shop and currency icons, merge effects."""

import math

from svgkit import (
    OL,
    add,
    circle,
    dark,
    digits,
    doc,
    ellipse,
    group,
    light,
    lingrad,
    line,
    mix,
    num,
    path,
    polygon,
    radgrad,
    rect,
    star_points,
)
from art_kinds import ENEMY_KINDS, KIND_NAMES, KINDS, PLAYER_KINDS  # noqa: E402
from art_kinds import build_icons as build_kind_icons  # noqa: E402
from art_kinds import glyph as kind_glyph  # noqa: E402
from art_kinds import GOLD, STEEL, WOOD  # noqa: E402
from art_kinds import topper as kind_topper  # noqa: E402

TEAM = {
    "player": {"main": "#3f8fe8", "dark": "#2460b0", "light": "#86c4ff", "sky": ("#d8efff", "#f4fbff")},
    "enemy": {"main": "#e2483f", "dark": "#a32833", "light": "#ff9384", "sky": ("#ffe4d8", "#fff6ef")},
}

MATS = {
    "wood": WOOD,
    "stone": {"main": "#b9b1a4", "dark": "#8a8174", "light": "#d6cfc2"},
    "sandstone": {"main": "#dac9a8", "dark": "#ad9a78", "light": "#efe3c9"},
    "marble": {"main": "#eee8dc", "dark": "#bfb5a3", "light": "#ffffff"},
}

GEMS = {
    "cyan": ("#5fe0f0", "#2aa6c8", "#c8faff"),
    "purple": ("#c27bf0", "#8446c0", "#ecd0ff"),
    "green": ("#6ee08a", "#30a858", "#d0ffd9"),
    "red": ("#ff6b7a", "#c8304a", "#ffd0d6"),
}


# ---------------------------------------------------------------- glyphs shared with icons


def sword_glyph(cx, cy, size, angle=45, sw=6):
    """A sword in a 100-unit box centred on (cx, cy), rotated by angle (0 = blade up)."""
    s = size / 100.0
    b = [
        path("M42,62L42,18L50,5L58,18L58,62Z", STEEL["main"], OL, sw / s),
        path("M47,16L47,60", None, STEEL["light"], 4),
        path("M54,18L54,60", None, STEEL["dark"], 4, opacity="0.6"),
        rect(30, 60, 40, 10, GOLD["main"], OL, sw / s, rx=5),
        rect(45, 69, 10, 18, WOOD["dark"], OL, sw / s, rx=3),
        circle(50, 91, 7, GOLD["main"], OL, sw / s),
    ]
    t = "translate(%s %s) rotate(%s) scale(%s) translate(-50 -50)" % (num(cx), num(cy), num(angle), ("%.4f" % s))
    return group(b, t)


def bow_glyph(cx, cy, size, angle=45, sw=6, fletch="#e2483f"):
    """A drawn bow with an arrow in a 100-unit box, rotated by angle (0 = arrow up)."""
    s = size / 100.0
    w = sw / s
    b = [
        # string
        path("M16,56L84,56", None, "#f4ead8", 3.5),
        # arrow shaft and head
        path("M50,90L50,16", None, OL, 9),
        path("M50,90L50,18", None, WOOD["light"], 4),
        path("M42,24L50,6L58,24Z", STEEL["main"], OL, w * 0.8),
        path("M50,78L42,92L42,98M50,78L58,92L58,98", None, OL, 8),
        path("M50,80L43,92M50,80L57,92", None, fletch, 5),
        # limbs
        path("M12,60C14,30 36,18 50,18C64,18 86,30 88,60", None, OL, 16),
        path("M12,60C14,30 36,18 50,18C64,18 86,30 88,60", None, WOOD["main"], 8),
        path("M30,28C38,22 44,20 50,20", None, WOOD["light"], 3),
        rect(42, 14, 16, 10, WOOD["dark"], OL, w * 0.8, rx=3),
        circle(12, 60, 5, GOLD["main"], OL, w * 0.6),
        circle(88, 60, 5, GOLD["main"], OL, w * 0.6),
    ]
    t = "translate(%s %s) rotate(%s) scale(%s) translate(-50 -50)" % (num(cx), num(cy), num(angle), ("%.4f" % s))
    return group(b, t)


def gem(cx, cy, r, kind="cyan", sw=5):
    m, d, l = GEMS[kind]
    top = cy - r * 0.9
    mid = cy - r * 0.25
    bot = cy + r
    return "".join(
        [
            polygon([(cx - r, mid), (cx - r * 0.5, top), (cx + r * 0.5, top), (cx + r, mid), (cx, bot)], m, OL, sw),
            polygon([(cx, bot), (cx + r, mid), (cx + r * 0.35, mid)], d),
            polygon([(cx - r * 0.5, top), (cx - r * 0.2, mid), (cx + r * 0.2, mid), (cx + r * 0.5, top)], l),
            polygon([(cx - r, mid), (cx - r * 0.5, top), (cx - r * 0.2, mid)], light(m, 0.3)),
            path("M%s,%sL%s,%s" % (num(cx - r), num(mid), num(cx + r), num(mid)), None, d, sw * 0.4, opacity="0.6"),
        ]
    )


# ---------------------------------------------------------------- fort pieces


def _bricks(x0, y0, w, h, mat, seed):
    """A few brick marks so stone reads as stone without noise."""
    out = []
    rows = int(h // 18)
    for r in range(rows):
        y = y0 + 12 + r * 18
        if y > y0 + h - 8:
            break
        off = ((seed * 7 + r * 13) % 3) * w / 6
        bx = x0 + 6 + off
        bw = w * 0.28
        if bx + bw < x0 + w - 4:
            out.append(rect(bx, y, bw, 6, mat["dark"], rx=3, opacity="0.45"))
    return "".join(out)


def _planks(x0, y0, w, h, mat):
    out = []
    n = max(2, int(w // 14))
    for i in range(1, n):
        x = x0 + i * w / n
        out.append(line(x, y0 + 4, x, y0 + h - 4, mat["dark"], 3, opacity="0.7"))
    return "".join(out)


def flag(x, y, team, size=1.0, sw=5, col=None):
    t = {"main": col} if col else TEAM[team]
    h = 30 * size
    fw = 26 * size
    return "".join(
        [
            line(x, y, x, y - h, OL, sw + 1),
            line(x, y, x, y - h, "#eadfca", 2.5),
            path(
                "M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ"
                % (
                    num(x + 1), num(y - h), num(x + fw * 0.5), num(y - h - 6 * size), num(x + fw * 0.7),
                    num(y - h + 6 * size), num(x + fw), num(y - h + 2 * size), num(x + fw * 0.7),
                    num(y - h + 14 * size), num(x + fw * 0.4), num(y - h + 8 * size), num(x + 1), num(y - h + 16 * size),
                ),
                t["main"],
                OL,
                sw - 1,
            ),
            circle(x, y - h, 3 * size + 1, GOLD["main"], OL, 2.5),
        ]
    )


def window(cx, cy, kind, scale=1.0):
    if kind == "slit":
        return "".join(
            [
                rect(cx - 3.5 * scale, cy - 11 * scale, 7 * scale, 22 * scale, "#3b2a2a", rx=3 * scale),
                rect(cx - 8 * scale, cy - 3 * scale, 16 * scale, 6 * scale, "#3b2a2a", rx=3 * scale),
            ]
        )
    w = 7 * scale
    return path(
        "M%s,%sV%sA%s,%s 0 0 1 %s,%sV%sZ"
        % (num(cx - w), num(cy + 10 * scale), num(cy - 2 * scale), num(w), num(w), num(cx + w), num(cy - 2 * scale),
           num(cy + 10 * scale)),
        "#3b2a2a",
    ) + path(
        "M%s,%sA%s,%s 0 0 1 %s,%s" % (num(cx - w + 2), num(cy - 2 * scale), num(w - 2), num(w - 2), num(cx), num(cy - 8 * scale)),
        None,
        "#6b5050",
        2,
    )


def tower(cx, by, w, h, mat, top, team, win="arch", seed=0, trim=None, sw=6, roof_h=None, topper=None, kind=None):
    """One tower standing on by; top is 'battlement', 'cone' or 'hut'. Returns svg and apex point.
    A kind's roofs take its colour and its shape: a 'cone' becomes its spire, pagoda, dome or
    flat battlements; topper 'kind' is the kind's own crown of the main tower."""
    t = TEAM[team]
    style = KINDS.get(kind) if kind else None
    if style:
        t = {"main": style["roof"][0], "dark": style["roof"][1]}
        if top == "cone" and style["shape"] == "flat":
            top = "battlement"
    x0 = cx - w / 2
    ty = by - h
    out = []
    out.append(rect(x0, ty, w, h, mat["main"]))
    out.append(rect(cx + w * 0.18, ty, w * 0.32, h, mat["dark"], opacity="0.55"))
    out.append(rect(x0 + 4, ty + 4, w * 0.14, h - 8, mat["light"], rx=3, opacity="0.7"))
    if mat is WOOD:
        out.append(_planks(x0, ty, w, h, mat))
    else:
        out.append(_bricks(x0, ty, w, h, mat, seed))
    out.append(rect(x0, ty, w, h, None, OL, sw))
    if win:
        out.append(window(cx, ty + h * 0.38, win, max(0.8, w / 60)))
    apex = (cx, ty)
    if top == "battlement" and style and not trim:
        trim = t["main"]  # the kind's colour along the battlements
    if top == "battlement":
        cw = w + 12
        cx0 = cx - cw / 2
        n = 3 if w < 70 else 4
        mw = cw / (2 * n - 1)
        for i in range(n):
            mx = cx0 + i * 2 * mw
            out.append(rect(mx, ty - 26, mw, 16, mat["main"], OL, sw, rx=2))
        out.append(rect(cx0, ty - 14, cw, 16, mat["light"], OL, sw, rx=3))
        if trim:
            out.append(rect(cx0 + 4, ty - 11, cw - 8, 9, trim, rx=2))
        apex = (cx, ty - 26)
    elif top == "cone" and style and style["shape"] == "pagoda":
        rh = (roof_h if roof_h else w * 0.95) * 0.8
        m, d = t["main"], t["dark"]
        for k, (fw, fy, fh) in enumerate(((w + 26, ty + 4, rh * 0.5), (w * 0.7 + 10, ty - rh * 0.42, rh * 0.46))):
            l, r = cx - fw / 2, cx + fw / 2
            d_ = "M%s,%sQ%s,%s %s,%sL%s,%sQ%s,%s %s,%sZ" % (
                num(l - 8), num(fy - 8), num(cx - fw * 0.25), num(fy), num(cx - fw * 0.18), num(fy - fh),
                num(cx + fw * 0.18), num(fy - fh), num(cx + fw * 0.25), num(fy), num(r + 8), num(fy - 8))
            out.append(path(d_, m, OL, sw))
            out.append(path("M%s,%sL%s,%s" % (num(cx + fw * 0.05), num(fy - fh + 3), num(cx + fw * 0.22), num(fy - 4)),
                            None, d, 5, opacity="0.8"))
            out.append(rect(l + 4, fy - 6, fw - 8, 7, d, OL, sw - 2, rx=3))
        apex = (cx, ty - rh * 0.42 - rh * 0.46)
    elif top == "cone" and style and style["shape"] == "dome":
        r = w / 2 + 6
        m, d = t["main"], t["dark"]
        out.append(path("M%s,%sA%s,%s 0 0 1 %s,%sZ" % (num(cx - r), num(ty + 4), num(r), num(r * 0.95), num(cx + r), num(ty + 4)), m))
        out.append(path("M%s,%sA%s,%s 0 0 1 %s,%sZ" % (num(cx + r * 0.1), num(ty + 4 - r * 0.9), num(r * 0.9), num(r * 0.9),
                                                     num(cx + r), num(ty + 4)), d, opacity="0.7"))
        out.append(path("M%s,%sA%s,%s 0 0 1 %s,%s" % (num(cx - r * 0.7), num(ty - r * 0.2), num(r * 0.7), num(r * 0.7),
                                                    num(cx - r * 0.1), num(ty - r * 0.8)), None, light(m, 0.4), 5))
        out.append(path("M%s,%sA%s,%s 0 0 1 %s,%sZ" % (num(cx - r), num(ty + 4), num(r), num(r * 0.95), num(cx + r), num(ty + 4)),
                        None, OL, sw))
        out.append(rect(cx - r - 2, ty - 2, 2 * r + 4, 10, trim if trim else d, OL, sw - 1, rx=4))
        apex = (cx, ty + 4 - r * 0.95)
    elif top in ("cone", "hut"):
        rh = roof_h if roof_h else w * (0.95 if top == "cone" else 0.7)
        if top == "cone" and style and style["shape"] == "spire":
            rh *= 1.5
        ov = 10 if top == "cone" else 8
        # A kind's hut wears its roof colour too, so a level-1 card reads as its kind.
        roof = t["main"] if top == "cone" or style else WOOD["dark"]
        rdark = t["dark"] if top == "cone" or style else dark(WOOD["dark"], 0.2)
        if trim == GOLD["main"] and top == "cone":
            roof, rdark = t["main"], t["dark"]
        pts_ = [(x0 - ov, ty + 4), (cx, ty - rh), (x0 + w + ov, ty + 4)]
        out.append(polygon(pts_, roof))
        out.append(polygon([(cx, ty - rh), (x0 + w + ov, ty + 4), (cx + w * 0.12, ty + 4)], rdark))
        out.append(path("M%s,%sL%s,%s" % (num(x0 - ov + 8), num(ty - 2), num(cx - 4), num(ty - rh + 12)), None, light(roof, 0.35), 4))
        out.append(polygon(pts_, None, OL, sw))
        band = trim if trim else (t["dark"] if top == "cone" else WOOD["main"])
        out.append(rect(x0 - ov - 2, ty - 2, w + 2 * ov + 4, 10, band, OL, sw - 1, rx=4))
        apex = (cx, ty - rh)
    if topper == "kind" and kind:
        out.append(kind_topper(kind, apex[0], apex[1] + 2, max(0.8, min(1.3, w / 60))))
    elif topper == "flag":
        out.append(flag(apex[0], apex[1] + 2, team, col=t["main"] if style else None))
    elif topper and topper.startswith("gem"):
        kind = topper.split(":")[1]
        out.append(gem(apex[0], apex[1] - 10, 11, kind, 4))
    elif topper == "orb":
        out.append(line(apex[0], apex[1], apex[0], apex[1] - 10, OL, 6))
        out.append(circle(apex[0], apex[1] - 12, 6, GOLD["main"], OL, 4))
    return "".join(out), apex


def wall(x0, x1, by, h, mat, sw=6, trim=None):
    out = [rect(x0, by - h, x1 - x0, h, mat["main"])]
    out.append(rect(x0, by - h * 0.35, x1 - x0, h * 0.35, mat["dark"], opacity="0.45"))
    out.append(_bricks(x0, by - h, x1 - x0, h, mat, 3))
    out.append(rect(x0, by - h, x1 - x0, h, None, OL, sw))
    n = max(2, int((x1 - x0) // 22))
    mw = (x1 - x0) / (2 * n - 1)
    for i in range(n):
        out.append(rect(x0 + i * 2 * mw, by - h - 12, mw, 14, mat["main"], OL, sw, rx=2))
    if trim:
        out.append(rect(x0 + 3, by - h + 3, x1 - x0 - 6, 5, trim, rx=2))
    return "".join(out)


def gate(cx, by, w, h, sw=6, gold=False):
    r = w / 2
    d = "M%s,%sV%sA%s,%s 0 0 1 %s,%sV%sZ" % (num(cx - r), num(by), num(by - h + r), num(r), num(r), num(cx + r), num(by - h + r), num(by))
    out = [path(d, "#8a532c")]
    for i in (-1, 0, 1):
        out.append(line(cx + i * r * 0.5, by - 2, cx + i * r * 0.5, by - h + r * 0.5 + abs(i) * 6, "#6a3c1e", 3))
    out.append(line(cx - r + 3, by - h * 0.45, cx + r - 3, by - h * 0.45, "#5a5560" if not gold else GOLD["dark"], 4))
    out.append(path(d, None, OL, sw))
    out.append(circle(cx + r * 0.45, by - h * 0.3, 2.5, GOLD["main"]))
    return "".join(out)


def banner(cx, ty, w, h, team, emblem, sw=5):
    t = TEAM[team]
    d = "M%s,%sH%sV%sL%s,%sL%s,%sZ" % (num(cx - w / 2), num(ty), num(cx + w / 2), num(ty + h), num(cx), num(ty + h - 8), num(cx - w / 2), num(ty + h))
    out = [path(d, t["main"], OL, sw), rect(cx - w / 2 - 3, ty - 3, w + 6, 7, GOLD["main"], OL, 3, rx=3)]
    out.append(circle(cx, ty + h * 0.42, w * 0.22, GOLD["main"], OL, 2.5))
    return "".join(out)


# ---------------------------------------------------------------- fort cards

GROUND_Y = 212
# Taller forts are drawn smaller so flags and turrets stay inside the card.
FORT_SCALE = {1: 1.0, 2: 1.0, 3: 1.0, 4: 0.97, 5: 0.95, 6: 0.86, 7: 0.84, 8: 0.82, 9: 0.82, 10: 0.82}


def fort_scene(level, kind, team):
    """The fort drawing for a level (1..10), built from towers, walls and decorations; the
    kind's roofs, windows and the crown of its main tower tell it from the others."""
    win = KINDS[kind]["win"]
    by = GROUND_Y
    parts = []
    real_tower = globals()["tower"]

    def tower(*a, **k):  # noqa: F811 - every tower of this fort is of its kind
        k.setdefault("kind", kind)
        return real_tower(*a, **k)

    if level == 1:
        parts.append(rect(60, by - 26, 136, 8, WOOD["main"], OL, 4, rx=3))
        for x in range(64, 196, 16):
            if 100 < x < 156:
                continue
            parts.append(path("M%s,%sV%sL%s,%sL%s,%sV%sZ" % (x - 6, by, by - 30, x, by - 38, x + 6, by - 30, by), WOOD["main"], OL, 4))
        s, _ = tower(128, by, 60, 84, WOOD, "hut", team, win, topper="kind")
        parts.append(s)
    elif level == 2:
        s, _ = tower(128, by, 70, 96, MATS["stone"], "battlement", team, win, 1, topper="kind")
        parts.append(s)
        parts.append(gate(128, by, 28, 34))
    elif level == 3:
        parts.append(wall(46, 210, by, 40, MATS["stone"]))
        s, _ = tower(128, by, 74, 104, MATS["stone"], "cone", team, win, 2, topper="kind")
        parts.append(s)
        parts.append(gate(128, by, 30, 38))
    elif level == 4:
        parts.append(wall(80, 176, by, 60, MATS["stone"]))
        parts.append(gate(128, by, 40, 48))
        for cx in (74, 182):
            s, _ = tower(cx, by, 54, 104, MATS["stone"], "battlement", team, win, cx, topper="kind")
            parts.append(s)
    elif level == 5:
        parts.append(wall(70, 186, by, 56, MATS["stone"]))
        for cx in (68, 188):
            s, _ = tower(cx, by, 52, 100, MATS["stone"], "cone", team, win, cx, topper="flag")
            parts.append(s)
        s, _ = tower(128, by, 62, 80, MATS["stone"], "battlement", team, None, 5, topper="kind")
        parts.append(s)
        parts.append(gate(128, by, 36, 46))
    elif level == 6:
        parts.append(wall(56, 200, by, 58, MATS["sandstone"]))
        for cx in (58, 198):
            s, _ = tower(cx, by, 46, 88, MATS["sandstone"], "battlement", team, win, cx, topper="flag")
            parts.append(s)
        s, _ = tower(128, by, 66, 124, MATS["sandstone"], "cone", team, win, 6, topper="kind")
        parts.append(s)
        parts.append(gate(128, by, 36, 44))
    elif level == 7:
        parts.append(wall(52, 204, by, 60, MATS["sandstone"]))
        for cx in (56, 200):
            s, _ = tower(cx, by, 46, 96, MATS["sandstone"], "cone", team, win, cx, topper="flag", roof_h=44)
            parts.append(s)
        s, _ = tower(128, by, 68, 128, MATS["sandstone"], "cone", team, win, 7, topper="kind", roof_h=58)
        parts.append(s)
        parts.append(banner(92, by - 50, 18, 30, team, kind, 3))
        parts.append(banner(164, by - 50, 18, 30, team, kind, 3))
        parts.append(gate(128, by, 36, 44))
    else:
        mat = MATS["marble"]
        trim = GOLD["main"] if level >= 9 else None
        parts.append(wall(30, 226, by, 50, mat, trim=trim))
        for cx in (36, 220):
            s, _ = tower(cx, by, 30, 70, mat, "cone", team, None, cx, trim=trim, roof_h=30,
                         topper="orb" if level >= 9 else None)
            parts.append(s)
        parts.append(wall(66, 190, by, 68, mat, trim=trim))
        side_top = "kind" if level == 10 else "gem:purple" if level >= 9 else "flag"
        for cx in (72, 184):
            s, _ = tower(cx, by, 44, 104, mat, "cone", team, win, cx, trim=trim, topper=side_top, roof_h=44)
            parts.append(s)
        keep_top = "kind"
        s, apex = tower(128, by, 70, 136, mat, "cone", team, win, 8, trim=trim, topper=keep_top if level < 10 else None,
                        roof_h=56)
        parts.append(s)
        parts.append(gate(128, by, 38, 48, gold=level >= 9))
        parts.append(banner(100, by - 58, 16, 28, team, kind, 3))
        parts.append(banner(156, by - 58, 16, 28, team, kind, 3))
        if level >= 9:
            parts.append(gem(128, by - 98, 9, "red", 4))
        if level == 10:
            parts.append(crown(apex[0], apex[1] - 6, 1.0))
    return "".join(parts)


def crown(cx, by, s):
    d = "M%s,%sL%s,%sL%s,%sL%s,%sL%s,%sL%s,%sL%s,%sZ" % (
        num(cx - 22 * s), num(by), num(cx - 26 * s), num(by - 26 * s), num(cx - 12 * s), num(by - 14 * s),
        num(cx), num(by - 32 * s), num(cx + 12 * s), num(by - 14 * s), num(cx + 26 * s), num(by - 26 * s),
        num(cx + 22 * s), num(by),
    )
    return "".join(
        [
            path(d, GOLD["main"], OL, 5),
            rect(cx - 22 * s, by - 8 * s, 44 * s, 8 * s, GOLD["dark"], OL, 4, rx=3),
            circle(cx, by - 32 * s, 4 * s, GEMS["red"][0], OL, 3),
            circle(cx - 26 * s, by - 26 * s, 3.5 * s, GEMS["cyan"][0], OL, 3),
            circle(cx + 26 * s, by - 26 * s, 3.5 * s, GEMS["cyan"][0], OL, 3),
        ]
    )


def level_badge(cx, cy, level, team, tier):
    t = TEAM[team]
    txt = str(level)
    r = 27
    ring = GOLD["main"] if tier >= 3 else "#ffffff"
    out = []
    if len(txt) == 1:
        out.append(circle(cx, cy, r, t["dark"], OL, 6))
        out.append(circle(cx, cy, r - 6, None, ring, 3, opacity="0.8"))
    else:
        w = 66
        out.append(rect(cx - w / 2 + 6, cy - r, w, 2 * r, t["dark"], OL, 6, rx=r))
        out.append(rect(cx - w / 2 + 12, cy - r + 6, w - 12, 2 * r - 12, None, ring, 3, rx=r - 6, opacity="0.8"))
        cx += 6
    out.append(digits(txt, cx, cy + 1, 30, weight=0.95))
    return "".join(out)


def emblem_badge(cx, cy, kind, team):
    t = TEAM[team]
    m = KINDS[kind]["roof"][0]
    out = [circle(cx, cy, 28, "#fff6e4", OL, 6), circle(cx, cy, 22, None, m, 4)]
    tilted = KINDS[kind]["glyph"] in ("sword", "bow", "spear")
    out.append(kind_glyph(kind, cx, cy, 40 if not tilted else 46, 45 if tilted else 0))
    return "".join(out)


def fort_card(level, kind, team):
    t = TEAM[team]
    tier = 1 if level <= 3 else 2 if level <= 6 else 3 if level <= 9 else 4
    gid = "sky"
    sky_top, sky_bot = t["sky"]
    if tier == 4:
        sky_top = mix(sky_top, "#ffe08a", 0.55)
    defs = [lingrad(gid, [(0, sky_top), (1, sky_bot)]), lingrad("fr", [(0, light(t["main"], 0.15)), (1, t["dark"])])]
    body = []
    # frame
    body.append(rect(8, 14, 240, 236, dark(t["dark"], 0.35), rx=38))
    body.append(rect(8, 6, 240, 236, "url(#fr)", OL, 8, rx=38))
    if tier >= 2:
        body.append(rect(14, 12, 228, 224, None, STEEL["light"] if tier == 2 else GOLD["main"], 4, rx=33))
    # inner scene
    body.append(rect(22, 20, 212, 208, "url(#%s)" % gid, OL, 5, rx=26))
    if tier == 4:
        defs.append(radgrad("glow", [(0, ("#fff4b0", 0.95)), (0.6, ("#ffd75a", 0.45)), (1, ("#ffd75a", 0))]))
        body.append(circle(128, 118, 96, "url(#glow)"))
        for i in range(12):
            a = math.radians(i * 30 + 15)
            x1, y1 = 128 + 36 * math.cos(a), 118 + 36 * math.sin(a)
            x2, y2 = 128 + 92 * math.cos(a + 0.14), 118 + 92 * math.sin(a + 0.14)
            x3, y3 = 128 + 92 * math.cos(a - 0.14), 118 + 92 * math.sin(a - 0.14)
            body.append(polygon([(x1, y1), (x2, y2), (x3, y3)], "#fff2a8", opacity="0.45"))
    # clouds
    body.append(ellipse(70, 62, 20, 8, "#ffffff", opacity="0.8"))
    body.append(ellipse(190, 84, 16, 6, "#ffffff", opacity="0.7"))
    # ground
    body.append(path("M24,196C70,182 186,182 232,196V206A22,22 0 0 1 210,228H46A22,22 0 0 1 24,206Z", "#7cc456"))
    body.append(path("M24,214C80,206 176,206 232,214V206A22,22 0 0 1 210,228H46A22,22 0 0 1 24,206Z", "#5da63f"))
    scale = FORT_SCALE[level]
    body.append(group([fort_scene(level, kind, team)], "translate(128 %d) scale(%s) translate(-128 -%d)" % (GROUND_Y, num(scale), GROUND_Y)))
    # inner edge over the scene so nothing spills onto the frame
    body.append(rect(22, 20, 212, 208, None, OL, 5, rx=26))
    if tier == 4:
        for gx, gy, k in ((128, 9, "red"), (128, 240, "red"), (10, 128, "cyan"), (246, 128, "cyan")):
            body.append(gem(gx, gy, 9, k, 4))
    body.append(level_badge(40, 40, level, team, tier))
    body.append(emblem_badge(216, 40, kind, team))
    return doc(256, 256, body, defs)


def build_cards():
    for kind in PLAYER_KINDS:
        for level in range(1, 11):
            add("fort_%s_%d_player" % (kind, level), fort_card(level, kind, "player"), "Fort cards",
                "%s fort card, level %d, player colours" % (KIND_NAMES[kind], level), "square, drawn at cell size")
    for typ, look in ENEMY_KINDS.items():
        for level in range(1, 11):
            add("fort_%s_%d_enemy" % (typ, level), fort_card(level, look, "enemy"), "Fort cards",
                "%s fort card, level %d, enemy colours" % (KIND_NAMES[look], level), "square, drawn at cell size")


# ---------------------------------------------------------------- cells


def slab(fill, edge, top_hi, sw=8):
    """A raised rounded tile: darker base lip below a lighter face, with a few worn spots."""
    spot = dark(fill, 0.12)
    return [
        rect(10, 18, 236, 230, edge, OL, sw, rx=34),
        rect(10, 8, 236, 226, fill, OL, sw, rx=34),
        rect(24, 20, 208, 30, top_hi, rx=15, opacity="0.55"),
        rect(22, 196, 212, 24, spot, rx=12, opacity="0.35"),
        ellipse(70, 150, 16, 9, spot, opacity="0.5"),
        ellipse(180, 92, 11, 6, spot, opacity="0.5"),
        path("M164,176L180,166L192,172", None, spot, 4, opacity="0.7"),
    ]


def padlock(cx, cy, s, body_col=None):
    bc = body_col or GOLD["main"]
    return "".join(
        [
            path(
                "M%s,%sV%sA%s,%s 0 0 1 %s,%sV%s" % (num(cx - 24 * s), num(cy), num(cy - 16 * s), num(24 * s), num(24 * s),
                                                   num(cx + 24 * s), num(cy - 16 * s), num(cy)),
                None,
                OL,
                20 * s,
            ),
            path(
                "M%s,%sV%sA%s,%s 0 0 1 %s,%sV%s" % (num(cx - 24 * s), num(cy), num(cy - 16 * s), num(24 * s), num(24 * s),
                                                   num(cx + 24 * s), num(cy - 16 * s), num(cy)),
                None,
                STEEL["main"],
                9 * s,
            ),
            rect(cx - 38 * s, cy - 6 * s, 76 * s, 62 * s, bc, OL, 8 * s, rx=12 * s),
            rect(cx - 30 * s, cy, 20 * s, 50 * s, light(bc, 0.4), rx=6 * s, opacity="0.6"),
            circle(cx, cy + 20 * s, 9 * s, OL),
            rect(cx - 4 * s, cy + 22 * s, 8 * s, 18 * s, OL, rx=3 * s),
        ]
    )


def build_cells():
    add("cell_free", doc(256, 256, slab("#efe3c4", "#bca57a", "#ffffff")), "Grid cells",
        "empty player cell: raised sand-stone tile", "square, cell size")
    add("cell_enemy_free", doc(256, 256, slab("#f2c9bd", "#c07e70", "#fff2ee")), "Grid cells",
        "empty enemy cell: red-tinted tile", "square, cell size")
    b = slab("#a49a8c", "#6f665a", "#c9c0b3")
    for ang in (-38, 38):
        b.append(group([rect(-118, -20, 236, 40, WOOD["main"], OL, 7, rx=8), rect(-108, -12, 216, 8, WOOD["light"], rx=4),
                        circle(-92, 0, 5, STEEL["dark"]), circle(92, 0, 5, STEEL["dark"])],
                       "translate(128 124) rotate(%d)" % ang))
    b.append(padlock(128, 124, 1.0))
    add("cell_locked", doc(256, 256, b), "Grid cells", "locked cell with padlock", "square, cell size")
    b = [
        circle(128, 134, 110, dark("#a32833", 0.3)),
        circle(128, 126, 110, "#c8473f", OL, 10),
        circle(128, 126, 90, None, GOLD["main"], 8),
        path("M58,100A76,76 0 0 1 198,100", None, "#ffffff", 10, opacity="0.35"),
    ]
    add("cell_lock_badge", doc(256, 256, b), "Grid cells",
        "round badge behind a lock's number (the game draws the number as text)", "square, ~40% of cell")
    b = [
        rect(10, 8, 236, 240, "#fff37a", rx=34, opacity="0.28"),
        rect(16, 14, 224, 228, None, "#ffffff", 14, rx=30, opacity="0.95"),
        rect(16, 14, 224, 228, None, "#7de05a", 6, rx=30),
    ]
    for cx, cy, a in ((34, 32, 0), (222, 32, 90), (222, 228, 180), (34, 228, 270)):
        b.append(group([path("M-6,34V-2A4,4 0 0 1 -2,-6H34", None, "#ffffff", 12)], "translate(%d %d) rotate(%d)" % (cx, cy, a)))
    add("cell_drop_target", doc(256, 256, b), "Grid cells", "highlight overlay on the cell under a dragged card",
        "square, cell size, drawn over the cell")
    b = [
        rect(10, 8, 236, 240, "#ffd84a", rx=34, opacity="0.35"),
        rect(16, 14, 224, 228, None, "#ffe066", 12, rx=30),
        path("M128,48L190,118H152V200H104V118H66Z", "#ffffff", OL, 8, opacity="0.95"),
        path("M128,66L170,112H142V188H114V112H86Z", "#ffd23c"),
        path("M122,74L96,104", None, "#fff6b8", 6),
    ]
    add("cell_merge_preview", doc(256, 256, b), "Grid cells", "overlay when a drop would merge: gold tint and up arrow",
        "square, cell size, drawn over the card")


# ---------------------------------------------------------------- icons and effects


def coin_svg():
    b = [
        ellipse(128, 140, 108, 108, GOLD["dark"], OL, 10),
        circle(128, 124, 108, GOLD["main"], OL, 10),
        circle(128, 124, 80, None, GOLD["dark"], 8),
        polygon(star_points(128, 124, 48, 22), GOLD["light"], GOLD["dark"], 6),
        path("M52,86A86,86 0 0 1 110,40", None, "#ffffff", 12, opacity="0.6"),
    ]
    return doc(256, 256, b)


def diamond_svg():
    c = ("#6fe6ff", "#2fa6d8", "#d6fbff")
    b = [
        polygon([(34, 92), (80, 36), (176, 36), (222, 92), (128, 224)], c[0], OL, 10),
        polygon([(128, 224), (222, 92), (170, 92)], c[1]),
        polygon([(128, 224), (34, 92), (86, 92)], light(c[0], 0.2)),
        polygon([(80, 36), (104, 92), (152, 92), (176, 36)], c[2]),
        polygon([(104, 92), (152, 92), (128, 224)], mix(c[0], c[1], 0.3)),
        path("M34,92H222M80,36L104,92L128,224L152,92L176,36", None, OL, 5, opacity="0.35"),
        polygon([(34, 92), (80, 36), (176, 36), (222, 92), (128, 224)], None, OL, 10),
        path("M86,54L70,76", None, "#ffffff", 10),
    ]
    return doc(256, 256, b)


def hammer_body(shadow=True):
    b = []
    g = "rotate(-35 128 128)"
    parts = [
        rect(114, 96, 28, 146, WOOD["main"], OL, 9, rx=12),
        rect(120, 104, 8, 130, WOOD["light"], rx=4),
        rect(114, 206, 28, 14, WOOD["dark"], rx=4),
        rect(50, 30, 156, 70, "#9aa8b6", OL, 10, rx=14),
        rect(50, 30, 40, 70, "#7a8898", OL, 10, rx=12),
        rect(168, 26, 44, 78, "#7a8898", OL, 10, rx=10),
        rect(96, 40, 62, 14, "#dfe7ee", rx=7),
    ]
    if shadow:
        b.append(ellipse(128, 236, 70, 12, OL, opacity="0.2"))
    b.append(group(parts, g))
    return b


def build_point_svg():
    # a chunky stone-and-plank block: the material a fort is built from
    b = [
        ellipse(128, 228, 92, 16, OL, opacity="0.2"),
        polygon([(128, 40), (220, 84), (128, 128), (36, 84)], "#ffd66b", OL, 10),
        polygon([(36, 84), (128, 128), (128, 220), (36, 176)], "#f0a83a", OL, 10),
        polygon([(220, 84), (128, 128), (128, 220), (220, 176)], "#d7862a", OL, 10),
        path("M60,94L112,120M60,130L112,156", None, "#ffd27a", 6, opacity="0.8"),
        path("M144,120L196,94M144,156L196,130", None, "#b8701f", 6, opacity="0.8"),
        polygon(star_points(128, 84, 28, 12), "#ffffff", OL, 5),
    ]
    return doc(256, 256, b)


def reroll_svg():
    b = [circle(128, 134, 108, "#2f8f3a"), circle(128, 126, 108, "#56c45a", OL, 10)]
    cx, cy, r = 128, 126, 58

    def pt(ang, rad):
        a = math.radians(ang)
        return (cx + rad * math.cos(a), cy + rad * math.sin(a))

    for start in (160, 340):
        end = start + 130
        p0, p1 = pt(start, r), pt(end, r)
        arc = "M%s,%sA%d,%d 0 0 1 %s,%s" % (num(p0[0]), num(p0[1]), r, r, num(p1[0]), num(p1[1]))
        head = [pt(end - 4, r - 30), pt(end + 34, r), pt(end - 4, r + 30)]
        b.append(path(arc, None, OL, 36))
        b.append(polygon(head, OL, OL, 16))
        b.append(path(arc, None, "#ffffff", 20))
        b.append(polygon(head, "#ffffff"))
    b.append(path("M60,80A86,86 0 0 1 110,46", None, "#ffffff", 10, opacity="0.4"))
    return doc(256, 256, b)


def tray_button_svg():
    defs = [lingrad("g", [(0, "#ffe37a"), (1, "#f6a623")])]
    b = [
        rect(8, 24, 240, 224, "#b86a12", OL, 10, rx=44),
        rect(8, 8, 240, 220, "url(#g)", OL, 10, rx=44),
        rect(26, 22, 204, 56, "#fff3c4", rx=28, opacity="0.6"),
        rect(22, 22, 212, 192, None, "#fff0b0", 4, rx=34, opacity="0.7"),
    ]
    return doc(256, 256, b, defs)


def shop_slot_svg():
    defs = [lingrad("g", [(0, "#fff7e6"), (1, "#f1dcb4")])]
    b = [
        rect(8, 18, 240, 230, "#b58a56", OL, 9, rx=34),
        rect(8, 8, 240, 228, "url(#g)", OL, 9, rx=34),
        rect(26, 26, 204, 192, "#e6cfa3", rx=22, opacity="0.6"),
        rect(26, 26, 204, 192, None, "#c9a877", 5, rx=22),
        rect(34, 30, 188, 20, "#ffffff", rx=10, opacity="0.5"),
    ]
    return doc(256, 256, b, defs)


def sparkle_svg():
    b = [
        path("M128,12C138,96 160,118 244,128C160,138 138,160 128,244C118,160 96,138 12,128C96,118 118,96 128,12Z",
             "#fff6b0", "#f0b73a", 6),
        path("M128,64C133,108 148,123 192,128C148,133 133,148 128,192C123,148 108,133 64,128C108,123 123,108 128,64Z",
             "#ffffff"),
    ]
    return doc(256, 256, b)


def merge_flash_svg():
    defs = [radgrad("g", [(0, ("#ffffff", 1)), (0.35, ("#fff3a0", 0.9)), (0.7, ("#ffc93c", 0.35)), (1, ("#ffc93c", 0))])]
    b = [circle(128, 128, 126, "url(#g)")]
    for i in range(16):
        a = math.radians(i * 22.5)
        ln = 120 if i % 2 == 0 else 84
        w = 0.09 if i % 2 == 0 else 0.07
        p1 = (128 + 30 * math.cos(a - w * 2), 128 + 30 * math.sin(a - w * 2))
        p2 = (128 + ln * math.cos(a), 128 + ln * math.sin(a))
        p3 = (128 + 30 * math.cos(a + w * 2), 128 + 30 * math.sin(a + w * 2))
        b.append(polygon([p1, p2, p3], "#fffbe0", opacity="0.85"))
    b.append(circle(128, 128, 36, "#ffffff", opacity="0.95"))
    return doc(256, 256, b, defs)


def icon_sword():
    return doc(256, 256, [ellipse(128, 232, 70, 12, OL, opacity="0.18"), sword_glyph(128, 122, 232, 45, 8)])


def icon_bow():
    return doc(256, 256, [ellipse(128, 232, 70, 12, OL, opacity="0.18"), bow_glyph(128, 124, 224, 45, 8, "#e2483f")])


def build_icons():
    G = "Board icons and effects"
    add("hammer", doc(256, 256, hammer_body()), G, "hammer (build / upgrade)", "square")
    add("sparkle", sparkle_svg(), G, "four-point sparkle", "square, small")
    add("merge_flash", merge_flash_svg(), G, "radial flash with rays shown when two cards merge", "square, ~1.5x cell")
    add("tray_button", tray_button_svg(), G, "gold build-point button background", "square")
    add("shop_slot", shop_slot_svg(), G, "parchment option slot in the shop", "square (9-slice friendly, corners 40)")
    add("coin", coin_svg(), G, "gold coin", "square")
    add("diamond", diamond_svg(), G, "cyan diamond (premium currency)", "square")
    add("build_point", build_point_svg(), G, "build point icon: golden building block", "square")
    add("reroll", reroll_svg(), G, "reroll icon: two circling arrows on a green disc", "square")
    add("sword_icon", icon_sword(), G, "sword emblem (Sworder forts)", "square")
    add("bow_icon", icon_bow(), G, "bow emblem (Archer forts)", "square")


def build():
    build_cells()
    build_icons()
    build_kind_icons()
    build_cards()
