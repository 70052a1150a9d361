"""The room and what stands in it: tables with checked cloths, chairs, the sleeper's bench,
doors, the offices' desk, chair and board, walls, a few decorations and the marker of a
purchasable spot. Written in the game's frame: x right, y up; a chair's back is on its +z
side, so that a customer seated with the chair's rotation faces its -z, the table."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import colour, rotation  # noqa: E402

WOOD = colour("#9A6438")
WOOD_DARK = colour("#6B4226")
CLOTH_RED = colour("#D8432A")
CLOTH_WHITE = colour("#F5F1E8")
BRICK = colour("#C65B3C")
BRICK_DARK = colour("#9E4329")
CREAM = colour("#F1E3C8")
GREEN = colour("#4E9A3A")
GREEN_DARK = colour("#3A7A2C")
POT = colour("#C7774A")
BLUE = colour("#3C8DD9")
WHITE = colour("#FFFFFF")
BOARD = colour("#F5F5F0")
IRON = colour("#4A4F57")


def checked_cloth(parts, half, y, cells=4, thickness=0.012):
    # One slab rather than a box per cell: the cells' sides met inside it, unseen, and were
    # most of a table's triangles. Its top is a face per cell, each with its own corners so
    # that a colour never bleeds into the next; the thin sides and the bottom are red.
    v = [(sx * half, y + sy * thickness / 2, sz * half) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    # A box's faces (index = 4*ix + 2*iy + iz) but its top.
    parts.add(v, [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (0, 2, 6, 4), (1, 5, 7, 3)], CLOTH_RED)
    size = 2 * half / cells
    top = y + thickness / 2
    for i in range(cells):
        for k in range(cells):
            tint = CLOTH_RED if (i + k) % 2 == 0 else CLOTH_WHITE
            x0, z0 = -half + i * size, -half + k * size
            x1, z1 = x0 + size, z0 + size
            parts.add([(x0, top, z0), (x0, top, z1), (x1, top, z1), (x1, top, z0)], [(0, 1, 2, 3)], tint)


def table(parts, half):
    parts.box((0, 1.12, 0), (2 * half, 0.08, 2 * half), WOOD)
    parts.cylinder((0, 0.56, 0), 0.09, 0.09, 1.04, WOOD_DARK, segments=8)
    parts.cylinder((0, 0.03, 0), 0.35, 0.3, 0.06, WOOD_DARK, segments=10)
    checked_cloth(parts, half * 0.7, 1.166)


def chair(parts):
    parts.box((0, 0.47, 0), (0.55, 0.06, 0.55), WOOD)
    for x in (-0.23, 0.23):
        for z in (-0.23, 0.23):
            parts.box((x, 0.22, z), (0.06, 0.44, 0.06), WOOD_DARK)
        parts.box((x, 0.78, 0.245), (0.06, 0.56, 0.06), WOOD_DARK)
    parts.box((0, 0.92, 0.245), (0.46, 0.2, 0.05), WOOD)


def bench(parts):
    parts.box((0, 0.46, 0), (0.9, 0.08, 0.55), WOOD)
    for x in (-0.38, 0.38):
        parts.box((x, 0.21, 0), (0.08, 0.42, 0.48), WOOD_DARK)


def door_frame(parts):
    for x in (-0.75, 0.75):
        parts.box((x, 1.15, 0), (0.12, 2.3, 0.2), WOOD_DARK)
    parts.box((0, 2.3, 0), (1.62, 0.12, 0.2), WOOD_DARK)
    parts.box((0, 2.3, -0.105), (0.5, 0.08, 0.02), colour("#F2D24B"))


def door_leaf(parts):
    # Hung from its hinge at x = 0: the leaf reaches to +x.
    parts.box((0.66, 1.05, 0), (1.3, 2.1, 0.06), colour("#A8743F"))
    for y in (0.55, 1.5):
        parts.box((0.66, y, -0.035), (1.0, 0.7, 0.02), colour("#8F6234"))
        parts.box((0.66, y, 0.035), (1.0, 0.7, 0.02), colour("#8F6234"))
    parts.box((0.66, 1.55, -0.05), (0.6, 0.4, 0.02), colour("#BFE3F2"))
    for z in (-0.06, 0.06):
        parts.ellipsoid((1.2, 1.0, z), (0.045, 0.045, 0.03), colour("#D9C36B"), segments=6, rings=4)


def desk(parts):
    parts.box((0, 0.76, 0), (2.0, 0.08, 0.7), WOOD)
    for x in (-0.8, 0.8):
        parts.box((x, 0.36, 0), (0.35, 0.72, 0.62), WOOD_DARK)
    parts.box((0.5, 0.86, 0.05), (0.45, 0.12, 0.3), BOARD)
    parts.box((-0.5, 0.82, -0.05), (0.3, 0.04, 0.22), colour("#F2D24B"))


def office_chair(parts):
    parts.box((0, 0.5, 0), (0.6, 0.12, 0.5), colour("#2E3440"))
    parts.box((0, 0.85, 0.21), (0.6, 0.6, 0.08), colour("#2E3440"))
    parts.cylinder((0, 0.22, 0), 0.05, 0.05, 0.44, IRON, segments=6)
    parts.cylinder((0, 0.03, 0), 0.28, 0.28, 0.06, IRON, segments=8)


def board(parts):
    # The face takes each board's colour ("Tint"): white in the offices, yellow over the counter.
    parts.box((0, 0, 0), (1.6, 0.7, 0.05), WHITE, material="Tint")
    parts.box((0, 0.37, 0), (1.7, 0.06, 0.07), WOOD_DARK)
    parts.box((0, -0.37, 0), (1.7, 0.06, 0.07), WOOD_DARK)


def wall(parts):
    # Scaled to each wall's size: the trims run all round so any length reads the same.
    # The wall itself takes the scene's colour ("Tint").
    parts.box((0, 0.5, 0), (1.0, 0.92, 1.0), WHITE, material="Tint")
    parts.box((0, 0.04, 0), (1.02, 0.08, 1.02), BRICK_DARK)
    parts.box((0, 0.97, 0), (1.03, 0.06, 1.03), CREAM)


def plant(parts):
    parts.cylinder((0, 0.2, 0), 0.2, 0.26, 0.4, POT, segments=8)
    parts.cylinder((0, 0.41, 0), 0.24, 0.24, 0.04, colour("#5A3A22"), segments=8)
    for k, (x, y, z, r) in enumerate(((0, 0.75, 0, 0.3), (0.16, 0.62, 0.1, 0.2), (-0.14, 0.66, -0.12, 0.22),
                                      (0.02, 0.98, 0.03, 0.18))):
        parts.ellipsoid((x, y, z), (r, r * 0.9, r), GREEN if k % 2 == 0 else GREEN_DARK, segments=6, rings=4)


def menu_board(parts):
    # Leaning back, its face turned up towards the camera above the room.
    for x in (-0.35, 0.35):
        parts.box((x, 0.7, 0.15), (0.06, 1.4, 0.06), WOOD_DARK, transform=rotation(x=22, about=(x, 0.7, 0.15)))
    parts.box((0, 1.0, 0.0), (0.8, 0.9, 0.04), colour("#2F3A33"), transform=rotation(x=22, about=(0, 1.0, 0)))
    for k, y in enumerate((1.25, 1.08, 0.91, 0.74)):
        parts.box((-0.05, y, -0.03), (0.5 - 0.08 * k, 0.05, 0.02), WHITE,
                  transform=rotation(x=22, about=(0, 1.0, 0)))
    parts.cylinder((0.0, 1.53, -0.01), 0.1, 0.1, 0.04, colour("#E9B25E"), segments=8,
                   transform=rotation(x=80, about=(0.0, 1.53, -0.01)))


def spot_marker(parts):
    # A frame of four bars with a plus in the middle: reads as "build here" from far above.
    for x, z, w, d in ((0, 1.0, 2.2, 0.2), (0, -1.0, 2.2, 0.2), (1.0, 0, 0.2, 1.8), (-1.0, 0, 0.2, 1.8)):
        parts.box((x, 0.015, z), (w, 0.03, d), BLUE)
    parts.box((0, 0.015, 0), (0.6, 0.03, 0.14), WHITE)
    parts.box((0, 0.015, 0), (0.14, 0.03, 0.6), WHITE)


def hint_arrow(parts):
    # The first-play hint's arrow: a soft orange arrow pointing down, its tip at the node.
    parts.cylinder((0, 0.55, 0), 0.12, 0.12, 0.5, colour("#FFB347"), segments=10)
    parts.cylinder((0, 0.15, 0), 0.0, 0.3, 0.3, colour("#F28C28"), segments=10)
    parts.cylinder((0, 0.32, 0), 0.3, 0.3, 0.04, colour("#F28C28"), segments=10)


MODELS = (
    ("table_small", lambda p: table(p, 0.6)),
    ("table_large", lambda p: table(p, 0.8)),
    ("chair", chair),
    ("bench", bench),
    ("door_frame", door_frame),
    ("door_leaf", door_leaf),
    ("desk", desk),
    ("office_chair", office_chair),
    ("board", board),
    ("wall", wall),
    ("plant", plant),
    ("menu_board", menu_board),
    ("spot_marker", spot_marker),
    ("hint_arrow", hint_arrow),
)

if __name__ == "__main__":
    artlib.check_version()
    folder = artlib.output_folder()
    for name, build in MODELS:
        artlib.build_static(folder, name, build)
