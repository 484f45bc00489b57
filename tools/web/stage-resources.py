#!/usr/bin/env python3
"""Stages what a phone downloads: the resource store without the test scene and
the UI sample, JSON without layout whitespace (the same values: Python keeps
integers, floats that read back exactly, key order), and the UI fonts cut down
to the Latin, Greek and Cyrillic letters, punctuation and the symbols the
screens use.

    stage-resources.py RESOURCES FONT_DIR STAGE
"""
import json
import os
import shutil
import sys

from fontTools import subset

LEFT_OUT = {"Scenes/RenderTest.json", "Prefabs/UI/Sample.json"}
FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
UNICODES = ("U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+2000-206F,U+20A0-20CF,"
            "U+2190-21FF,U+25A0-25FF,U+2600-26FF,U+FFFD")


def stage_store(resources, stage):
    for root, _, files in os.walk(resources):
        for name in sorted(files):
            source = os.path.join(root, name)
            relative = os.path.relpath(source, resources).replace(os.sep, "/")
            if relative in LEFT_OUT:
                continue
            target = os.path.join(stage, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if name.endswith(".json"):
                with open(source, encoding="utf-8") as f:
                    data = json.load(f)
                with open(target, "w", encoding="utf-8") as f:
                    json.dump(data, f, ensure_ascii=False, separators=(",", ":"), allow_nan=False)
            else:
                shutil.copyfile(source, target)


def stage_fonts(font_dir, stage):
    os.makedirs(os.path.join(stage, "Fonts"), exist_ok=True)
    for name in FONTS:
        subset.main([os.path.join(font_dir, name), "--unicodes=" + UNICODES, "--layout-features=*",
                     "--no-hinting", "--drop-tables+=FFTM", "--output-file=" + os.path.join(stage, "Fonts", name)])


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    resources, font_dir, stage = sys.argv[1:]
    shutil.rmtree(stage, ignore_errors=True)
    stage_store(resources, stage)
    stage_fonts(font_dir, stage)
    open(os.path.join(stage, ".staged"), "w").close()


if __name__ == "__main__":
    main()
