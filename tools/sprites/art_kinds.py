"""Fort kinds: the colours, roof shape and topper that tell one kind of fort from another, the
emblem of each kind (drawn in a 100-unit box) and the kind icons."""

from svgkit import OL, add, circle, dark, doc, ellipse, group, light, num, path, polygon, rect, star_points

GOLD = {"main": "#ffc93c", "dark": "#d8911c", "light": "#ffe9a0"}
STEEL = {"main": "#cfd8e0", "dark": "#8c9aa8", "light": "#f2f6fa"}
WOOD = {"main": "#c8884a", "dark": "#93592c", "light": "#e2ad70"}

# roof: main and dark shade of every roof and flag; shape: how a roofed tower ends ("cone",
# "spire" taller and thinner, "pagoda" flared tiers, "dome", "flat" battlements only); topper: what
# crowns the main tower; glyph: the emblem.
KINDS = {
    # player kinds
    "sworder": {"roof": ("#3f7fd8", "#2458a8"), "shape": "cone", "topper": "flag", "glyph": "sword", "win": "arch"},
    "archer": {"roof": ("#4fae4a", "#2f7d31"), "shape": "cone", "topper": "flag", "glyph": "bow", "win": "slit"},
    "guardian": {"roof": ("#8e9aa8", "#5f6a78"), "shape": "flat", "topper": "shield", "glyph": "shield", "win": "arch"},
    "ninja": {"roof": ("#6a4a9a", "#432a6c"), "shape": "pagoda", "topper": "star", "glyph": "star", "win": "slit"},
    "frost": {"roof": ("#8adcf4", "#3fa6cf"), "shape": "spire", "topper": "crystal", "glyph": "snow", "win": "arch"},
    "lancer": {"roof": ("#e6b53a", "#b07f18"), "shape": "cone", "topper": "pennant", "glyph": "spear", "win": "slit"},
    "boomerang": {"roof": ("#ee8f34", "#b45e14"), "shape": "dome", "topper": "vane", "glyph": "boomerang", "win": "arch"},
    "pyro": {"roof": ("#d8432e", "#9e2a1c"), "shape": "flat", "topper": "brazier", "glyph": "flame", "win": "arch"},
    "rocket": {"roof": ("#c64aa4", "#8a2a72"), "shape": "spire", "topper": "rocket", "glyph": "rocket", "win": "slit"},
    # enemy kinds
    "raider": {"roof": ("#b8392e", "#80221c"), "shape": "cone", "topper": "flag", "glyph": "sword", "win": "arch"},
    "slinger": {"roof": ("#8a6440", "#5e4026"), "shape": "cone", "topper": "flag", "glyph": "sling", "win": "slit"},
    "thrower": {"roof": ("#2f8a86", "#1c5e5a"), "shape": "pagoda", "topper": "star", "glyph": "star", "win": "slit"},
    "brute": {"roof": ("#7a8a2e", "#525e1a"), "shape": "flat", "topper": "spikes", "glyph": "club", "win": "arch"},
    "shaman": {"roof": ("#5a5ac0", "#36368a"), "shape": "spire", "topper": "orb", "glyph": "orb", "win": "arch"},
    "warchief": {"roof": ("#3a3038", "#1e181e"), "shape": "dome", "topper": "horns", "glyph": "horns", "win": "slit"},
}

PLAYER_KINDS = ["sworder", "archer", "guardian", "ninja", "frost", "lancer", "boomerang", "pyro", "rocket"]
# The enemy building types of the data and the look each wears.
ENEMY_KINDS = {"sworder": "raider", "archer": "slinger", "thrower": "thrower", "brute": "brute",
               "shaman": "shaman", "warchief": "warchief"}
KIND_NAMES = {"sworder": "Swordsman", "archer": "Archer", "guardian": "Guardian", "ninja": "Ninja",
              "frost": "Frost Mage", "lancer": "Lancer", "boomerang": "Boomeranger", "pyro": "Fire Thrower",
              "rocket": "Rocketeer", "raider": "Raider", "slinger": "Slinger", "thrower": "Star Thrower",
              "brute": "Brute", "shaman": "Sky Shaman", "warchief": "Warchief"}


# ---------------------------------------------------------------- emblems (100-unit box)


def _g_sword(col):
    return [
        path("M42,62L42,18L50,5L58,18L58,62Z", STEEL["main"], OL, 6),
        path("M47,16L47,60", None, STEEL["light"], 4),
        rect(30, 60, 40, 10, GOLD["main"], OL, 6, rx=5),
        rect(45, 69, 10, 18, WOOD["dark"], OL, 6, rx=3),
        circle(50, 91, 7, GOLD["main"], OL, 6),
    ]


