"""Things drawn by the hundred: the pizza, the pizza box (base and lid apart, the lid opens
about its back edge) and the money note. Each stays under 150 triangles."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import colour, rotation  # noqa: E402

CRUST = colour("#E9B25E")
CRUST_EDGE = colour("#C98A3D")
SAUCE = colour("#D8432A")
CHEESE = colour("#F6D46A")
PEPPERONI = colour("#A3261B")
BASIL = colour("#4E9A3A")
CARDBOARD = colour("#D9B27C")
CARDBOARD_LID = colour("#E8C896")
PRINT_RED = colour("#D2452B")
NOTE = colour("#6FCF5B")
NOTE_DARK = colour("#2F8A33")


def pizza(parts):
    # 0.5 across, 0.05 tall, centred on its node like the stack expects.
    parts.cylinder((0, -0.008, 0), 0.25, 0.24, 0.034, CRUST_EDGE, segments=8)
    parts.cylinder((0, 0.0135, 0), 0.215, 0.21, 0.012, CHEESE, segments=8)
    for x, z in ((0.1, 0.03), (-0.06, 0.1), (-0.05, -0.1)):
        parts.cylinder((x, 0.021, z), 0.045, 0.045, 0.008, PEPPERONI, segments=4)
    parts.box((0.02, 0.022, -0.02), (0.05, 0.006, 0.03), BASIL, transform=rotation(y=30, about=(0.02, 0, -0.02)))


def box_base(parts):
    parts.box((0, 0.03, 0), (0.56, 0.06, 0.56), CARDBOARD)
    parts.box((0, 0.045, 0.27), (0.2, 0.025, 0.025), CRUST_EDGE)


def box_lid(parts):
    # The hinge is the node: the lid reaches from it towards -x.
    parts.box((-0.28, 0, 0), (0.56, 0.02, 0.56), CARDBOARD_LID)
    parts.box((-0.28, 0.0125, 0), (0.28, 0.005, 0.28), PRINT_RED)
    parts.box((-0.28, 0.016, 0), (0.12, 0.004, 0.12), CHEESE)


def money(parts):
    parts.box((0, 0, 0), (0.5, 0.05, 0.26), NOTE)
    parts.box((0, 0.0015, 0), (0.12, 0.05, 0.262), NOTE_DARK)
    for x in (-0.19, 0.19):
        parts.box((x, 0.027, 0), (0.06, 0.005, 0.12), NOTE_DARK)


if __name__ == "__main__":
    artlib.check_version()
    folder = artlib.output_folder()
    for name, build in (("pizza", pizza), ("pizza_box", box_base), ("pizza_box_lid", box_lid), ("money", money)):
        artlib.build_static(folder, name, build)
