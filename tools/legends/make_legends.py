#!/usr/bin/env python3
"""Writes the 16-pixel legends of the staff lists in the System Manager and
the Re-link parts dialog, and a contact sheet that shows both on a light and
on a dark background.

  relinkVisibilityLine.svg  a ticked box: "this staff is shown"
  systemVisibilityLine.svg  a staff of three lines with a bar through it:
                            the system line the ticks describe

The strokes are a middle grey that reads on light and dark themes alike.

Usage: tools/legends/make_legends.py [RESOURCES_DIR] [SHEET]
(defaults: resources/icons/other and docs/legends-contact-sheet.svg)
"""

import os
import sys

INK = "#7a7a7a"
TICK = "#3d8c40"

RELINK = f"""<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <rect x="2.5" y="2.5" width="11" height="11" rx="1.5" fill="none" stroke="{INK}" stroke-width="1.2"/>
  <path d="M4.5 8.2 L7 10.7 L11.6 5.2" fill="none" stroke="{TICK}" stroke-width="1.8"
        stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""

SYSTEM = f"""<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <g stroke="{INK}" stroke-width="1" fill="none">
    <path d="M1 5.5 H15 M1 8.5 H15 M1 11.5 H15"/>
    <path d="M3.5 3 V14 M12.5 3 V14" stroke-width="1.4"/>
  </g>
</svg>
"""


def sheet(icons):
    """Each legend at 1x and 4x on a light and a dark band."""
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="240" height="200" viewBox="0 0 240 200">']
    for band, (background, y) in enumerate((("#f4f4f4", 0), ("#2b2b2b", 100))):
        parts.append(f'<rect x="0" y="{y}" width="240" height="100" fill="{background}"/>')
        for i, (name, text) in enumerate(icons):
            x = 10 + i * 120
            body = text.split(">", 1)[1].rsplit("</svg>", 1)[0]
            parts.append(f'<g transform="translate({x},{y + 10})">{body}</g>')
            parts.append(f'<g transform="translate({x + 30},{y + 10}) scale(4)">{body}</g>')
    parts.append("</svg>\n")
    return "\n".join(parts)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("resources", "icons", "other")
    sheet_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join("docs", "legends-contact-sheet.svg")
    os.makedirs(out, exist_ok=True)
    icons = [("relinkVisibilityLine.svg", RELINK), ("systemVisibilityLine.svg", SYSTEM)]
    for name, text in icons:
        with open(os.path.join(out, name), "w", encoding="ascii") as f:
            f.write(text)
    with open(sheet_path, "w", encoding="ascii") as f:
        f.write(sheet(icons))


if __name__ == "__main__":
    main()
