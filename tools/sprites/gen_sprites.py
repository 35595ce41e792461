#!/usr/bin/env python3
"""Writes every game sprite as a flat SVG into data/sprites/, plus the manifest README.md.

Usage: python3 tools/sprites/gen_sprites.py [--out DIR] [--only PREFIX]

The art is code so the palette, outline weight and shapes stay consistent across ~200 sprites.
Output is deterministic (seeded randomness only), so re-running changes nothing unless the code
changed. Each file is checked for the SVG subset the game's rasteriser supports.
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # keep the source folder clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import svgkit  # noqa: E402

MODULES = ["art_board", "art_env", "art_units", "art_ui", "art_powerups"]  # each has build()

ALLOWED_TAGS = {
    "svg", "g", "defs", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
    "linearGradient", "radialGradient", "stop",
}
FORBIDDEN_ATTRS = {"class", "style", "filter", "mask", "clip-path"}
SIZE_WARN = 20 * 1024  # grounds and fields are exempt: full-screen images


def check(sid, text):
    """Return a list of problems with one sprite's SVG text."""
    problems = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return ["%s: not well-formed XML: %s" % (sid, e)]
    for el in root.iter():
        tag = el.tag.split("}")[-1]
        if tag not in ALLOWED_TAGS:
            problems.append("%s: element <%s> is not supported by the game's rasteriser" % (sid, tag))
        for a in el.attrib:
            if a in FORBIDDEN_ATTRS:
                problems.append("%s: attribute %s is not allowed" % (sid, a))
    ids = set(re.findall(r'id="([^"]+)"', text))
    for ref in re.findall(r"url\(#([^)]+)\)", text):
        if ref not in ids:
            problems.append("%s: url(#%s) has no definition" % (sid, ref))
    m = re.search(r'viewBox="0 0 (\d+) (\d+)"', text)
    if not m:
        problems.append("%s: missing viewBox" % sid)
    return problems


MANIFEST_HEAD = """# Sprites

Flat vector sprites for fortmerge, one SVG per sprite id (the file stem). They are generated:
edit `tools/sprites/gen_sprites.py` (and its `art_*.py` modules) and run
`python3 tools/sprites/gen_sprites.py`; do not hand-edit the SVGs.

Every file uses only what the game's rasteriser (SDL_image's built-in SVG loader) supports:
path, rect, circle, ellipse, line, polyline, polygon, linear/radial gradients, fill/stroke/opacity
attributes and transforms. No text, filters, masks, clip paths or CSS. Each file's `width`/`height`
equal its viewBox, so rasterise at the pixel size the sprite is drawn (keep the aspect).

Look: one warm dark outline colour (`#3a2622`), outlines 3-4% of the sprite size, flat fills
with one light and one dark shade, player side blue (`#3f8fe8`), enemy side red (`#e2483f`),
gold trim `#ffc93c`.

"""

UNITS_DOC = """## Assembling a unit from its parts

Parts of one skin share one scale, so the renderer places them with fixed numbers. Coordinates
are in *unit units*: the body sprite is drawn 1.0 wide (and 1.0 high: every part is square);
origin at the body sprite's centre; **y points up**; +x is the unit's front (its right when not
flipped). Each part is a square sprite of the given side, centred at the given offset.

| draw order (back to front) | sprite | centre (x, y) | side | notes |
| --- | --- | --- | --- | --- |
| 1 back hand | `unit_<skin>_behindhand` | (-0.34, -0.06) | 0.36 | darker fist, behind the body |
| 2 back-hand weapon (if any) | `weapon_*` | grip on the back hand | 0.95 | see weapons |
| 3 body | `unit_<skin>_body` | (0, 0) | 1.0 | torso and feet |
| 4 body armour | `unit_<skin>_bodyarmor` | (0, 0) | 1.0 | same frame as the body |
| 5 head | `unit_<skin>_head` | (0, 0.50) | 1.0 | face circle radius 0.30 at the part centre |
| 6 head armour | `unit_<skin>_headarmor` | (0, 0.50) | 1.0 | same frame as the head |
| 7 front-hand weapon | `weapon_*` | grip on the front hand | 0.95 | see weapons |
| 8 front hand | `unit_<skin>_hand` | (0.34, -0.06) | 0.36 | drawn over the weapon's grip |

Measured in the 256 frames: the torso spans x 51..205, y 52..208 and the feet reach y 249, so
the feet touch y = -0.47; the head circle is centred at (128, 128) with radius 76, so the head top
is at y = 0.80 (helmets reach about 0.87, crests, horns and plumes up to 0.97; goblin ears reach
x = +-0.49 of the head part). A unit is therefore about 1.3 units tall without crests: for a unit
H pixels tall, draw the body H / 1.3 wide. The head overlaps the top of the torso by about 0.09,
which hides the neck. For a unit facing left, mirror x (flip every part and negate x offsets).
Armour parts are optional overlays: heads and bodies are complete without them.

Suggested idle motion: bob body, head and armour together by +-0.02 in y; hands swing by
+-0.03. Hit flash: tint all parts white for a few frames.

### Weapons

Weapons are square 256 sprites pointing up. Draw one with side 0.95 so that its grip point lands
on the hand centre, and rotate about the grip point. Angles here are counter-clockwise in the
y-up frame: a melee swing can run from +40 degrees (raised, leaning back) to -100 degrees (struck
forward and down); to aim a shooter at angle a measured from +x, rotate by a - 90 degrees.
The grip point in the 256 frame, and as an offset from the sprite centre in fractions of the
side (y up):

| weapon | grip in frame | offset (x, y) from centre |
| --- | --- | --- |
"""


