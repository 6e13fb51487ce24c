#!/usr/bin/python3
"""Pillow peer of the whole-batch benchmark: full-size decode (no draft mode), Lanczos
to the target size, JPEG quality 90, on a pool of processes."""

from peer_common import new_size, parse_arguments, run_pool


def resize_one(task):
    source, target, size = task
    try:
        from PIL import Image

        with Image.open(source) as picture:
            picture.load()
            if picture.mode != "RGB":
                picture = picture.convert("RGB")
            resized = picture.resize(new_size(*picture.size, size), Image.LANCZOS)
        resized.save(target, "JPEG", quality=90)
        return None
    except Exception as error:  # reported per photo, like the other tools
        return str(error)


if __name__ == "__main__":
    run_pool(parse_arguments(__doc__), None, resize_one)
