"""Small SVG writing kit for the sprite generator.

Only emits what the game's rasteriser understands: path, rect, circle, ellipse, line, polyline,
polygon, linear/radial gradients, fill/stroke/opacity attributes and transforms. No text, filters,
masks, clip paths, CSS or <use>.
"""

import math
import re

# One dark, warm outline colour for the whole game.
OL = "#3a2622"


def num(v):
    """Short number text: at most one decimal, no trailing zeros."""
    if isinstance(v, int):
        return str(v)
    r = round(v, 1)
    if r == int(r):
        return str(int(r))
    return ("%.1f" % r).rstrip("0")


def pts(points):
    return " ".join("%s,%s" % (num(x), num(y)) for x, y in points)


# ---------------------------------------------------------------- colours


def _rgb(c):
    c = c.lstrip("#")
    if len(c) == 3:
        c = "".join(ch * 2 for ch in c)
    return tuple(int(c[i : i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    """Blend colour a towards b by t in [0, 1]."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def light(c, t=0.25):
    return mix(c, "#ffffff", t)


def dark(c, t=0.25):
    return mix(c, "#1c0f0c", t)


# ---------------------------------------------------------------- elements


def _attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = num(v)
        out.append('%s="%s"' % (k, v))
    return (" " + " ".join(out)) if out else ""


def _style(fill, stroke, sw, kw):
    # Round joins and caps are set once on the root group (see doc), so only overrides appear here.
    d = {"fill": fill if fill is not None else "none"}
    if stroke:
        d["stroke"] = stroke
        d["stroke_width"] = num(sw)
    d.update(kw)
    return d


def path(d, fill=None, stroke=None, sw=8, **kw):
    return "<path d=\"%s\"%s/>" % (d, _attrs(_style(fill, stroke, sw, kw)))


def rect(x, y, w, h, fill=None, stroke=None, sw=8, rx=0, **kw):
    a = {"x": num(x), "y": num(y), "width": num(w), "height": num(h)}
    if rx:
        a["rx"] = num(rx)  # ry defaults to rx
    a.update(_style(fill, stroke, sw, kw))
    return "<rect%s/>" % _attrs(a)


def circle(cx, cy, r, fill=None, stroke=None, sw=8, **kw):
    a = {"cx": num(cx), "cy": num(cy), "r": num(r)}
    a.update(_style(fill, stroke, sw, kw))
    return "<circle%s/>" % _attrs(a)


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, sw=8, **kw):
    a = {"cx": num(cx), "cy": num(cy), "rx": num(rx), "ry": num(ry)}
    a.update(_style(fill, stroke, sw, kw))
    return "<ellipse%s/>" % _attrs(a)


def line(x1, y1, x2, y2, stroke=OL, sw=8, **kw):
    a = {"x1": num(x1), "y1": num(y1), "x2": num(x2), "y2": num(y2)}
    a.update(_style(None, stroke, sw, kw))
    return "<line%s/>" % _attrs(a)


def polyline(points, stroke=OL, sw=8, fill=None, **kw):
    a = {"points": pts(points)}
    a.update(_style(fill, stroke, sw, kw))
    return "<polyline%s/>" % _attrs(a)


def polygon(points, fill=None, stroke=None, sw=8, **kw):
    a = {"points": pts(points)}
    a.update(_style(fill, stroke, sw, kw))
    return "<polygon%s/>" % _attrs(a)


def group(children, transform=None, opacity=None):
    a = {}
    if transform:
        a["transform"] = transform
    if opacity is not None:
        a["opacity"] = num(opacity)
    return "<g%s>%s</g>" % (_attrs(a), "".join(children))


def _pct(v):
    # Bounding-box gradient coordinates are written as percentages: the game's rasteriser
    # misreads plain fractions for radial gradients.
    return num(v * 100) + "%"


def lingrad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    """Linear gradient in object bounding box units (default: top to bottom)."""
    s = "".join(_stop(o, c) for o, c in stops)
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        gid,
        _pct(x1),
        _pct(y1),
        _pct(x2),
        _pct(y2),
        s,
    )


def radgrad(gid, stops, cx=0.5, cy=0.5, r=0.5):
    """Radial gradient in bounding box units; on non-square shapes the radius is relative to the
    box diagonal / sqrt(2), so keep radial gradients on roughly square shapes."""
    s = "".join(_stop(o, c) for o, c in stops)
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (
        gid,
        _pct(cx),
        _pct(cy),
        _pct(r),
        s,
    )


def _stop(offset, colour):
    if isinstance(colour, tuple):
        c, a = colour
        return '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (num(offset), c, num(a))
    return '<stop offset="%s" stop-color="%s"/>' % (num(offset), colour)


def doc(w, h, body, defs=()):
    d = "<defs>%s</defs>" % "".join(defs) if defs else ""
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        '%s<g stroke-linejoin="round" stroke-linecap="round">%s</g></svg>\n' % (w, h, w, h, d, "".join(body))
    )


# ---------------------------------------------------------------- path helpers


def rrect_d(x, y, w, h, r):
    """Rounded rectangle as path data (for shapes that need a path)."""
    r = min(r, w / 2, h / 2)
    return "M%s,%sH%sA%s,%s 0 0 1 %s,%sV%sA%s,%s 0 0 1 %s,%sH%sA%s,%s 0 0 1 %s,%sV%sA%s,%s 0 0 1 %s,%sZ" % (
        num(x + r),
        num(y),
        num(x + w - r),
        num(r),
        num(r),
        num(x + w),
        num(y + r),
        num(y + h - r),
        num(r),
        num(r),
        num(x + w - r),
        num(y + h),
        num(x + r),
        num(r),
        num(r),
        num(x),
        num(y + h - r),
        num(y + r),
        num(r),
        num(r),
        num(x + r),
        num(y),
    )


def poly_d(points, close=True):
    s = "M" + " L".join("%s,%s" % (num(x), num(y)) for x, y in points)
    return s + ("Z" if close else "")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180.0 / n)
        r = r_out if i % 2 == 0 else r_in
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def blob_d(cx, cy, r, bumps, amp, rng, phase=0.0):
    """Closed wobbly round shape (foliage, rocks, smoke) through smooth quadratic joins."""
    n = bumps * 2
    p = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        rr = r * (1 + (amp if i % 2 == 0 else -amp * 0.3) * (0.7 + 0.6 * rng.random()))
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed_d(p)


def smooth_closed_d(p):
    """Closed curve through midpoints of the polygon p, using p as quadratic controls."""
    n = len(p)
    mids = [((p[i][0] + p[(i + 1) % n][0]) / 2, (p[i][1] + p[(i + 1) % n][1]) / 2) for i in range(n)]
    d = "M%s,%s" % (num(mids[-1][0]), num(mids[-1][1]))
    for i in range(n):
        d += "Q%s,%s %s,%s" % (num(p[i][0]), num(p[i][1]), num(mids[i][0]), num(mids[i][1]))
    return d + "Z"


def scallop_d(cx, cy, r, n, depth, rot=0.0):
    """Cloud/foliage outline made of n outward arcs around a circle."""
    pts_ = []
    for i in range(n):
        a = math.radians(rot) + 2 * math.pi * i / n
        pts_.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    chord = 2 * r * math.sin(math.pi / n)
    ar = chord / 2 + depth
    d = "M%s,%s" % (num(pts_[0][0]), num(pts_[0][1]))
    for i in range(1, n + 1):
        q = pts_[i % n]
        d += "A%s,%s 0 0 1 %s,%s" % (num(ar), num(ar), num(q[0]), num(q[1]))
    return d + "Z"


# ---------------------------------------------------------------- digits

# Stroke font on a 60 x 100 box; drawn with round caps as a dark outline stroke under a light one.
_DIGITS = {
    "0": "M30,10C50,10 50,90 30,90C10,90 10,10 30,10Z",
    "1": "M15,25L33,10V90",
    "2": "M12,30C12,4 50,4 50,31C50,52 24,68 12,90H50",
    "3": "M13,20C22,4 50,8 48,28C47,42 38,48 26,48C42,48 52,56 52,70C52,96 16,96 10,80",
    "4": "M40,90V10L10,64H54",
    "5": "M48,10H17L14,46C20,41 25,40 31,40C45,40 52,52 52,66C52,96 16,96 10,80",
    "6": "M47,16C40,8 32,8 26,10C12,16 10,40 10,62C10,80 18,90 30,90C44,90 50,79 50,67"
    "C50,54 42,45 30,45C20,45 12,52 10,60",
    "7": "M10,10H50L24,90",
    "8": "M30,10C8,10 8,48 30,48C52,48 52,10 30,10ZM30,48C4,48 4,90 30,90C56,90 56,48 30,48Z",
}
_DIGIT_W = {"1": 44}


def _nine():
    # 9 is 6 turned half round about the box centre (6 uses only M and C with x,y pairs).
    def flip(m):
        return "%s,%s" % (num(60 - float(m.group(1))), num(100 - float(m.group(2))))

    return re.sub(r"(-?\d+(?:\.\d+)?),(-?\d+(?:\.\d+)?)", flip, _DIGITS["6"])


_DIGITS["9"] = _nine()


def digits_width(text):
    return sum(_DIGIT_W.get(ch, 60) for ch in text) + 4 * (len(text) - 1)


def digits(text, cx, cy, height, fill="#ffffff", outline=OL, weight=1.0):
    """Bold digits centred at (cx, cy) with the given cap height, as stroked paths."""
    s = height / 100.0
    x = cx - digits_width(text) * s / 2
    core = 17 * weight
    placed = []
    for ch in text:
        slot = _DIGIT_W.get(ch, 60)
        glyph_centre = 24 if ch == "1" else 30
        placed.append((ch, x + slot * s / 2 - glyph_centre * s))
        x += (slot + 4) * s
    parts = []
    for col, wid in ((outline, core + 16), (fill, core)):
        for ch, tx in placed:
            parts.append(
                '<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
                'transform="translate(%s %s) scale(%s)"/>'
                % (_DIGITS[ch], col, num(wid), num(tx), num(cy - 50 * s), ("%.4f" % s).rstrip("0"))
            )
    return "".join(parts)


# ---------------------------------------------------------------- registry

SPRITES = []


def add(sid, svg_text, group_name, what, size_note):
    """Register one sprite; the generator writes it and lists it in the manifest."""
    m = re.search(r'viewBox="([^"]+)"', svg_text)
    SPRITES.append(
        {"id": sid, "svg": svg_text, "group": group_name, "what": what, "viewbox": m.group(1), "size": size_note}
    )
