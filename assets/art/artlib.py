"""Shared building blocks of the model generators, run inside Blender.

Every model is built from closed low-poly parts (boxes, frustums, ellipsoids), each with its
own vertices so that a colour never bleeds across a seam: the glTF exporter reads corner
colours by vertex index, so one vertex must carry one colour. Parts wind outward
(counter-clockwise seen from outside, Blender's convention); the game's loader mirrors them
into its left-handed world. Characters get an armature whose bones each own whole parts
(weight 1), and clips as actions on NLA tracks named after the clip, which the exporter
writes as one glTF animation each.

Blender is Z up and looks at a model from -Y: a character faces -Y here, which becomes +Z
in the game.
"""
import math
import os
import sys

import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

BLENDER_VERSION = (3, 4, 1)
FPS = 24


def check_version():
    if tuple(bpy.app.version) != BLENDER_VERSION:
        sys.stderr.write("art: written for Blender %s, this is %s\n" % (
            ".".join(map(str, BLENDER_VERSION)), bpy.app.version_string))
        sys.exit(2)


def output_folder():
    """The folder after '--' on Blender's command line."""
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if len(args) != 1:
        sys.stderr.write("usage: blender -b --factory-startup --python GENERATOR -- OUTPUT_FOLDER\n")
        sys.exit(2)
    os.makedirs(args[0], exist_ok=True)
    return args[0]


def colour(hex_text):
    """'#RRGGBB' to an sRGB tuple with alpha 1."""
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, 1.0)


WHITE = colour("#FFFFFF")

# The game's x, y, z are Blender's -x, z, -y: the exporter turns Blender's Z up into glTF's
# Y up and the loader mirrors glTF's X into the game's left-handed world.
GAME_TO_BLENDER = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


