"""Powerup art: the card backgrounds of the three price bands and one icon per powerup kind."""

from art_board import GOLD, STEEL
from svgkit import OL, add, circle, dark, doc, ellipse, group, light, lingrad, num, path, polygon, rect, star_points

G = "Powerups"

# Price bands of the powerup cards: frame, face, trim.
BANDS = {
    "grey": ("#8f99a4", "#e8ecf0", "#c4ccd4"),
    "silver": ("#7c8ea8", "#eef3fa", "#b8c8dc"),
    "gold": ("#d8911c", "#fff4d0", GOLD["main"]),
}

RED = ("#f0594e", "#bf3236", "#ff9a8a")
GREEN = ("#6cd154", "#3f9a34", "#a8f08a")
BLUE = ("#4f9cf0", "#2a68c0", "#9ac8ff")
PURPLE = ("#a46ae8", "#6e3cb0", "#d2b0ff")


def card(band):
    frame, face, trim = BANDS[band]
    defs = [lingrad("f", [(0, light(face, 0.4)), (1, face)])]
    b = [
        rect(8, 22, 240, 330, dark(frame, 0.35), OL, 8, rx=34),
        rect(8, 8, 240, 330, frame, OL, 8, rx=34),
        rect(20, 20, 216, 306, "url(#f)", rx=24),
        rect(20, 20, 216, 306, None, trim, 6, rx=24),
        rect(36, 28, 184, 18, "#ffffff", rx=9, opacity="0.55"),
    ]
    if band == "gold":
        for x, y in ((36, 40), (220, 40), (36, 306), (220, 306)):
            b.append(polygon(star_points(x, y, 14, 6, 4), GOLD["light"], OL, 4))
    if band == "silver":
        for x, y in ((36, 40), (220, 40)):
            b.append(circle(x, y, 8, light(trim, 0.4), OL, 4))
    return doc(256, 360, b, defs)


def heart_d(cx, cy, s):
    def pt(dx, dy):
        return "%s,%s" % (num(cx + dx * s), num(cy + dy * s))

    return ("M" + pt(0, 70) + "C" + pt(-100, 6) + " " + pt(-86, -78) + " " + pt(-36, -78) +
            "C" + pt(-14, -78) + " " + pt(0, -60) + " " + pt(0, -44) +
            "C" + pt(0, -60) + " " + pt(14, -78) + " " + pt(36, -78) +
            "C" + pt(86, -78) + " " + pt(100, 6) + " " + pt(0, 70) + "Z")


def heart(cx, cy, s, cols=RED):
    return [
        path(heart_d(cx, cy + 8 * s, s), dark(cols[1], 0.2)),
        path(heart_d(cx, cy, s), cols[0], OL, 10),
        path("M%s,%sC%s,%s %s,%s %s,%s" % tuple(num(v) for v in (
            cx - 58 * s, cy - 20 * s, cx - 60 * s, cy - 50 * s, cx - 40 * s, cy - 60 * s, cx - 24 * s, cy - 56 * s)),
             None, cols[2], 10, opacity="0.85"),
    ]


def plus(cx, cy, r, fill="#ffffff"):
    d = "M%s,%sH%sM%s,%sV%s" % (num(cx - r), num(cy), num(cx + r), num(cx), num(cy - r), num(cy + r))
    return [path(d, None, OL, r * 0.9), path(d, None, fill, r * 0.45)]


def sword(angle, cx=128, cy=128, scale=2.1):
    body = [
        path("M42,62L42,18L50,5L58,18L58,62Z", STEEL["main"], OL, 3.4),
        path("M47,16L47,60", None, STEEL["light"], 4),
        rect(30, 60, 40, 10, GOLD["main"], OL, 3.4, rx=5),
        rect(45, 69, 10, 18, "#93592c", OL, 3.4, rx=3),
        circle(50, 91, 7, GOLD["main"], OL, 3.4),
    ]
    return group(body, "translate(%s %s) rotate(%s) scale(%s) translate(-50 -50)" % (num(cx), num(cy), num(angle), num(scale)))


def _pts(cx, cy, s, rel):
    return [(cx + dx * s, cy + dy * s) for dx, dy in rel]


