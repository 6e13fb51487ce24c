"""What the Python peers of the whole-batch benchmark share: the command line, the
size rule and a process pool that hands out one photo at a time."""

import argparse
import multiprocessing
import sys
from pathlib import Path


def parse_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--size", type=int, default=640, help="longer side of the result")
    parser.add_argument("--jobs", type=int, default=2, help="worker processes")
    parser.add_argument("--out", type=Path, required=True, help="folder for the results")
    parser.add_argument("files", nargs="+", type=Path)
    return parser.parse_args()


def new_size(width, height, target):
    """The longer side becomes target; the other keeps the proportions, rounded half
    away from zero, as pictoraft-cli does."""
    if width >= height:
        return target, (2 * height * target + width) // (2 * width)
    return (2 * width * target + height) // (2 * height), target


def run_pool(arguments, initializer, resize_one):
    """Runs resize_one(source, target, size) for every file on arguments.jobs processes,
    each long-lived. resize_one returns an error text or None. Exits non-zero when any
    photo failed, naming it."""
    tasks = [(source, arguments.out / (source.stem + ".jpg"), arguments.size) for source in arguments.files]
    context = multiprocessing.get_context("fork")
    failed = 0
    with context.Pool(arguments.jobs, initializer=initializer) as pool:
        for source, error in zip(arguments.files, pool.imap(resize_one, tasks, chunksize=1)):
            if error:
                failed += 1
                print(f"{source}: {error}", file=sys.stderr)
    sys.exit(1 if failed else 0)
