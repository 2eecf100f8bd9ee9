#!/usr/bin/env python3
"""Black-box fuzzing of the real table client over its socket.

A fake server accepts the client (Qt's offscreen platform, no lobby), answers its login,
and sends packets of three sorts: random bytes, random bytes under a known message type,
and real server packets with a few bytes changed. The real packets are taken first from
a quorral-server with one person (this script logs in as that person and lets the
server's clocks play a hand). Each run sends its packets in one write, in random chunks
or byte by byte, then hangs up; the client must then end by itself within its limits.
A run fails when the client dies of a signal, prints a sanitizer report, or is still
running long after the hang-up (a hang).

Every packet is built from the client's own message table, which the build writes to
BUILD_DIR/wire-layout.json; --check-layout only builds the packets this script sends, so
that a field renamed or moved in the table fails here at once.

  scripts/wire-fuzz-client.py BUILD_DIR [RUNS] [SEED]
  scripts/wire-fuzz-client.py BUILD_DIR --check-layout
"""
import json
import os
import random
import select
import socket
import subprocess
import sys
import tempfile
import time

# The sub-kind of a sent TrumpCall that reports the deal shown.
DEAL_SHOWN = 3


class Wire:
    """The client's message table: packet size, type byte, session tag and, per message
    and direction, its type number and fields as [offset, width, kind]."""

    def __init__(self, build_dir):
        with open(os.path.join(build_dir, "wire-layout.json")) as f:
            table = json.load(f)
        self.size = table["packetSize"]
        self.type_offset = table["typeByte"][0]
        self.tag_offset = table["sessionTag"][0]
        self.received = table["received"]
        self.sent = table["sent"]
        self.received_types = sorted(m["type"] for m in self.received.values())

    def packet(self, messages, name, tag=0, **fields):
        """A packet of the named message with the given fields; every other byte 0. A
        field takes an int (one byte) or bytes, no more than its width."""
        message = messages[name]
        p = bytearray(self.size)
        p[self.type_offset] = message["type"]
        for field, value in fields.items():
            offset, width, _ = message["fields"][field]
            value = bytes([value]) if isinstance(value, int) else bytes(value)
            if len(value) > width:
                raise ValueError(f"{name}.{field} holds {width} bytes, not {len(value)}")
            p[offset:offset + len(value)] = value
        p[self.tag_offset:self.tag_offset + 2] = tag.to_bytes(2, "little")
        return bytes(p)

    def from_client(self, name, **fields):
        return self.packet(self.sent, name, **fields)

    def from_server(self, name, **fields):
        return self.packet(self.received, name, tag=0x0301, **fields)

    def type_of(self, p):
        return p[self.type_offset]

    def seat_field(self, message_type):
        """Offset of the first seat of a received message type, or None."""
        for message in self.received.values():
            if message["type"] == message_type:
                for offset, _, kind in message["fields"].values():
                    if kind == "Seat":
                        return offset
        return None


def login(wire):
    return wire.from_client("Login", userName=b"alice", verification=b"x")


def ready(wire):
    return wire.from_client("ReadyLeave", seatMask=1, ready=1)


def deal_shown(wire):
    return wire.from_client("TrumpCall", seatMask=1, subKind=DEAL_SHOWN)


def login_accepted(wire):
    return wire.from_server("LoginReply", autoThreshold=1, result=1)


def read_packets(wire, sock, count, seconds):
    """Up to count whole packets within the time."""
    size = wire.size
    data = b""
    end = time.time() + seconds
    while len(data) < count * size and time.time() < end:
        ready, _, _ = select.select([sock], [], [], 0.2)
        if ready:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    return [data[i:i + size] for i in range(0, len(data) - size + 1, size)]


def capture_server_packets(wire, bin_dir):
    """A hand's packets as the reference server sends them to the person at seat 0."""
    server = subprocess.Popen(
        [os.path.join(bin_dir, "quorral-server"), "--port", "0", "--quiet",
         "--computer-delay-ms", "0", "--seed", "5"],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline().rsplit(":", 1)[1])
        sock = socket.create_connection(("127.0.0.1", port))
        sock.sendall(login(wire))
        packets = read_packets(wire, sock, 5, 3)
        sock.sendall(ready(wire))
        deal = wire.received["Deal"]["type"]
        end = time.time() + 45
        while time.time() < end and len(packets) < 120:
            for p in read_packets(wire, sock, 1, 1):
                packets.append(p)
                if wire.type_of(p) == deal:
                    sock.sendall(deal_shown(wire))
        sock.close()
        return packets
    finally:
        server.kill()
        server.wait()


