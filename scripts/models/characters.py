"""The kickers of the store (0 to 11) and the goalkeeper: chunky low-poly figures made of one
rigid piece per joint of their skeletons, so the prefabs' clips move them. Head about a quarter
of the height, a face with eyes and brows, hair with volume, a two-colour kit with a number on the
back, boots in a contrasting colour. Writes Models/Kicker/N.glb and Models/Keeper.glb; each part is
named after the joint node that carries it, and hangs from its parent where the prefab has that
joint."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402
from shapes import mix  # noqa: E402

SKIN = [[0.96, 0.80, 0.66], [0.87, 0.67, 0.50], [0.62, 0.44, 0.30], [0.42, 0.29, 0.20]]
# shirt, shorts, socks, boots, skin, hair colour, head style: the store's kickers, in its order.
ROLES = [
    ([0.85, 0.10, 0.12], [1, 1, 1], [0.85, 0.10, 0.12], [0.1, 0.1, 0.1], 0, [0.25, 0.15, 0.05], "hair"),
    ([0.10, 0.30, 0.85], [1, 1, 1], [0.10, 0.30, 0.85], [0.9, 0.9, 0.9], 1, [0.1, 0.08, 0.05], "cap"),
    ([1.00, 0.85, 0.10], [0.10, 0.45, 0.20], [1.0, 0.85, 0.1], [0.1, 0.1, 0.1], 2, [0.05, 0.05, 0.05], "afro"),
    ([0.10, 0.65, 0.25], [0.1, 0.1, 0.1], [1, 1, 1], [0.9, 0.2, 0.1], 0, [0.9, 0.75, 0.3], "hair"),
    ([1, 1, 1], [0.1, 0.1, 0.15], [0.1, 0.1, 0.15], [0.95, 0.8, 0.1], 3, [0.05, 0.05, 0.05], "bald"),
    ([0.55, 0.15, 0.65], [0.95, 0.95, 0.95], [0.55, 0.15, 0.65], [0.1, 0.1, 0.1], 1, [0.6, 0.25, 0.1], "band"),
    ([0.98, 0.50, 0.10], [0.1, 0.1, 0.1], [0.98, 0.5, 0.1], [0.2, 0.2, 0.2], 2, [0.05, 0.05, 0.05], "mohawk"),
    ([0.05, 0.05, 0.05], [0.05, 0.05, 0.05], [0.9, 0.1, 0.1], [0.9, 0.9, 0.9], 0, [0.8, 0.8, 0.75], "cap"),
    ([0.45, 0.75, 0.95], [1, 1, 1], [1, 1, 1], [0.15, 0.15, 0.5], 1, [0.35, 0.2, 0.1], "hair"),
    ([0.95, 0.40, 0.60], [0.30, 0.30, 0.35], [0.95, 0.4, 0.6], [1, 1, 1], 3, [0.1, 0.05, 0.05], "afro"),
    ([0.70, 0.10, 0.10], [0.70, 0.10, 0.10], [0.95, 0.8, 0.2], [0.95, 0.8, 0.2], 0, [0.95, 0.9, 0.5], "crown"),
    ([0.20, 0.20, 0.25], [0.20, 0.20, 0.25], [0.2, 0.9, 0.4], [0.2, 0.9, 0.4], 2, [0.2, 0.9, 0.4], "helmet"),
]
NUMBERS = ["10", "7", "9", "11", "4", "8", "17", "23", "2", "14", "1", "99"]

# The kicker's skeleton: each joint's place in its parent's frame, in the figure's units (about
# two tall). The prefabs (scripts/make-content) place the joint nodes the same way.
HIP = 0.86
JOINTS = {
    "Bip001": (None, (0, HIP, 0)),
    "Bip001 Spine": ("Bip001", (0, 0.05, 0)),
    "Bip001 Head": ("Bip001 Spine", (0, 0.62, 0)),
    "Bip001 L UpperArm": ("Bip001 Spine", (-0.34, 0.52, 0)),
    "Bip001 R UpperArm": ("Bip001 Spine", (0.34, 0.52, 0)),
    "Bip001 L Thigh": ("Bip001", (-0.12, -0.04, 0)),
    "Bip001 L Calf": ("Bip001 L Thigh", (0, -0.36, 0)),
    "Bip001 L Foot": ("Bip001 L Calf", (0, -0.34, 0)),
    "Bip001 R Thigh": ("Bip001", (0.12, -0.04, 0)),
    "Bip001 R Calf": ("Bip001 R Thigh", (0, -0.36, 0)),
    "Bip001 R Foot": ("Bip001 R Calf", (0, -0.34, 0)),
}

BLACK = [0.06, 0.06, 0.07]
WHITE = [0.97, 0.97, 0.97]


def luma(c):
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]


def differs(a, b):
    return sum(abs(a[i] - b[i]) for i in range(3)) > 0.6


def trim_of(shirt, shorts, socks):
    """The kit's second colour: the shorts where they stand out from the shirt, else the socks,
    else white or black."""
    for c in (shorts, socks):
        if differs(c, shirt):
            return c
    return WHITE if luma(shirt) < 0.5 else BLACK


def number_color(shirt, trim):
    if abs(luma(trim) - luma(shirt)) > 0.3:
        return trim
    return WHITE if luma(shirt) < 0.5 else BLACK


def face(p, skin, brows, y=0.27, z=0.225, mood=8):
    """Eyes, pupils, brows, nose, mouth and ears on a head centred at height y, its front at z."""
    for s in (-1, 1):
        p.sphere(WHITE, pos=(s * 0.095, y - 0.005, z - 0.025), size=(0.11, 0.13, 0.07), segments=8, rings=4)
        p.sphere(BLACK, pos=(s * 0.088, y - 0.015, z + 0.0), size=(0.06, 0.08, 0.04), segments=6, rings=4)
        # Brows slope down towards the nose: a look of resolve.
        p.box(brows, pos=(s * 0.1, y + 0.085, z - 0.015), size=(0.13, 0.035, 0.05), rot=(0, 0, s * mood))
        p.sphere(skin, pos=(s * 0.235, y, -0.01), size=(0.07, 0.11, 0.07), segments=6, rings=4)
    p.sphere(mix(skin, [0.8, 0.4, 0.3], 0.2), pos=(0, y - 0.07, z + 0.0), size=(0.07, 0.08, 0.06), segments=6,
             rings=4)
    p.box(mix(skin, [0.45, 0.1, 0.1], 0.6), pos=(0, y - 0.14, z - 0.02), size=(0.12, 0.03, 0.03))


def hair(p, style, color, head_y):
    y = head_y
    darker = mix(color, BLACK, 0.25)
    if style in ("hair", "band", "crown"):
        p.sphere(color, pos=(0, y + 0.06, -0.02), size=(0.53, 0.5, 0.53), segments=10, rings=6, cut=0.05)
        p.sphere(color, pos=(0, y - 0.0, -0.1), size=(0.49, 0.42, 0.32), segments=10, rings=6)
        # A swept fringe over the brow.
        p.box(darker, pos=(0.04, y + 0.2, 0.18), size=(0.34, 0.09, 0.12), rot=(-25, 0, -6), bevel=0.02)
    if style == "band":
        p.cylinder(WHITE, pos=(0, y + 0.14, 0), size=(0.53, 0.07, 0.53), segments=10)
    elif style == "cap":
        p.sphere(color, pos=(0, y + 0.1, 0), size=(0.54, 0.44, 0.54), segments=10, rings=6, cut=0.1)
        p.box(color, pos=(0, y + 0.14, 0.27), size=(0.38, 0.035, 0.2), rot=(-8, 0, 0))
        p.sphere(WHITE, pos=(0, y + 0.33, 0), size=(0.06, 0.04, 0.06), segments=6, rings=3)
    elif style == "afro":
        p.ico(color, pos=(0, y + 0.17, -0.08), size=(0.7, 0.56, 0.64), subdivisions=2)
    elif style == "mohawk":
        for k in range(5):
            p.cylinder(color, pos=(0, y + 0.26 - 0.02 * abs(k - 1.5), 0.14 - 0.08 * k), rot=(-15 + 12 * k, 0, 0),
                       size=(0.06, 0.2, 0.12), segments=4, top=0.0)
    elif style == "bald":
        # A beard instead.
        p.box(color, pos=(0, y - 0.13, 0.12), size=(0.38, 0.14, 0.2), bevel=0.04)
    elif style == "crown":
        gold = [0.98, 0.8, 0.15]
        p.cylinder(gold, pos=(0, y + 0.3, 0), size=(0.34, 0.1, 0.34), segments=10)
        for k in range(5):
            a = k * 2 * math.pi / 5
            p.cylinder(gold, pos=(0.15 * math.sin(a), y + 0.4, 0.15 * math.cos(a)), size=(0.07, 0.12, 0.07),
                       segments=4, top=0.0)
        p.sphere([0.85, 0.1, 0.2], pos=(0, y + 0.3, 0.17), size=(0.06, 0.06, 0.04), segments=6, rings=4)
    elif style == "helmet":
        p.sphere(color, pos=(0, y + 0.02, -0.01), size=(0.58, 0.6, 0.58), segments=10, rings=8, cut=-0.15)
        p.box(BLACK, pos=(0, y + 0.2, 0.25), size=(0.4, 0.05, 0.14), rot=(-12, 0, 0))
        p.box(WHITE, pos=(0, y + 0.2, -0.02), size=(0.08, 0.05, 0.6))


def kicker(i):
    shirt, shorts, socks, boots, skin_i, hair_color, style = ROLES[i]
    skin = SKIN[skin_i]
    trim = trim_of(shirt, shorts, socks)
    sole = WHITE if luma(boots) < 0.5 else BLACK
    brows = hair_color if style not in ("cap", "helmet", "crown") or luma(hair_color) < 0.5 else [0.2, 0.12, 0.06]
    if style == "crown":
        brows = [0.55, 0.35, 0.1]
    parts = {}

    p = shapes.Part()  # hips and shorts
    p.box(shorts, pos=(0, -0.03, 0), size=(0.48, 0.26, 0.31), bevel=0.04)
    p.box(trim if differs(trim, shorts) else shirt, pos=(0, 0.09, 0), size=(0.49, 0.045, 0.32))
    parts["Bip001"] = p

    p = shapes.Part()  # chest, with the number on its back
    p.box(shirt, pos=(0, 0.29, 0), size=(0.5, 0.6, 0.3), bevel=0.06, taper=(1.12, 1.0))
    for s in (-1, 1):
        p.box(trim, pos=(s * 0.262, 0.27, 0), size=(0.03, 0.46, 0.2))
    p.cylinder(trim, pos=(0, 0.58, 0), size=(0.22, 0.05, 0.2), segments=8)
    p.cylinder(skin, pos=(0, 0.62, 0), size=(0.15, 0.1, 0.15), segments=6)
    ncol = number_color(shirt, trim)
    p.text(NUMBERS[i], ncol, pos=(0, 0.33, -0.158), height=0.28, depth=0.012)
    p.box(ncol, pos=(0.13, 0.44, 0.153), size=(0.08, 0.09, 0.012), bevel=0.01)
    parts["Bip001 Spine"] = p

    p = shapes.Part()  # the head, from the neck up: about a quarter of the figure
    head_y = 0.26
    p.sphere(skin, pos=(0, head_y, 0.0), size=(0.46, 0.52, 0.45), segments=10, rings=8)
    p.box(skin, pos=(0, head_y - 0.1, 0.06), size=(0.3, 0.16, 0.28), bevel=0.05)  # jaw
    face(p, skin, brows, y=head_y, z=0.225)
    hair(p, style, hair_color, head_y)
    parts["Bip001 Head"] = p

    for side, s in (("L", -1), ("R", 1)):
        p = shapes.Part()  # arm: sleeve, forearm and a big hand
        p.box(shirt, pos=(0, -0.1, 0), size=(0.17, 0.26, 0.18), bevel=0.04)
        p.box(trim, pos=(0, -0.225, 0), size=(0.175, 0.035, 0.185))
        p.box(skin, pos=(0, -0.33, 0), size=(0.12, 0.2, 0.13), bevel=0.03)
        p.sphere(skin, pos=(0, -0.47, 0.01), size=(0.17, 0.17, 0.15), segments=8, rings=6)
        parts[f"Bip001 {side} UpperArm"] = p

        p = shapes.Part()  # thigh: the shorts' leg and the knee
        p.box(shorts, pos=(0, -0.08, 0), size=(0.21, 0.2, 0.23), bevel=0.03)
        p.box(skin, pos=(0, -0.25, 0), size=(0.15, 0.2, 0.15), bevel=0.03)
        parts[f"Bip001 {side} Thigh"] = p

        p = shapes.Part()  # shin: a sock with a band at the top
        p.box(socks, pos=(0, -0.18, 0), size=(0.16, 0.34, 0.16), bevel=0.03, taper=(1.1, 1.1))
        p.box(trim if differs(trim, socks) else shirt, pos=(0, -0.05, 0), size=(0.17, 0.04, 0.17))
        parts[f"Bip001 {side} Calf"] = p

        p = shapes.Part()  # a chunky boot with a contrasting sole and a flash
        p.box(boots, pos=(0, -0.05, 0.07), size=(0.19, 0.15, 0.36), bevel=0.05)
        p.box(sole, pos=(0, -0.125, 0.07), size=(0.2, 0.04, 0.37), bevel=0.01)
        p.box(sole, pos=(s * 0.096, -0.04, 0.07), size=(0.01, 0.04, 0.2), rot=(0, 0, 0))
        parts[f"Bip001 {side} Foot"] = p

    build(parts, JOINTS)
    shapes.export(f"Kicker/{i}")


# The goalkeeper: hips ("Keeper") with the body, a head, and arms and legs without knees; the
# prefab's dives move the hips and swing the arms. Joint places as in the prefab.
KEEPER_JOINTS = {
    "Keeper": (None, (0, 0.7, 0)),
    "Head": ("Keeper", (0, 0.95, 0)),
    "ArmL": ("Keeper", (-0.36, 0.74, 0)),
    "ArmR": ("Keeper", (0.36, 0.74, 0)),
    "LegL": ("Keeper", (-0.11, -0.05, 0)),
    "LegR": ("Keeper", (0.11, -0.05, 0)),
}
KEEPER_SHIRT = [0.72, 0.95, 0.12]
KEEPER_SHORTS = [0.08, 0.08, 0.1]
KEEPER_TRIM = [0.1, 0.1, 0.12]


def keeper():
    skin = SKIN[1]
    hair_color = [0.15, 0.1, 0.05]
    parts = {}
    p = shapes.Part()
    p.box(KEEPER_SHORTS, pos=(0, 0.0, 0), size=(0.5, 0.28, 0.32), bevel=0.04)
    p.box(KEEPER_SHIRT, pos=(0, 0.47, 0), size=(0.56, 0.66, 0.32), bevel=0.07, taper=(1.12, 1.0))
    for s in (-1, 1):
        p.box(KEEPER_TRIM, pos=(s * 0.285, 0.45, 0), size=(0.03, 0.5, 0.2))
    p.cylinder(KEEPER_TRIM, pos=(0, 0.8, 0), size=(0.24, 0.06, 0.22), segments=8)
    p.cylinder(skin, pos=(0, 0.86, 0), size=(0.16, 0.14, 0.16), segments=6)
    p.text("1", KEEPER_TRIM, pos=(0, 0.5, -0.168), height=0.32, depth=0.012)
    p.box(KEEPER_TRIM, pos=(0.14, 0.62, 0.163), size=(0.09, 0.1, 0.012), bevel=0.01)
    parts["Keeper"] = p

    p = shapes.Part()
    head_y = 0.12
    p.sphere(skin, pos=(0, head_y, 0), size=(0.46, 0.52, 0.45), segments=10, rings=8)
    p.box(skin, pos=(0, head_y - 0.1, 0.06), size=(0.3, 0.16, 0.28), bevel=0.05)
    face(p, skin, hair_color, y=head_y, z=0.225, mood=14)
    p.sphere(hair_color, pos=(0, head_y + 0.07, -0.03), size=(0.52, 0.46, 0.52), segments=10, rings=6, cut=0.1)
    p.box(hair_color, pos=(0, head_y + 0.0, -0.17), size=(0.46, 0.22, 0.14), bevel=0.04)
    parts["Head"] = p

    for side, s in (("L", -1), ("R", 1)):
        p = shapes.Part()  # long sleeves and big gloves
        p.box(KEEPER_SHIRT, pos=(0, -0.22, 0), size=(0.17, 0.46, 0.18), bevel=0.04)
        p.box([1.0, 0.45, 0.05], pos=(0, -0.47, 0), size=(0.16, 0.07, 0.17), bevel=0.02)
        p.box(WHITE, pos=(0, -0.6, 0.02), size=(0.22, 0.22, 0.13), bevel=0.05)
        p.box(WHITE, pos=(-s * 0.1, -0.53, 0.06), size=(0.07, 0.12, 0.07), bevel=0.02)
        parts[f"Arm{side}"] = p

        p = shapes.Part()  # shorts leg, knee, sock and boot in one piece
        p.box(KEEPER_SHORTS, pos=(0, -0.1, 0), size=(0.22, 0.22, 0.24), bevel=0.03)
        p.box(skin, pos=(0, -0.3, 0), size=(0.15, 0.2, 0.15), bevel=0.03)
        p.box(KEEPER_SHIRT, pos=(0, -0.57, 0), size=(0.16, 0.36, 0.16), bevel=0.03)
        p.box(KEEPER_TRIM, pos=(0, -0.41, 0), size=(0.17, 0.04, 0.17))
        p.box(BLACK, pos=(0, -0.82, 0.07), size=(0.19, 0.14, 0.36), bevel=0.05)
        p.box(WHITE, pos=(0, -0.89, 0.07), size=(0.2, 0.035, 0.37), bevel=0.01)
        parts[f"Leg{side}"] = p

    build(parts, KEEPER_JOINTS)
    shapes.export("Keeper")


def build(parts, joints):
    shapes.reset()
    objects = {}
    for name, (parent, pos) in joints.items():
        mesh = parts[name].finish(name) if name in parts else None
        objects[name] = shapes.add_object(name, mesh, objects[parent] if parent else None, pos)


for index in range(len(ROLES)):
    kicker(index)
keeper()
