"""Interface art (panels, buttons, banner, bars, icons) and particle sprites."""

import math
import random

from art_board import GOLD, padlock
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
    num,
    path,
    polygon,
    radgrad,
    rect,
    scallop_d,
    star_points,
)

BUTTONS = {
    "green": ("#6cd154", "#3f9a34", "#2d7426"),
    "blue": ("#4f9cf0", "#2a68c0", "#1e4c92"),
    "red": ("#f0594e", "#bf3236", "#8e2228"),
    "yellow": ("#ffd23e", "#e6a020", "#b07414"),
    "grey": ("#c4ccd4", "#8f99a4", "#6a737d"),
}


def button(cols):
    top, mid, base = cols
    defs = [lingrad("g", [(0, light(top, 0.1)), (1, mid)])]
    b = [
        rect(6, 20, 372, 134, base, OL, 8, rx=60),
        rect(6, 6, 372, 132, "url(#g)", OL, 8, rx=60),
        rect(30, 16, 324, 44, light(top, 0.5), rx=22, opacity="0.55"),
        rect(18, 16, 348, 112, None, light(top, 0.3), 4, rx=50, opacity="0.6"),
    ]
    return doc(384, 160, b, defs)


def panel(fill, inner, edge):
    b = [
        rect(6, 14, 244, 236, dark(edge, 0.3), rx=40),
        rect(6, 6, 244, 236, edge, OL, 8, rx=40),
        rect(18, 18, 220, 212, fill, rx=30),
        rect(18, 18, 220, 212, None, inner, 4, rx=30),
    ]
    return doc(256, 256, b)


def banner(red="#e8563f", redd="#b23a2e", redl="#ff8a6a"):
    b = [
        # folded tails
        path("M10,64H96V140H10L36,102Z", redd, OL, 8),
        path("M502,64H416V140H502L476,102Z", redd, OL, 8),
        path("M72,120L96,140V120Z", dark(redd, 0.35), OL, 6),
        path("M440,120L416,140V120Z", dark(redd, 0.35), OL, 6),
        # main band with a slight arch
        path("M72,28Q256,8 440,28V120Q256,100 72,120Z", red, OL, 8),
        path("M88,40Q256,22 424,40", None, redl, 8, opacity="0.8"),
        path("M84,108Q256,88 428,108", None, redd, 6, opacity="0.7"),
    ]
    return doc(512, 160, b)


def bar(fill, hi, lo):
    b = [
        rect(3, 3, 250, 34, fill, rx=17),
        rect(10, 7, 236, 10, hi, rx=5, opacity="0.75"),
        rect(3, 25, 250, 12, lo, rx=6, opacity="0.45"),
    ]
    return doc(256, 40, b)


def bar_bg():
    b = [rect(0, 0, 256, 40, OL, rx=20), rect(4, 4, 248, 32, "#5a4440", rx=16), rect(4, 4, 248, 10, "#2a1a18", rx=5, opacity="0.5")]
    return doc(256, 40, b)


def gear_d(cx, cy, r_out, r_in, teeth):
    pts_ = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts_.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%s,%s" % (num(x), num(y)) for x, y in pts_) + "Z"