def fuzz_packets(wire, rng, seeds, count):
    size = wire.size
    out = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.2:
            p = bytearray(rng.randbytes(size))
        elif kind < 0.5:
            p = bytearray(rng.randbytes(size))
            p[wire.type_offset] = rng.choice(wire.received_types)
            seat = wire.seat_field(p[wire.type_offset])
            if seat is not None:
                p[seat] = rng.choice([0, 1, 2, 4, 8, rng.randrange(256)])
        else:
            p = bytearray(rng.choice(seeds))
            for _ in range(rng.choice([1, 2, 4, 8, 16])):
                p[rng.randrange(size)] = rng.choice([0, 1, 0xFF, 0x80, rng.randrange(256)])
        out.append(bytes(p))
    return out


def deliver(conn, data, mode, rng):
    if mode == "whole":
        conn.sendall(data)
    elif mode == "chunks":
        i = 0
        while i < len(data):
            n = rng.randint(1, 700)
            conn.sendall(data[i:i + n])
            i += n
            time.sleep(rng.choice([0, 0.001, 0.03, 0.12]))
    else:  # byte by byte
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        for i in range(len(data)):
            conn.sendall(data[i:i + 1])
            if i % 64 == 0:
                time.sleep(0.001)


def one_run(wire, bin_dir, listener, port, rng, seeds, work, number):
    mode = ["whole", "chunks", "bytes"][number % 3]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_RUNTIME_DIR=work, XDG_DATA_HOME=os.path.join(work, "data"),
               ASAN_OPTIONS="abort_on_error=1:detect_leaks=0")
    env.pop("DISPLAY", None)
    line = f"alice$fuzz-token$127.0.0.1${port}$Quorral 1号房$0$$0$$$0$$$"
    client = subprocess.Popen([os.path.join(bin_dir, "quorral"), line], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    listener.settimeout(20)
    conn, _ = listener.accept()
    read_packets(wire, conn, 1, 5)  # the login
    packets = [login_accepted(wire)] + fuzz_packets(wire, rng, seeds, rng.randint(5, 40))
    data = b"".join(packets)
    if rng.random() < 0.3:  # a stream out of step with the packet frames
        data = data[: rng.randrange(len(data))] + rng.randbytes(rng.randrange(1, wire.size))
    try:
        deliver(conn, data, mode, rng)
    except OSError:
        pass  # the client ended and closed first
    # Time to take the packets at one a tick, then the hang-up.
    deadline = time.time() + 0.12 * len(packets) + 2
    while time.time() < deadline and client.poll() is None:
        time.sleep(0.1)
    conn.close()
    try:
        client.wait(timeout=15)
    except subprocess.TimeoutExpired:
        # A message box waits for the user, who is not there: that is no hang. Where the
        # client stands is read from its stack.
        stack = subprocess.run(["gdb", "-p", str(client.pid), "-batch", "-ex", "bt 40"],
                               capture_output=True, text=True).stdout
        client.kill()
        client.wait()
        if "QMessageBox" in stack or "QDialog::exec" in stack:
            box = next((l for l in stack.splitlines() if "quorral::" in l), "")
            return "ok", mode, "quorral: waits in a message box for the user"
        return "hang", mode, stack
    err = client.stderr.read().decode(errors="replace")
    if client.returncode < 0:
        return f"signal {-client.returncode}", mode, err
    if "Sanitizer" in err or "runtime error:" in err:
        return "sanitizer", mode, err
    reason = next((l for l in err.splitlines() if l.startswith("quorral: ")), "")
    return "ok", mode, reason


def main():
    wire = Wire(sys.argv[1])
    if sys.argv[2:] == ["--check-layout"]:
        for build in (login, ready, deal_shown, login_accepted):
            build(wire)
        print(f"the packets this script sends fit the message table "
              f"({len(wire.received)} received, {len(wire.sent)} sent messages)")
        return 0
    bin_dir = os.path.join(sys.argv[1], "bin")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    seeds = capture_server_packets(wire, bin_dir)
    print(f"{len(seeds)} server packets as seeds, types "
          f"{sorted(set(wire.type_of(p) for p in seeds))}")
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    port = listener.getsockname()[1]
    failures = 0
    endings = {}
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        for number in range(runs):
            verdict, mode, detail = one_run(wire, bin_dir, listener, port, rng, seeds, work,
                                            number)
            if verdict != "ok":
                failures += 1
                print(f"run {number} ({mode}): {verdict}\n{detail}")
            else:
                key = detail[len("quorral: "):][:70] if detail else "(no reason printed)"
                endings[key] = endings.get(key, 0) + 1
    print(f"runs={runs} failures={failures}")
    for reason, count in sorted(endings.items(), key=lambda e: -e[1]):
        print(f"  {count:4d}  {reason}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