def weapon_rows():
    import art_units

    rows = []
    for wid, _fn, _what, (gx, gy) in art_units.WEAPONS:
        rows.append(
            "| `weapon_%s` | (%d, %d) | (%.3f, %.3f) |\n" % (wid, gx, gy, (gx - 128) / 256.0, (128 - gy) / 256.0)
        )
    return "".join(rows) + (
        "\nThe bow is drawn aiming up with its string at the bottom, so its grip is its middle "
        "(the top of the arc), not the bottom.\n\nProjectiles point right (+x); rotate them to "
        "their flight direction. `proj_ninjastar` and `proj_boomerang` spin.\n"
    )


# Every id the game asks for; the generator refuses to finish if one is missing.
def expected_ids():
    ids = []
    for t in ["meadow", "desert", "snow", "autumn", "swamp", "volcano", "jungle", "crystal"]:
        for k in ["ground", "field", "tree", "tree2", "smalltree", "bush", "stone", "wall", "path"]:
            ids.append("%s_%s" % (k, t))
    ids += ["cell_free", "cell_locked", "cell_lock_badge", "cell_drop_target", "cell_merge_preview", "cell_enemy_free"]
    ids += ["hammer", "sparkle", "merge_flash"]
    for kind in ["sworder", "archer", "guardian", "ninja", "frost", "lancer", "boomerang", "pyro", "rocket"]:
        for lv in range(1, 11):
            ids.append("fort_%s_%d_player" % (kind, lv))
        ids.append("icon_" + kind)
    for kind in ["sworder", "archer", "thrower", "brute", "shaman", "warchief"]:
        for lv in range(1, 11):
            ids.append("fort_%s_%d_enemy" % (kind, lv))
    ids += ["tray_button", "shop_slot", "coin", "diamond", "build_point", "reroll", "sword_icon", "bow_icon"]
    ids += ["hero", "castle_player", "castle_enemy"]
    for s in ["knight", "ranger", "paladin", "viking", "goblin", "orc", "skeleton", "bandit", "demon", "yeti"]:
        for part in ["head", "body", "hand", "behindhand", "headarmor", "bodyarmor"]:
            ids.append("unit_%s_%s" % (s, part))
    for w in ["sword", "axe", "spear", "club", "bow", "slingshot", "staff", "launcher", "shuriken_pouch", "boomerang",
              "firepot"]:
        ids.append("weapon_" + w)
    ids += ["proj_" + p for p in ["arrow", "stone", "iceball", "rocket", "ninjastar", "boomerang", "javelin",
                                  "firebottle"]]
    ids += ["fx_" + f for f in ["blood", "fire", "embers", "upgrade", "poison", "freeze", "snow", "explosion", "sparkle", "smoke"]]
    ids += ["ui_panel", "ui_panel_dark"] + ["ui_button_" + c for c in ["green", "blue", "red", "yellow", "grey"]]
    ids += ["ui_banner", "ui_banner_defeat", "ui_circle", "bar_bg", "bar_health_player", "bar_health_enemy", "bar_armor"]
    ids += ["ui_star", "ui_lock", "ui_check", "ui_settings", "ui_home", "ui_close", "ui_arrow_right"]
    ids += ["ui_pause", "ui_sound_on", "ui_sound_off", "ui_fast_forward", "ui_retry"]
    ids += ["tutorial_" + t for t in ["focus", "ring", "arrow", "tail", "touch"]]
    ids += ["powerup_card_" + b for b in ["grey", "silver", "gold"]]
    ids += ["powerup_" + k for k in ["max_health", "heal", "lifesteal", "attack", "attack_boost", "last_stand",
                                     "crit_chance", "crit_damage", "multi_attack", "bonus_projectile",
                                     "damage_reduction", "miss_chance", "armor", "generic"]]
    return ids


