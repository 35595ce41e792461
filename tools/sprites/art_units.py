"""Units (part sprites per skin), the hero, castles, held weapons and projectiles."""

import math

from art_board import GOLD, MATS, STEEL, TEAM, WOOD, gate, tower, wall
from svgkit import (
    OL,
    add,
    circle,
    dark,
    doc,
    ellipse,
    group,
    light,
    num,
    path,
    polygon,
    radgrad,
    rect,
    scallop_d,
    star_points,
)

BLUE = TEAM["player"]
RED = TEAM["enemy"]
SKIN = "#f6c79a"
IRON = {"main": "#8d949c", "dark": "#5f666e", "light": "#bcc3ca"}
RUST = {"main": "#a8703e", "dark": "#7a4a26", "light": "#cf9a62"}

HEAD_C = (128, 128)
HEAD_R = 76
TORSO = "M80,52H176C192,52 198,62 199,78L205,184C206,200 196,208 182,208H74C60,208 50,200 51,184L57,78C58,62 64,52 80,52Z"
TORSO_SHADE = "M162,58H176C188,58 192,66 193,80L198,184C198,196 192,201 182,201H168C178,160 176,100 162,58Z"

# ---------------------------------------------------------------- shared part pieces


def eyes(kind="round", col="#2a1a18", y=136, dx=0, glow=None):
    out = []
    xs = (106 + dx, 158 + dx)
    if kind == "round":
        for x in xs:
            out.append(ellipse(x, y, 10, 13, col))
            out.append(circle(x - 3, y - 5, 4, "#ffffff"))
    elif kind == "mean":
        for i, x in enumerate(xs):
            out.append(ellipse(x, y + 2, 10, 11, col))
            out.append(circle(x - 3, y - 2, 3.5, "#ffffff"))
            sgn = 1 if i == 0 else -1
            out.append(path("M%s,%sL%s,%s" % (num(x - 16 * sgn), num(y - 18), num(x + 12 * sgn), num(y - 8)), None, OL, 8))
    elif kind == "yellow":
        for i, x in enumerate(xs):
            out.append(ellipse(x, y, 15, 15, "#fff27a", OL, 5))
            out.append(ellipse(x + 2, y + 1, 5, 9, OL))
            sgn = 1 if i == 0 else -1
            out.append(path("M%s,%sL%s,%s" % (num(x - 18 * sgn), num(y - 22), num(x + 14 * sgn), num(y - 14)), None, OL, 8))
    elif kind == "socket":
        for x in xs:
            out.append(ellipse(x, y, 18, 20, "#2a1c1c"))
            out.append(circle(x + 2, y + 2, 6, glow or "#ff4a3a"))
            out.append(circle(x + 1, y + 1, 2.5, "#ffe08a"))
    return "".join(out)


def head_base(fill, shade=None, r=HEAD_R, sw=8):
    cx, cy = HEAD_C
    shade = shade or dark(fill, 0.18)
    return "".join(
        [
            circle(cx, cy, r, fill, OL, sw),
            path("M%d,%dA%d,%d 0 0 1 %d,%dA%d,%d 0 0 0 %d,%dZ" % (cx + 10, cy - r + 4, r - 4, r - 4, cx + 10, cy + r - 4, r - 22, r - 4, cx + 10, cy - r + 4),
                 shade, opacity="0.55"),
            ellipse(cx - 40, cy - 36, 16, 10, light(fill, 0.45), opacity="0.6", transform="rotate(-30 %d %d)" % (cx - 40, cy - 36)),
        ]
    )


def cheeks(col="#ff8a7a"):
    return ellipse(86, 164, 12, 7, col, opacity="0.45") + ellipse(178, 164, 12, 7, col, opacity="0.45")


def smile(y=168, w=14):
    return path("M%d,%dQ%d,%d %d,%d" % (132 - w, y, 132, y + 10, 132 + w, y), None, OL, 6)


def hair(col, style="fringe"):
    if style == "fringe":
        d = ("M54,122C50,64 92,44 130,44C170,44 208,66 204,120C196,104 180,96 162,98C156,86 140,82 126,90"
             "C110,82 92,88 84,102C72,100 60,108 54,122Z")
    else:  # swept, longer at the back
        d = ("M52,140C44,70 90,44 130,44C172,44 210,70 206,124C192,102 170,94 146,98C130,90 106,90 92,100"
             "C78,104 66,118 62,140Z")
    return path(d, col, OL, 8) + path("M80,70C96,58 116,54 134,54", None, light(col, 0.3), 7, opacity="0.8")


def fist(fill, shade, sw=10):
    return "".join(
        [
            circle(128, 128, 84, fill, OL, sw),
            path("M140,50A78,78 0 0 1 140,206A64,78 0 0 0 140,50Z", shade, opacity="0.6"),
            path("M84,100C80,110 80,130 86,142", None, light(fill, 0.4), 10, opacity="0.7"),
            path("M104,170Q128,182 152,170", None, shade, 8),
        ]
    )


def feet(col):
    return ellipse(96, 226, 32, 19, col, OL, 8) + ellipse(160, 226, 32, 19, col, OL, 8)


def torso(fill, sw=8):
    return path(TORSO, fill, OL, sw) + path(TORSO_SHADE, dark(fill, 0.2), opacity="0.6") + path(
        "M68,86C64,120 64,160 68,186", None, light(fill, 0.35), 9, opacity="0.6"
    )


def belt(col, buckle=GOLD["main"], y=162):
    return rect(53, y, 151, 20, col, OL, 6, rx=4) + rect(116, y - 2, 24, 24, buckle, OL, 5, rx=4) + rect(123, y + 5, 10, 10, dark(buckle, 0.3), rx=2)


def pauldron(cx, cy, r, fill, sw=8, rim=None):
    out = [path("M%d,%dA%d,%d 0 0 1 %d,%dQ%d,%d %d,%dZ" % (cx - r, cy + 8, r, r * 0.9, cx + r, cy + 8, cx, cy + 22, cx - r, cy + 8), fill, OL, sw)]
    out.append(path("M%d,%dA%d,%d 0 0 1 %d,%d" % (cx - r + 10, cy, r - 12, r * 0.7, cx + 4, cy - r * 0.6), None, light(fill, 0.5), 6, opacity="0.8"))
    if rim:
        out.append(path("M%d,%dQ%d,%d %d,%d" % (cx - r + 6, cy + 10, cx, cy + 20, cx + r - 6, cy + 10), None, rim, 5))
    return "".join(out)


def spike(x, y, ang, ln, w, fill, sw=6):
    a = math.radians(ang)
    tx, ty = x + ln * math.cos(a), y + ln * math.sin(a)
    nx, ny = -math.sin(a) * w, math.cos(a) * w
    return polygon([(x + nx, y + ny), (tx, ty), (x - nx, y - ny)], fill, OL, sw)


# ---------------------------------------------------------------- skins

SKINS = {}


def skin(name):
    def reg(fn):
        SKINS[name] = fn
        return fn

    return reg


