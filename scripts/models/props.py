"""The course's props in the figures' low-poly style: a round tree and a pine (their trunks on
the tree prefabs' pivot, the crown over the collider's capsule), a pond of unit size (scaled to
each pond's trigger), the goal with posts, bar, stanchions and a net of strings where its
colliders stand, a corner flag, and a bird in three parts (the body and the two wings the flap
turns). Writes Models/Tree.glb, Pine.glb, Pond.glb, Goal.glb, Flag.glb and Bird.glb."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402
from shapes import mix  # noqa: E402

WHITE = [0.97, 0.97, 0.97]
BARK = [0.45, 0.29, 0.16]


def top_lit(part, verts, color, light=1.12, dark=0.82):
    """Faces that look up a little lighter, faces that look down darker: a crown reads as a
    rounded mass even under flat light."""
    faces = {f for v in verts for f in v.link_faces}
    for f in faces:
        up = f.normal.z  # Blender's up
        k = dark + (light - dark) * (0.5 + 0.5 * up)
        for loop in f.loops:
            loop[part.color] = (color[0] * k, color[1] * k, color[2] * k, 1.0)


def round_tree():
    shapes.reset()
    p = shapes.Part()
    rng = random.Random(7)
    p.cylinder(BARK, pos=(0, 1.3, 0), size=(0.42, 2.6, 0.42), segments=6, top=0.7)
    p.cylinder(mix(BARK, [0, 0, 0], 0.2), pos=(0, 0.12, 0), size=(0.6, 0.24, 0.6), segments=6, top=0.7)
    p.box(BARK, pos=(0.35, 2.6, 0), size=(0.7, 0.14, 0.14), rot=(0, 0, 35))
    green, deep = [0.3, 0.62, 0.22], [0.2, 0.48, 0.18]
    blobs = [((0, 3.7, 0), (2.7, 2.3, 2.6), green), ((0.75, 4.3, 0.2), (1.7, 1.6, 1.7), mix(green, deep, 0.4)),
             ((-0.8, 3.4, -0.3), (1.7, 1.5, 1.6), deep), ((0.1, 4.6, -0.5), (1.5, 1.3, 1.4), green),
             ((-0.3, 3.3, 0.8), (1.5, 1.3, 1.4), mix(green, deep, 0.6))]
    # Faceted blobs of twenty faces each: the trees stand by the dozen in every view.
    for pos, size, col in blobs[:4]:
        verts = p.ico(col, pos=pos, size=size, rot=(rng.uniform(0, 40), rng.uniform(0, 90), 0), subdivisions=1)
        top_lit(p, verts, col)
    shapes.add_object("Tree", p.finish("Tree"))
    shapes.export("Tree")


def pine():
    shapes.reset()
    p = shapes.Part()
    p.cylinder(BARK, pos=(0, 0.9, 0), size=(0.36, 1.8, 0.36), segments=6, top=0.7)
    greens = [[0.12, 0.42, 0.2], [0.15, 0.47, 0.22], [0.18, 0.52, 0.24]]
    for k, (y, w, h) in enumerate(((2.3, 2.5, 2.2), (3.5, 2.0, 2.0), (4.6, 1.4, 1.8))):
        verts = p.cylinder(greens[k], pos=(0, y, 0), size=(w, h, w), rot=(0, 20 * k, 0), segments=7, top=0.0)
        top_lit(p, verts, greens[k], light=1.15, dark=0.7)
    shapes.add_object("Pine", p.finish("Pine"))
    shapes.export("Pine")


def rounded_square(n, half, power=4.0):
    """Points of |x|^p + |z|^p = half^p, counter-clockwise seen from above."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        x = half * math.copysign(abs(c) ** (2 / power), c)
        z = half * math.copysign(abs(s) ** (2 / power), s)
        pts.append((x, z))
    return pts


def ring(part, inner, outer, y_in, y_out, color, shade=None):
    """A band between two outlines of the same number of points, each corner its own face."""
    import bmesh
    bm = part.bm
    made = []
    n = len(inner)
    for i in range(n):
        j = (i + 1) % n
        quad = [(inner[i], y_in), (outer[i], y_out), (outer[j], y_out), (inner[j], y_in)]
        verts = [bm.verts.new(shapes.g2b((q[0][0], q[1], q[0][1]))) for q in quad]
        f = bm.faces.new(verts)
        made += verts
        col = shade(i) if shade else color
        for loop in f.loops:
            loop[part.color] = (col[0], col[1], col[2], 1.0)
    return made


