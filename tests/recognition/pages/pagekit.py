"""What the LilyPond page scripts share.

A page script engraves its source in black (the test page) and once more
with some grobs coloured (the ground truth), reads each colour as a bitmap
mask, finds the coloured strokes or blobs, orders them as a reader does and
writes the page with its degraded copies as bitonal TIFF files beside a
truth file.

Import it from a page script one folder down:
  sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
  import pagekit
"""
import os
import re
import subprocess

# The start of a written source: a Letter page filled edge to edge.
LETTER_HEADER = ('\\version "2.22.0"\n'
                 '\\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f '
                 'ragged-bottom = ##t }\n'
                 '\\header { tagline = ##f }\n')
# The copies of a 300-dpi page: ImageMagick's arguments for each kind.
COPIES = (("clean", ()),
          ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
          ("blur", ("-blur", "0x1.5")))


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def load(name, path):
    """A page script (its file name has dashes) loaded as a module."""
    import importlib.util
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def colour_before_score(text, colours):
    """The source with a \\layout block of colour overrides put in front of
    its \\score."""
    return text.replace("\\score {", colours + "\\score {")


def engrave(source, base, dpi, coloured_text=None):
    """base.png: the source engraved at dpi; with coloured_text, also
    base-c.png: that text (a coloured variant of the source) engraved in
    colour at the same resolution."""
    run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
    if coloured_text is not None:
        coloured = base + "-colour.ly"
        with open(coloured, "w") as out:
            out.write(coloured_text)
        run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", base + "-c", coloured)


def svg_staves(source, work, name):
    """The staves of the source's first page in millimetres, from an SVG
    render: (x0, x1, [y...]) each."""
    run("lilypond", "-dbackend=svg", "-o", os.path.join(work, name), source)
    return staves_from_svg(os.path.join(work, name + ".svg"))


def staves_from_svg(path):
    """The staves of an SVG page in millimetres: (x0, x1, [y...])."""
    text = open(path).read()
    m = re.search(r'width="([\d.]+)mm" height="([\d.]+)mm" viewBox="[\d.\-]+ [\d.\-]+ ([\d.]+) ([\d.]+)"', text)
    mm = float(m.group(1)) / float(m.group(3))
    lines = []
    for g in re.finditer(r'<g transform="translate\(([\d.\-]+), ([\d.\-]+)\)">\s*<line [^>]*stroke-width="([\d.]+)"'
                         r'[^>]*x1="([\d.\-]+)" y1="([\d.\-]+)" x2="([\d.\-]+)" y2="([\d.\-]+)"', text):
        tx, ty, w, x1, y1, x2, y2 = map(float, g.groups())
        if y1 != y2 or x2 - x1 < 10:
            continue
        lines.append(((tx + x1 - w / 2) * mm, (tx + x2 + w / 2) * mm, (ty + y1) * mm))
    lines.sort(key=lambda l: (l[2], l[0]))
    staves = []
    for x0, x1, y in lines:
        if staves:
            s = staves[-1]
            same = abs(s[0] - x0) < 0.2 and abs(s[1] - x1) < 0.2
            gap = y - s[2][-1]
            if same and ((len(s[2]) == 1 and gap < 3.6) or (len(s[2]) > 1 and abs(gap - (s[2][1] - s[2][0])) < 0.05)):
                s[2].append(y)
                continue
        staves.append((x0, x1, [y]))
    return staves


def to_pixels(staves, dpi, dx=0.0, dy=0.0):
    k = dpi / 25.4
    return [(round(x0 * k + dx), round(x1 * k + dx), [round(y * k - 0.5 + dy) for y in ys]) for x0, x1, ys in staves]


def write_tiff(png, tif, dpi, extra=()):
    run("convert", png, "-colorspace", "Gray", *extra, "-threshold", "50%", "-type", "bilevel",
        "-units", "PixelsPerInch", "-density", str(dpi), "-compress", "Group4", tif)


def write_copies(png, out_dir, name, dpi, kinds=None, seed=None):
    """The page and its degraded copies as name-<dpi>.tif, name-noise.tif
    and name-blur.tif in out_dir (only the kinds named, when named; the
    noise drawn from `seed` when given, so that the page can be made again
    alike); returns (file, dpi, kind) for each."""
    made = []
    for kind, extra in COPIES:
        if kinds is not None and kind not in kinds:
            continue
        if kind == "noise" and seed is not None:
            extra = ("-seed", str(seed)) + tuple(extra)
        tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
        write_tiff(png, os.path.join(out_dir, tif), dpi, extra)
        made.append((tif, dpi, kind))
    return made


def write_clean_page(out_dir, name, dpi=300):
    """name-<dpi>.tif in out_dir: name.ly beside it engraved at dpi, clean
    only (a page whose truth its source states)."""
    import tempfile
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "%s-%d" % (name, dpi))
        engrave(os.path.join(out_dir, name + ".ly"), base, dpi)
        write_copies(base + ".png", out_dir, name, dpi, kinds=("clean",))