@skin("knight")
def knight():
    body = [feet("#5a4a42"), torso(BLUE["main"]), path("M128,56V160", None, BLUE["light"], 10, opacity="0.5"), belt("#6a4a30")]
    head = [head_base(SKIN), hair("#8a5a32"), eyes("round", dx=4), cheeks(), smile()]
    hand = STEEL["main"], STEEL["dark"]
    helm = [
        path("M46,132C44,72 84,40 128,40C172,40 212,72 210,132L206,168C204,180 188,182 186,170L182,124H74L70,170C68,182 52,180 50,168Z",
             STEEL["main"], OL, 8),
        path("M150,46C186,56 206,86 206,130L202,168C200,174 194,176 190,170L186,122H160C162,96 160,68 150,46Z", STEEL["dark"], opacity="0.6"),
        rect(58, 108, 140, 20, STEEL["light"], OL, 7, rx=6),
        rect(120, 116, 16, 44, STEEL["main"], OL, 6, rx=4),
        path("M80,76C92,60 108,52 126,50", None, "#ffffff", 8, opacity="0.75"),
        circle(70, 118, 4, STEEL["dark"]),
        circle(186, 118, 4, STEEL["dark"]),
        path("M128,44C126,18 156,8 176,20C160,20 150,30 150,48Z", BLUE["main"], OL, 7),
        path("M128,44C120,26 130,14 142,12", None, BLUE["light"], 5),
    ]
    armor = [
        path("M76,64H180C188,64 190,70 190,78L186,150C186,164 176,172 160,174H96C80,172 70,164 70,150L66,78C66,70 68,64 76,64Z",
             STEEL["main"], OL, 8),
        path("M152,66H180C188,66 188,74 188,80L184,150C184,160 176,168 162,170H150C160,140 160,98 152,66Z", STEEL["dark"], opacity="0.55"),
        path("M128,70V166", None, STEEL["dark"], 5, opacity="0.6"),
        path("M82,80C80,110 80,130 84,150", None, "#ffffff", 8, opacity="0.7"),
        path("M112,96L128,88L144,96V118C144,130 136,138 128,142C120,138 112,130 112,118Z", BLUE["main"], OL, 6),
        path("M128,94V136M116,110H140", None, GOLD["main"], 4),
        pauldron(62, 70, 34, STEEL["main"], rim=BLUE["main"]),
        pauldron(194, 70, 34, STEEL["main"], rim=BLUE["main"]),
    ]
    return body, head, hand, helm, armor


@skin("ranger")
def ranger():
    green, greend = "#5aa04a", "#3f7a36"
    body = [feet("#6a4a30"), torso(green), belt("#7a5232", "#d8b060"), path("M70,200L82,184H174L186,200", None, greend, 6)]
    head = [head_base(SKIN), hair("#c8702e", "swept"), eyes("round", dx=4), cheeks(), smile()]
    hand = "#9a6a3e", "#74482a"
    hood = [
        path("M40,150C32,76 80,34 130,34C180,34 226,78 216,150C214,170 200,184 190,176L184,120C170,96 150,90 128,90"
             "C104,90 84,98 72,120L66,176C56,184 42,170 40,150Z", green, OL, 8),
        path("M150,40C196,54 224,96 214,152C212,166 204,174 196,172L190,118C182,98 168,88 152,84C158,70 158,54 150,40Z", greend, opacity="0.7"),
        path("M76,112C90,94 108,88 128,88C150,88 170,96 182,116", None, greend, 8),
        path("M80,66C96,52 112,46 130,46", None, light(green, 0.35), 8, opacity="0.8"),
        path("M176,50C196,30 214,28 230,36C214,42 202,52 192,68Z", BLUE["light"], OL, 6),
        path("M184,56L224,38", None, BLUE["dark"], 3),
    ]
    armor = [
        path("M70,70H186L182,156C180,168 170,174 158,174H98C86,174 76,168 74,156Z", "#9a6a3e", OL, 8),
        path("M154,72H186L182,156C180,166 172,172 160,172H150C160,140 162,100 154,72Z", "#74482a", opacity="0.6"),
        path("M70,70L186,160", None, OL, 20),
        path("M70,70L186,160", None, "#c8a060", 10),
        circle(110, 100, 6, GOLD["main"], OL, 4),
        circle(150, 130, 6, GOLD["main"], OL, 4),
        path("M60,60C70,52 86,52 96,60L90,84C82,80 70,80 62,84Z", "#7a5232", OL, 7),
        path("M196,60C186,52 170,52 160,60L166,84C174,80 186,80 194,84Z", "#7a5232", OL, 7),
        rect(112, 64, 32, 10, BLUE["main"], OL, 5, rx=4),
    ]
    return body, head, hand, hood, armor


@skin("paladin")
def paladin():
    white = "#f3eee2"
    body = [feet("#8a7a6a"), torso(white), path("M92,56V200M164,56V200", None, BLUE["main"], 10, opacity="0.85"), belt(GOLD["dark"], GOLD["main"])]
    head = [head_base(SKIN), hair("#f2c24a"), eyes("round", dx=4), cheeks(), smile()]
    hand = GOLD["main"], GOLD["dark"]
    helm = [
        path("M48,132C46,70 86,38 128,38C170,38 210,70 208,132L204,164C202,176 188,178 186,166L180,124H76L70,166C68,178 54,176 52,164Z",
             "#f6f2ea", OL, 8),
        path("M150,44C186,56 208,88 206,132L202,164C200,170 194,172 190,166L184,122H160C162,94 160,66 150,44Z", "#c8bfae", opacity="0.6"),
        rect(58, 106, 140, 20, GOLD["main"], OL, 7, rx=6),
        path("M128,40V108", None, GOLD["main"], 10),
        path("M128,40V108", None, GOLD["light"], 4),
        path("M52,96C28,88 14,64 20,44C34,58 44,62 60,64C48,72 48,84 52,96Z", "#ffffff", OL, 6),
        path("M204,96C228,88 242,64 236,44C222,58 212,62 196,64C208,72 208,84 204,96Z", "#ffffff", OL, 6),
        path("M40,66L56,70M222,66L206,70", None, "#c8d4e0", 4),
        circle(128, 116, 7, BLUE["main"], OL, 4),
    ]
    armor = [
        path("M74,62H182C190,62 192,70 192,78L188,150C188,164 178,172 162,174H94C78,172 68,164 68,150L64,78C64,70 66,62 74,62Z",
             "#f6f2ea", OL, 8),
        path("M152,64H182C190,64 190,72 190,80L186,150C186,160 178,168 164,170H152C162,140 162,98 152,64Z", "#c8bfae", opacity="0.6"),
        path("M68,150C70,164 80,172 94,174H162C178,172 188,164 188,150", None, GOLD["main"], 6),
        polygon(star_points(128, 112, 30, 13, 8, -90), GOLD["main"], OL, 5),
        circle(128, 112, 10, BLUE["main"], OL, 4),
        pauldron(60, 70, 38, "#f6f2ea", rim=GOLD["main"]),
        pauldron(196, 70, 38, "#f6f2ea", rim=GOLD["main"]),
    ]
    return body, head, hand, helm, armor