def icons():
    G = "UI"
    star = [
        polygon(star_points(128, 140, 116, 52), dark(GOLD["dark"], 0.1)),
        polygon(star_points(128, 132, 116, 52), GOLD["main"], OL, 10),
        polygon(star_points(128, 132, 70, 30), GOLD["light"], opacity="0.7"),
        path("M92,104L112,78", None, "#ffffff", 10, opacity="0.8"),
    ]
    add("ui_star", doc(256, 256, star), G, "gold star (rating / reward)", "square")
    add("ui_lock", doc(256, 256, [padlock(128, 118, 1.9)]), G, "padlock icon", "square")
    chk = [
        path("M40,132L100,192L218,66", None, OL, 58),
        path("M40,132L100,192L218,66", None, "#6cd154", 34),
        path("M48,130L100,182", None, "#a8f08a", 10, opacity="0.8"),
    ]
    add("ui_check", doc(256, 256, chk), G, "green check mark", "square")
    gear = [
        path(gear_d(128, 128, 112, 86, 8), "#f4f6f8", OL, 12),
        circle(128, 128, 60, None, "#c8d0da", 14),
        circle(128, 128, 34, "#8f99a4", OL, 12),
        path("M76,90A64,64 0 0 1 110,66", None, "#ffffff", 10, opacity="0.9"),
    ]
    add("ui_settings", doc(256, 256, gear), G, "settings gear", "square")
    home = [
        path("M56,120V222H200V120", "#f4f6f8", OL, 12),
        path("M20,132L128,34L236,132", None, OL, 40),
        path("M20,132L128,34L236,132", None, "#e8563f", 18),
        rect(104, 156, 48, 66, "#8a532c", OL, 10, rx=6),
        rect(168, 54, 28, 50, "#c8d0da", OL, 10, rx=3),
        circle(142, 190, 5, GOLD["main"]),
    ]
    add("ui_home", doc(256, 256, home), G, "home icon (house)", "square")
    close = [
        circle(128, 140, 112, "#8e2228"),
        circle(128, 128, 112, "#f0594e", OL, 10),
        path("M60,92A80,80 0 0 1 110,52", None, "#ff9a8a", 12, opacity="0.8"),
        path("M84,84L172,172M172,84L84,172", None, OL, 46),
        path("M84,84L172,172M172,84L84,172", None, "#ffffff", 24),
    ]
    add("ui_close", doc(256, 256, close), G, "close button: white cross on a red disc", "square")
    arrow = [
        path("M28,96H132V40L232,128L132,216V160H28Z", "#ffffff", OL, 14),
        path("M42,146H146V190L212,130", None, "#d8dde6", 10, opacity="0.9"),
    ]
    add("ui_arrow_right", doc(256, 256, arrow), G, "arrow pointing right", "square")
    pause = [
        rect(62, 40, 48, 176, OL, rx=14),
        rect(146, 40, 48, 176, OL, rx=14),
        rect(70, 48, 32, 160, "#ffffff", rx=9),
        rect(154, 48, 32, 160, "#ffffff", rx=9),
    ]
    add("ui_pause", doc(256, 256, pause), G, "pause: two white bars", "square")
    speaker = "M34,96H78L140,42V214L78,160H34Z"
    sound_on = [
        path(speaker, "#ffffff", OL, 14),
        path("M168,92A52,52 0 0 1 168,164", None, OL, 30),
        path("M168,92A52,52 0 0 1 168,164", None, "#ffffff", 14),
        path("M194,58A100,100 0 0 1 194,198", None, OL, 30),
        path("M194,58A100,100 0 0 1 194,198", None, "#ffffff", 14),
    ]
    add("ui_sound_on", doc(256, 256, sound_on), G, "speaker with sound waves (sound on)", "square")
    sound_off = [
        path(speaker, "#c8d0da", OL, 14),
        path("M166,92L234,160M234,92L166,160", None, OL, 38),
        path("M166,92L234,160M234,92L166,160", None, "#f0594e", 18),
    ]
    add("ui_sound_off", doc(256, 256, sound_off), G, "speaker crossed out (sound off)", "square")
    fast = [
        path("M28,52L124,128L28,204Z", "#ffffff", OL, 14),
        path("M124,52L220,128L124,204Z", "#ffffff", OL, 14),
    ]
    add("ui_fast_forward", doc(256, 256, fast), G, "fast forward: two white triangles", "square")
    retry = [
        path("M200,128A72,72 0 1 1 158,62", None, OL, 40),
        path("M200,128A72,72 0 1 1 158,62", None, "#ffffff", 20),
        path("M136,22L206,50L160,104Z", "#ffffff", OL, 12),
    ]
    add("ui_retry", doc(256, 256, retry), G, "retry: a circling arrow", "square")
    arrow_l = [
        path("M228,96H124V40L24,128L124,216V160H228Z", "#ffffff", OL, 14),
        path("M214,146H110V190L44,130", None, "#d8dde6", 10, opacity="0.9"),
    ]
    add("ui_arrow_left", doc(256, 256, arrow_l), G, "arrow pointing left", "square")
    heart_d = "M128,224C64,176 24,138 24,92C24,56 52,32 84,32C104,32 120,44 128,60C136,44 152,32 172,32C204,32 232,56 232,92C232,138 192,176 128,224Z"
    heart = [
        path(heart_d, "#e8404a", OL, 12),
        path("M60,84C60,66 72,56 86,56", None, "#ffb0b4", 14, opacity="0.85"),
        path("M128,206C82,170 52,142 44,108", None, "#b02a36", 10, opacity="0.5"),
    ]
    add("ui_heart", doc(256, 256, heart), G, "red heart (health)", "square")
    shield_d = "M128,20L220,52V118C220,176 182,214 128,238C74,214 36,176 36,118V52Z"
    shield = [
        path(shield_d, "#8fa6bf", OL, 12),
        path("M128,42L198,66V118C198,164 170,194 128,214Z", "#c8d6e6"),
        path("M128,42V214", None, OL, 8),
        path("M66,70L110,56", None, "#ffffff", 10, opacity="0.8"),
    ]
    add("ui_shield", doc(256, 256, shield), G, "steel shield (armour)", "square")
    hand = [
        path("M96,236L84,150C70,128 58,110 70,98C82,88 96,100 106,116V34C106,18 132,18 132,34V104"
             "C134,92 156,92 158,106C162,96 182,96 184,112C188,102 208,104 208,122V170"
             "C208,204 190,226 172,236Z", "#ffd9b0", OL, 10),
        path("M132,104V140M158,108V142M184,114V144", None, "#d8a878", 8),
        path("M114,40V92", None, "#fff0dc", 8, opacity="0.8"),
    ]
    add("ui_hand", doc(256, 256, hand), G, "pointing hand (tap hint)", "square")
    up = [
        circle(128, 134, 108, dark("#3f9a34", 0.2)),
        circle(128, 128, 108, "#6cd154", OL, 10),
        path("M128,52L196,124H154V200H102V124H60Z", "#ffffff", OL, 10),
        path("M70,96A70,70 0 0 1 110,60", None, "#c8f4b8", 10, opacity="0.8"),
    ]
    add("ui_upgrade", doc(256, 256, up), G, "upgrade: white arrow on a green disc", "square")
    sound = [
        path("M40,100H88L148,48V208L88,156H40Z", "#f4f6f8", OL, 12),
        path("M176,92C196,108 196,148 176,164", None, OL, 22),
        path("M176,92C196,108 196,148 176,164", None, "#4f9cf0", 10),
        path("M204,64C240,96 240,160 204,192", None, OL, 22),
        path("M204,64C240,96 240,160 204,192", None, "#4f9cf0", 10),
    ]
    add("ui_sound", doc(256, 256, sound), G, "speaker with sound waves", "square")
    phone = [
        rect(84, 28, 88, 200, "#4a5866", OL, 12, rx=18),
        rect(98, 52, 60, 136, "#8fd0ff"),
        circle(128, 206, 8, "#c8d0da"),
        path("M60,84L44,100L60,116L44,132L60,148", None, OL, 12),
        path("M196,84L212,100L196,116L212,132L196,148", None, OL, 12),
    ]
    add("ui_vibrate", doc(256, 256, phone), G, "phone shaking (vibration)", "square")


