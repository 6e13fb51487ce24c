#!/usr/bin/python3
"""A local update server for the update-check tests.

    update_server.py FOLDER PORT_FILE STOP_FILE

Serves FOLDER on 127.0.0.1 at a free port, writes the port to PORT_FILE once it
listens, and ends when STOP_FILE appears (or after ten minutes, should a test die
without saying so). PORT_FILE is removed on the way out, which tells the test the
server has stopped. Every answer forbids caching.

A path starting with "/trickle" is answered with a promised megabyte sent one byte
every half second, as a server on a bad line would, until the client goes.
"""
import functools
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass

    def do_GET(self):
        if not self.path.startswith("/trickle"):
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "1000000")
        self.end_headers()
        deadline = time.monotonic() + 120
        try:
            while not os.path.exists(self.server.stop_file) and time.monotonic() < deadline:
                self.wfile.write(b";")
                self.wfile.flush()
                time.sleep(0.5)
        except OSError:
            pass


def main():
    folder, port_file, stop_file = sys.argv[1:4]
    handler = functools.partial(Handler, directory=folder)
    server = http.server.HTTPServer(("127.0.0.1", 0), handler)
    server.timeout = 0.2
    server.stop_file = stop_file
    with open(port_file + ".partial", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".partial", port_file)
    deadline = time.monotonic() + 600
    try:
        while not os.path.exists(stop_file) and time.monotonic() < deadline:
            server.handle_request()
    finally:
        server.server_close()
        os.remove(port_file)


if __name__ == "__main__":
    main()
