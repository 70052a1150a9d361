"""The people: the chef, three customers (body, hair and clothes differ; the shirt is the
"Tint" material that takes each customer's colour) and the waiter. One rig for all: root,
hips, spine, head, two arms and two legs, every part owned whole by one bone, and the clips
idle, run, carry_idle, carry_run, sit, eat and sleep, each looping (its last key is its
first).

Bones point along +Y with no roll, so a pose rotation is about Blender's own axes: about X
a positive angle swings a hanging limb backwards (+Y) and tips an upright one (spine, head)
forwards (-Y, the character's front); a negative one does the opposite. The carry pose reaches both hands to the stack holder, 1.0 m up and
0.5 m in front of the feet.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import WHITE, colour, rotation  # noqa: E402

SKIN = colour("#F3C9A4")
SKIN_DARK = colour("#C98E64")
EYE = colour("#2B1E18")
CHEEK = colour("#EE9C8C")
SHOE = colour("#2E2A2A")

HIP = 0.62
SHOULDER_Z = 1.1
NECK = 1.16
BONE = 0.12


def bones(shoulder_x, hip_x):
    def up(x, z):
        return (x, 0.0, z), (x, BONE, z)
    return [
        ("root", None, *up(0, 0)),
        ("hips", "root", *up(0, HIP)),
        ("spine", "hips", *up(0, HIP + 0.02)),
        ("head", "spine", *up(0, NECK)),
        ("arm.L", "spine", *up(shoulder_x, SHOULDER_Z)),
        ("arm.R", "spine", *up(-shoulder_x, SHOULDER_Z)),
        ("leg.L", "hips", *up(hip_x, HIP)),
        ("leg.R", "hips", *up(-hip_x, HIP)),
    ]


class Look:
    """What tells one character from another."""

    def __init__(self, **values):
        self.torso = WHITE
        self.torso_material = "Body"
        self.trousers = colour("#3B4A6B")
        self.width = 1.0
        self.height = 1.0
        self.hair = colour("#5A3A22")
        self.hair_style = "short"
        self.skin = SKIN
        self.__dict__.update(values)


def head(parts, look):
    z = NECK + 0.27
    parts.ellipsoid((0, 0, z), (0.25, 0.23, 0.25), look.skin, segments=10, rings=6, bone="head")
    parts.ellipsoid((0, -0.235, z - 0.02), (0.04, 0.035, 0.035), look.skin, segments=4, rings=3, bone="head")
    for x in (-0.085, 0.085):
        parts.box((x, -0.215, z + 0.03), (0.04, 0.03, 0.07), EYE, bone="head")
        parts.box((x * 1.6, -0.19, z - 0.06), (0.06, 0.04, 0.03), CHEEK, bone="head")
    for x in (-0.25, 0.25):
        parts.ellipsoid((x, 0, z - 0.01), (0.035, 0.03, 0.05), look.skin, segments=5, rings=3, bone="head")
    style = look.hair_style
    if style in ("short", "bun", "long"):
        # A cap of hair over the back and top of the head, the face left clear.
        parts.ellipsoid((0, 0.03, z + 0.05), (0.265, 0.245, 0.23), look.hair, segments=10, rings=5, bone="head",
                        transform=rotation(x=-18, about=(0, 0.03, z + 0.05)))
        parts.box((0, -0.2, z + 0.17), (0.36, 0.08, 0.08), look.hair, bone="head")
    if style == "bun":
        parts.ellipsoid((0, 0.16, z + 0.22), (0.11, 0.11, 0.1), look.hair, segments=6, rings=4, bone="head")
    if style == "long":
        parts.box((0, 0.15, z - 0.12), (0.44, 0.14, 0.34), look.hair, bone="head")
    if style == "cap":
        parts.ellipsoid((0, 0.0, z + 0.08), (0.265, 0.255, 0.2), look.hair, segments=10, rings=4, bone="head")
        parts.box((0, -0.26, z + 0.1), (0.34, 0.18, 0.035), look.hair, bone="head")


def body(parts, look, extra=None):
    w = look.width
    top = NECK + 0.02
    torso_height = top - (HIP - 0.06)
    parts.frustum((0, 0, HIP - 0.06 + torso_height / 2), 0.25 * w, 0.21 * w, torso_height, look.torso, segments=8,
                  bone="spine", material=look.torso_material, scale_y=0.8)
    parts.frustum((0, 0, HIP - 0.03), 0.255 * w, 0.25 * w, 0.1, look.trousers, segments=8, bone="hips", scale_y=0.8)
    parts.frustum((0, 0, NECK + 0.03), 0.08, 0.08, 0.06, look.skin, segments=6, bone="head")
    shoulder_x = 0.25 * w + 0.05
    for side, x in (("L", shoulder_x), ("R", -shoulder_x)):
        arm = "arm." + side
        sleeve = look.sleeve if hasattr(look, "sleeve") else look.torso
        sleeve_material = look.torso_material if not hasattr(look, "sleeve") else "Body"
        parts.ellipsoid((x, 0, SHOULDER_Z - 0.03), (0.085, 0.085, 0.09), sleeve, segments=6, rings=3, bone=arm,
                        material=sleeve_material)
        parts.frustum((x, 0, SHOULDER_Z - 0.2), 0.075, 0.085, 0.3, sleeve, segments=6, bone=arm,
                      material=sleeve_material)
        parts.ellipsoid((x, 0, SHOULDER_Z - 0.42), (0.075, 0.075, 0.08), look.skin, segments=6, rings=3, bone=arm)
    hip_x = 0.12 * w
    for side, x in (("L", hip_x), ("R", -hip_x)):
        leg = "leg." + side
        parts.frustum((x, 0, HIP / 2 + 0.04), 0.085, 0.1, HIP - 0.04, look.trousers, segments=6, bone=leg)
        parts.box((x, -0.04, 0.05), (0.15, 0.26, 0.1), SHOE, bone=leg)
    if extra:
        extra(parts)
    return bones(shoulder_x, hip_x)


def keys_for(pose):
    """A held pose as the two keys of a loop."""
    return {bone: [(0, r, o), (LOOP_HELD, r, o)] for bone, (r, o) in pose.items()}


LOOP_HELD = 48
CARRY_ARMS = {"arm.L": ((-82, 0, 12), None), "arm.R": ((-82, 0, -12), None)}


def add_clips(rig):
    def swing(frames, amplitude, phase=0, bone_offset=None, axis=0, extra=(0, 0, 0)):
        keys = []
        for step in range(5):
            f = frames * step / 4
            value = amplitude * (0, 1, 0, -1, 0)[(step + phase) % 4 if step < 4 else phase % 4]
            rot = [extra[0], extra[1], extra[2]]
            rot[axis] += value
            keys.append((f, tuple(rot), bone_offset))
        return keys

    def bob(frames, height, lean=0.0):
        return [(frames * s / 4, (lean, 0, 0), (0, 0, (0, height, 0, height, 0)[s])) for s in range(5)]

    run = 12
    idle = 48
    breath = [(0, (0, 0, 0), None), (idle / 2, (2.5, 0, 0), None), (idle, (0, 0, 0), None)]
    nod = [(0, (0, 0, 0), None), (idle / 2, (-3, 0, 2), None), (idle, (0, 0, 0), None)]
    idle_arms = lambda z: [(0, (0, 0, z), None), (idle / 2, (3, 0, z * 1.3), None), (idle, (0, 0, z), None)]

    artlib.add_clip(rig, "idle", idle, {
        "spine": breath, "head": nod, "arm.L": idle_arms(4), "arm.R": idle_arms(-4)})
    artlib.add_clip(rig, "run", run, {
        "root": bob(run, 0.06), "spine": [(0, (10, 0, 0), None), (run, (10, 0, 0), None)],
        "leg.L": swing(run, 38), "leg.R": swing(run, 38, 2),
        "arm.L": swing(run, 32, 2, extra=(0, 0, 6)), "arm.R": swing(run, 32, extra=(0, 0, -6)),
        "head": [(0, (-6, 0, 0), None), (run, (-6, 0, 0), None)]})
    carry_idle = keys_for(CARRY_ARMS)
    carry_idle.update({"spine": breath, "head": nod})
    artlib.add_clip(rig, "carry_idle", idle, carry_idle)
    carry_run = {bone: [(0, r, o), (run, r, o)] for bone, (r, o) in CARRY_ARMS.items()}
    carry_run.update({"root": bob(run, 0.05), "leg.L": swing(run, 34), "leg.R": swing(run, 34, 2),
                      "spine": [(0, (4, 0, 0), None), (run / 2, (4, 0, 3), None), (run, (4, 0, 0), None)]})
    artlib.add_clip(rig, "carry_run", run, carry_run)
    # Seated: the root drops the hips onto a 0.5 m seat, the legs reach forward under the table.
    seat = (0, 0, 0.5 + 0.04 - HIP)
    seated = {"root": ((0, 0, 0), seat), "leg.L": ((-88, 0, 0), None), "leg.R": ((-88, 0, 0), None),
              "arm.L": ((-35, 0, 8), None), "arm.R": ((-35, 0, -8), None)}
    sit = keys_for(seated)
    sit.update({"spine": breath, "head": nod})
    artlib.add_clip(rig, "sit", LOOP_HELD, sit)
    bite = 24
    eat = {bone: [(0, r, o), (bite, r, o)] for bone, (r, o) in seated.items()}
    eat.update({
        "arm.R": [(0, (-35, 0, -8), None), (bite * 0.4, (-150, 0, 20), None), (bite * 0.6, (-150, 0, 20), None),
                  (bite, (-35, 0, -8), None)],
        "head": [(0, (0, 0, 0), None), (bite * 0.5, (8, 0, 0), None), (bite, (0, 0, 0), None)]})
    artlib.add_clip(rig, "eat", bite, eat)
    snore = 72
    slept = dict(seated)
    slept.update({"spine": ((38, 0, 0), None), "arm.L": ((-105, 0, 30), None), "arm.R": ((-105, 0, -30), None)})
    sleep = {bone: [(0, r, o), (snore, r, o)] for bone, (r, o) in slept.items()}
    sleep["head"] = [(0, (20, 12, 10), None), (snore / 2, (24, 12, 12), None), (snore, (20, 12, 10), None)]
    sleep["spine"] = [(0, (38, 0, 0), None), (snore / 2, (35, 0, 0), None), (snore, (38, 0, 0), None)]
    artlib.add_clip(rig, "sleep", snore, sleep)


def chef_extras(parts):
    z = NECK + 0.27
    # Toque: a band and a puffed top, tall enough to read from the camera above.
    parts.frustum((0, 0.0, z + 0.25), 0.2, 0.22, 0.14, WHITE, segments=8, bone="head")
    parts.ellipsoid((0, 0.0, z + 0.38), (0.26, 0.26, 0.14), WHITE, segments=8, rings=4, bone="head")
    parts.box((0, -0.245, z - 0.075), (0.2, 0.04, 0.05), colour("#6B3E22"), bone="head")
    # Apron over the front of the coat, with a pocket; its colour is each level's ("Tint").
    parts.box((0, -0.205, HIP + 0.12), (0.34, 0.03, 0.5), WHITE, bone="spine", material="Tint")
    parts.box((0, -0.222, HIP + 0.05), (0.16, 0.012, 0.1), colour("#E6E6E6"), bone="spine", material="Tint")
    parts.box((0, -0.2, NECK - 0.05), (0.3, 0.03, 0.04), WHITE, bone="spine", material="Tint")
    for x in (-0.06, 0.06):
        parts.box((x, -0.19, NECK - 0.14), (0.025, 0.012, 0.025), colour("#C9CCD2"), bone="spine")


def waiter_extras(parts):
    # Waistcoat fronts over the shirt and a red bow tie.
    for x in (-0.11, 0.11):
        parts.box((x, -0.19, HIP + 0.22), (0.17, 0.03, 0.44), colour("#23262E"), bone="spine",
                  transform=rotation(y=-6 if x < 0 else 6, about=(x, -0.19, HIP + 0.22)))
    parts.box((0, -0.2, NECK - 0.06), (0.16, 0.03, 0.07), colour("#D2452B"), bone="spine")
    parts.box((0, -0.22, NECK - 0.06), (0.05, 0.03, 0.05), colour("#A5301E"), bone="spine")


LOOKS = {
    "chef": (Look(torso=WHITE, trousers=colour("#3A3D46"), hair=colour("#4A3020"), hair_style="short"),
             chef_extras),
    "waiter": (Look(torso=colour("#F5F5F0"), trousers=colour("#23262E"), hair=colour("#1F1A18"), hair_style="short",
                    sleeve=colour("#F5F5F0"), skin=SKIN_DARK), waiter_extras),
    "customer_a": (Look(torso=WHITE, torso_material="Tint", trousers=colour("#3B4A6B"), hair=colour("#5A3A22"),
                        hair_style="short"), None),
    "customer_b": (Look(torso=WHITE, torso_material="Tint", trousers=colour("#5B4636"), hair=colour("#C9873B"),
                        hair_style="bun", width=1.12, skin=colour("#F6D2B4")), None),
    "customer_c": (Look(torso=WHITE, torso_material="Tint", trousers=colour("#2F3A33"), hair=colour("#2F5E9E"),
                        hair_style="cap", width=0.92, skin=SKIN_DARK), None),
}


def build(folder, name):
    artlib.reset()
    look, extras = LOOKS[name]
    parts = artlib.Parts(game_frame=False)
    head(parts, look)
    rig_bones = body(parts, look, extras)
    rig = artlib.make_character(name, parts, rig_bones)
    add_clips(rig)
    artlib.export(folder, name, animated=True)


if __name__ == "__main__":
    artlib.check_version()
    out = artlib.output_folder()
    for character in LOOKS:
        build(out, character)
