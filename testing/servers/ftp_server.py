#!/usr/bin/python3
"""A loopback FTP server for end-to-end tests: one virtual user with a home folder the
test prepared. It writes READY_FILE once it listens (or ERROR_FILE with the reason)
and ends when STOP_FILE appears, or after an hour at the latest.

  ftp_server.py HOME USER PASSWORD PORT READY_FILE STOP_FILE [ODD_FILE...]

Each ODD_FILE is created first (with a few bytes): names a Windows test cannot write,
such as one holding a backslash.

A retrieved file whose name starts with "drop" has its data connection closed at once,
as a server that drops transfers would; one whose name starts with "slow" is sent at
50 KB a second, so a test can act while the transfer runs."""
import logging
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class TestDTPHandler(ThrottledDTPHandler):
    def push_with_producer(self, producer):
        name = os.path.basename(getattr(self.file_obj, "name", "") or "")
        if not self.receive and name.startswith("drop"):
            self._resp = ("426 Connection closed; transfer aborted.", logging.warning)
            self.close()
            return
        if not self.receive and name.startswith("slow"):
            self.write_limit = 50000
            self.ac_out_buffer_size = 8192
        super().push_with_producer(producer)


def main():
    home, user, password, port, ready, stop = sys.argv[1:7]
    for odd in sys.argv[7:]:
        with open(odd, "w") as out:
            out.write("outside")
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = TestDTPHandler
    handler.auth_failed_timeout = 0.1
    logging.basicConfig(level=logging.CRITICAL)
    try:
        server = FTPServer(("127.0.0.1", int(port)), handler)
    except OSError as error:
        with open(ready + ".error", "w") as out:
            out.write(str(error))
        return 1
    with open(ready, "w") as out:
        out.write("ready")
    deadline = time.time() + 3600
    try:
        while not os.path.exists(stop) and time.time() < deadline:
            server.serve_forever(timeout=0.1, blocking=False)
    finally:
        server.close_all()
        # Windows programs cannot remove these names.
        for odd in sys.argv[7:]:
            if os.path.exists(odd):
                os.remove(odd)
        os.remove(ready)
    return 0


if __name__ == "__main__":
    sys.exit(main())