def _g_bow(col):
    return [
        path("M16,56L84,56", None, "#f4ead8", 3.5),
        path("M50,90L50,16", None, OL, 9),
        path("M50,90L50,18", None, WOOD["light"], 4),
        path("M42,24L50,6L58,24Z", STEEL["main"], OL, 5),
        path("M50,80L43,92M50,80L57,92", None, col, 5),
        path("M12,60C14,30 36,18 50,18C64,18 86,30 88,60", None, OL, 16),
        path("M12,60C14,30 36,18 50,18C64,18 86,30 88,60", None, WOOD["main"], 8),
    ]


def _g_shield(col):
    d = "M50,6L86,18V48C86,72 68,88 50,96C32,88 14,72 14,48V18Z"
    return [
        path(d, STEEL["main"], OL, 7),
        path("M50,16L76,25V48C76,66 64,78 50,85Z", STEEL["dark"], opacity="0.55"),
        path("M50,14V88M22,42H78", None, col, 8),
        circle(50, 42, 8, GOLD["main"], OL, 4),
    ]


def _g_star(col):
    return [
        group([polygon(star_points(0, 0, 46, 15, 4, -45), STEEL["main"], OL, 7),
               polygon([(0, -46), (8, -8), (0, 0)], "#ffffff", opacity="0.6"),
               circle(0, 0, 9, dark(col, 0.2), OL, 5)], "translate(50 50)"),
    ]


def _g_snow(col):
    out = []
    for k in range(6):
        a = k * 60
        out.append(group([path("M0,0V-40M0,-26L-10,-36M0,-26L10,-36M0,-14L-8,-22M0,-14L8,-22", None, OL, 11)],
                         "translate(50 50) rotate(%d)" % a))
    for k in range(6):
        a = k * 60
        out.append(group([path("M0,0V-40M0,-26L-10,-36M0,-26L10,-36M0,-14L-8,-22M0,-14L8,-22", None, "#e6f8ff", 5)],
                         "translate(50 50) rotate(%d)" % a))
    out.append(circle(50, 50, 8, col, OL, 4))
    return out


def _g_spear(col):
    return [
        path("M50,96L50,26", None, OL, 11),
        path("M50,94L50,28", None, WOOD["light"], 5),
        path("M50,2L64,30L50,40L36,30Z", STEEL["main"], OL, 6),
        path("M50,8L57,30L50,35Z", "#ffffff", opacity="0.6"),
        path("M50,40L74,50L58,58L50,46", col, OL, 5),
        rect(42, 40, 16, 8, GOLD["main"], OL, 4, rx=3),
    ]


def _g_boomerang(col):
    d = "M18,86C28,56 40,30 66,12C74,8 82,16 76,24C58,44 50,62 44,88C40,98 14,98 18,86Z"
    return [path(d, "#d8923a", OL, 7), path("M30,80C38,58 48,40 64,24", None, "#f0c070", 5),
            path("M66,12C74,8 82,16 76,24L68,30C64,24 62,20 60,18Z", col, OL, 5)]


def _g_flame(col):
    return [
        path("M50,96C26,96 14,80 16,62C18,46 32,38 32,22C44,30 48,40 47,48C52,38 58,24 52,6C74,20 88,42 86,64"
             "C85,84 72,96 50,96Z", "#ff7a1e", OL, 7),
        path("M50,90C36,90 30,80 32,68C34,58 42,52 44,43C50,50 51,57 50,62C56,56 60,48 59,38C71,48 76,60 74,72"
             "C72,84 64,90 50,90Z", "#ffb42a"),
        path("M50,89C43,89 39,83 40,77C41,70 46,66 48,60C52,65 53,69 53,72C56,69 58,65 59,60C63,66 64,72 62,78"
             "C60,84 56,89 50,89Z", "#fff2a0"),
    ]


def _g_rocket(col):
    return [
        path("M50,4C64,16 70,34 70,54V74H30V54C30,34 36,16 50,4Z", "#eee8de", OL, 7),
        path("M50,4C64,16 70,34 70,54V74H56C58,50 56,24 50,4Z", "#c8c0b4", opacity="0.8"),
        circle(50, 40, 9, "#6ac8f0", OL, 5),
        path("M30,56L16,76V84L30,74Z", col, OL, 6),
        path("M70,56L84,76V84L70,74Z", col, OL, 6),
        path("M36,76H64L58,96H42Z", "#ff9a2a", OL, 6),
        path("M44,78H56L52,90H48Z", "#fff2a0"),
    ]