def fx():
    G = "Particles"
    rng = random.Random(7)
    blood = [path("M128,40C150,84 176,110 176,144C176,172 154,192 128,192C102,192 80,172 80,144C80,110 106,84 128,40Z", "#d8283a", OL, 10),
             path("M104,140C104,124 112,112 120,104", None, "#ff7a8a", 10, opacity="0.8"),
             circle(200, 186, 20, "#d8283a", OL, 8), circle(58, 196, 14, "#d8283a", OL, 7), circle(196, 88, 11, "#d8283a", OL, 6)]
    add("fx_blood", doc(256, 256, blood), G, "red blood drops", "square, small")
    fire = [
        path("M128,240C72,240 44,204 48,160C52,120 84,100 84,60C110,80 118,100 116,120C128,96 140,60 128,16C180,50 212,104 208,160"
             "C206,206 178,240 128,240Z", "#ff7a1e", OL, 10),
        path("M128,226C94,226 78,200 82,170C86,146 104,132 108,110C122,126 124,142 122,154C136,140 146,118 144,92"
             "C172,116 186,146 182,176C178,206 158,226 128,226Z", "#ffb42a"),
        path("M128,224C110,224 100,210 102,194C104,178 116,168 120,154C130,166 132,176 132,184C140,176 146,166 148,154"
             "C158,170 160,186 156,200C152,214 142,224 128,224Z", "#fff2a0"),
    ]
    add("fx_fire", doc(256, 256, fire), G, "flame", "square, small; grows upwards")
    glow = radgrad("emb", [(0, ("#ffd04a", 0.75)), (0.55, ("#ff7a1e", 0.45)), (1, ("#e0401e", 0))])
    embers = [circle(128, 128, 124, "url(#emb)")]
    for _ in range(14):
        a, r = rng.uniform(0, 6.283), rng.uniform(20, 96)
        embers.append(circle(128 + r * math.cos(a), 128 + r * math.sin(a), rng.uniform(4, 9), "#ffb42a", opacity="0.85"))
    add("fx_embers", doc(256, 256, embers, [glow]), G, "glowing embers on the ground (a thrown bottle's fire)",
        "square, the fire's diameter")
    up = [
        path("M128,20L214,116H164V236H92V116H42Z", "#6cd154", OL, 12),
        path("M128,46L180,104H148V222H108V104H76Z", "#a8f08a", opacity="0.8"),
        polygon(star_points(206, 196, 30, 10, 4), "#fff6b0", OL, 6),
        polygon(star_points(50, 180, 22, 8, 4), "#fff6b0", OL, 5),
    ]
    add("fx_upgrade", doc(256, 256, up), G, "green upgrade arrow with sparkles", "square, small")
    poison = [
        path(blob_d(120, 150, 64, 5, 0.12, rng), "#8ad83a", OL, 10),
        circle(104, 132, 18, "#c8f888", opacity="0.85"),
        circle(190, 84, 30, "#8ad83a", OL, 8),
        circle(182, 76, 9, "#c8f888"),
        circle(72, 60, 18, "#8ad83a", OL, 7),
        circle(202, 196, 14, "#6ab82a", OL, 6),
        path("M96,166L116,182L140,160", None, "#4a8a1e", 8, opacity="0.8"),
    ]
    add("fx_poison", doc(256, 256, poison), G, "green poison bubbles", "square, small")
    freeze = []
    for a, ln in ((0, 110), (60, 90), (120, 104), (180, 96), (240, 110), (300, 88)):
        freeze.append(group([polygon([(-20, 0), (0, -ln), (20, 0), (0, 20)], "#bfe6ff", OL, 8),
                             path("M0,-%dV-6" % (ln - 16), None, "#ffffff", 6)], "translate(128 136) rotate(%d)" % a))
    freeze.append(circle(128, 136, 24, "#e8f8ff", OL, 8))
    add("fx_freeze", doc(256, 256, freeze), G, "ice crystal burst (frozen)", "square, small")
    snow = []
    for a in range(0, 180, 60):
        snow.append(group([path("M0,-96V96", None, OL, 30), ], "translate(128 128) rotate(%d)" % a))
    for a in range(0, 360, 60):
        snow.append(group([path("M-26,-92L0,-64L26,-92", None, OL, 26)], "translate(128 128) rotate(%d)" % a))
    for a in range(0, 180, 60):
        snow.append(group([path("M0,-96V96", None, "#ffffff", 14)], "translate(128 128) rotate(%d)" % a))
    for a in range(0, 360, 60):
        snow.append(group([path("M-26,-92L0,-64L26,-92", None, "#ffffff", 11)], "translate(128 128) rotate(%d)" % a))
    snow.append(circle(128, 128, 20, "#dff4ff", OL, 6))
    add("fx_snow", doc(256, 256, snow), G, "snowflake", "square, small")
    exp = [
        polygon(star_points(128, 128, 124, 72, 10, -90), "#ff6a2a", OL, 10),
        polygon(star_points(128, 128, 92, 56, 10, -72), "#ffb42a"),
        circle(128, 128, 48, "#fff2a0"),
        circle(112, 112, 16, "#ffffff", opacity="0.9"),
    ]
    add("fx_explosion", doc(256, 256, exp), G, "explosion burst", "square, small to 2 body widths")
    sp = [
        path("M128,8C136,96 160,120 248,128C160,136 136,160 128,248C120,160 96,136 8,128C96,120 120,96 128,8Z", "#ffd23e", OL, 8),
        path("M128,60C132,108 148,124 196,128C148,132 132,148 128,196C124,148 108,132 60,128C108,124 124,108 128,60Z", "#fff6c0"),
    ]
    add("fx_sparkle", doc(256, 256, sp), G, "gold sparkle particle", "square, small")
    smoke = [
        path(scallop_d(128, 136, 84, 8, 22, 10), "#b8b2ac", OL, 10),
        path(scallop_d(116, 124, 60, 8, 16, 30), "#d6d2cc"),
        ellipse(96, 100, 20, 12, "#f0ece6", opacity="0.9"),
    ]
    add("fx_smoke", doc(256, 256, smoke), G, "grey smoke puff", "square, small")
    hit = [
        polygon(star_points(128, 128, 120, 40, 8, -90), "#ffffff", OL, 10),
        polygon(star_points(128, 128, 70, 26, 8, -90), "#fff2a0"),
    ]
    add("fx_hit", doc(256, 256, hit), G, "white impact star (melee hit)", "square, small")