def up_arrow(cx, cy, s, cols=GREEN):
    rel = [(0, -50), (44, 0), (20, 0), (20, 46), (-20, 46), (-20, 0), (-44, 0)]
    return [polygon(_pts(cx, cy, s, rel), cols[0], OL, 9),
            path("M%s,%sV%s" % (num(cx - 6 * s), num(cy - 10 * s), num(cy + 36 * s)), None, cols[2], 7,
                 opacity="0.8")]


def down_arrow(cx, cy, s, cols=BLUE):
    rel = [(0, 50), (44, 0), (20, 0), (20, -46), (-20, -46), (-20, 0), (-44, 0)]
    return [polygon(_pts(cx, cy, s, rel), cols[0], OL, 9)]


def bolt(cx, cy, s):
    rel = [(10, -60), (-34, 8), (-4, 8), (-14, 60), (34, -8), (4, -8)]
    return [polygon(_pts(cx, cy, s, rel), "#ffd23e", OL, 9),
            path("M%s,%sL%s,%s" % (num(cx + 2 * s), num(cy - 40 * s), num(cx - 18 * s), num(cy - 4 * s)),
                 None, "#fff6b0", 6)]


def shield(cx, cy, s, cols=BLUE):
    def pt(dx, dy):
        return "%s,%s" % (num(cx + dx * s), num(cy + dy * s))

    d = ("M" + pt(0, -84) + "Q" + pt(40, -66) + " " + pt(76, -66) + "L" + pt(76, 4) +
         "Q" + pt(70, 60) + " " + pt(0, 92) + "Q" + pt(-70, 60) + " " + pt(-76, 4) +
         "L" + pt(-76, -66) + "Q" + pt(-40, -66) + " " + pt(0, -84) + "Z")
    return [path(d, cols[0], OL, 10),
            path("M" + pt(0, -70) + "L" + pt(0, 78), None, cols[1], 10, opacity="0.6"),
            path("M" + pt(-60, -50) + "Q" + pt(-60, 20) + " " + pt(-30, 50), None, cols[2], 8, opacity="0.8")]


def arrow_shaft(x1, y1, x2, y2):
    import math

    a = math.atan2(y2 - y1, x2 - x1)
    hx, hy = x2, y2
    l, w = 34, 18
    bx, by = hx - l * math.cos(a), hy - l * math.sin(a)
    px, py = -math.sin(a) * w, math.cos(a) * w
    head = [(hx, hy), (bx + px, by + py), (bx - px, by - py)]
    fx, fy = x1 + 22 * math.cos(a), y1 + 22 * math.sin(a)
    line = "M%s,%sL%s,%s" % (num(x1), num(y1), num(bx), num(by))
    return [
        path(line, None, OL, 18),
        path(line, None, "#c8884a", 8),
        polygon(head, STEEL["main"], OL, 7),
        polygon([(x1, y1), (fx + px, fy + py), (fx, fy), (fx - px, fy - py)], "#e8563f", OL, 6),
    ]


def icon(parts):
    return doc(256, 256, [ellipse(128, 236, 76, 12, OL, opacity="0.18")] + parts)