def pond():
    """A pond one unit across each way, for the pond's node to scale to its size: deep water in
    the middle, a lighter shallow edge, a sandy rim with pebbles just beyond the unit square."""
    import bmesh
    shapes.reset()
    p = shapes.Part()
    n = 32
    deep = [0.13, 0.38, 0.72]
    shallow = [0.3, 0.66, 0.82]
    sand = [0.86, 0.78, 0.55]
    centre = [(0.0, 0.0)] * n
    o1 = rounded_square(n, 0.36)
    o2 = rounded_square(n, 0.47)
    o3 = rounded_square(n, 0.5)
    o4 = rounded_square(n, 0.56)
    # The water's surface rises from the middle to the edge by a hair, so no face of it stands
    # on edge; the rim stands a little higher than the water.
    ring(p, centre, o1, 0.02, 0.02, deep)
    ring(p, o1, o2, 0.02, 0.021, mix(deep, shallow, 0.6))
    ring(p, o2, o3, 0.021, 0.022, shallow)
    ring(p, o3, o4, 0.04, 0.015, sand, shade=lambda i: mix(sand, [1, 1, 1], 0.15) if i % 2 else sand)
    bmesh.ops.remove_doubles(p.bm, verts=p.bm.verts, dist=1e-6)
    rng = random.Random(3)
    for k in range(10):
        a = 2 * math.pi * (k + rng.uniform(0, 0.6)) / 10
        x, z = rounded_square(1, 0.53)[0]
        x, z = 0.53 * math.cos(a), 0.53 * math.sin(a)
        s = max(abs(math.cos(a)) ** 4 + abs(math.sin(a)) ** 4, 1e-6) ** 0.25
        p.ico(mix([0.6, 0.6, 0.62], sand, rng.uniform(0, 0.5)), pos=(x / s, 0.03, z / s),
              size=(0.03, 0.02, 0.03), subdivisions=1)
    for k in range(3):
        a = 2 * math.pi * (k / 3 + 0.1)
        p.cylinder([0.25, 0.6, 0.25], pos=(0.28 * math.cos(a), 0.024, 0.25 * math.sin(a)), size=(0.05, 0.004, 0.05),
                   segments=7)
    shapes.add_object("Pond", p.finish("Pond"))
    shapes.export("Pond")


GOAL_WIDTH, GOAL_HEIGHT, GOAL_DEPTH, NET_MESH, POST = 7.4, 2.44, 2.0, 0.45, 0.12


# Where the goal's parts stand in its frame: the line at z 0, the net behind it towards +z. The
# goal prefab (scripts/make-content) has a node of each name at the same place.
def goal_parts():
    w, h, d = GOAL_WIDTH, GOAL_HEIGHT, GOAL_DEPTH
    return {"PostL": (-w / 2, h / 2, 0), "PostR": (w / 2, h / 2, 0), "Bar": (0, h, 0), "NetBack": (0, h / 2, d),
            "NetLeft": (-w / 2, h / 2, d / 2), "NetRight": (w / 2, h / 2, d / 2), "NetRoof": (0, h, d / 2)}