@skin("viking")
def viking():
    leather = "#9a6a42"
    body = [feet("#5a3e2a"), torso(leather), path("M60,120H196", None, BLUE["main"], 10), belt("#5a3e2a", STEEL["main"])]
    beard = ("M62,138C60,190 92,222 128,222C164,222 196,190 194,138C184,150 170,156 156,154C148,166 108,166 100,154"
             "C86,156 72,150 62,138Z")
    head = [
        head_base(SKIN),
        hair("#d8742a"),
        eyes("round", dx=4, y=128),
        path(beard, "#e07a2a", OL, 8),
        path("M100,150Q128,140 156,150", None, "#f09a48", 8),
        path("M110,178C118,196 138,196 146,178", None, "#b85a1e", 6),
        circle(100, 196, 7, BLUE["main"], OL, 4),
        circle(156, 196, 7, BLUE["main"], OL, 4),
        ellipse(132, 150, 12, 8, "#f2b088", OL, 4),
    ]
    hand = "#c89a70", "#a07450"
    helm = [
        path("M58,84C38,74 26,46 34,22C44,40 58,50 78,56Z", "#f2ead2", OL, 7),
        path("M198,84C218,74 230,46 222,22C212,40 198,50 178,56Z", "#f2ead2", OL, 7),
        path("M44,40L52,48M212,40L204,48", None, "#c8bc98", 4),
        path("M50,124C48,66 86,40 128,40C170,40 208,66 206,124Z", IRON["main"], OL, 8),
        path("M150,44C184,56 206,84 206,124H162C164,96 160,66 150,44Z", IRON["dark"], opacity="0.6"),
        rect(46, 110, 164, 22, RUST["main"], OL, 7, rx=6),
        path("M128,42V112", None, RUST["main"], 12),
        path("M128,42V112", None, OL, 2),
        path("M80,72C92,58 108,50 124,48", None, IRON["light"], 7, opacity="0.8"),
        circle(70, 121, 4, RUST["dark"]),
        circle(186, 121, 4, RUST["dark"]),
        rect(120, 118, 16, 40, IRON["main"], OL, 6, rx=4),
    ]
    armor = [
        path("M78,88H178L172,160C170,170 162,176 150,176H106C94,176 86,170 84,160Z", "#7a5232", OL, 8),
        path("M78,100L178,150M78,150L178,100", None, "#5a3e2a", 8),
        circle(128, 125, 16, BLUE["main"], OL, 6),
        circle(128, 125, 6, STEEL["light"]),
        path("M34,86C34,58 70,44 128,44C186,44 222,58 222,86C222,104 200,110 180,100C160,110 96,110 76,100C56,110 34,104 34,86Z",
             "#c8a476", OL, 8),
        path("M60,80C80,70 100,66 120,66", None, "#e8cca0", 8, opacity="0.8"),
        path("M160,60C180,62 200,70 212,84", None, "#a07e54", 7, opacity="0.8"),
        path("M52,94L60,86M92,100L98,90M160,100L154,90M200,94L194,86", None, "#a07e54", 4),
    ]
    return body, head, hand, helm, armor


GOB = "#8cc84a"


@skin("goblin")
def goblin():
    rag = "#9a7248"
    body = [
        feet(dark(GOB, 0.2)),
        path(TORSO, GOB, OL, 8),
        path(TORSO_SHADE, dark(GOB, 0.2), opacity="0.6"),
        path("M52,120H204L206,184C206,198 198,206 186,206L170,222L156,206L140,222L124,206L108,222L92,206L80,220L70,206C58,204 50,196 51,184Z",
             rag, OL, 8),
        path("M170,124L200,124L202,180C200,194 196,198 186,200Z", dark(rag, 0.2), opacity="0.6"),
        rect(52, 116, 152, 16, "#5a3e28", OL, 6, rx=4),
        path("M80,160L96,176M150,150L164,164", None, dark(rag, 0.3), 5),
    ]
    ear_l = "M62,124C40,110 18,92 4,96C14,120 30,144 62,156Z"
    ear_r = "M194,124C216,110 238,92 252,96C242,120 226,144 194,156Z"
    head = [
        path(ear_l, GOB, OL, 8),
        path(ear_r, GOB, OL, 8),
        path("M56,132C40,122 28,114 20,112", None, dark(GOB, 0.25), 6),
        path("M200,132C216,122 228,114 236,112", None, dark(GOB, 0.25), 6),
        head_base(GOB),
        eyes("yellow", dx=2, y=126),
        path("M120,138Q132,130 140,150Q128,156 120,138Z", dark(GOB, 0.2), OL, 5),
        path("M92,168Q130,192 170,166", None, OL, 8),
        polygon([(104, 171), (112, 171), (108, 184)], "#ffffff", OL, 3),
        polygon([(150, 174), (158, 172), (156, 186)], "#ffffff", OL, 3),
    ]
    hand = GOB, dark(GOB, 0.2)
    cap = [
        path("M52,112C50,64 88,40 130,40C172,40 206,64 204,112C190,104 162,100 128,100C94,100 66,104 52,112Z", RUST["main"], OL, 8),
        path("M150,44C182,54 204,80 204,112C192,106 176,102 162,101C164,80 160,60 150,44Z", RUST["dark"], opacity="0.6"),
        path("M48,114C72,100 184,100 208,114L204,124C180,112 76,112 52,124Z", "#7a4a26", OL, 6),
        path("M96,60L104,80M150,56L144,74", None, RUST["dark"], 5),
        path("M128,42C120,22 124,8 136,2C136,16 142,28 140,42Z", RED["main"], OL, 6),
        circle(84, 84, 5, IRON["light"], OL, 3),
    ]
    armor = [
        path("M66,64L116,56L120,108L72,116Z", "#b8864e", OL, 7),
        path("M136,56L190,64L184,116L138,108Z", "#a87a44", OL, 7),
        path("M72,86L118,80M140,80L186,88", None, "#7a5232", 5),
        path("M66,64L190,160", None, OL, 14),
        path("M66,64L190,160", None, "#c8a878", 6),
        rect(96, 150, 64, 30, RED["main"], OL, 6, rx=6),
        path("M104,158L152,172M104,172L152,158", None, RED["dark"], 4),
    ]
    return body, head, hand, cap, armor


ORC = "#7da04a"


@skin("orc")
def orc():
    body = [feet("#4a3a30"), torso("#6a4e3a"), path("M60,110H196", None, "#4e3828", 8), belt("#3e2c20", IRON["main"])]
    head = [
        path("M56,112L30,94L44,132Z", ORC, OL, 7),
        path("M200,112L226,94L212,132Z", ORC, OL, 7),
        head_base(ORC),
        path("M60,108C80,96 100,100 116,110M140,110C156,100 176,96 196,108", None, dark(ORC, 0.35), 14),
        eyes("mean", col="#2a1a18", y=130, dx=2),
        ellipse(130, 154, 16, 10, dark(ORC, 0.2), OL, 4),
        path("M86,180Q130,168 176,180", None, OL, 8),
        path("M92,182L88,156L104,176Z", "#fff6e0", OL, 5),
        path("M168,182L174,156L158,176Z", "#fff6e0", OL, 5),
        path("M150,70L162,92", None, "#b84a3a", 6),
    ]
    hand = ORC, dark(ORC, 0.2)
    helm = [
        path("M50,122C48,64 86,40 128,40C170,40 208,64 206,122Z", IRON["dark"], OL, 8),
        path("M150,44C184,56 206,84 206,122H162C164,94 160,64 150,44Z", dark(IRON["dark"], 0.25), opacity="0.7"),
        rect(44, 108, 168, 22, IRON["main"], OL, 7, rx=5),
        spike(90, 56, -115, 40, 12, IRON["light"]),
        spike(128, 44, -90, 44, 13, IRON["light"]),
        spike(166, 56, -65, 40, 12, IRON["light"]),
        path("M72,82C84,66 100,56 120,52", None, IRON["light"], 6, opacity="0.7"),
        circle(64, 119, 4, RED["main"]),
        circle(192, 119, 4, RED["main"]),
        path("M116,92L128,78L140,92Z", RED["main"], OL, 4),
    ]
    armor = [
        path("M34,92C30,58 60,44 90,50L104,92C80,100 52,104 34,92Z", IRON["main"], OL, 8),
        path("M222,92C226,58 196,44 166,50L152,92C176,100 204,104 222,92Z", IRON["main"], OL, 8),
        spike(58, 56, -120, 36, 10, IRON["light"]),
        spike(198, 56, -60, 36, 10, IRON["light"]),
        path("M46,78C56,64 70,58 84,58", None, IRON["light"], 6, opacity="0.8"),
        path("M96,84L128,72L160,84L156,150L128,162L100,150Z", "#5a4234", OL, 7),
        path("M112,100L144,136M144,100L112,136", None, RED["main"], 7),
    ]
    return body, head, hand, helm, armor


