#!/usr/bin/env python3
"""Checks what a Windows player downloads: the ZIP holds nubo.exe, the
players' README.txt, LICENSE.txt and NOTICES.txt and nothing else, in name
order, all dated at the release, as Windows text files (CRLF); the README
names every menu command with its key as the window's design gives them,
the Windows it needs and how to start an unsigned program; the notices carry
the licence and holders Debian's MinGW-w64 copyright file gives for each
source file of its runtime that the link map says the program holds.
Usage: check-windows-zip.py <zip> <LICENSE> <form/design.h> <MinGW-w64 copyright> <release date>
           <link map of nubo.exe> <objdump> <ar>"""
import fnmatch
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile
from datetime import datetime, timezone

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def normalised(text):
    return " ".join(text.split())


def licence_texts(copyright_file):
    """{file pattern: (holders, licence text, licence name)} from a machine-readable Debian
    copyright file; a licence named in a Files stanza without its text takes
    the text of the stand-alone License paragraph of that name."""
    paragraphs = re.split(r"\n[ \t]*\n", open(copyright_file, encoding="utf-8").read())
    standalone, stanzas = {}, []
    for paragraph in paragraphs:
        fields, name = {}, None
        for line in paragraph.split("\n"):
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if "License" in fields:
            licence_name, _, text = fields["License"].partition("\n")
            text = "\n".join("" if l.strip() == "." else l for l in text.split("\n"))
            if "Files" in fields:
                stanzas.append((fields["Files"].split(), fields.get("Copyright", ""), licence_name.strip(), text))
            else:
                standalone[licence_name.strip()] = text
    result = {}
    for files, holders, licence_name, text in stanzas:
        for pattern in files:
            result[pattern] = (holders, text if text.strip() else standalone.get(licence_name, ""), licence_name)
    return result


def linked_objects(map_path):
    """(archive or None, object) for each object file the link map says was
    linked: archive members pulled in, and object files loaded by name."""
    text = open(map_path, encoding="utf-8", errors="replace").read()
    members = text.split("Archive member included", 1)[1].split("\nDiscarded input sections", 1)[0]
    found = set(re.findall(r"^(\S+\.a)\((\S+?\.o(?:bj)?)\)", members, re.M))
    found |= {(None, path) for path in re.findall(r"^LOAD (\S+\.o(?:bj)?)$", text, re.M)}
    return sorted(found, key=lambda pair: (pair[0] or "", pair[1]))


def runtime_sources(objects, objdump, ar, build_dir):
    """{source file in MinGW-w64's tree: object} for the linked objects of
    MinGW-w64's runtime, from the compile units and line tables Debian's
    build leaves in them (import stubs have none and hold no code)."""
    sources = {}
    with tempfile.TemporaryDirectory() as scratch:
        for archive, member in objects:
            path = member
            if archive is not None:
                archive = os.path.normpath(os.path.join(build_dir, archive))
                path = os.path.join(scratch, "member.o")
                with open(path, "wb") as out:
                    subprocess.run([ar, "p", archive, member], stdout=out, check=True)
            else:
                path = os.path.normpath(os.path.join(build_dir, member))
            # The compile unit's own file, and the headers that hold code
            # in its line table.
            dwarf = subprocess.run([objdump, "--dwarf=info", "--dwarf=decodedline", path], capture_output=True,
                                   text=True, errors="replace").stdout
            names = re.findall(r"DW_AT_name\s*:.*: \./(mingw-w64-[\w.+/-]+)$", dwarf, re.M)
            names += re.findall(r"^\./(mingw-w64-[\w.+/-]+):", dwarf, re.M)
            for name in names:
                sources.setdefault(name, f"{os.path.basename(archive)}({member})" if archive else member)
    return sources


def licence_of(source, licences):
    """(pattern, holders, text, licence name): the last Files stanza that matches, as
    Debian's copyright format reads it."""
    chosen = ("", "", "", "")
    for pattern, (holders, text, name) in licences.items():
        if fnmatch.fnmatchcase(source, pattern):
            chosen = (pattern, holders, text, name)
    return chosen


