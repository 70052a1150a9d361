"""The working things: the pizza machine (an oven on a steel counter, its mouth glowing, two
plates in front where the baked pizzas wait), the delivery counter and the delivery bike
with its rider. Written in the game's frame: x right, y up, z towards the machine's back
(players stand on its -z side, bikes ride towards +z)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import colour, rotation  # noqa: E402

STEEL = colour("#B8BEC6")
STEEL_DARK = colour("#8A8F96")
IRON = colour("#4A4F57")
OVEN_RED = colour("#D8452E")
OVEN_DARK = colour("#A5301E")
GLOW = colour("#FFB347")
PLATE = colour("#F5F5F0")
WOOD = colour("#8A5A35")
BLUE = colour("#3C8DD9")
BLUE_DARK = colour("#2D6BA8")
TYRE = colour("#2B2B2B")
SKIN = colour("#F3C9A4")
YELLOW = colour("#F2D24B")


def pizza_machine(parts):
    # Counter: 1.8 x 1.0 x 1.2, with a darker plinth and a front panel with two knobs.
    parts.box((0, 0.55, 0), (1.8, 0.9, 1.2), STEEL)
    parts.box((0, 0.05, 0), (1.7, 0.1, 1.1), IRON)
    parts.box((0, 0.98, 0), (1.84, 0.04, 1.24), STEEL_DARK)
    for x in (-0.55, 0.55):
        parts.box((x, 0.55, -0.6), (0.5, 0.6, 0.02), STEEL_DARK)
    for x in (0.2, 0.35):
        parts.cylinder((x, 0.85, -0.62), 0.04, 0.04, 0.04, IRON, segments=6,
                       transform=rotation(x=90, about=(x, 0.85, -0.62)))
    # Oven: red dome over a box, the mouth facing the player.
    parts.box((0, 1.35, 0.25), (1.5, 0.7, 0.7), OVEN_RED)
    parts.box((0, 1.72, 0.25), (1.3, 0.06, 0.6), OVEN_DARK)
    parts.box((0, 1.4, -0.105), (1.06, 0.4, 0.02), OVEN_DARK)
    parts.box((0, 1.38, -0.11), (0.9, 0.26, 0.02), GLOW, material="Glow")
    parts.box((0, 1.62, -0.12), (0.7, 0.05, 0.03), STEEL)
    # Chimney.
    parts.cylinder((0.5, 2.0, 0.4), 0.12, 0.12, 0.56, IRON, segments=8)
    parts.cylinder((0.5, 2.3, 0.4), 0.15, 0.15, 0.06, STEEL_DARK, segments=8)
    # The two plates the lines put pizzas on.
    for x in (-0.45, 0.45):
        parts.cylinder((x, 1.005, -0.35), 0.3, 0.3, 0.02, PLATE, segments=12)


def delivery_counter(parts):
    parts.box((0, 0.45, 0), (2.2, 0.9, 1.0), BLUE)
    parts.box((0, 0.95, 0), (2.3, 0.1, 1.1), WOOD)
    parts.box((0, 0.05, 0), (2.1, 0.1, 0.9), BLUE_DARK)
    for x in (-0.75, 0, 0.75):
        parts.box((x, 0.45, -0.505), (0.6, 0.6, 0.02), BLUE_DARK)
    parts.box((0, 0.5, -0.52), (0.4, 0.12, 0.02), YELLOW)


def bike(parts):
    # Wheels stand in the y-z plane; the front one at +z.
    for z in (0.6, -0.6):
        wheel = rotation(z=90, about=(0, 0.3, z))
        parts.cylinder((0, 0.3, z), 0.3, 0.3, 0.12, TYRE, segments=12, transform=wheel)
        parts.cylinder((0, 0.3, z), 0.13, 0.13, 0.14, STEEL, segments=6, transform=wheel)
    parts.box((0, 0.5, 0), (0.32, 0.24, 1.2), colour("#D2452B"))
    parts.box((0, 0.7, -0.1), (0.34, 0.18, 0.7), colour("#E8614A"))
    parts.box((0, 0.8, 0.55), (0.22, 0.5, 0.18), colour("#D2452B"),
              transform=rotation(x=-15, about=(0, 0.8, 0.55)))
    parts.box((0, 1.05, 0.62), (0.7, 0.06, 0.06), IRON)
    parts.box((0, 0.9, 0.72), (0.16, 0.1, 0.04), YELLOW)
    # Crate on the rack behind the rider.
    parts.box((0, 0.87, -0.55), (0.6, 0.1, 0.5), WOOD)
    # Rider: legs, torso in the delivery blue, head and a helmet, arms to the bar.
    for x in (-0.13, 0.13):
        parts.box((x, 0.85, 0.05), (0.13, 0.13, 0.45), colour("#2F3A4A"))
        parts.box((x, 0.6, 0.28), (0.12, 0.4, 0.12), colour("#2F3A4A"))
    parts.cylinder((0, 1.12, -0.05), 0.22, 0.18, 0.5, BLUE, segments=8,
                   transform=rotation(x=12, about=(0, 1.12, -0.05)))
    for x in (-0.24, 0.24):
        parts.box((x, 1.12, 0.3), (0.09, 0.09, 0.55), BLUE, transform=rotation(x=-20, about=(x, 1.12, 0.3)))
    parts.ellipsoid((0, 1.55, 0.0), (0.2, 0.2, 0.2), SKIN, segments=10, rings=6)
    parts.ellipsoid((0, 1.62, -0.02), (0.225, 0.16, 0.225), YELLOW, segments=10, rings=5)
    parts.box((0, 1.53, 0.19), (0.22, 0.06, 0.03), colour("#2B1E18"))


if __name__ == "__main__":
    artlib.check_version()
    folder = artlib.output_folder()
    for name, build in (("pizza_machine", pizza_machine), ("delivery_counter", delivery_counter), ("bike", bike)):
        artlib.build_static(folder, name, build)
