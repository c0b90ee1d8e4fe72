"""A scripted HTTP and HTTPS server for the tests, on 127.0.0.1 only. Run with /usr/bin/python3.

  https_server.py --dir FOLDER [--routes JSON]

Makes this run's certificates in FOLDER (test_certs.py), listens on one port per certificate kind
(leaf, expired, wrongname, untrusted) and one plain-HTTP port, each picked by the system, and
prints one line: {"ca": "<FOLDER>/ca.pem", "ports": {"leaf": N, ..., "http": N}}.

Then it reads one JSON command a line on stdin and answers each with one JSON line on stdout:
  {"op": "route", "path": "/p", ...route}   set one route          -> {"ok": true}
  {"op": "routes", "routes": {"/p": route}} replace every route    -> {"ok": true}
  {"op": "requests"}                        the requests so far    -> {"requests": [...]}
  {"op": "clear"}                           forget them            -> {"ok": true}
  {"op": "release", "gate": "g"}            open a gate            -> {"ok": true}
A route (every member optional):
  status      the status code (200; 302 with "redirect")
  body        the body text; body_size: that many "x" instead; body_file: a file's bytes;
              body_now_us: a text whose "{now_us}" becomes the microseconds since 1970 at answer
  headers     {"Name": "value"} or [["Name", "value"], ...] (a name may repeat)
  redirect    a Location: the status becomes 302 unless given
  delay       seconds to wait before answering
  hold        a gate name: the answer waits until a "release" command opens that gate
  rate        send the body at this many bytes a second
  action      "close": close the connection without an answer; "silence": never answer;
              "truncate": announce the whole body, send half, close
A path without a route answers 404. Every request is recorded before it is answered, with its
port kind, method, protocol version, path, query, headers (in order) and body. The server exits when stdin closes,
so a test that dies leaves no process behind.
"""
import argparse
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_certs  # noqa: E402

ROUTES = {}
REQUESTS = []
LOCK = threading.Lock()
STOP = threading.Event()
GATES = {}  # name -> threading.Event, for routes that hold their answer


def gate(name):
    with LOCK:
        return GATES.setdefault(name, threading.Event())
MAX_BODY = 1 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body go out as two writes
    server_version = "TestServer"
    sys_version = ""

    def version_string(self):
        return self.server_version

    def log_message(self, *args):
        pass

    def _record(self):
        parts = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(min(length, MAX_BODY)) if length > 0 else b""
        entry = {"port": self.server.kind, "method": self.command, "version": self.request_version,
                 "path": parts.path, "query": parts.query,
                 "headers": [[k, v] for k, v in self.headers.items()], "body": body.decode("utf-8", "replace")}
        with LOCK:
            REQUESTS.append(entry)
            return dict(ROUTES.get(parts.path) or {"status": 404, "body": "not found"})

    def _answer(self):
        route = self._record()
        if route.get("hold"):
            g = gate(str(route["hold"]))
            while not g.is_set():
                if STOP.wait(0.01):
                    return
        if route.get("delay"):
            if STOP.wait(float(route["delay"])):
                return
        action = route.get("action")
        if action == "silence":
            STOP.wait(600)
            self.close_connection = True
            return
        if action == "close":
            self.close_connection = True
            return
        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                body = f.read()
        elif "body_now_us" in route:
            body = str(route["body_now_us"]).replace("{now_us}", str(time.time_ns() // 1000)).encode("utf-8")
        elif "body_size" in route:
            body = b"x" * int(route["body_size"])
        else:
            body = str(route.get("body", "")).encode("utf-8")
        status = int(route.get("status", 302 if "redirect" in route else 200))
        headers = route.get("headers") or []
        if isinstance(headers, dict):
            headers = list(headers.items())
        self.send_response(status)
        if "redirect" in route:
            self.send_header("Location", route["redirect"])
        for name, value in headers:
            self.send_header(name, value)
        if status not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status in (204, 304):
            return
        if action == "truncate":
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        rate = float(route.get("rate") or 0)
        if rate <= 0:
            self.wfile.write(body)
            return
        step = max(1, int(rate / 20))
        for i in range(0, len(body), step):
            self.wfile.write(body[i:i + step])
            self.wfile.flush()
            if STOP.wait(step / rate):
                return

    def do_GET(self):
        self._answer()

    do_POST = do_GET
    do_HEAD = do_GET


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, kind, context):
        self.kind = kind
        self.context = context
        super().__init__(("127.0.0.1", 0), Handler)

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a stalled client holds up no other.
        if self.context is not None:
            try:
                request.settimeout(30)
                request = self.context.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (OSError, ssl.SSLError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def answer(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def command(line):
    try:
        cmd = json.loads(line)
        op = cmd.pop("op", "")
        with LOCK:
            if op == "route":
                path = cmd.pop("path")
                ROUTES[path] = cmd
                return {"ok": True}
            if op == "routes":
                ROUTES.clear()
                ROUTES.update(cmd.get("routes") or {})
                return {"ok": True}
            if op == "requests":
                return {"requests": list(REQUESTS)}
            if op == "clear":
                REQUESTS.clear()
                return {"ok": True}
            if op == "release":
                GATES.setdefault(str(cmd.get("gate", "")), threading.Event()).set()
                return {"ok": True}
        return {"ok": False, "error": "unknown op " + repr(op)}
    except Exception as e:  # a bad command is answered, never fatal
        return {"ok": False, "error": str(e)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--routes", default="{}")
    args = parser.parse_args()
    ROUTES.update(json.loads(args.routes))
    ca = test_certs.make(args.dir)
    ports = {}
    for kind in test_certs.KINDS + ("http",):
        context = None
        if kind != "http":
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(os.path.join(args.dir, kind + ".pem"), os.path.join(args.dir, kind + ".key"))
        server = Server(kind, context)
        ports[kind] = server.server_address[1]
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
    answer({"ca": ca, "ports": ports})
    for line in sys.stdin:
        if line.strip():
            answer(command(line))
    STOP.set()
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