def main(archive_path, licence_path, design_path, copyright_path, release, map_path, objdump, ar):
    archive = zipfile.ZipFile(archive_path)
    names = [info.filename for info in archive.infolist()]
    check(names == ["LICENSE.txt", "NOTICES.txt", "README.txt", "nubo.exe"],
          f"the ZIP holds {names}, not LICENSE.txt, NOTICES.txt, README.txt and nubo.exe in that order")
    date = tuple(int(part) for part in release.split("-")) + (0, 0, 0)
    for info in archive.infolist():
        check(info.date_time == date, f"{info.filename} is dated {info.date_time}, not the release {date}")
        mode = (info.external_attr >> 16) & 0o777
        want = 0o755 if info.filename.endswith(".exe") else 0o644
        check(mode == want, f"{info.filename} has mode {mode:o}, not {want:o}")
        check(info.extra == b"", f"{info.filename} carries extra fields (owner or file times): {info.extra.hex()}")

    texts = {}
    for name in ("LICENSE.txt", "NOTICES.txt", "README.txt"):
        if name not in names:
            continue
        data = archive.read(name)
        lone = data.replace(b"\r\n", b"")
        check(b"\n" not in lone and b"\r" not in lone and data.endswith(b"\r\n"),
              f"{name} has lines that do not end in CR LF")
        texts[name] = data.decode("utf-8").replace("\r\n", "\n")

    if "LICENSE.txt" in texts:
        check(texts["LICENSE.txt"] == open(licence_path, encoding="utf-8").read(),
              "LICENSE.txt is not LICENSE")

    readme = texts.get("README.txt", "")
    lines = readme.split("\n")
    design = open(design_path, encoding="utf-8").read()
    for caption, key in re.findall(r'MenuItemDesign\{"mnu\w+", "([^"]+)", "([^"]+)"\}', design):
        check(any(caption in line and key in line for line in lines),
              f"README.txt has no line with the command {caption} and its key {key}")
    for caption in re.findall(r'MenuDesign\{"mnu\w+", "([^"]+)"', design):
        access = caption[caption.index("&") + 1]
        menu = caption.replace("&", "")
        check(re.search(rf"Alt\+{access}\W+opens the {menu} menu", readme),
              f"README.txt does not say that Alt+{access} opens the {menu} menu")
    check("Tab" in readme, "README.txt does not say how to move between the buttons")
    # The system the header names, and the warning an unsigned program meets
    # with the two clicks past it, in Windows' own words.
    for words in ("Windows 10 or later", "x86-64", '"Windows protected your PC"', '"Unknown publisher"',
                  '"More info"', '"Run anyway"'):
        check(words in normalised(readme), f"README.txt does not say {words}")
    check("MIT" in readme and "LICENSE.txt" in readme and "NOTICES.txt" in readme,
          "README.txt does not name the licence and the two files")
    for developer in ("run.sh", "apt", "cmake", "](", ".md"):
        check(developer not in readme, f"README.txt holds the developer's README ({developer!r})")

    # Every source file of MinGW-w64's runtime that the program holds, by
    # the link map of the build that made this ZIP: its licence text and its
    # holders, unless the copyright file says it is in the public domain.
    notices = normalised(texts.get("NOTICES.txt", ""))
    licences = licence_texts(copyright_path)
    sources = runtime_sources(linked_objects(map_path), objdump, ar, os.path.dirname(os.path.abspath(map_path)))
    check(any(source.startswith("mingw-w64-crt/crt/") for source in sources),
          f"the link map {map_path} names none of MinGW-w64's start-up code: not this build's map")
    needed = {}
    for source, where in sorted(sources.items()):
        pattern, holders, text, name = licence_of(source, licences)
        check(text.strip(), f"{copyright_path} gives no licence for {source}, linked from {where}")
        if pattern and name != "public-domain":
            needed.setdefault(pattern, (holders, text, source, where))
    for pattern, (holders, text, source, where) in sorted(needed.items()):
        check(normalised(text) in notices, f"NOTICES.txt lacks the licence of {source} ({pattern}), linked from {where}")
        for holder in holders.split("\n"):
            holder = re.sub(r"^[\d\s,/-]+", "", holder).strip()
            check(holder in notices, f"NOTICES.txt does not name {holder!r}, who hold {source}, linked from {where}")
    print("check-windows-zip: notices needed by the linked runtime: "
          + ", ".join(f"{pattern} (e.g. {source})" for pattern, (_, _, source, _) in sorted(needed.items())))

    # The program inside is dated at the release too: strip writes the
    # time stamp of SOURCE_DATE_EPOCH, which cpack sets to the release.
    if "nubo.exe" in names:
        program = archive.read("nubo.exe")
        header = struct.unpack_from("<I", program, 0x3C)[0]
        stamp = struct.unpack_from("<I", program, header + 8)[0]
        midnight = int(datetime(*date[:3], tzinfo=timezone.utc).timestamp())
        check(stamp == midnight, f"nubo.exe's time stamp is {stamp}, not the release's {midnight}")

    for failure in failures:
        print("check-windows-zip:", failure, file=sys.stderr)
    if not failures:
        print(f"check-windows-zip: {archive_path} holds {', '.join(names)} as a Windows player needs them")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 9:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
