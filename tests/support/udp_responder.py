"""A scripted UDP responder for the tests, on 127.0.0.1 only. Run with /usr/bin/python3.

  udp_responder.py --reply HEX     answer every datagram with these bytes
  udp_responder.py --silence       read datagrams and never answer

Binds a port the system picks and prints one line: {"port": N}. It counts the datagrams it
received and exits when stdin closes, printing {"received": N} first, so a test that dies leaves
no process behind.
"""
import argparse
import json
import socket
import sys
import threading


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--reply")
    group.add_argument("--silence", action="store_true")
    args = parser.parse_args()
    reply = None if args.silence else bytes.fromhex(args.reply)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    sock.settimeout(0.1)
    stop = threading.Event()
    received = [0]

    def serve():
        while not stop.is_set():
            try:
                _, peer = sock.recvfrom(2048)
            except socket.timeout:
                continue
            except OSError:
                return
            received[0] += 1
            if reply is not None:
                sock.sendto(reply, peer)

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    print(json.dumps({"port": sock.getsockname()[1]}), flush=True)
    sys.stdin.read()
    stop.set()
    thread.join(1)
    print(json.dumps({"received": received[0]}), flush=True)


if __name__ == "__main__":
    main()