def icons():
    add("powerup_max_health", icon(heart(128, 128, 1.1) + plus(188, 186, 30)), G,
        "max health: red heart with a plus", "square")
    add("powerup_heal", icon(heart(128, 128, 1.1, GREEN) + plus(128, 118, 34)), G,
        "heal: green heart with a white cross", "square")
    drop = [path("M128,30C160,90 196,124 196,164C196,204 164,228 128,228C92,228 60,204 60,164C60,124 96,90 128,30Z",
                 "#d8283a", OL, 10),
            path("M94,158C94,134 104,118 116,106", None, "#ff8a9a", 10, opacity="0.85")]
    add("powerup_lifesteal", icon(drop + heart(176, 176, 0.42)), G,
        "life steal: blood drop with a small heart", "square")
    add("powerup_attack", icon([sword(45, 110, 132)] + up_arrow(190, 86, 0.7)), G,
        "attack: sword with a green up arrow", "square")
    add("powerup_attack_boost", icon([sword(45, 110, 132)] + bolt(186, 92, 0.8)), G,
        "attack boost for one wave: sword with a lightning bolt", "square")
    flame = [path("M128,232C84,232 62,202 66,166C70,134 96,118 96,86C118,102 124,118 122,134C132,114 142,86 132,50"
                  "C174,78 198,120 194,166C192,204 168,232 128,232Z", "#ff7a1e", OL, 10),
             path("M128,220C104,220 92,202 94,182C96,166 108,156 112,142C122,154 124,164 122,172C132,164 140,152 142,138"
                  "C158,154 164,172 160,188C156,206 144,220 128,220Z", "#ffd23e")]
    add("powerup_last_stand", icon(flame + heart(184, 70, 0.38)), G,
        "last stand (double damage at low health): flame with a small heart", "square")
    target = [circle(128, 128, 96, "#ffffff", OL, 10), circle(128, 128, 70, "#e8563f", OL, 6),
              circle(128, 128, 44, "#ffffff", OL, 6), circle(128, 128, 20, "#e8563f", OL, 6)]
    add("powerup_crit_chance", icon(target + arrow_shaft(226, 30, 134, 122)), G,
        "critical chance: bullseye with an arrow in it", "square")
    burst = [polygon(star_points(128, 132, 112, 54, 9, -90), "#e8563f", OL, 10),
             polygon(star_points(128, 132, 72, 36, 9, -70), "#ffb42a"),
             path("M128,82V140", None, OL, 30), path("M128,82V140", None, "#ffffff", 14),
             circle(128, 172, 12, "#ffffff", OL, 6)]
    add("powerup_crit_damage", icon(burst), G, "critical damage: red burst with an exclamation mark", "square")
    add("powerup_multi_attack", icon([sword(40, 128, 128), sword(-40, 128, 128)]), G,
        "multi attack: two crossed swords", "square")
    add("powerup_bonus_projectile", icon(arrow_shaft(40, 206, 206, 64) + arrow_shaft(64, 226, 226, 98)), G,
        "bonus projectile: two arrows in flight", "square")
    add("powerup_damage_reduction", icon(shield(116, 124, 1.0) + down_arrow(192, 178, 0.55, RED)), G,
        "damage reduction: blue shield with a red down arrow", "square")
    wind = [path("M34,96H150C182,96 190,56 162,50C140,46 132,66 144,76", None, OL, 26),
            path("M34,96H150C182,96 190,56 162,50C140,46 132,66 144,76", None, "#d6e8ff", 12),
            path("M58,140H190C226,140 232,186 200,192C176,196 168,174 180,164", None, OL, 26),
            path("M58,140H190C226,140 232,186 200,192C176,196 168,174 180,164", None, "#ffffff", 12),
            path("M28,186H118", None, OL, 24), path("M28,186H118", None, "#d6e8ff", 10)]
    add("powerup_miss_chance", icon(wind), G, "enemy miss chance: gusts of wind", "square")
    plate = [path("M64,58L100,40Q128,56 156,40L192,58L212,110L184,120V212Q128,232 72,212V120L44,110Z",
                  STEEL["main"], OL, 10),
             path("M128,58V214", None, STEEL["dark"], 8, opacity="0.7"),
             path("M84,98Q128,118 172,98", None, STEEL["light"], 8),
             path("M88,150Q128,166 168,150", None, STEEL["dark"], 7, opacity="0.6"),
             circle(128, 188, 12, GOLD["main"], OL, 5)]
    add("powerup_armor", icon(plate), G, "armour: steel breastplate", "square")
    gem = [polygon([(128, 36), (204, 100), (128, 220), (52, 100)], PURPLE[0], OL, 10),
           polygon([(128, 36), (160, 100), (128, 220), (96, 100)], PURPLE[2], opacity="0.6"),
           path("M52,100H204", None, OL, 6)]
    add("powerup_generic", icon(gem), G, "a powerup kind without its own picture: purple gem", "square")


def build():
    for band in ("grey", "silver", "gold"):
        add("powerup_card_" + band, card(band), G, "powerup card background, %s price band" % band,
            "256 x 360 (32:45), portrait card")
    icons()