def write_truth(path, header, made):
    """A truth file: the header line, then per page file its "page" line
    and its rows (text lines)."""
    with open(path, "w") as out:
        out.write(header + "\n")
        for tif, dpi, kind, rows in made:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for row in rows:
                out.write(row + "\n")


def read_pbm(path):
    """Width, height and rows (bytes) of a binary PBM; a set bit is black."""
    data = open(path, "rb").read()
    fields = []
    pos = 0
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    stride = (w + 7) // 8
    return w, h, [data[pos + y * stride:pos + (y + 1) * stride] for y in range(h)]


def mask(png, colour, out):
    """The pixels of one colour of a render as a PBM mask (written at out)."""
    run("convert", png, "-fuzz", "35%", "-fill", "white", "+opaque", colour, "-fill", "black", "-opaque", colour,
        "-threshold", "50%", out)
    return read_pbm(out)


def bit(m, x, y):
    w, h, rows = m
    if x < 0 or y < 0 or x >= w or y >= h:
        return False
    return bool(rows[y][x // 8] & (0x80 >> (x % 8)))


def blobs(m, min_height=10):
    """Boxes of the strokes of a mask: pixels joined through their four
    neighbours; those whose rows span more than min_height."""
    w, h, rows = m
    seen = set()
    boxes = []
    for y in range(h):
        row = rows[y]
        if not any(row):
            continue
        for x in range(w):
            if (x, y) in seen or not bit(m, x, y):
                continue
            stack = [(x, y)]
            seen.add((x, y))
            x0 = x1 = x
            y0 = y1 = y
            while stack:
                cx, cy = stack.pop()
                x0, x1, y0, y1 = min(x0, cx), max(x1, cx), min(y0, cy), max(y1, cy)
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if (nx, ny) not in seen and bit(m, nx, ny):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if y1 - y0 >= min_height:
                boxes.append((x0, y0, x1 + 1, y1 + 1))
    return boxes


def strokes(m, min_width=8):
    """Connected strokes of a mask (8-neighbours) as boxes with their
    pixels, at least min_width columns wide."""
    w, h, rows = m
    seen = set()
    out = []
    for y in range(h):
        if not any(rows[y]):
            continue
        for x in range(w):
            if (x, y) in seen or not bit(m, x, y):
                continue
            stack = [(x, y)]
            seen.add((x, y))
            pixels = []
            while stack:
                cx, cy = stack.pop()
                pixels.append((cx, cy))
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        n = (cx + dx, cy + dy)
                        if n not in seen and bit(m, n[0], n[1]):
                            seen.add(n)
                            stack.append(n)
            xs = [p[0] for p in pixels]
            ys = [p[1] for p in pixels]
            if max(xs) - min(xs) + 1 >= min_width:
                out.append(((min(xs), min(ys), max(xs) + 1, max(ys) + 1), pixels))
    return out


def stave_middles(m):
    """The middle rows of the staves: rows black over more than half the
    width are staff-line rows, five lines (of one or more rows) a stave."""
    w, h, rows = m
    lines = []
    for y in range(h):
        black = sum(bin(byte).count("1") for byte in rows[y])
        if 2 * black > w:
            if lines and y - lines[-1][1] <= 1:
                lines[-1][1] = y
            else:
                lines.append([y, y])
    middles = []
    for i in range(0, len(lines) - 4, 5):
        middles.append((lines[i][0] + lines[i + 4][1]) // 2)
    return middles


def reading_order(boxes, middles):
    """Boxes by their nearest stave, top down, then by left."""
    def key(b):
        centre = (b[1] + b[3]) // 2
        stave = min(range(len(middles)), key=lambda i: abs(middles[i] - centre))
        return (stave, b[0])
    return sorted(boxes, key=key)


def by_system(boxes, staves):
    """Boxes by the stave (pixel staves: x0, x1, [y...]) whose middle is
    nearest, top down, then by left."""
    def system(box):
        mid = (box[1] + box[3]) / 2
        return min(range(len(staves)), key=lambda k: abs(mid - (staves[k][2][0] + staves[k][2][-1]) / 2))
    return sorted(boxes, key=lambda b: (system(b), b[0]))


def join_near(boxes, reach):
    """Boxes (x0, y0, x1, y1) joined while two lie nearer than reach to each
    other on both axes, as tuples in the order the joining leaves them."""
    boxes = [tuple(b) for b in boxes]
    merged = True
    while merged:
        merged = False
        for i in range(len(boxes)):
            for j in range(i + 1, len(boxes)):
                a, b = boxes[i], boxes[j]
                if a[0] - reach < b[2] and b[0] - reach < a[2] and a[1] - reach < b[3] and b[1] - reach < a[3]:
                    boxes[i] = (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))
                    del boxes[j]
                    merged = True
                    break
            if merged:
                break
    return boxes
