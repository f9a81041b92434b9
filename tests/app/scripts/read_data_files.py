#!/usr/bin/env python3
"""An independent reader of two of Quillatone's small data files.

    read_data_files.py pages FILE     the page layouts file (pages.qnp)
    read_data_files.py drums FILE     the drum-set templates file

Prints one line per record as JSON and fails on anything left over or
missing, so that a test can compare what it reads with what was written.
"""
import json
import struct
import sys


def read_pages(data):
    at = 0

    def take(fmt):
        nonlocal at
        size = struct.calcsize(fmt)
        if at + size > len(data):
            raise ValueError("cut at %d" % at)
        values = struct.unpack_from(fmt, data, at)
        at += size
        return values

    def string():
        encoding, length = take(">BH")
        if encoding != 3:
            raise ValueError("encoding %d" % encoding)
        return take(">%ds" % length)[0].decode("utf-8")

    version = string()
    (count,) = take(">B")
    records = []
    for _ in range(count):
        width, height, top, bottom, left, right, paper, orientation = take(">6iBB")
        description = string()
        kind, d_top, d_bottom, d_left, d_right = take(">B4i")
        records.append(dict(width=width, height=height, top=top, bottom=bottom, left=left,
                            right=right, paper=paper, orientation=orientation,
                            description=description, kind=kind,
                            deltas=[d_top, d_bottom, d_left, d_right]))
    if at != len(data):
        raise ValueError("%d bytes left over" % (len(data) - at))
    return dict(version=version, records=records)


def read_drums(data):
    header, sep, rest = data.partition(b"\n")
    tables, sep2, rest = rest.partition(b"\n")
    positions = rest[:2]
    if header != b"0" or tables != b"5" or positions != b"25":
        raise ValueError("header")
    at = 2
    templates = []
    while at < len(rest):
        if rest[at:at + 1] != b"\n":
            raise ValueError("no line feed at %d" % at)
        end = rest.index(b" ", at + 1)
        token = rest[at + 1:end].decode("utf-8")
        values = []
        at = end
        for _ in range(125):
            if rest[at:at + 1] != b" " or at + 1 >= len(rest):
                raise ValueError("value cut at %d" % at)
            values.append(rest[at + 1])
            at += 2
        templates.append(dict(token=token, name=token.replace("_", " "),
                              tables=[values[i * 25:(i + 1) * 25] for i in range(5)]))
    return dict(templates=templates)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    result = read_pages(data) if kind == "pages" else read_drums(data)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
