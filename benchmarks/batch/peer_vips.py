#!/usr/bin/python3
"""libvips peer of the whole-batch benchmark: full-size decode (no shrink-on-load),
Lanczos3 resize to the target size, no sharpening, JPEG quality 90, in one long-lived
process per job. It drives libvips through pyvips when installed, otherwise through
GObject introspection (Debian ships no pyvips). Prints which one it used; exits 3
when neither is there."""

import importlib.util
import sys

from peer_common import parse_arguments, run_pool

vips = None  # the binding this worker process uses, loaded after the fork
start_error = None  # why it could not be loaded


def available_binding():
    # Only looks: GObject initialised before the fork crashes the workers.
    if importlib.util.find_spec("pyvips"):
        return "pyvips"
    if importlib.util.find_spec("gi"):
        return "gobject-introspection"
    return None


class PyvipsBinding:
    def __init__(self):
        import pyvips

        pyvips.cache_set_max(0)
        self.pyvips = pyvips

    def resize(self, source, target, size):
        picture = self.pyvips.Image.new_from_file(str(source), access="sequential")
        scale = size / max(picture.width, picture.height)
        picture.resize(scale, kernel="lanczos3").write_to_file(str(target), Q=90)


class IntrospectionBinding:
    def __init__(self):
        import gi

        gi.require_version("Vips", "8.0")
        from gi.repository import GObject, Vips

        # No cache_set_max(0) here: through introspection it frees operations that the
        # binding still holds, and the process crashes.
        self.GObject = GObject
        self.Vips = Vips

    def call(self, name, **properties):
        # Vips.Object hides GObject's set_property under one of its own, hence the
        # explicit base-class calls.
        operation = self.Vips.Operation.new(name)
        for key, value in properties.items():
            self.GObject.Object.set_property(operation, key, value)
        return self.Vips.cache_operation_build(operation)

    def output(self, operation):
        return self.GObject.Object.get_property(operation, "out")

    def resize(self, source, target, size):
        picture = self.output(self.call("jpegload", filename=str(source), access=self.Vips.Access.SEQUENTIAL))
        scale = size / max(picture.get_width(), picture.get_height())
        resized = self.output(self.call("resize", **{"in": picture, "scale": scale, "kernel": self.Vips.Kernel.LANCZOS3}))
        self.call("jpegsave", **{"in": resized, "filename": str(target), "Q": 90})


def start_worker():
    # An exception here would make the pool restart the worker for ever; each photo
    # reports it instead.
    global vips, start_error
    try:
        vips = PyvipsBinding() if available_binding() == "pyvips" else IntrospectionBinding()
    except Exception as error:
        start_error = f"libvips binding failed to load: {error}"


def resize_one(task):
    if start_error:
        return start_error
    try:
        vips.resize(*task)
        return None
    except Exception as error:  # reported per photo, like the other tools
        return str(error)


if __name__ == "__main__":
    arguments = parse_arguments(__doc__)
    binding = available_binding()
    if binding is None:
        print("neither pyvips nor the libvips introspection data is installed", file=sys.stderr)
        sys.exit(3)
    print(f"binding: {binding}", flush=True)
    run_pool(arguments, start_worker, resize_one)