class Parts:
    """A mesh under construction: closed parts with a colour, a material and a bone each."""

    def __init__(self, game_frame=True):
        # Props are written in the game's frame (x right, y up, z front); characters in
        # Blender's own, where their bones live.
        self.frame = GAME_TO_BLENDER if game_frame else Matrix.Identity(4)
        self.vertices = []
        self.faces = []
        self.face_material = []
        self.face_smooth = []
        self.vertex_colour = []
        self.vertex_bone = []
        self.materials = ["Body"]

    def material_index(self, name):
        if name not in self.materials:
            self.materials.append(name)
        return self.materials.index(name)

    def add(self, vertices, faces, rgba, bone=None, material="Body", smooth=False, transform=None):
        """Adds a closed part; `faces` index `vertices` and wind outward."""
        base = len(self.vertices)
        m = self.frame @ (transform or Matrix.Identity(4))
        flip = m.to_3x3().determinant() < 0
        for v in vertices:
            self.vertices.append(tuple(m @ Vector(v)))
            self.vertex_colour.append(rgba)
            self.vertex_bone.append(bone)
        index = self.material_index(material)
        for f in faces:
            f = list(reversed(f)) if flip else list(f)
            self.faces.append([base + i for i in f])
            self.face_material.append(index)
            self.face_smooth.append(smooth)

    # Shapes. Sizes are full extents; centres are the middle of the shape.

    def box(self, centre, size, rgba, bone=None, material="Body", transform=None):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        v = [(cx + sx * hx, cy + sy * hy, cz + sz * hz)
             for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        # index = 4*ix + 2*iy + iz
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        self.add(v, faces, rgba, bone, material, False, transform)

    def frustum(self, centre, radius_bottom, radius_top, height, rgba, segments=8, bone=None,
                material="Body", smooth=True, transform=None, scale_y=1.0):
        """A closed cylinder or cone along Z; radii along X, times `scale_y` along Y."""
        cx, cy, cz = centre
        v = []
        for ring, (r, z) in enumerate(((radius_bottom, cz - height / 2), (radius_top, cz + height / 2))):
            for i in range(segments):
                a = 2 * math.pi * i / segments
                v.append((cx + r * math.cos(a), cy + r * math.sin(a) * scale_y, z))
        faces = []
        for i in range(segments):
            j = (i + 1) % segments
            faces.append((i, j, segments + j, segments + i))
        faces.append(tuple(reversed(range(segments))))
        faces.append(tuple(range(segments, 2 * segments)))
        self.add(v, faces, rgba, bone, material, smooth, transform)

    def cylinder(self, centre, radius_bottom, radius_top, height, rgba, segments=8, bone=None,
                 material="Body", smooth=True, transform=None, scale_z=1.0):
        """A frustum standing along y (the game's up) on the x-z plane."""
        placed = Matrix.Translation(Vector(centre)) @ rotation(x=-90)
        if transform:
            placed = transform @ placed
        self.frustum((0, 0, 0), radius_bottom, radius_top, height, rgba, segments, bone, material, smooth,
                     placed, scale_y=scale_z)

    def ellipsoid(self, centre, radii, rgba, segments=8, rings=5, bone=None, material="Body",
                  smooth=True, transform=None):
        cx, cy, cz = centre
        rx, ry, rz = radii
        v = [(cx, cy, cz - rz)]
        for k in range(1, rings):
            polar = math.pi * k / rings
            for i in range(segments):
                a = 2 * math.pi * i / segments
                v.append((cx + rx * math.sin(polar) * math.cos(a), cy + ry * math.sin(polar) * math.sin(a),
                          cz - rz * math.cos(polar)))
        v.append((cx, cy, cz + rz))
        top = len(v) - 1
        faces = []
        for i in range(segments):
            faces.append((0, 1 + (i + 1) % segments, 1 + i))
        for k in range(rings - 2):
            a0 = 1 + k * segments
            a1 = a0 + segments
            for i in range(segments):
                j = (i + 1) % segments
                faces.append((a0 + i, a0 + j, a1 + j, a1 + i))
        last = 1 + (rings - 2) * segments
        for i in range(segments):
            faces.append((last + i, last + (i + 1) % segments, top))
        self.add(v, faces, rgba, bone, material, smooth, transform)

    def signed_volume(self):
        total = 0.0
        for f in self.faces:
            p0 = Vector(self.vertices[f[0]])
            for k in range(1, len(f) - 1):
                total += p0.dot(Vector(self.vertices[f[k]]).cross(Vector(self.vertices[f[k + 1]]))) / 6.0
        return total


def rotation(x=0.0, y=0.0, z=0.0, about=(0.0, 0.0, 0.0)):
    """A rotation in degrees about the point `about`."""
    pivot = Matrix.Translation(Vector(about))
    return pivot @ Euler((math.radians(x), math.radians(y), math.radians(z))).to_matrix().to_4x4() @ pivot.inverted()


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 0


def _material(name):
    m = bpy.data.materials.get(name) or bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = (1, 1, 1, 1)
    bsdf.inputs["Roughness"].default_value = 0.8
    if name == "Glow":
        bsdf.inputs["Emission"].default_value = (1.0, 0.55, 0.2, 1.0)
    return m


def make_object(name, parts):
    """The mesh object of `parts`; fails the run if any part winds inward."""
    if parts.signed_volume() <= 0:
        raise SystemExit("art: %s winds inward (signed volume %.4f)" % (name, parts.signed_volume()))
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(parts.vertices, [], parts.faces)
    for material in parts.materials:
        mesh.materials.append(_material(material))
    for poly, index, smooth in zip(mesh.polygons, parts.face_material, parts.face_smooth):
        poly.material_index = index
        poly.use_smooth = smooth
    # Colours live on the vertices (the point domain): the exporter looks corner colours up
    # by vertex index, so corner colours would land on the wrong vertices.
    layer = mesh.color_attributes.new("Col", "BYTE_COLOR", "POINT")
    for index, rgba in enumerate(parts.vertex_colour):
        layer.data[index].color_srgb = rgba
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def make_character(name, parts, bones):
    """An armature of `bones` [(name, parent, head, tail)] skinning `parts` rigidly."""
    mesh_obj = make_object(name, parts)
    arm_data = bpy.data.armatures.new(name + "Rig")
    rig = bpy.data.objects.new(name + "Rig", arm_data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for bone_name, parent, head, tail in bones:
        b = arm_data.edit_bones.new(bone_name)
        b.head = head
        b.tail = tail
        if parent:
            b.parent = arm_data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    groups = {}
    for bone_name, _, _, _ in bones:
        groups[bone_name] = mesh_obj.vertex_groups.new(name=bone_name)
    for index, bone_name in enumerate(parts.vertex_bone):
        groups[bone_name or bones[0][0]].add([index], 1.0, "REPLACE")
    modifier = mesh_obj.modifiers.new("Rig", "ARMATURE")
    modifier.object = rig
    mesh_obj.parent = rig
    for pose_bone in rig.pose.bones:
        pose_bone.rotation_mode = "QUATERNION"
    return rig


def add_clip(rig, clip_name, frames, keys):
    """A looping clip: `keys` maps bone -> [(frame, (x, y, z) degrees, (dx, dy, dz) metres or None)].
    The last key of every bone must equal its first so that the clip loops without a jump."""
    action = bpy.data.actions.new(clip_name)
    rig.animation_data_create()
    rig.animation_data.action = action
    for bone_name, bone_keys in keys.items():
        pose_bone = rig.pose.bones[bone_name]
        for frame, euler, offset in bone_keys:
            pose_bone.rotation_quaternion = Euler([math.radians(a) for a in euler]).to_quaternion()
            pose_bone.keyframe_insert("rotation_quaternion", frame=frame)
            pose_bone.location = offset or (0.0, 0.0, 0.0)
            pose_bone.keyframe_insert("location", frame=frame)
    # Every bone keyed over the same frames: unkeyed ones rest.
    for pose_bone in rig.pose.bones:
        if pose_bone.name in keys:
            continue
        for frame in (0, frames):
            pose_bone.rotation_quaternion = Quaternion()
            pose_bone.location = (0.0, 0.0, 0.0)
            pose_bone.keyframe_insert("rotation_quaternion", frame=frame)
            pose_bone.keyframe_insert("location", frame=frame)
    # Straight lines between keys: the exporter then writes the keys themselves (LINEAR)
    # instead of a sample per frame, which keeps a character's clips a few kilobytes.
    for curve in action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "LINEAR"
    track = rig.animation_data.nla_tracks.new()
    track.name = clip_name
    track.strips.new(clip_name, 0, action)
    rig.animation_data.action = None
    for pose_bone in rig.pose.bones:
        pose_bone.rotation_quaternion = Quaternion()
        pose_bone.location = (0.0, 0.0, 0.0)


def export(folder, file_name, animated=False):
    path = os.path.join(folder, file_name + ".glb")
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=False, export_yup=True, export_apply=False,
        export_texcoords=False, export_normals=True, export_colors=True, export_materials="EXPORT",
        export_cameras=False, export_lights=False, export_extras=False, export_skins=animated,
        export_animations=animated, export_nla_strips=True, export_force_sampling=False,
        export_def_bones=False, export_current_frame=False, export_frame_range=False)
    print("art: wrote", path)


def build_static(folder, file_name, build):
    """Builds one static model with `build(parts)` in a fresh scene and exports it."""
    reset()
    parts = Parts()
    build(parts)
    make_object(file_name, parts)
    export(folder, file_name)