def tutorial():
    """The guided first level: spotlight, focus ring, merge arrow ends, pointer follower."""
    G = "Tutorial"
    shade = "#080a17"
    # The shade fades out again towards the sprite's edge, so nothing else has to carry it on.
    spot = [circle(128, 128, 128, "url(#s)")]
    spot_defs = [radgrad("s", [(0, (shade, 0)), (0.2, (shade, 0)), (0.4, (shade, 0.6)),
                               (0.7, (shade, 0.5)), (1, (shade, 0))])]
    add("tutorial_focus", doc(256, 256, spot, spot_defs), G,
        "spotlight: clear middle, dark shade (alpha up to 0.6 of `%s`) around it, fading out at the rim" % shade,
        "square, drawn large (~1900 canvas units)")
    ring = [
        circle(128, 128, 112, None, OL, 18),
        circle(128, 128, 112, None, "#ffc93c", 10),
        circle(128, 128, 98, None, "#ffffff", 4, opacity="0.55"),
    ]
    add("tutorial_ring", doc(256, 256, ring), G, "gold focus ring that closes in on the next target",
        "square, ~1.5x a cell")
    head = [
        polygon([(40, 72), (216, 72), (128, 236)], "#ffc93c", OL, 14),
        polygon([(80, 92), (176, 92), (128, 178)], light("#ffc93c", 0.45), opacity="0.7"),
    ]
    add("tutorial_arrow", doc(256, 256, head), G,
        "arrowhead of the merge guide, pointing down (its up axis points back along the arc)", "square")
    tail = [circle(128, 128, 84, "#ffc93c", OL, 16), circle(108, 104, 28, light("#ffc93c", 0.5), opacity="0.8")]
    add("tutorial_tail", doc(256, 256, tail), G, "round start of the merge guide's arc", "square, small")
    touch = [
        circle(128, 128, 104, "#ffffff", OL, 6, opacity="0.3"),
        circle(128, 128, 104, None, "#ffffff", 10, opacity="0.9"),
        circle(128, 128, 40, "#ffffff", opacity="0.8"),
    ]
    add("tutorial_touch", doc(256, 256, touch), G, "fingertip mark that follows the pointer", "square")