BONE = "#f0ead6"


@skin("skeleton")
def skeleton():
    bone_d = "#c8bea2"
    body = [
        feet("#d8cfb6"),
        path("M80,180H176L168,208H88Z", bone_d, OL, 8),
        path("M128,52V182", None, OL, 22),
        path("M128,52V182", None, BONE, 12),
    ]
    for i, y in enumerate((70, 98, 126, 152)):
        w = 64 - i * 6
        d = "M%d,%dC%d,%d %d,%d %d,%d" % (128, y, 128 - w, y - 10, 128 - w - 8, y + 14, 128 - w + 6, y + 24)
        d2 = "M%d,%dC%d,%d %d,%d %d,%d" % (128, y, 128 + w, y - 10, 128 + w + 8, y + 14, 128 + w - 6, y + 24)
        for dd in (d, d2):
            body.append(path(dd, None, OL, 18))
            body.append(path(dd, None, BONE, 9))
    body.append(path("M72,56H184", None, OL, 22))
    body.append(path("M72,56H184", None, BONE, 12))
    head = [
        circle(128, 120, 74, BONE, OL, 8),
        path("M148,52C186,64 204,96 200,136C196,160 184,170 176,172C182,140 176,90 148,52Z", bone_d, opacity="0.7"),
        rect(86, 170, 84, 34, BONE, OL, 8, rx=12),
        path("M104,172V202M120,172V204M136,172V204M152,172V202", None, OL, 4),
        eyes("socket", y=126, dx=2),
        path("M124,148L132,164H116Z", "#2a1c1c"),
        path("M70,96C78,80 92,68 108,62", None, "#ffffff", 7, opacity="0.8"),
        path("M170,80L160,96L168,106", None, bone_d, 4),
    ]
    hand = BONE, "#c8bea2"
    helm = [
        path("M48,118C46,64 84,38 128,38C172,38 210,64 208,118C190,108 160,104 128,104C96,104 66,108 48,118Z", RUST["main"], OL, 8),
        path("M150,42C184,54 208,82 208,118C194,112 178,108 162,106C164,82 160,60 150,42Z", RUST["dark"], opacity="0.6"),
        path("M44,120C70,104 186,104 212,120L206,132C180,118 76,118 50,132Z", RUST["dark"], OL, 6),
        path("M128,40C130,18 150,6 172,10C160,16 152,24 150,40Z", RED["main"], OL, 6),
        path("M86,64L94,76L88,86M160,58L170,70", None, RUST["dark"], 4),
        circle(96, 94, 6, "#2a1c1c"),
    ]
    armor = [
        path("M76,66H180L176,150C174,162 166,168 154,168H102C90,168 82,162 80,150Z", RUST["main"], OL, 8),
        path("M150,68H180L176,150C174,160 168,166 156,166H148C156,136 156,96 150,68Z", RUST["dark"], opacity="0.6"),
        circle(104, 100, 8, "#2a1c1c"),
        circle(150, 128, 6, "#2a1c1c"),
        path("M80,150L72,196L92,184L104,204L118,180L132,206L146,178L160,200L172,182L184,194L176,150Z", RED["main"], OL, 7),
        path("M92,160L100,184M140,162L146,186", None, RED["dark"], 4),
    ]
    return body, head, hand, helm, armor


@skin("bandit")
def bandit():
    cloth = "#5c5470"
    body = [feet("#3a3230"), torso(cloth), path("M60,152L200,136L202,158L58,174Z", RED["main"], OL, 6),
            path("M186,150L204,196L186,190Z", RED["main"], OL, 6)]
    head = [
        head_base("#e8b284"),
        path("M56,130C52,84 86,54 128,54C170,54 206,84 200,128C180,118 158,112 128,112C98,112 72,118 56,130Z", "#3a3036", OL, 8),
        eyes("mean", y=134, dx=4),
        path("M54,150C70,144 100,140 130,140C160,140 188,144 204,150C200,186 168,206 128,206C90,206 58,186 54,150Z", RED["main"], OL, 8),
        path("M150,142C170,144 190,148 202,154C198,176 184,194 164,202C172,180 168,158 150,142Z", RED["dark"], opacity="0.7"),
        path("M84,164C100,170 116,172 132,172", None, RED["light"], 5, opacity="0.8"),
        path("M204,156L232,176L214,184Z", RED["main"], OL, 6),
    ]
    hand = "#4a3e3a", "#342a28"
    hood = [
        path("M40,156C30,80 76,34 128,34C182,34 226,80 216,156C212,176 196,180 190,168L186,122C172,100 152,92 128,92"
             "C104,92 84,100 70,122L66,168C58,180 44,176 40,156Z", "#4a4258", OL, 8),
        path("M150,40C196,54 226,98 214,156C212,168 204,174 196,170L190,120C182,100 168,92 154,88C160,72 158,54 150,40Z", "#342e40", opacity="0.8"),
        path("M80,66C96,52 112,46 130,46", None, "#6a6280", 8, opacity="0.8"),
        path("M72,118C88,98 106,92 128,92C150,92 170,98 184,118", None, "#342e40", 8),
    ]
    armor = [
        path("M72,66H184L180,150C178,162 170,168 158,168H98C86,168 78,162 76,150Z", "#7a5232", OL, 8),
        path("M106,66V168M150,66V168", None, "#5a3e28", 5),
        path("M70,62L190,148", None, OL, 18),
        path("M70,62L190,148", None, "#5a3e28", 10),
        rect(94, 78, 10, 18, "#d8b060", OL, 3, rx=3, transform="rotate(36 99 87)"),
        rect(124, 100, 10, 18, "#d8b060", OL, 3, rx=3, transform="rotate(36 129 109)"),
        rect(154, 122, 10, 18, "#d8b060", OL, 3, rx=3, transform="rotate(36 159 131)"),
    ]
    return body, head, hand, hood, armor


DEMON = "#d8473a"