GROUP_NOTES = {
    "Battlefields": "Themes: meadow, desert, snow, autumn, swamp, volcano, jungle, crystal. `ground_<theme>` is the full "
    "battlefield (1080 x 1920) with a slightly wavy path band down the middle (centre x 540, about 430 "
    "wide); `field_<theme>` is the same ground without the path. Neither darkens its edges: the "
    "match lays mirrored copies around the ground to fill windows of any shape. Standing props (trees, bushes, stones) are drawn on a soft shadow with "
    "their base at the bottom centre; anchor them there and sort by y.",
    "Fort cards": "Levels grow the fort: 1 wooden watchtower, 2 stone tower, 3 tower with roof and wall, "
    "4 two towers and a gate, 5 twin roofed towers and gatehouse, 6 keep with side towers, 7 all roofed "
    "with banners, 8 white castle with outer turrets and a gem, 9 gold trim and more gems, 10 golden "
    "crown, rays and jewelled frame. Frame colour is the team (player blue, enemy red); level badge "
    "top left (digits drawn as paths), type emblem top right (sword or bow); archer forts have "
    "arrow-slit windows.",
}


def manifest(sprites):
    out = [MANIFEST_HEAD]
    groups = []
    for s in sprites:
        if s["group"] not in groups:
            groups.append(s["group"])
    for g in groups:
        out.append("## %s\n\n" % g)
        if g in GROUP_NOTES:
            out.append(GROUP_NOTES[g] + "\n\n")
        out.append("| id | what | viewBox | drawn size / aspect |\n| --- | --- | --- | --- |\n")
        for s in sprites:
            if s["group"] == g:
                out.append("| `%s` | %s | `%s` | %s |\n" % (s["id"], s["what"], s["viewbox"], s["size"]))
        out.append("\n")
    out.append(UNITS_DOC)
    out.append(weapon_rows())
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.normpath(os.path.join(HERE, "..", "..", "data", "sprites")))
    ap.add_argument("--only", default="", help="write only ids starting with this prefix (no manifest)")
    args = ap.parse_args()

    for name in MODULES:
        __import__(name).build()

    sprites = svgkit.SPRITES
    seen, problems = set(), []
    for s in sprites:
        if s["id"] in seen:
            problems.append("%s: defined twice" % s["id"])
        seen.add(s["id"])
        problems.extend(check(s["id"], s["svg"]))
    problems.extend("%s: required sprite is not generated" % i for i in expected_ids() if i not in seen)
    if problems:
        for p in problems:
            print("gen_sprites: " + p, file=sys.stderr)
        return 1

    os.makedirs(args.out, exist_ok=True)
    big = []
    written = 0
    for s in sprites:
        if args.only and not s["id"].startswith(args.only):
            continue
        with open(os.path.join(args.out, s["id"] + ".svg"), "w", encoding="utf-8") as f:
            f.write(s["svg"])
        written += 1
        if len(s["svg"]) > SIZE_WARN and not s["id"].startswith(("ground_", "field_")):
            big.append("%s (%d KB)" % (s["id"], len(s["svg"]) // 1024))
    if not args.only:
        stale = [f for f in os.listdir(args.out) if f.endswith(".svg") and f[:-4] not in seen]
        for f in stale:
            os.remove(os.path.join(args.out, f))
        with open(os.path.join(args.out, "README.md"), "w", encoding="utf-8") as f:
            f.write(manifest(sprites))
    print("gen_sprites: wrote %d sprites to %s" % (written, args.out))
    if big:
        print("gen_sprites: larger than %d KB: %s" % (SIZE_WARN // 1024, ", ".join(big)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
