"""The screens' icons: drawn as one SVG sheet of 128-pixel cells and rasterised with
rsvg-convert (Debian's librsvg2-bin) into assets/ui/icons.png, which the UI samples, with
assets/ui/icons.json naming the cells; assets/ui/pictures.json refers to icons by name.

Icons are white (the UI tints them) with a soft dark edge so they read on any button;
the money note and the coin keep their own colours.

Usage: python3 assets/art/icons.py OUTPUT_FOLDER
"""
import json
import os
import subprocess
import sys
import tempfile

CELL = 128
COLUMNS = 8
EDGE = 'stroke="#3A2414" stroke-opacity="0.35" stroke-width="6" stroke-linejoin="round" paint-order="stroke"'

# Each icon is SVG drawn in a 128 x 128 cell, centred on (64, 64).
ICONS = [
    ("close", '<path d="M36 36 L92 92 M92 36 L36 92" stroke="#FFFFFF" stroke-width="18" stroke-linecap="round"/>'),
    ("lock", '<path d="M44 60 V46 a20 20 0 0 1 40 0 V60" fill="none" stroke="#FFFFFF" stroke-width="12"/>'
             '<rect x="32" y="58" width="64" height="46" rx="10" fill="#FFFFFF" %s/>'
             '<circle cx="64" cy="78" r="7" fill="#6B6B78"/><rect x="60" y="80" width="8" height="14" rx="3" fill="#6B6B78"/>' % EDGE),
    ("note", '<rect x="14" y="34" width="100" height="60" rx="10" fill="#57C84D" stroke="#2F7A2A" stroke-width="5"/>'
             '<circle cx="64" cy="64" r="19" fill="#2F7A2A"/>'
             '<text x="64" y="76" font-family="DejaVu Sans" font-weight="bold" font-size="34" text-anchor="middle" '
             'fill="#E9FBE4">$</text>'),
    ("coin", '<circle cx="64" cy="64" r="44" fill="#F5C242" stroke="#B9861A" stroke-width="7"/>'
             '<text x="64" y="80" font-family="DejaVu Sans" font-weight="bold" font-size="46" text-anchor="middle" '
             'fill="#B9861A">$</text>'),
    ("speed", '<path d="M72 14 L34 70 H60 L52 114 L94 54 H68 Z" fill="#FFFFFF" %s/>' % EDGE),
    ("capacity", '<g fill="#FFFFFF" %s><ellipse cx="64" cy="96" rx="40" ry="12"/><ellipse cx="64" cy="78" rx="40" ry="12"/>'
                 '<path d="M64 14 L90 44 H74 V62 H54 V44 H38 Z"/></g>' % EDGE),
    ("staff", '<g fill="#FFFFFF" %s><circle cx="64" cy="42" r="22"/><path d="M24 112 a40 38 0 0 1 80 0 Z"/></g>'
              '<path d="M52 76 L64 84 L76 76 L76 92 L64 84 L52 92 Z" fill="#D2452B"/>' % EDGE),
    ("eating", '<g fill="#FFFFFF" %s><path d="M36 14 V50 a10 10 0 0 0 8 10 V114 h10 V60 a10 10 0 0 0 8 -10 V14 h-7 V44 h-4 V14 '
               'h-6 V44 h-4 V14 Z"/><path d="M82 114 V72 c-10 -4 -12 -20 -10 -34 c2 -16 12 -24 20 -24 V114 Z"/></g>' % EDGE),
    ("video", '<rect x="14" y="28" width="100" height="72" rx="14" fill="#FFFFFF" %s/>'
              '<path d="M54 46 L84 64 L54 82 Z" fill="#8E5BE0"/>' % EDGE),
    # The gear's hole is cut out (even-odd), so the button shows through it.
    ("settings", '<g transform="translate(64 64)"><path fill="#FFFFFF" fill-rule="evenodd" %s '
                 'd="M-9 -50 H9 L12 -36 L24 -30 L36 -38 L49 -25 L40 -13 L45 0 L40 13 L49 25 L36 38 L24 30 L12 36 '
                 'L9 50 H-9 L-12 36 L-24 30 L-36 38 L-49 25 L-40 13 L-45 0 L-40 -13 L-49 -25 L-36 -38 L-24 -30 L-12 -36 Z '
                 'M15 0 A15 15 0 1 0 -15 0 A15 15 0 1 0 15 0 Z"/></g>' % EDGE),
    ("meter", '<path d="M18 92 a46 46 0 0 1 92 0" fill="none" stroke="#FFFFFF" stroke-width="16" stroke-linecap="round"/>'
              '<path d="M64 92 L90 52" stroke="#D2452B" stroke-width="9" stroke-linecap="round"/>'
              '<circle cx="64" cy="92" r="10" fill="#FFFFFF" %s/>' % EDGE),
    ("home", '<path d="M64 16 L114 60 H98 V110 H74 V80 H54 V110 H30 V60 H14 Z" fill="#FFFFFF" %s/>'
             % EDGE),
    ("music", '<g fill="#FFFFFF" %s><ellipse cx="40" cy="94" rx="18" ry="14"/><ellipse cx="92" cy="84" rx="18" ry="14"/>'
              '<path d="M50 94 V30 L108 18 V84 H98 V38 L60 46 V94 Z"/></g>' % EDGE),
    ("vibrate", '<rect x="42" y="18" width="44" height="92" rx="10" fill="#FFFFFF" %s/>'
                '<path d="M24 44 L16 54 L24 64 L16 74 L24 84 M104 44 L112 54 L104 64 L112 74 L104 84" fill="none" '
                'stroke="#FFFFFF" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>' % EDGE),
    ("play", '<path d="M42 24 L102 64 L42 104 Z" fill="#FFFFFF" %s/>' % EDGE),
    ("star", '<path d="M64 12 L79 45 L115 49 L88 73 L96 109 L64 90 L32 109 L40 73 L13 49 L49 45 Z" fill="#FFFFFF" %s/>'
             % EDGE),
    ("pizza", '<circle cx="64" cy="64" r="50" fill="#E9B25E"/><circle cx="64" cy="64" r="41" fill="#F6D46A"/>'
              '<circle cx="48" cy="50" r="9" fill="#C0392B"/><circle cx="80" cy="58" r="9" fill="#C0392B"/>'
              '<circle cx="58" cy="82" r="9" fill="#C0392B"/><circle cx="84" cy="84" r="5" fill="#4E9A3A"/>'
              '<circle cx="40" cy="72" r="5" fill="#4E9A3A"/>'),
    # A hand pointing up with its index finger: "drag to move".
    ("hand", '<g fill="#FFFFFF" %s><rect x="50" y="10" width="24" height="66" rx="12"/>'
             '<rect x="36" y="54" width="62" height="60" rx="20"/><rect x="74" y="50" width="20" height="34" rx="10"/>'
             '<rect x="90" y="56" width="18" height="32" rx="9"/><ellipse cx="34" cy="80" rx="12" ry="20" '
             'transform="rotate(-30 34 80)"/></g>' % EDGE),
]


def sheet():
    rows = (len(ICONS) + COLUMNS - 1) // COLUMNS
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (COLUMNS * CELL, rows * CELL, COLUMNS * CELL, rows * CELL)]
    for index, (_, body) in enumerate(ICONS):
        x = (index % COLUMNS) * CELL
        y = (index // COLUMNS) * CELL
        parts.append('<g transform="translate(%d %d)">%s</g>' % (x, y, body))
    parts.append("</svg>")
    return "\n".join(parts), rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: icons.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    svg, rows = sheet()
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "icons.svg")
        with open(source, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-w", str(COLUMNS * CELL), "-h", str(rows * CELL), "-o",
                        os.path.join(folder, "icons.png"), source], check=True)
    with open(os.path.join(folder, "icons.json"), "w") as f:
        json.dump({"image": "icons.png", "cell": CELL, "columns": COLUMNS, "rows": rows,
                   "icons": [name for name, _ in ICONS]}, f, indent=1)
        f.write("\n")
    print("art: wrote %s/icons.png (%d icons)" % (folder, len(ICONS)))


if __name__ == "__main__":
    main()
