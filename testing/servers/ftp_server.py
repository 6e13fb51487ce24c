#!/usr/bin/python3
"""A loopback FTP server for end-to-end tests: one virtual user with a home folder the
test prepared. It writes READY_FILE once it listens (or ERROR_FILE with the reason)
and ends when STOP_FILE appears, or after an hour at the latest.

  ftp_server.py HOME USER PASSWORD PORT READY_FILE STOP_FILE [ODD_FILE...]
                [--log FILE] [--tls FOLDER] [--capture FILE]

Each ODD_FILE is created first (with a few bytes): names a Windows test cannot write,
such as one holding a backslash.

--log FILE: every command the server receives is appended to FILE, its verb only (so
the file never holds a password).
--tls FOLDER: explicit TLS required on the control and data connections, with the
certificate in FOLDER; when FOLDER has none, a test root authority and a server
certificate it signs (for "localhost" and 127.0.0.1) are made there with openssl first:
root.der (to trust), server.pem, server.key and fingerprint (SHA-256, "AB:CD:...").
--capture FILE: the server listens behind a relay on PORT that appends to FILE every
byte the clients send on the control connection, as the server's socket receives it.

A retrieved file whose name starts with "drop" has its data connection closed at once,
as a server that drops transfers would; one whose name starts with "slow" is sent at
50 KB a second, so a test can act while the transfer runs."""
import argparse
import logging
import os
import socket
import subprocess
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_FTPHandler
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


class CommandLog:
    log_file = None

    def pre_process_command(self, line, cmd, arg):
        if self.log_file:
            with open(self.log_file, "a") as out:
                out.write(cmd + "\n")
        super().pre_process_command(line, cmd, arg)


class LoggingHandler(CommandLog, FTPHandler):
    pass


class LoggingTlsHandler(CommandLog, TLS_FTPHandler):
    pass


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True)


def make_certificates(folder):
    """A root authority and a server certificate it signs, unless the folder has them."""
    server = os.path.join(folder, "server.pem")
    if os.path.exists(server):
        return
    os.makedirs(folder, exist_ok=True)
    path = lambda name: os.path.join(folder, name)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Pictoraft Test Root %d" % os.getpid(),
            "-keyout", path("root.key"), "-out", path("root.pem"))
    openssl("x509", "-in", path("root.pem"), "-outform", "DER", "-out", path("root.der"))
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost/O=Test Server",
            "-keyout", path("server.key"), "-out", path("server.csr"))
    with open(path("server.ext"), "w") as out:
        out.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                  "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", path("server.csr"), "-CA", path("root.pem"),
            "-CAkey", path("root.key"), "-CAcreateserial", "-days", "2",
            "-extfile", path("server.ext"), "-out", server)
    fingerprint = subprocess.run(
        ["openssl", "x509", "-in", server, "-noout", "-fingerprint", "-sha256"],
        check=True, capture_output=True, text=True).stdout
    with open(path("fingerprint"), "w") as out:
        out.write(fingerprint.strip().split("=", 1)[1])


def relay(listener, target, capture):
    """Accepts control connections on `listener` and relays them to `target`, appending
    what the clients send to `capture`."""
    def pump(source, sink, record):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                if record:
                    with open(capture, "ab") as out:
                        out.write(data)
                sink.sendall(data)
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    while True:
        try:
            client, _ = listener.accept()
        except OSError:
            return
        server = socket.create_connection(target)
        threading.Thread(target=pump, args=(client, server, True), daemon=True).start()
        threading.Thread(target=pump, args=(server, client, False), daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    for name in ("home", "user", "password", "port", "ready", "stop"):
        parser.add_argument(name)
    parser.add_argument("odd", nargs="*")
    parser.add_argument("--log")
    parser.add_argument("--tls")
    parser.add_argument("--capture")
    args = parser.parse_args()
    for odd in args.odd:
        with open(odd, "w") as out:
            out.write("outside")
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    logging.basicConfig(level=logging.CRITICAL)
    relay_socket = None
    try:
        if args.tls:
            make_certificates(args.tls)
            handler = LoggingTlsHandler
            handler.certfile = os.path.join(args.tls, "server.pem")
            handler.keyfile = os.path.join(args.tls, "server.key")
            handler.tls_control_required = True
            handler.tls_data_required = True
        else:
            handler = LoggingHandler
            handler.dtp_handler = TestDTPHandler
        handler.authorizer = authorizer
        handler.log_file = args.log
        handler.auth_failed_timeout = 0.1
        port = int(args.port)
        if args.capture:
            relay_socket = socket.socket()
            relay_socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            relay_socket.bind(("127.0.0.1", port))
            relay_socket.listen(5)
            port = 0
        server = FTPServer(("127.0.0.1", port), handler)
        if relay_socket:
            threading.Thread(target=relay, daemon=True,
                             args=(relay_socket, server.socket.getsockname(),
                                   args.capture)).start()
    except (OSError, subprocess.CalledProcessError) as error:
        with open(args.ready + ".error", "w") as out:
            out.write(str(error))
        return 1
    with open(args.ready, "w") as out:
        out.write("ready")
    deadline = time.time() + 3600
    try:
        while not os.path.exists(args.stop) and time.time() < deadline:
            server.serve_forever(timeout=0.1, blocking=False)
    finally:
        server.close_all()
        if relay_socket:
            relay_socket.close()
        # Windows programs cannot remove these names.
        for odd in args.odd:
            if os.path.exists(odd):
                os.remove(odd)
        os.remove(args.ready)
    return 0


if __name__ == "__main__":
    sys.exit(main())
