#!/usr/bin/env python3
"""A login churn against the real quorral-server, beside one seated person.

The server runs with two seats for people; a raw seated client ("sam") logs in, says
ready and counts what it is sent. A churner connects, logs in, leaves and hangs up in a
loop for the given time (and at most the given count), either from 127.0.0.1 only or
from ever new loopback addresses (127.x.y.z, so that the server's login limit per
address does not help). Then a second person logs in and says ready, and the script
times how long the seated person waits for its deal. It prints the server's peak
resident memory (VmHWM) before and after, and the seated person's backlog.

  scripts/login-churn.py BUILD_DIR [SECONDS] [MAX_CYCLES] [one|spread]

It fails (exit 1) when the seated person is not dealt within 60 s of the last ready, or
when the churn took the server's peak resident memory past QUORRAL_CHURN_MAX_KB (64 MB
unless set; the server holds about 12 MB whatever the churn).
"""
import os
import socket
import subprocess
import sys
import threading
import time

PACKET = 272


def packet(fields, text=b""):
    data = bytearray(PACKET)
    for offset, value in fields.items():
        data[offset] = value
    data[16:16 + len(text)] = text
    return bytes(data)


def login(name):
    data = bytearray(packet({3: 18}, name))
    data[32] = ord("x")  # a verification string
    return bytes(data)


def ready_or_leave(mask, ready):
    return packet({3: 16, 6: mask, 15: 1 if ready else 0})


def read_packet(sock):
    data = b""
    while len(data) < PACKET:
        chunk = sock.recv(PACKET - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def memory(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmHWM", "VmRSS"):
                fields[name] = int(value.split()[0])
    return fields


class Seated:
    """A person at the table that takes everything it is sent, as fast as it comes."""

    def __init__(self, port, name):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.sendall(login(name))
        reply = read_packet(self.sock)
        assert reply and reply[15] == 1, f"{name} was not seated"
        self.mask = reply[6]
        self.counts = {}
        self.last = time.monotonic()
        self.deal_at = None
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        while True:
            try:
                data = read_packet(self.sock)
            except OSError:
                return
            if data is None:
                return
            self.counts[data[3]] = self.counts.get(data[3], 0) + 1
            self.last = time.monotonic()
            if data[3] == 1 and self.deal_at is None:
                self.deal_at = self.last

    def send(self, data):
        self.sock.sendall(data)


def churn_once(port, source):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    try:
        if source:
            sock.bind((source, 0))
        sock.connect(("127.0.0.1", port))
        sock.sendall(login(b"churn"))
        reply = read_packet(sock)
        seated = reply is not None and reply[15] == 1
        if seated:
            sock.sendall(ready_or_leave(reply[6], False))
        return seated
    except OSError:
        return False
    finally:
        sock.close()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    max_cycles = int(sys.argv[3]) if len(sys.argv) > 3 else 2_000_000
    spread = (sys.argv[4] if len(sys.argv) > 4 else "spread") == "spread"
    server = subprocess.Popen(
        [os.path.join(build, "bin", "quorral-server"), "--port", "0", "--people", "2",
         "--quiet", "--computer-chat", "off", "--seed", "5"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = None
        for line in server.stdout:
            if "listening on" in line:
                port = int(line.rsplit(":", 1)[1])
                break
        threading.Thread(target=lambda: [None for _ in server.stdout], daemon=True).start()
        sam = Seated(port, b"sam")
        sam.send(ready_or_leave(sam.mask, True))
        time.sleep(1)
        start = memory(server.pid)

        cycles = seated = 0
        began = time.monotonic()
        while time.monotonic() - began < seconds and cycles < max_cycles:
            source = f"127.{1 + cycles // 65536 % 250}.{cycles // 256 % 256}.{cycles % 256}" \
                if spread else None
            seated += churn_once(port, source)
            cycles += 1
        ended = time.monotonic()
        after = memory(server.pid)

        time.sleep(2)
        bob = Seated(port, b"bob")
        time.sleep(0.5)
        readied = time.monotonic()
        bob.send(ready_or_leave(bob.mask, True))
        deadline = readied + 60
        while sam.deal_at is None and time.monotonic() < deadline:
            time.sleep(0.01)
        backlog = max(0.0, sam.last - ended) if sam.deal_at is None else None
        later = memory(server.pid)
        print(f"churn={'spread' if spread else 'one-address'} cycles={cycles} seated={seated} "
              f"seconds={ended - began:.1f}")
        print(f"server VmHWM before={start['VmHWM']}kB after-churn={after['VmHWM']}kB "
              f"VmRSS after-churn={after['VmRSS']}kB end={later['VmRSS']}kB")
        print(f"seated person: packets by type {dict(sorted(sam.counts.items()))}")
        if sam.deal_at is None:
            print(f"seated person: no deal within 60 s of the last ready (backlog {backlog:.1f} s)")
            return 1
        print(f"seated person: deal {1000 * (sam.deal_at - readied):.0f} ms after the last ready")
        limit = int(os.environ.get("QUORRAL_CHURN_MAX_KB", 64 * 1024))
        if after["VmHWM"] > limit:
            print(f"server memory past its bound: VmHWM {after['VmHWM']}kB > {limit}kB")
            return 1
        return 0
    finally:
        server.kill()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