@skin("demon")
def demon():
    body = [
        feet("#3a2226"),
        torso(DEMON),
        path("M96,90C110,100 124,100 128,92C132,100 146,100 160,90", None, dark(DEMON, 0.3), 6),
        path("M104,120H124M132,120H152M106,142H124M132,142H150", None, dark(DEMON, 0.3), 5),
        rect(53, 164, 151, 22, "#2e2228", OL, 6, rx=4),
        circle(128, 175, 10, "#ffb13a", OL, 4),
    ]
    head = [
        path("M70,84C52,70 44,44 52,14C64,38 80,52 98,60Z", "#f2e6c8", OL, 7),
        path("M186,84C204,70 212,44 204,14C192,38 176,52 158,60Z", "#f2e6c8", OL, 7),
        path("M58,40L70,44M198,40L186,44", None, "#c8b890", 4),
        head_base(DEMON),
        eyes("yellow", dx=2, y=128),
        path("M88,170Q130,190 172,168", None, OL, 8),
        polygon([(100, 175), (110, 176), (106, 192)], "#ffffff", OL, 3),
        polygon([(150, 178), (160, 176), (158, 192)], "#ffffff", OL, 3),
        path("M84,84C96,76 108,74 118,76", None, light(DEMON, 0.4), 6, opacity="0.7"),
    ]
    hand = DEMON, dark(DEMON, 0.2)
    crown = [
        path("M56,110L62,60L86,88L104,44L128,80L152,44L170,88L194,60L200,110C170,100 86,100 56,110Z", "#3a2e36", OL, 8),
        path("M52,108C90,96 166,96 204,108L200,126C166,114 90,114 56,126Z", "#2a2028", OL, 7),
        gem_small(128, 104, 10, RED["main"]),
        gem_small(86, 108, 7, "#ffb13a"),
        gem_small(170, 108, 7, "#ffb13a"),
    ]
    armor = [
        path("M30,96C26,62 60,46 92,54L104,96C80,104 50,108 30,96Z", "#3a2e36", OL, 8),
        path("M226,96C230,62 196,46 164,54L152,96C176,104 206,108 226,96Z", "#3a2e36", OL, 8),
        spike(50, 60, -125, 40, 10, "#5a4a56"),
        spike(78, 52, -95, 34, 9, "#5a4a56"),
        spike(206, 60, -55, 40, 10, "#5a4a56"),
        spike(178, 52, -85, 34, 9, "#5a4a56"),
        path("M92,80H164L158,148L128,160L98,148Z", "#2e2228", OL, 7),
        gem_small(128, 116, 12, RED["main"]),
        path("M100,92L112,110M156,92L144,110", None, "#5a4a56", 5),
    ]
    return body, head, hand, crown, armor


def gem_small(cx, cy, r, col):
    return polygon([(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)], col, OL, 4) + polygon(
        [(cx, cy - r), (cx + r * 0.8, cy), (cx, cy)], light(col, 0.4)
    )


YETI = "#eef4fa"


@skin("yeti")
def yeti():
    fur_d = "#c4d6e6"
    body = [
        feet("#b8cadc"),
        path(scallop_d(128, 128, 84, 16, 7, 0), YETI, OL, 8),
        path("M150,56C190,70 212,110 206,160C200,190 186,206 168,210C190,170 186,100 150,56Z", fur_d, opacity="0.7"),
        ellipse(128, 140, 44, 54, "#a8c8e0", OL, 6),
        path("M110,110Q128,118 146,110M108,140Q128,148 148,140M110,170Q128,178 146,170", None, "#8ab0cc", 5),
    ]
    head = [
        path(scallop_d(128, 128, 80, 14, 8, 0), YETI, OL, 8),
        path("M150,56C186,70 206,104 202,144C198,170 186,186 172,192C186,156 182,100 150,56Z", fur_d, opacity="0.7"),
        path("M72,130C72,104 98,96 128,96C158,96 184,104 184,130C184,172 160,196 128,196C96,196 72,172 72,130Z", "#9cc2de", OL, 7),
        eyes("mean", y=132, dx=2, col="#1e2a3a"),
        path("M98,172Q128,190 158,172", None, OL, 7),
        polygon([(112, 176), (120, 177), (116, 188)], "#ffffff", OL, 3),
        polygon([(138, 177), (146, 176), (142, 188)], "#ffffff", OL, 3),
        ellipse(128, 156, 10, 6, "#4a5e78"),
    ]
    hand = YETI, fur_d
    crown = [
        path("M58,100C80,88 176,88 198,100L194,116C172,106 84,106 62,116Z", "#7ab8e8", OL, 7),
        polygon([(70, 100), (62, 50), (92, 92)], "#bfe6ff", OL, 6),
        polygon([(98, 94), (104, 36), (124, 90)], "#dff4ff", OL, 6),
        polygon([(132, 90), (152, 30), (160, 92)], "#bfe6ff", OL, 6),
        polygon([(164, 94), (192, 46), (188, 100)], "#dff4ff", OL, 6),
        path("M104,44L110,82M152,38L150,80", None, "#ffffff", 4),
        circle(128, 104, 7, RED["main"], OL, 4),
    ]
    armor = [
        polygon([(40, 96), (50, 44), (84, 70), (100, 96)], "#bfe6ff", OL, 7),
        polygon([(216, 96), (206, 44), (172, 70), (156, 96)], "#dff4ff", OL, 7),
        path("M54,58L70,84M200,58L184,84", None, "#ffffff", 4),
        path("M72,92Q128,132 184,92", None, OL, 8),
        circle(92, 108, 9, "#f4ead2", OL, 5),
        path("M116,116L122,138L128,116Z", "#f4ead2", OL, 5),
        circle(140, 118, 9, RED["main"], OL, 5),
        circle(164, 108, 9, "#f4ead2", OL, 5),
    ]
    return body, head, hand, crown, armor


PLAYER_SKINS = ["knight", "ranger", "paladin", "viking"]
ENEMY_SKINS = ["goblin", "orc", "skeleton", "bandit", "demon", "yeti"]


def build_units():
    for name in PLAYER_SKINS + ENEMY_SKINS:
        body, head, (hc, hd), harm, barm = SKINS[name]()
        side = "player" if name in PLAYER_SKINS else "enemy"
        G = "Unit parts (%s skins)" % side
        add("unit_%s_head" % name, doc(256, 256, head), G, "%s head (face circle r 76 at 128,128)" % name, "square; see assembly")
        add("unit_%s_body" % name, doc(256, 256, body), G, "%s body: torso and feet" % name, "square; see assembly")
        add("unit_%s_hand" % name, doc(256, 256, [fist(hc, hd)]), G, "%s front hand (fist)" % name, "square; see assembly")
        bh = fist(dark(hc, 0.22), dark(hd, 0.25))
        add("unit_%s_behindhand" % name, doc(256, 256, [bh]), G, "%s back hand, darker" % name, "square; see assembly")
        add("unit_%s_headarmor" % name, doc(256, 256, harm), G, "%s helmet / hood, same frame as the head" % name,
            "square; see assembly")
        add("unit_%s_bodyarmor" % name, doc(256, 256, barm), G, "%s body armour, same frame as the body" % name,
            "square; see assembly")


# ---------------------------------------------------------------- weapons (up, grip at 128,208)


def w_sword():
    return [
        path("M114,170V40L128,12L142,40V170Z", STEEL["main"], OL, 8),
        path("M128,20V166", None, STEEL["dark"], 4, opacity="0.6"),
        path("M120,40V164", None, "#ffffff", 5, opacity="0.9"),
        rect(82, 166, 92, 18, GOLD["main"], OL, 8, rx=8),
        rect(116, 182, 24, 44, WOOD["dark"], OL, 7, rx=6),
        path("M118,196H138M118,210H138", None, OL, 3),
        circle(128, 234, 12, GOLD["main"], OL, 7),
        circle(128, 175, 5, RED["main"]),
    ]


def w_axe():
    return [
        rect(118, 40, 20, 200, WOOD["main"], OL, 8, rx=8),
        path("M124,50V230", None, WOOD["light"], 4),
        path("M136,44C176,36 206,56 214,92C216,110 212,128 204,140C186,126 162,122 136,128Z", STEEL["main"], OL, 8),
        path("M200,64C212,82 214,110 204,136", None, "#ffffff", 6, opacity="0.9"),
        path("M120,56C104,52 92,62 90,78C92,94 104,102 120,100Z", STEEL["dark"], OL, 7),
        rect(112, 36, 32, 22, IRON["main"], OL, 7, rx=6),
        rect(114, 192, 28, 10, WOOD["dark"], rx=4),
        rect(114, 218, 28, 10, WOOD["dark"], rx=4),
    ]