def goal():
    shapes.reset()
    w, h, d = GOAL_WIDTH, GOAL_HEIGHT, GOAL_DEPTH
    places = goal_parts()
    parts = {name: shapes.Part() for name in places}
    grey = [0.82, 0.83, 0.86]
    for side, s in (("L", -1), ("R", 1)):
        parts[f"Post{side}"].cylinder(WHITE, pos=(s * w / 2, (h + POST / 2) / 2, 0), size=(POST, h + POST / 2, POST),
                                      segments=10)
        # Stanchions: the back posts, and bars along the ground and over the top to them.
        parts["NetBack"].cylinder(grey, pos=(s * w / 2, h / 2, d), size=(0.06, h, 0.06), segments=6)
        side_part = parts[f"Net{'Left' if s < 0 else 'Right'}"]
        side_part.cylinder(grey, pos=(s * w / 2, 0.03, d / 2), rot=(90, 0, 0), size=(0.05, d, 0.05), segments=6)
        side_part.cylinder(grey, pos=(s * w / 2, h, d / 2), rot=(90, 0, 0), size=(0.05, d, 0.05), segments=6)
    parts["Bar"].cylinder(WHITE, pos=(0, h, 0), rot=(0, 0, 90), size=(POST, w + POST, POST), segments=10)
    parts["NetBack"].cylinder(grey, pos=(0, 0.03, d), rot=(0, 0, 90), size=(0.05, w, 0.05), segments=6)
    net = [0.95, 0.95, 0.98]
    string = 0.03

    def panel(width, height, place):
        nx, ny = max(1, round(width / NET_MESH)), max(1, round(height / NET_MESH))
        for i in range(nx + 1):
            u = -width / 2 + i * width / nx
            place(u, 0, (string, height, string))
        for j in range(ny + 1):
            v = -height / 2 + j * height / ny
            place(0, v, (width, string, string))

    # Back, sides and roof, where the colliders hold the ball.
    back, roof = parts["NetBack"], parts["NetRoof"]
    panel(w, h, lambda u, v, size: back.box(net, pos=(u, h / 2 + v, d), size=size))
    for name, s in (("NetLeft", -1), ("NetRight", 1)):
        panel(d, h, lambda u, v, size, s=s, p=parts[name]: p.box(net, pos=(s * w / 2, h / 2 + v, d / 2 + u),
                                                                 size=(size[2], size[1], size[0])))
    panel(w, d, lambda u, v, size: roof.box(net, pos=(u, h, d / 2 + v), size=(size[0], size[2], size[1])))
    root = shapes.add_object("Goal")
    for name, place in places.items():
        parts[name].shift(tuple(-c for c in place))
        shapes.add_object(name, parts[name].finish(name), root, place)
    shapes.export("Goal")


def flag():
    shapes.reset()
    p = shapes.Part()
    p.cylinder(WHITE, pos=(0, 0.8, 0), size=(0.05, 1.6, 0.05), segments=6)
    for k in range(4):
        p.cylinder([0.9, 0.15, 0.1], pos=(0, 0.2 + 0.4 * k, 0), size=(0.055, 0.12, 0.055), segments=6)
    red, yellow = [0.95, 0.2, 0.12], [1.0, 0.82, 0.12]
    # A cloth in two triangles of colour, caught by the wind.
    for k in range(4):
        p.box(red if k % 2 == 0 else yellow, pos=(0.09 + 0.14 * k, 1.38 - 0.02 * k, 0.02 * k),
              rot=(0, -6 * k, 0), size=(0.14, 0.38 - 0.03 * k, 0.015))
    shapes.add_object("Flag", p.finish("Flag"))
    shapes.export("Flag")


def bird():
    """The body part at the bird's node; each wing on its own part where the flap turns it."""
    shapes.reset()
    grey, light, dark = [0.3, 0.31, 0.36], [0.92, 0.92, 0.94], [0.16, 0.16, 0.2]
    body = shapes.Part()
    # A flock is a dozen birds at once: few faces each.
    body.sphere(grey, size=(0.5, 0.45, 1.0), segments=6, rings=4)
    body.sphere(light, pos=(0, -0.08, -0.05), size=(0.4, 0.3, 0.8), segments=6, rings=3)
    body.sphere(grey, pos=(0, 0.15, -0.5), size=(0.36, 0.36, 0.38), segments=6, rings=4)
    for s in (-1, 1):
        body.box(WHITE, pos=(s * 0.14, 0.2, -0.58), size=(0.06, 0.08, 0.08))
        body.box(dark, pos=(s * 0.165, 0.2, -0.6), size=(0.03, 0.05, 0.05))
    body.cylinder([1.0, 0.6, 0.1], pos=(0, 0.12, -0.74), rot=(-90, 0, 0), size=(0.13, 0.24, 0.1), segments=5, top=0.0)
    body.box(dark, pos=(0, 0.06, 0.6), rot=(-10, 0, 0), size=(0.36, 0.05, 0.4), taper=None)
    objects = {"Body": shapes.add_object("Body", body.finish("Body"))}
    for side, s in (("L", -1), ("R", 1)):
        wing = shapes.Part()
        wing.box(light, pos=(s * 0.4, 0, 0), size=(0.8, 0.05, 0.55))
        wing.box(mix(light, dark, 0.55), pos=(s * 1.0, 0, 0.05), size=(0.45, 0.04, 0.4), rot=(0, s * 12, 0))
        shapes.add_object(f"Wing{side}", wing.finish(f"Wing{side}"), objects["Body"], (s * 0.2, 0.1, 0))
    shapes.export("Bird")


round_tree()
pine()
pond()
goal()
flag()
bird()
