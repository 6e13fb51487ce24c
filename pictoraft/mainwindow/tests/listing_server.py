#!/usr/bin/python3
"""A scripted FTP server on loopback for the listing tests: it accepts any user,
changes into any folder and answers NLST with generated names, over a passive (EPSV)
or an active (PORT) data connection.

    listing_server.py PORT READY_FILE STOP_FILE MODE COUNT

MODE "many": the listing holds COUNT names "picture-NNNNNN.jpg", sent at once.
MODE "trickle": the listing sends one name every 50 ms and never ends by itself; the
server writes READY_FILE + ".listing" once the listing has begun, and
READY_FILE + ".closed" when the client has dropped the data connection.

It writes READY_FILE once it listens (READY_FILE + ".error" with the reason when it
cannot) and ends when STOP_FILE appears, or after ten minutes at the latest."""
import os
import socket
import sys
import time


def serve(control, mode, count, ready, stop):
    reader = control.makefile("rb")

    def reply(text):
        control.sendall((text + "\r\n").encode())

    reply("220 listing server")
    data_address = None
    passive = None
    while not os.path.exists(stop):
        line = reader.readline()
        if not line:
            return
        command, _, argument = line.decode(errors="replace").strip().partition(" ")
        command = command.upper()
        if command == "USER":
            reply("331 password please")
        elif command == "PASS":
            reply("230 logged on")
        elif command == "TYPE":
            reply("200 type set")
        elif command == "CWD":
            reply("250 folder changed")
        elif command == "PORT":
            parts = [int(part) for part in argument.split(",")]
            data_address = (".".join(map(str, parts[:4])), parts[4] * 256 + parts[5])
            passive = None
            reply("200 port set")
        elif command == "EPSV":
            passive = socket.socket()
            passive.bind(("127.0.0.1", 0))
            passive.listen(1)
            reply("229 Entering Extended Passive Mode (|||%d|)" % passive.getsockname()[1])
        elif command == "NLST":
            reply("150 listing follows")
            if passive:
                data, _ = passive.accept()
                passive.close()
                passive = None
            else:
                data = socket.create_connection(data_address)
            try:
                if mode == "many":
                    names = "".join("picture-%06d.jpg\r\n" % i for i in range(count))
                    data.sendall(names.encode())
                else:
                    open(ready + ".listing", "w").close()
                    i = 0
                    while not os.path.exists(stop):
                        data.sendall(("slow-%06d.jpg\r\n" % i).encode())
                        i += 1
                        time.sleep(0.05)
            except OSError:
                open(ready + ".closed", "w").close()
            finally:
                data.close()
            try:
                reply("226 listing done")
            except OSError:
                return
        elif command == "QUIT":
            reply("221 bye")
            return
        else:
            reply("502 not here")


def main():
    port, ready, stop, mode, count = sys.argv[1:6]
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind(("127.0.0.1", int(port)))
        server.listen(4)
    except OSError as error:
        with open(ready + ".error", "w") as out:
            out.write(str(error))
        return 1
    server.settimeout(0.2)
    with open(ready, "w") as out:
        out.write("ready")
    deadline = time.monotonic() + 600
    try:
        while not os.path.exists(stop) and time.monotonic() < deadline:
            try:
                control, _ = server.accept()
            except socket.timeout:
                continue
            with control:
                try:
                    serve(control, mode, int(count), ready, stop)
                except OSError:
                    pass
    finally:
        server.close()
        os.remove(ready)
    return 0


if __name__ == "__main__":
    sys.exit(main())