def w_spear():
    return [
        rect(119, 56, 18, 186, WOOD["main"], OL, 7, rx=8),
        path("M125,64V236", None, WOOD["light"], 4),
        path("M128,6C146,28 152,54 142,80H114C104,54 110,28 128,6Z", STEEL["main"], OL, 8),
        path("M128,14V76", None, STEEL["dark"], 4),
        path("M121,26C116,42 116,60 120,74", None, "#ffffff", 4),
        rect(112, 78, 32, 14, IRON["dark"], OL, 6, rx=5),
        path("M114,92L104,122M142,92L152,122", None, RED["main"], 8),
    ]


def w_club():
    return [
        path("M116,238L110,120C104,92 100,60 112,36C124,16 150,18 160,40C170,64 160,96 148,122L140,238Z", WOOD["main"], OL, 9),
        path("M140,30C154,42 158,64 150,92", None, WOOD["dark"], 7),
        path("M118,60C116,80 120,100 124,116", None, WOOD["light"], 6),
        circle(146, 60, 6, "#5a3e28"),
        spike(110, 62, 190, 22, 7, STEEL["light"]),
        spike(158, 84, -10, 22, 7, STEEL["light"]),
        spike(124, 30, -110, 20, 7, STEEL["light"]),
        rect(110, 196, 36, 12, "#7a4a26", OL, 5, rx=4),
    ]


def w_bow():
    # drawn aiming up; its grip (the bow's middle) is at (128, 128), not at the bottom
    return [
        path("M30,212C34,120 76,66 128,66C180,66 222,120 226,212", None, OL, 26),
        path("M30,212C34,120 76,66 128,66C180,66 222,120 226,212", None, WOOD["main"], 14),
        path("M56,130C76,96 100,82 124,78", None, WOOD["light"], 5),
        path("M30,212L128,212L226,212", None, "#f4ead8", 5),
        path("M30,212H226", None, OL, 1.5, opacity="0.5"),
        rect(112, 56, 32, 24, WOOD["dark"], OL, 7, rx=6),
        circle(30, 212, 9, GOLD["main"], OL, 5),
        circle(226, 212, 9, GOLD["main"], OL, 5),
        path("M128,226V28", None, OL, 12),
        path("M128,224V32", None, WOOD["light"], 5),
        path("M116,38L128,8L140,38Z", STEEL["main"], OL, 6),
        path("M128,206L116,228V240M128,206L140,228V240", None, OL, 10),
        path("M128,208L118,226M128,208L138,226", None, BLUE["main"], 6),
    ]


def w_slingshot():
    return [
        path("M116,240V150C116,130 104,110 84,92L76,46", None, OL, 30),
        path("M140,240V150C140,130 152,110 172,92L180,46", None, OL, 30),
        path("M116,240V150C116,130 104,110 84,92L76,46", None, WOOD["main"], 18),
        path("M140,240V150C140,130 152,110 172,92L180,46", None, WOOD["main"], 18),
        rect(108, 150, 40, 92, WOOD["main"], OL, 8, rx=12),
        path("M118,160V232", None, WOOD["light"], 5),
        rect(106, 176, 44, 12, "#7a4a26", OL, 5, rx=4),
        rect(106, 206, 44, 12, "#7a4a26", OL, 5, rx=4),
        path("M78,52Q128,112 178,52", None, OL, 9),
        path("M78,52Q128,112 178,52", None, "#c8603a", 4),
        ellipse(128, 82, 18, 12, "#8a5a3a", OL, 5),
    ]


def w_staff():
    return [
        path("M120,244L124,92H134L138,244Z", WOOD["main"], OL, 8),
        path("M126,100V236", None, WOOD["light"], 4),
        path("M110,100C96,80 96,52 112,36M146,100C160,80 160,52 144,36", None, OL, 14),
        path("M110,100C96,80 96,52 112,36M146,100C160,80 160,52 144,36", None, GOLD["main"], 7),
        circle(128, 62, 26, "#7ad8ff", OL, 8),
        circle(120, 54, 9, "#e8fbff"),
        circle(128, 62, 38, "#bff0ff", opacity="0.25"),
        rect(112, 94, 32, 14, GOLD["dark"], OL, 6, rx=5),
        rect(116, 186, 24, 12, "#7a4a26", rx=4),
    ]


def w_launcher():
    return [
        rect(92, 22, 72, 176, "#6f8a4a", OL, 9, rx=12),
        rect(100, 30, 14, 160, "#8fae62", rx=6),
        rect(146, 30, 12, 160, "#56703a", rx=5, opacity="0.8"),
        rect(84, 14, 88, 24, "#4a5a34", OL, 8, rx=8),
        ellipse(128, 26, 26, 7, "#1e2618"),
        rect(84, 160, 88, 22, "#4a5a34", OL, 8, rx=6),
        rect(112, 180, 32, 52, "#3e3e44", OL, 8, rx=6),
        rect(150, 92, 26, 18, "#3e3e44", OL, 6, rx=4),
        rect(166, 86, 12, 30, "#9ad8ff", OL, 5, rx=4),
        path("M96,120H160", None, "#f2c94c", 8),
    ]


def w_pouch():
    stars = []
    for cx, cy, a in ((100, 60, 10), (150, 52, 30), (126, 34, 0)):
        stars.append(group([polygon(star_points(0, 0, 26, 9, 4, -90), STEEL["main"], OL, 6), circle(0, 0, 5, OL)],
                           "translate(%d %d) rotate(%d)" % (cx, cy, a)))
    return stars + [
        path("M70,96C60,150 72,206 128,214C184,206 196,150 186,96Z", "#8a5a34", OL, 9),
        path("M160,100C176,140 172,188 140,208C170,200 184,168 182,100Z", "#6a4224", opacity="0.7"),
        path("M62,92C90,106 166,106 194,92L188,112C160,124 96,124 68,112Z", "#a8744a", OL, 7),
        path("M90,112C100,130 110,134 128,136", None, OL, 5),
        circle(128, 138, 10, GOLD["main"], OL, 5),
        path("M84,140C86,170 96,190 110,198", None, "#b07a4e", 6),
        rect(116, 206, 24, 30, "#6a4224", OL, 7, rx=6),
    ]


def firepot_shape():
    """A clay bottle with a burning rag in its neck, standing upright."""
    return [
        path("M92,236C70,236 60,214 62,190C64,160 84,142 104,134V104H152V134C172,142 192,160 194,190"
             "C196,214 186,236 164,236Z", "#b86a3a", OL, 9),
        path("M152,140C174,150 188,168 188,192C188,214 180,228 164,232C176,214 176,170 152,140Z", "#8a4624", opacity="0.75"),
        path("M80,178C84,162 94,152 106,146", None, "#e0a070", 8),
        rect(96, 92, 64, 18, "#e8d8b8", OL, 7, rx=6),
        path("M112,92C104,70 110,52 128,40C126,56 134,60 140,52C150,66 150,80 144,92Z", "#ff8a2a", OL, 6),
        path("M120,90C116,76 120,64 128,58C130,68 136,70 138,66C142,74 140,84 136,90Z", "#fff2a0"),
        path("M96,180H160", None, "#e8d8b8", 8, opacity="0.8"),
    ]