def _g_sling(col):
    return [
        path("M36,96V60C36,50 30,40 22,30M64,96V60C64,50 70,40 78,30", None, OL, 12),
        path("M36,94V60C36,50 30,40 22,30M64,94V60C64,50 70,40 78,30", None, WOOD["main"], 6),
        path("M22,30Q50,60 78,30", None, "#e8d8b8", 4),
        circle(50, 48, 12, "#a8a298", OL, 6),
        circle(46, 44, 4, "#d6d0c6"),
    ]


def _g_club(col):
    return [
        path("M44,96L40,50C34,30 40,10 56,6C72,4 80,22 72,42L60,96Z", WOOD["main"], OL, 7),
        path("M62,12C72,18 74,30 68,42L58,94H54L62,40C66,30 66,20 62,12Z", WOOD["dark"], opacity="0.7"),
        polygon([(38, 30), (24, 26), (36, 38)], STEEL["main"], OL, 4),
        polygon([(72, 24), (86, 18), (76, 32)], STEEL["main"], OL, 4),
        polygon([(56, 6), (56, -6), (64, 6)], STEEL["main"], OL, 4),
    ]


def _g_orb(col):
    return [
        path("M50,96V54", None, OL, 11),
        path("M50,94V54", None, WOOD["light"], 5),
        path("M34,54C34,44 66,44 66,54", None, OL, 8),
        circle(50, 32, 22, light(col, 0.35), OL, 7),
        circle(50, 32, 12, "#ffffff", opacity="0.55"),
        circle(44, 26, 5, "#ffffff"),
    ]


def _g_horns(col):
    return [
        path("M22,58C6,44 4,20 14,6C20,26 30,36 42,42Z", "#f2e6c8", OL, 6),
        path("M78,58C94,44 96,20 86,6C80,26 70,36 58,42Z", "#f2e6c8", OL, 6),
        path("M20,56C20,36 80,36 80,56L76,80C70,92 30,92 24,80Z", "#d8d2c6", OL, 7),
        circle(38, 62, 8, OL),
        circle(62, 62, 8, OL),
        path("M44,80L50,72L56,80", None, OL, 5),
        rect(30, 40, 40, 8, GOLD["main"], OL, 4, rx=3),
    ]


GLYPHS = {"sword": _g_sword, "bow": _g_bow, "shield": _g_shield, "star": _g_star, "snow": _g_snow,
          "spear": _g_spear, "boomerang": _g_boomerang, "flame": _g_flame, "rocket": _g_rocket,
          "sling": _g_sling, "club": _g_club, "orb": _g_orb, "horns": _g_horns}


def glyph(kind, cx, cy, size, angle=0):
    """The emblem of a kind, `size` wide, centred on (cx, cy)."""
    style = KINDS[kind]
    s = size / 100.0
    t = "translate(%s %s) rotate(%s) scale(%s) translate(-50 -50)" % (num(cx), num(cy), num(angle), "%.4f" % s)
    return group(GLYPHS[style["glyph"]](style["roof"][0]), t)


# ---------------------------------------------------------------- toppers on the main tower


