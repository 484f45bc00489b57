#!/usr/bin/env python3
"""Stages what a phone downloads: the resource store without the test scene and
the UI sample, JSON without layout whitespace (the same values: Python keeps
integers, floats that read back exactly, key order), and the UI fonts cut down
to the Latin, Greek and Cyrillic letters, punctuation and the symbols the
screens use. The staged store goes into SITE/flumerush.data, one file after the
other, with its index SITE/flumerush.data.json (the pack's size and each file's
path, start and end), which the page unpacks into the game's file system. The
level templates (most of the store) are not in it: they go to SITE/levels, one
file each and all of them in one pack (levels.json: path -> text), which the
page fetches as the game needs them. Each gets a gzipped copy for the server.
With --ogg DIR the effects' WAV files give way to the Ogg Vorbis files of the
same paths under DIR (sfxgen --ogg writes them; the game finds either).

    stage-resources.py [--ogg DIR] RESOURCES FONT_DIR STAGE SITE
"""
import gzip
import json
import os
import shutil
import sys

from fontTools import subset

LEFT_OUT = {"Scenes/RenderTest.json", "Prefabs/UI/Sample.json"}
LEVEL_DIR = "Prefabs/Stages/"
AUDIO_DIR = "Audio/"
FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
UNICODES = ("U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+2000-206F,U+20A0-20CF,"
            "U+2190-21FF,U+25A0-25FF,U+2600-26FF,U+FFFD")


def compact_json(source):
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    return json.dumps(data, ensure_ascii=False, separators=(",", ":"), allow_nan=False)


def stage_store(resources, stage, levels, ogg_dir):
    pack = {}
    for root, _, files in os.walk(resources):
        for name in sorted(files):
            source = os.path.join(root, name)
            relative = os.path.relpath(source, resources).replace(os.sep, "/")
            if relative in LEFT_OUT:
                continue
            if relative.startswith(LEVEL_DIR) and name.endswith(".json"):
                pack[relative] = compact_json(source)
                with open(os.path.join(levels, name), "w", encoding="utf-8") as f:
                    f.write(pack[relative])
                continue
            target = os.path.join(stage, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            # sfxgen --ogg writes the Audio folder's tree: Audio/SFX/Hit.wav is DIR/SFX/Hit.ogg.
            ogg = (ogg_dir and name.endswith(".wav") and relative.startswith(AUDIO_DIR) and
                   os.path.join(ogg_dir, relative[len(AUDIO_DIR):-4] + ".ogg"))
            if ogg and os.path.isfile(ogg):
                shutil.copyfile(ogg, target[:-4] + ".ogg")
            elif name.endswith(".json"):
                with open(target, "w", encoding="utf-8") as f:
                    f.write(compact_json(source))
            else:
                shutil.copyfile(source, target)
    with open(os.path.join(levels, "levels.json"), "w", encoding="utf-8") as f:
        json.dump(pack, f, ensure_ascii=False, separators=(",", ":"))


def stage_fonts(font_dir, stage):
    os.makedirs(os.path.join(stage, "Fonts"), exist_ok=True)
    for name in FONTS:
        subset.main([os.path.join(font_dir, name), "--unicodes=" + UNICODES, "--layout-features=*",
                     "--no-hinting", "--drop-tables+=FFTM", "--output-file=" + os.path.join(stage, "Fonts", name)])


def pack(stage, site):
    files, offset = [], 0
    with open(os.path.join(site, "flumerush.data"), "wb") as out:
        for root, _, names in sorted(os.walk(stage)):
            for name in sorted(names):
                source = os.path.join(root, name)
                with open(source, "rb") as f:
                    data = f.read()
                out.write(data)
                files.append([os.path.relpath(source, stage).replace(os.sep, "/"), offset, offset + len(data)])
                offset += len(data)
    with open(os.path.join(site, "flumerush.data.json"), "w", encoding="utf-8") as f:
        json.dump({"size": offset, "files": files}, f, separators=(",", ":"))


def gzip_copy(path):
    with open(path, "rb") as f, open(path + ".gz", "wb") as out:
        out.write(gzip.compress(f.read(), compresslevel=9, mtime=0))


def main():
    args = sys.argv[1:]
    ogg_dir = None
    if args[:1] == ["--ogg"] and len(args) > 1:
        ogg_dir, args = args[1], args[2:]
    if len(args) != 4:
        sys.exit(__doc__)
    resources, font_dir, stage, site = args
    levels = os.path.join(site, "levels")
    shutil.rmtree(stage, ignore_errors=True)
    shutil.rmtree(levels, ignore_errors=True)
    os.makedirs(levels)
    os.makedirs(stage)
    stage_store(resources, stage, levels, ogg_dir)
    stage_fonts(font_dir, stage)
    pack(stage, site)
    gzip_copy(os.path.join(site, "flumerush.data"))
    for name in os.listdir(levels):
        gzip_copy(os.path.join(levels, name))
    open(os.path.join(stage, ".staged"), "w").close()


if __name__ == "__main__":
    main()