def w_firepot():
    return firepot_shape()


def boomerang_shape(col="#d8923a", tip=RED["main"]):
    d = "M104,236C92,170 80,104 48,40C44,30 56,22 64,30C118,84 140,150 148,230C148,244 108,250 104,236Z"
    return [
        path(d, col, OL, 9),
        path("M70,46C104,86 122,140 130,210", None, light(col, 0.35), 7),
        path("M48,40C44,30 56,22 64,30L76,44C66,48 58,52 52,56Z", tip, OL, 6),
        path("M104,236C102,226 100,214 98,204L146,208C148,218 148,226 148,230C148,244 108,250 104,236Z", tip, OL, 6),
    ]


def w_boomerang():
    return boomerang_shape()


WEAPONS = [
    ("sword", w_sword, "sword", (128, 208)),
    ("axe", w_axe, "battle axe", (128, 208)),
    ("spear", w_spear, "spear", (128, 208)),
    ("club", w_club, "spiked wooden club", (128, 208)),
    ("bow", w_bow, "bow with a nocked arrow, aiming up", (128, 66)),
    ("slingshot", w_slingshot, "slingshot", (128, 208)),
    ("staff", w_staff, "magic staff with an ice orb", (128, 208)),
    ("launcher", w_launcher, "rocket launcher tube", (128, 208)),
    ("shuriken_pouch", w_pouch, "pouch of throwing stars", (128, 208)),
    ("boomerang", w_boomerang, "boomerang held at one end", (128, 208)),
    ("firepot", w_firepot, "clay fire bottle with a burning rag", (128, 208)),
]


def build_weapons():
    for wid, fn, what, grip in WEAPONS:
        add("weapon_" + wid, doc(256, 256, fn()), "Weapons (held, pointing up)",
            "%s; grip point (%d, %d)" % (what, grip[0], grip[1]), "square, ~0.95 body widths")


# ---------------------------------------------------------------- projectiles (pointing right)


def build_projectiles():
    G = "Projectiles (pointing right)"
    arrow = [
        path("M28,32H214", None, OL, 14),
        path("M30,32H212", None, WOOD["light"], 6),
        path("M204,18L250,32L204,46Z", STEEL["main"], OL, 7),
        path("M212,26L238,32", None, "#ffffff", 3),
        path("M70,32L34,10H12L44,32L12,54H34Z", "#f4f0e6", OL, 6),
        path("M66,32L38,16M66,32L38,48", None, RED["main"], 4),
    ]
    add("proj_arrow", doc(256, 64, arrow), G, "arrow", "256 x 64 (4:1), length ~0.8 body widths")
    stone = [
        path("M60,150C52,100 84,58 130,56C178,54 208,92 204,140C200,184 166,206 124,204C88,202 66,184 60,150Z", "#a8a298", OL, 12),
        path("M150,64C184,78 202,110 196,146C192,176 170,196 140,200C170,170 176,110 150,64Z", "#7e786e", opacity="0.8"),
        path("M84,110C92,88 108,76 128,72", None, "#d6d0c6", 12),
        ellipse(110, 160, 10, 7, "#7e786e"),
    ]
    add("proj_stone", doc(256, 256, stone), G, "thrown stone", "square, ~0.3 body widths")
    defs = [radgrad("ice", [(0, "#ffffff"), (0.45, "#bff0ff"), (1, "#5ab8f0")], cx=0.4, cy=0.35, r=0.65)]
    ice = [
        path("M40,128C70,98 96,86 128,84L128,172C96,170 70,158 40,128Z", "#bff0ff", opacity="0.45"),
        path("M16,128C50,112 80,104 108,102M16,128C50,144 80,152 108,154", None, "#dff8ff", 8, opacity="0.6"),
        circle(156, 128, 60, "url(#ice)", OL, 10),
        polygon([(156, 86), (168, 116), (198, 128), (168, 140), (156, 170), (144, 140), (114, 128), (144, 116)], "#ffffff", opacity="0.7"),
        circle(136, 106, 10, "#ffffff"),
    ]
    add("proj_iceball", doc(256, 256, ice, defs), G, "ice ball with a frosty trail", "square, ~0.45 body widths")
    rocket = [
        path("M10,64C30,44 50,40 66,46V82C50,88 30,84 10,64Z", "#ffb13a", opacity="0.9"),
        path("M26,64C38,54 50,52 62,54V74C50,76 38,74 26,64Z", "#fff2a0"),
        path("M64,40H180C212,40 236,52 250,64C236,76 212,88 180,88H64Z", "#e8e4dc", OL, 8),
        path("M180,40C212,40 236,52 250,64C236,76 212,88 180,88Z", RED["main"], OL, 8),
        path("M70,76H176", None, "#b8b0a4", 8),
        path("M74,52H170", None, "#ffffff", 6),
        path("M64,40L40,14H80L100,40Z", RED["main"], OL, 7),
        path("M64,88L40,114H80L100,88Z", RED["main"], OL, 7),
        rect(120, 44, 12, 40, "#3a3a44", rx=3),
    ]
    add("proj_rocket", doc(256, 128, rocket), G, "rocket with exhaust flame", "256 x 128 (2:1), length ~0.7 body widths")
    star = [group([polygon(star_points(0, 0, 112, 36, 4, -90), STEEL["main"], OL, 12),
                   polygon([(0, -112), (18, -18), (0, 0)], "#ffffff", opacity="0.6"),
                   polygon([(112, 0), (18, 18), (0, 0)], STEEL["dark"], opacity="0.6"),
                   polygon([(0, 112), (-18, 18), (0, 0)], STEEL["dark"], opacity="0.3"),
                   circle(0, 0, 20, "#5a6068", OL, 8)], "translate(128 128) rotate(10)")]
    add("proj_ninjastar", doc(256, 256, star), G, "throwing star (spins)", "square, ~0.3 body widths")
    boom = [group(boomerang_shape(), "translate(128 128) rotate(-45) translate(-112 -136)")]
    add("proj_boomerang", doc(256, 256, boom), G, "spinning boomerang", "square, ~0.45 body widths")
    javelin = [
        path("M8,32H196", None, OL, 14),
        path("M10,32H194", None, WOOD["main"], 7),
        path("M20,29H150", None, WOOD["light"], 2.5),
        path("M188,16L252,32L188,48L198,32Z", STEEL["main"], OL, 7),
        path("M198,26L236,32", None, "#ffffff", 3),
        rect(176, 24, 16, 16, GOLD["main"], OL, 5, rx=3),
        path("M8,22L26,32L8,42", RED["main"], OL, 5),
    ]
    add("proj_javelin", doc(256, 64, javelin), G, "javelin (passes through)", "256 x 64 (4:1), length ~1 body width")
    bottle = [group(firepot_shape(), "translate(128 128) rotate(90) translate(-128 -150) scale(0.9)")]
    add("proj_firebottle", doc(256, 256, bottle), G, "thrown fire bottle (spins, bursts into fire)",
        "square, ~0.4 body widths")


# ---------------------------------------------------------------- hero