def topper(kind, x, y, scale=1.0):
    """What crowns the kind's main tower, standing on (x, y)."""
    style = KINDS[kind]
    m, d = style["roof"]
    t = style["topper"]
    s = scale
    if t == "flag":
        h, fw = 30 * s, 26 * s
        return "".join([
            path("M%s,%sV%s" % (num(x), num(y), num(y - h)), None, OL, 6),
            path("M%s,%sV%s" % (num(x), num(y), num(y - h)), None, "#eadfca", 2.5),
            path("M%s,%sL%s,%sL%s,%sZ" % (num(x + 1), num(y - h), num(x + fw), num(y - h + 8 * s), num(x + 1),
                                          num(y - h + 16 * s)), m, OL, 4),
            circle(x, y - h, 3 * s + 1, GOLD["main"], OL, 2.5),
        ])
    if t == "pennant":
        h = 40 * s
        return "".join([
            path("M%s,%sV%s" % (num(x), num(y), num(y - h)), None, OL, 7),
            path("M%s,%sV%s" % (num(x), num(y), num(y - h)), None, WOOD["light"], 3),
            polygon([(x, y - h - 14 * s), (x + 6 * s, y - h), (x - 6 * s, y - h)], STEEL["main"], OL, 4),
            path("M%s,%sL%s,%sL%s,%sZ" % (num(x + 1), num(y - h + 4 * s), num(x + 34 * s), num(y - h + 10 * s),
                                          num(x + 1), num(y - h + 16 * s)), m, OL, 4),
        ])
    if t == "shield":
        return group([path("M0,0L18,-6V-26C18,-40 8,-48 0,-52C-8,-48 -18,-40 -18,-26V-6Z", STEEL["main"], OL, 5),
                      path("M0,-6V-48M-14,-28H14", None, m, 5)],
                     "translate(%s %s) scale(%s)" % (num(x), num(y), "%.3f" % s))
    if t == "star":
        return "".join([
            path("M%s,%sV%s" % (num(x), num(y), num(y - 14 * s)), None, OL, 6),
            group([polygon(star_points(0, 0, 16, 6, 4, -45), STEEL["main"], OL, 4), circle(0, 0, 3, OL)],
                  "translate(%s %s)" % (num(x), num(y - 24 * s))),
        ])
    if t == "crystal":
        c = [(x, y - 42 * s), (x + 10 * s, y - 14 * s), (x, y), (x - 10 * s, y - 14 * s)]
        return "".join([
            polygon(c, "#c8f4ff", OL, 4),
            polygon([(x, y - 42 * s), (x + 10 * s, y - 14 * s), (x, y - 18 * s)], "#ffffff", opacity="0.7"),
            polygon([(x - 9 * s, y - 4), (x - 20 * s, y - 24 * s), (x - 13 * s, y - 2)], "#a8e8ff", OL, 3),
            polygon([(x + 9 * s, y - 4), (x + 20 * s, y - 24 * s), (x + 13 * s, y - 2)], "#a8e8ff", OL, 3),
        ])
    if t == "vane":
        return "".join([
            path("M%s,%sV%s" % (num(x), num(y), num(y - 26 * s)), None, OL, 6),
            group(_g_boomerang(m), "translate(%s %s) rotate(-60) scale(%s) translate(-50 -50)"
                  % (num(x), num(y - 34 * s), "%.3f" % (0.34 * s))),
        ])
    if t == "brazier":
        return "".join([
            path("M%s,%sL%s,%sH%sL%s,%sZ" % (num(x - 14 * s), num(y - 14 * s), num(x - 9 * s), num(y),
                                             num(x + 9 * s), num(x + 14 * s), num(y - 14 * s)), "#5a4a48", OL, 4),
            group(_g_flame(m), "translate(%s %s) scale(%s) translate(-50 -96)" % (num(x), num(y - 12 * s), "%.3f" % (0.36 * s))),
        ])
    if t == "rocket":
        return group(_g_rocket(m), "translate(%s %s) scale(%s) translate(-50 -96)" % (num(x), num(y + 4), "%.3f" % (0.42 * s)))
    if t == "spikes":
        out = []
        for dx in (-12, 0, 12):
            out.append(polygon([(x + dx * s - 5 * s, y), (x + dx * s, y - (22 if dx == 0 else 14) * s), (x + dx * s + 5 * s, y)],
                               STEEL["main"], OL, 3))
        return "".join(out)
    if t == "orb":
        return "".join([
            path("M%s,%sV%s" % (num(x), num(y), num(y - 12 * s)), None, OL, 6),
            circle(x, y - 22 * s, 11 * s, light(m, 0.35), OL, 4),
            circle(x - 3 * s, y - 25 * s, 3.5 * s, "#ffffff"),
        ])
    if t == "horns":
        return "".join([
            path("M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ" % (
                num(x - 6 * s), num(y), num(x - 26 * s), num(y - 8 * s), num(x - 30 * s), num(y - 26 * s),
                num(x - 24 * s), num(y - 38 * s), num(x - 20 * s), num(y - 24 * s), num(x - 12 * s), num(y - 14 * s),
                num(x), num(y - 10 * s)), "#f2e6c8", OL, 4),
            path("M%s,%sC%s,%s %s,%s %s,%sC%s,%s %s,%s %s,%sZ" % (
                num(x + 6 * s), num(y), num(x + 26 * s), num(y - 8 * s), num(x + 30 * s), num(y - 26 * s),
                num(x + 24 * s), num(y - 38 * s), num(x + 20 * s), num(y - 24 * s), num(x + 12 * s), num(y - 14 * s),
                num(x), num(y - 10 * s)), "#f2e6c8", OL, 4),
        ])
    return ""


# ---------------------------------------------------------------- icons


def icon_svg(kind):
    style = KINDS[kind]
    m, d = style["roof"]
    body = [
        ellipse(128, 236, 78, 12, OL, opacity="0.18"),
        circle(128, 124, 104, m, OL, 10),
        circle(128, 124, 88, None, light(m, 0.45), 6),
        path("M60,70C80,44 108,34 134,34", None, "#ffffff", 10, opacity="0.45"),
        glyph(kind, 128, 124, 132, 0 if style["glyph"] not in ("sword", "bow", "spear") else 35),
    ]
    return doc(256, 256, body)


def build_icons():
    G = "Board icons and effects"
    for kind in PLAYER_KINDS:
        add("icon_" + kind, icon_svg(kind), G, "%s emblem on the %s colour" % (KIND_NAMES[kind], kind), "square")
