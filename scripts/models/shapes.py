"""Building blocks of every model: low-poly shapes painted with one colour per face, placed in the
game's own axes (x right, y up, z forward) and written as binary glTF. Each model script starts
from Blender's factory settings with an empty scene, so the output depends on the script alone."""

import math
import os

import bmesh
import bpy
from mathutils import Matrix, Vector

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "resources", "Models")

# The game's axes in Blender's: x right stays right but Blender looks from the other side
# (front is -y there), y up is Blender's z, z forward is Blender's -y. A conjugation by this
# mirror keeps every turn a turn, so shapes keep their outward faces.
_G2B = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def g2b(v):
    return Vector((-v[0], -v[2], v[1]))


def game_matrix(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """A placement in game axes (rotation in degrees about x, y, z, applied z, x, then y) as a
    Blender matrix."""
    rx, ry, rz = (math.radians(a) for a in rot)
    turn = Matrix.Rotation(ry, 4, "Y") @ Matrix.Rotation(rx, 4, "X") @ Matrix.Rotation(rz, 4, "Z")
    m = Matrix.Translation(Vector(pos)) @ turn @ Matrix.Diagonal((scale[0], scale[1], scale[2], 1))
    return _G2B @ m @ _G2B.inverted()


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


class Part:
    """One mesh under construction: shapes are added with a colour each."""

    def __init__(self):
        self.bm = bmesh.new()
        self.color = self.bm.loops.layers.color.new("Col")

    def _paint(self, verts, color, shade=None):
        faces = set()
        for v in verts:
            faces.update(v.link_faces)
        c = tuple(color) + ((1.0,) if len(color) == 3 else ())
        for f in faces:
            k = shade(f) if shade else 1.0
            for loop in f.loops:
                loop[self.color] = (c[0] * k, c[1] * k, c[2] * k, c[3])
        return faces

    def _place(self, verts, pos, rot, scale):
        bmesh.ops.transform(self.bm, matrix=game_matrix(pos, rot, scale), verts=verts)

    def box(self, color, pos=(0, 0, 0), size=(1, 1, 1), rot=(0, 0, 0), bevel=0.0, taper=None):
        """A box of `size`; `bevel` cuts its edges (in units of the box), `taper` scales its top
        face (+y) in x and z."""
        geom = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = geom["verts"]
        if taper:
            for v in verts:
                if v.co.z > 0:  # Blender's up is the game's y
                    v.co.x *= taper[0]
                    v.co.y *= taper[1]
        if bevel > 0:
            edges = list({e for v in verts for e in v.link_edges})
            res = bmesh.ops.bevel(self.bm, geom=verts + edges, offset=bevel, segments=1, affect="EDGES",
                                  profile=0.5)
            verts = list({v for v in verts if v.is_valid} | set(res["verts"]))
        self._place(verts, pos, rot, size)
        self._paint(verts, color)
        return verts

    def sphere(self, color, pos=(0, 0, 0), size=(1, 1, 1), rot=(0, 0, 0), segments=8, rings=6, cut=None):
        """An ellipsoid of diameters `size`; `cut` drops the vertices below that height (-1..1 of
        the radius) to make a dome."""
        geom = bmesh.ops.create_uvsphere(self.bm, u_segments=segments, v_segments=rings, radius=0.5)
        verts = geom["verts"]
        if cut is not None:
            low = [v for v in verts if v.co.z < cut * 0.5 - 1e-6]
            for v in low:
                v.co.z = cut * 0.5
            bmesh.ops.remove_doubles(self.bm, verts=low, dist=1e-5)
            verts = [v for v in verts if v.is_valid]
        self._place(verts, pos, rot, size)
        self._paint(verts, color)
        return verts

    def ico(self, color, pos=(0, 0, 0), size=(1, 1, 1), rot=(0, 0, 0), subdivisions=1, shade=None):
        geom = bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=0.5)
        verts = geom["verts"]
        self._place(verts, pos, rot, size)
        self._paint(verts, color, shade)
        return verts

    def cylinder(self, color, pos=(0, 0, 0), size=(1, 1, 1), rot=(0, 0, 0), segments=8, top=1.0):
        """Along y, diameter size x/z, height size y; `top` scales the upper end (a cone at 0)."""
        geom = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments, radius1=0.5,
                                     radius2=0.5 * top, depth=1.0)
        verts = geom["verts"]
        if top == 0:
            bmesh.ops.remove_doubles(self.bm, verts=verts, dist=1e-6)
            verts = [v for v in verts if v.is_valid]
        self._place(verts, pos, rot, size)
        self._paint(verts, color)
        return verts

    def text(self, body, color, pos=(0, 0, 0), height=0.2, depth=0.02, rot=(0, 0, 0)):
        """Digits as solid shapes, standing in the xy plane and facing -z (a number on a back)
        unless turned."""
        curve = bpy.data.curves.new("Text", type="FONT")
        curve.body = body
        curve.resolution_u = 3
        curve.extrude = 0.5
        curve.align_x = "CENTER"
        curve.align_y = "CENTER"
        obj = bpy.data.objects.new("Text", curve)
        bpy.context.scene.collection.objects.link(obj)
        deps = bpy.context.evaluated_depsgraph_get()
        mesh = obj.evaluated_get(deps).to_mesh()
        tmp = bmesh.new()
        tmp.from_mesh(mesh)
        obj.evaluated_get(deps).to_mesh_clear()
        bpy.data.objects.remove(obj)
        bpy.data.curves.remove(curve)
        bmesh.ops.triangulate(tmp, faces=tmp.faces)
        scratch = bpy.data.meshes.new("Scratch")
        tmp.to_mesh(scratch)
        tmp.free()
        before = set(self.bm.verts)
        self.bm.from_mesh(scratch)
        bpy.data.meshes.remove(scratch)
        verts = [v for v in self.bm.verts if v not in before]
        # Text space: x along the line as read, y up, z out of the page. Read from behind the
        # figure, looking down +z: the page's x is the game's x and its front faces -z.
        m = game_matrix(pos, rot)
        for v in verts:
            v.co = m @ g2b((v.co.x * height, v.co.y * height, -v.co.z * depth))
        self._paint(verts, color)
        return verts

    def shift(self, offset):
        """Moves everything built so far by `offset` (game axes): geometry placed where the
        whole model has it, kept in the frame of a part that stands at -offset."""
        bmesh.ops.translate(self.bm, vec=g2b(offset), verts=self.bm.verts)

    def finish(self, name):
        me = bpy.data.meshes.new(name)
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        # Blender 3.4's glTF exporter reads corner colours by vertex, so every face gets vertices
        # of its own and the colours go on the vertices. The face colours were written as they
        # are (bmesh keeps the bytes); the exporter writes out what `color` reads, so that is
        # what they are set to.
        bmesh.ops.split_edges(self.bm, edges=self.bm.edges)
        self.bm.to_mesh(me)
        self.bm.free()
        corner = me.color_attributes["Col"]
        colors = [None] * len(me.vertices)
        for loop in me.loops:
            colors[loop.vertex_index] = tuple(corner.data[loop.index].color_srgb)
        me.color_attributes.remove(corner)
        point = me.color_attributes.new("Col", "BYTE_COLOR", "POINT")
        for i, c in enumerate(colors):
            point.data[i].color = c or (1, 1, 1, 1)
        me.color_attributes.active_color = point
        me.color_attributes.render_color_index = 0
        for p in me.polygons:
            p.use_smooth = False
        return me


def add_object(name, mesh=None, parent=None, pos=(0, 0, 0)):
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    obj.location = g2b(pos)
    return obj


def export(rel):
    path = os.path.join(ASSETS, rel + ".glb")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_colors=True, export_normals=True,
                              export_texcoords=False, export_materials="NONE", export_yup=True,
                              export_animations=False, export_extras=False, export_cameras=False,
                              export_lights=False)
    tris = sum(len(p.vertices) - 2 for o in bpy.data.objects if o.type == "MESH" for p in o.data.polygons)
    print(f"model {rel}: {tris} triangles")


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]
