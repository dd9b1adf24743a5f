#!/usr/bin/env python3
"""Writes a ZIP of a directory tree that depends on the files' names, bytes
and executable bits alone: entries in name order, every one dated at the
given time (UTC), modes 644 or 755, no owner and no extra fields.
Usage: zip-tree.py <directory> <output.zip> <seconds since 1970>"""
import os
import sys
import time
import zipfile


def main(tree, output, epoch):
    date = time.gmtime(int(epoch))[:6]
    files = []
    for top, dirs, names in os.walk(tree):
        dirs.sort()
        files += [os.path.join(top, name) for name in names]
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for path in sorted(files, key=lambda p: os.path.relpath(p, tree).replace(os.sep, "/")):
            info = zipfile.ZipInfo(os.path.relpath(path, tree).replace(os.sep, "/"), date)
            info.create_system = 3  # Unix, so that the modes below count
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(info, data.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