def hero_svg():
    b = [ellipse(124, 242, 80, 11, OL, opacity="0.25")]
    # cape flowing back and down to the left
    b.append(path("M96,124C70,150 44,196 30,240C70,230 110,234 150,240L156,126Z", BLUE["dark"], OL, 8))
    b.append(path("M92,142C74,168 58,200 48,228", None, BLUE["main"], 10))
    # boots
    b.append(path("M100,204L96,234H122L124,204Z", STEEL["dark"], OL, 7))
    b.append(path("M136,204L140,234H164L160,204Z", STEEL["dark"], OL, 7))
    b.append(ellipse(106, 236, 22, 10, "#4a3a36", OL, 6))
    b.append(ellipse(156, 236, 22, 10, "#4a3a36", OL, 6))
    # torso
    b.append(path("M100,122H164C174,122 178,130 178,138L174,198C174,208 166,212 156,212H108C98,212 92,208 92,198L88,138"
                  "C88,130 92,122 100,122Z", STEEL["main"], OL, 8))
    b.append(path("M146,124H164C172,124 176,132 176,140L172,198C172,206 166,210 158,210H150C158,180 158,150 146,124Z",
                  STEEL["dark"], opacity="0.55"))
    b.append(path("M92,176H176L174,212H94Z", BLUE["main"], OL, 7))
    b.append(rect(88, 170, 92, 14, "#6a4a30", OL, 6, rx=4))
    b.append(rect(124, 168, 18, 18, GOLD["main"], OL, 5, rx=4))
    b.append(path("M120,134L134,128L148,134V148C148,156 142,162 134,165C126,162 120,156 120,148Z", BLUE["main"], OL, 5))
    b.append(path("M134,132V162M124,144H144", None, GOLD["main"], 3.5))
    # shield on the back arm
    b.append(path("M48,138H104V172C104,196 88,212 76,218C64,212 48,196 48,172Z", BLUE["main"], OL, 8))
    b.append(path("M76,142V212M52,166H100", None, GOLD["main"], 8))
    b.append(path("M56,146V170C56,186 64,198 72,206", None, BLUE["light"], 5, opacity="0.8"))
    b.append(path("M48,138H104V172C104,196 88,212 76,218C64,212 48,196 48,172Z", None, OL, 8))
    # head with open-faced helmet, looking right
    b.append(circle(130, 82, 50, SKIN, OL, 8))
    b.append(path("M130,34A48,48 0 0 1 176,96A40,48 0 0 0 130,34Z", dark(SKIN, 0.18), opacity="0.5"))
    b.append(path("M80,90C76,46 104,26 132,26C162,26 186,46 182,88L178,112C176,120 166,120 166,112L164,76H98L96,116"
                  "C94,124 84,124 82,116Z", STEEL["main"], OL, 8))
    b.append(path("M150,30C170,38 184,58 182,88L178,112C176,118 170,118 168,112L166,74H156C158,60 156,44 150,30Z",
                  STEEL["dark"], opacity="0.55"))
    b.append(rect(90, 64, 84, 16, STEEL["light"], OL, 6, rx=6))
    b.append(path("M102,46C112,36 124,32 138,32", None, "#ffffff", 6, opacity="0.8"))
    b.append(path("M130,28C126,4 156,-2 178,10C164,12 152,20 150,32Z", BLUE["main"], OL, 6))
    b.append(path("M132,26C130,14 138,8 148,6", None, BLUE["light"], 4))
    b.append(ellipse(140, 98, 7, 9, "#2a1a18"))
    b.append(ellipse(164, 98, 6, 8, "#2a1a18"))
    b.append(circle(138, 94, 2.8, "#ffffff"))
    b.append(circle(162, 94, 2.4, "#ffffff"))
    b.append(ellipse(118, 112, 9, 5, "#ff8a7a", opacity="0.45"))
    b.append(path("M146,116Q154,121 162,116", None, OL, 4))
    # sword raised up-right
    b.append(group([
        path("M-9,-14V-128L0,-146L9,-128V-14Z", STEEL["main"], OL, 7),
        path("M-3,-20V-128", None, "#ffffff", 4),
        path("M3,-20V-126", None, STEEL["dark"], 3, opacity="0.6"),
        rect(-28, -18, 56, 13, GOLD["main"], OL, 6, rx=5),
        rect(-6, -7, 12, 26, WOOD["dark"], OL, 5, rx=4),
        circle(0, 24, 7, GOLD["main"], OL, 5),
    ], "translate(200 138) rotate(18) scale(0.85)"))
    # sword arm
    b.append(path("M166,146C180,146 190,144 198,138", None, OL, 28))
    b.append(path("M166,146C180,146 190,144 198,138", None, STEEL["main"], 16))
    b.append(circle(200, 138, 15, STEEL["main"], OL, 7))
    b.append(path("M190,132A10,10 0 0 1 206,128", None, "#ffffff", 4, opacity="0.8"))
    b.append(path("M150,140A20,18 0 0 1 190,136Q176,156 152,150Z", STEEL["main"], OL, 7))
    b.append(path("M156,148Q172,152 186,142", None, BLUE["main"], 4))
    return doc(256, 256, b)


# ---------------------------------------------------------------- castles


def castle_svg(team):
    W, H = 384, 320
    by = 296
    stone = MATS["stone"] if team == "player" else {"main": "#8f8a8e", "dark": "#676266", "light": "#b0abaf"}
    b = [ellipse(192, by + 6, 180, 16, OL, opacity="0.22")]
    b.append(wall(40, 344, by, 100, stone))
    for cx in (44, 340):
        s, _ = tower(cx, by, 64, 150, stone, "cone", team, "arch", cx, topper="flag", roof_h=60)
        b.append(s)
    s, _ = tower(192, by, 104, 182 if team == "player" else 200, stone, "cone" if team == "player" else "battlement",
                 team, "arch", 9, topper="flag", roof_h=66)
    b.append(s)
    b.append(gate(192, by, 64, 82))
    # banners on the walls
    t = TEAM[team]
    for x in (112, 272):
        b.append(path("M%d,%dH%dV%dL%d,%dL%d,%dZ" % (x - 16, by - 92, x + 16, by - 40, x, by - 50, x - 16, by - 40), t["main"], OL, 6))
        b.append(rect(x - 20, by - 96, 40, 8, GOLD["main"], OL, 4, rx=3))
        if team == "player":
            b.append(polygon(star_points(x, by - 70, 11, 5), GOLD["main"], OL, 3))
        else:
            b.append(path("M%d,%dL%d,%dM%d,%dL%d,%d" % (x - 8, by - 78, x + 8, by - 62, x + 8, by - 78, x - 8, by - 62), None, "#2a1a1a", 5))
    if team == "enemy":
        # iron spikes along the wall top and a skull over the gate
        for x in (64, 92, 120, 264, 292, 320):
            b.append(spike(x, by - 108, -90, 20, 6, IRON["light"], 5))
        b.append(circle(192, by - 104, 16, "#f0ead6", OL, 6))
        b.append(rect(182, by - 94, 20, 12, "#f0ead6", OL, 5, rx=3))
        b.append(circle(186, by - 104, 5, "#2a1c1c"))
        b.append(circle(198, by - 104, 5, "#2a1c1c"))
    return doc(W, H, b)


def build_heroes():
    G = "Hero and castles"
    add("hero", hero_svg(), G, "the player's hero: knight with raised sword, blue cape, facing right", "square 256")
    add("castle_player", castle_svg("player"), G, "player castle, blue roofs and flags", "384 x 320 (6:5), stands on y 296")
    add("castle_enemy", castle_svg("enemy"), G, "enemy castle, grey stone, red flags, spikes", "384 x 320 (6:5), stands on y 296")


def build():
    build_heroes()
    build_units()
    build_weapons()
    build_projectiles()