def build():
    G = "UI"
    add("ui_panel", panel("#fff4dc", "#f0dcb0", "#e8c890"), G, "light parchment panel (plain rounded rect)",
        "square; 9-slice with 48 px corners")
    add("ui_panel_dark", panel("#3e4a64", "#56648a", "#2c3650"), G, "dark slate panel", "square; 9-slice with 48 px corners")
    for name, cols in BUTTONS.items():
        add("ui_button_" + name, button(cols), G, "%s pill button with bottom shadow" % name,
            "384 x 160 (12:5); 9-slice with 72 px ends")
    add("ui_banner", banner(), G, "red ribbon banner for titles", "512 x 160 (16:5)")
    add("ui_banner_defeat", banner("#6b7a90", "#4a5568", "#9aa8bc"), G,
        "slate-grey ribbon banner for the defeat title", "512 x 160 (16:5)")
    circ = [circle(128, 140, 116, "#b8a074"), circle(128, 128, 116, "#fff4dc", OL, 10), circle(128, 128, 96, None, "#f0dcb0", 6),
            path("M56,90A84,84 0 0 1 110,46", None, "#ffffff", 10, opacity="0.8")]
    add("ui_circle", doc(256, 256, circ), G, "round cream button / icon holder", "square")
    add("bar_bg", bar_bg(), G, "bar background (dark trough)", "256 x 40 (32:5); stretch along x")
    add("bar_health_player", bar("#62d04a", "#b8f49a", "#2f8a2e"), G, "player health fill (green)", "256 x 40; scale or crop along x")
    add("bar_health_enemy", bar("#ee4a40", "#ffb0a0", "#a02430"), G, "enemy health fill (red)", "256 x 40; scale or crop along x")
    add("bar_armor", bar("#8fa6c4", "#d6e2f0", "#5a6e8a"), G, "armour fill (grey-blue)", "256 x 40; scale or crop along x")
    icons()
    tutorial()
    add("shadow", doc(256, 64, [ellipse(128, 32, 124, 28, OL, opacity="0.28"), ellipse(128, 32, 90, 20, OL, opacity="0.12")]),
        "UI", "soft ground shadow under units and buildings", "256 x 64 (4:1)")
    fx()
