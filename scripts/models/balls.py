"""The store's balls, 0 to 16: a ball of radius 0.3 (the physics ball's) painted in panels,
seams, bands or stripes after the store's looks. Writes Models/Ball/N.glb."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402
from mathutils import Vector  # noqa: E402

RADIUS = 0.3
# Style, main colour, second colour: the same order and colours as the store's list.
BALLS = [
    ("classic", [1, 1, 1], [0.08, 0.08, 0.08]),
    ("classic", [1, 0.9, 0.2], [0.1, 0.1, 0.6]),
    ("band", [0.9, 0.15, 0.15], [1, 1, 1]),
    ("band", [0.15, 0.35, 0.9], [1, 0.85, 0.1]),
    ("cross", [1, 1, 1], [0.1, 0.6, 0.2]),
    ("cross", [0.1, 0.1, 0.1], [0.95, 0.45, 0.05]),
    ("stripes", [0.95, 0.95, 0.95], [0.85, 0.1, 0.5]),
    ("stripes", [0.2, 0.8, 0.9], [0.05, 0.2, 0.5]),
    ("dots", [0.95, 0.6, 0.1], [0.5, 0.25, 0.05]),
    ("dots", [0.6, 0.2, 0.8], [1, 1, 1]),
    ("classic", [0.2, 0.9, 0.4], [1, 1, 1]),
    ("ring", [0.15, 0.15, 0.2], [0.2, 1, 1]),
    ("ring", [1, 1, 1], [0.9, 0.1, 0.1]),
    ("planet", [0.3, 0.5, 1.0], [0.9, 0.8, 0.5]),
    ("planet", [0.9, 0.4, 0.2], [0.95, 0.95, 0.8]),
    ("spikes", [0.95, 0.85, 0.2], [0.95, 0.4, 0.05]),
    ("spikes", [0.1, 0.1, 0.1], [0.9, 0.9, 0.95]),
]


def icosa_dirs():
    t = (1 + 5 ** 0.5) / 2
    v = []
    for a in (-1, 1):
        for b in (-t, t):
            v += [(0, a, b), (a, b, 0), (b, 0, a)]
    return [Vector(p).normalized() for p in v]


def face_dirs(corners):
    """The centres of the icosahedron's 20 faces: the hexagons of a classic ball."""
    out = []
    for i in range(12):
        for j in range(i + 1, 12):
            for k in range(j + 1, 12):
                a, b, c = corners[i], corners[j], corners[k]
                if a.dot(b) > 0.4 and b.dot(c) > 0.4 and a.dot(c) > 0.4:
                    out.append((a + b + c).normalized())
    return out


def seam_color(c):
    return shapes.mix(c, [0.05, 0.05, 0.05], 0.3)


def paint_function(style, base, accent, index):
    corners = icosa_dirs()
    if style == "classic":
        # A truncated icosahedron's panels: twelve pentagons (about 17 degrees across from their
        # centres) among twenty hexagons, with a darker seam wherever two panels meet.
        hexes = face_dirs(corners)
        pentagon, seam = math.cos(math.radians(17.0)), math.cos(math.radians(18.5))

        def paint(d):
            near = max(d.dot(c) for c in corners)
            if near > pentagon:
                return accent
            if near > seam:
                return seam_color(base)
            first, second = sorted((d.dot(h) for h in hexes), reverse=True)[:2]
            return seam_color(base) if first - second < 0.012 else base
        return paint
    if style == "band":
        return lambda d: accent if abs(d.y) < 0.28 else base
    if style == "cross":
        return lambda d: accent if abs(d.y) < 0.2 or abs(d.x) < 0.2 else base
    if style == "stripes":
        return lambda d: accent if any(abs(d.y - y) < 0.12 for y in (-0.56, 0.0, 0.56)) else base
    if style == "dots":
        rng = random.Random(index)
        dots = []
        for _ in range(16):
            th, ph = rng.uniform(0, 2 * math.pi), math.acos(rng.uniform(-1, 1))
            dots.append(Vector((math.sin(ph) * math.cos(th), math.cos(ph), math.sin(ph) * math.sin(th))))
        return lambda d: accent if any(d.dot(p) > 0.982 for p in dots) else base
    if style == "ring":
        return lambda d: accent if min(abs(d.x), abs(d.y), abs(d.z)) < 0.1 else base
    if style == "planet":
        # Cloud bands across a coloured globe.
        return lambda d: shapes.mix(base, [1, 1, 1], 0.35) if abs(math.sin(d.y * 7.0)) > 0.8 else base
    return lambda d: base


def build(index):
    style, base, accent = BALLS[index]
    shapes.reset()
    part = shapes.Part()
    paint = paint_function(style, base, accent, index)
    verts = part.ico(base, size=(2 * RADIUS,) * 3, subdivisions=4)
    faces = {f for v in verts for f in v.link_faces}
    for f in faces:
        c = f.calc_center_median()
        d = Vector((-c.x, c.z, -c.y)).normalized()  # back into the game's axes
        col = paint(d)
        for loop in f.loops:
            loop[part.color] = (col[0], col[1], col[2], 1.0)
    if style == "planet":
        # A thin tilted ring around the globe.
        for k, r in enumerate((1.45, 1.3)):
            part.cylinder(shapes.mix(accent, [1, 1, 1], 0.2 * k), size=(2 * RADIUS * r, 0.012, 2 * RADIUS * r),
                          rot=(0, 0, 20), segments=20)
        part.sphere(base, size=(2 * RADIUS * 0.99,) * 3, segments=4, rings=3)
    elif style == "spikes":
        for d in icosa_dirs():
            pitch = math.degrees(math.acos(max(-1, min(1, d.y))))
            yaw = math.degrees(math.atan2(d.x, d.z))
            part.cylinder(accent, pos=tuple(d * RADIUS * 1.02), rot=(pitch, yaw, 0), size=(0.12, 0.16, 0.12),
                          segments=5, top=0.0)
    shapes.add_object("Ball", part.finish("Ball"))
    shapes.export(f"Ball/{index}")


for i in range(len(BALLS)):
    build(i)
