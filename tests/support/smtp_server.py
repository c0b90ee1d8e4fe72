"""A scripted SMTP server for the tests (aiosmtpd), on 127.0.0.1 only. Run with /usr/bin/python3.

  smtp_server.py --dir FOLDER --user USER   (the password in the environment: SMTP_TEST_PASSWORD)

Makes this run's certificates in FOLDER (test_certs.py) and starts one aiosmtpd Controller per
certificate kind (leaf, expired, wrongname, untrusted), each offering STARTTLS, requiring it before
anything else and before AUTH, and one more ("plain") that offers no STARTTLS but would take AUTH
without it. It prints one line: {"ca": "<FOLDER>/ca.pem", "ports": {"leaf": N, ..., "plain": N}}.

Then it reads one JSON command a line on stdin and answers each with one JSON line on stdout:
  {"op": "script", "auth": "ok"|"535", "data": "ok"|"550"|"stall"}  -> {"ok": true}
  {"op": "messages"}   the messages taken so far  -> {"messages": [{listener, mail_from, rcpt, content}]}
  {"op": "auths"}      every AUTH seen            -> {"auths": [{listener, mechanism, user, tls, ok}]}
  {"op": "stalled"}    DATA commands now stalled  -> {"stalled": N}
  {"op": "release"}    ends every stall (the stalled DATA answers 451)  -> {"ok": true}
The server exits when stdin closes. Passwords are compared, never printed.
"""
import argparse
import asyncio
import json
import logging
import os
import socket
import ssl
import sys
import threading
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_certs  # noqa: E402

from aiosmtpd.controller import Controller  # noqa: E402
from aiosmtpd.smtp import AuthResult, LoginPassword  # noqa: E402

LOCK = threading.Lock()
SCRIPT = {"auth": "ok", "data": "ok"}
MESSAGES = []
AUTHS = []
STALLED = [0]
RELEASE = threading.Event()


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, listener):
        self.listener = listener

    async def handle_DATA(self, server, session, envelope):
        with LOCK:
            mode = SCRIPT["data"]
        if mode == "550":
            return "550 mailbox unavailable"
        if mode == "stall":
            with LOCK:
                STALLED[0] += 1
            try:
                loop = asyncio.get_running_loop()
                await loop.run_in_executor(None, RELEASE.wait)
            finally:  # also when the client goes away and the session is cancelled
                with LOCK:
                    STALLED[0] -= 1
            return "451 stalled"
        with LOCK:
            MESSAGES.append({
                "listener": self.listener,
                "mail_from": envelope.mail_from,
                "rcpt": list(envelope.rcpt_tos),
                "content": envelope.original_content.decode("utf-8", errors="replace"),
            })
        return "250 OK"


class Authenticator:
    def __init__(self, listener, user, password):
        self.listener, self.user, self.password = listener, user, password

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = False
        user = ""
        if isinstance(auth_data, LoginPassword):
            user = auth_data.login.decode("utf-8", errors="replace")
            with LOCK:
                scripted = SCRIPT["auth"]
            ok = (scripted == "ok" and user == self.user
                  and auth_data.password.decode("utf-8", errors="replace") == self.password)
        with LOCK:
            AUTHS.append({"listener": self.listener, "mechanism": mechanism, "user": user,
                          "tls": session.ssl is not None, "ok": ok})
        return AuthResult(success=ok, handled=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    args = parser.parse_args()
    # Refused handshakes are what the tests script; their tracebacks would only be noise.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore", DeprecationWarning)
    ca = test_certs.make(args.dir)
    controllers = {}
    for kind in test_certs.KINDS + ("plain",):
        kwargs = {}
        if kind != "plain":
            ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            ctx.load_cert_chain(os.path.join(args.dir, kind + ".pem"), os.path.join(args.dir, kind + ".key"))
            kwargs = {"tls_context": ctx, "require_starttls": True, "auth_require_tls": True}
        else:
            kwargs = {"auth_require_tls": False}
        c = Controller(Handler(kind), hostname="127.0.0.1", port=free_port(),
                       authenticator=Authenticator(kind, args.user, os.environ.get("SMTP_TEST_PASSWORD", "")),
                       server_hostname="localhost", ready_timeout=10, **kwargs)
        # The controller's own start-up probe speaks plain text; with STARTTLS required it only
        # reads the greeting, which every listener sends.
        c.start()
        controllers[kind] = c
    print(json.dumps({"ca": ca, "ports": {k: c.port for k, c in controllers.items()}}), flush=True)
    for line in sys.stdin:
        try:
            cmd = json.loads(line)
        except ValueError:
            print(json.dumps({"error": "bad command"}), flush=True)
            continue
        op = cmd.get("op")
        with LOCK:
            if op == "script":
                for k in ("auth", "data"):
                    if k in cmd:
                        SCRIPT[k] = cmd[k]
                if SCRIPT["data"] != "stall":
                    RELEASE.set()
                else:
                    RELEASE.clear()
                answer = {"ok": True}
            elif op == "messages":
                answer = {"messages": list(MESSAGES)}
            elif op == "auths":
                answer = {"auths": list(AUTHS)}
            elif op == "stalled":
                answer = {"stalled": STALLED[0]}
            elif op == "release":
                RELEASE.set()
                answer = {"ok": True}
            else:
                answer = {"error": "unknown op"}
        print(json.dumps(answer), flush=True)
    RELEASE.set()
    for c in controllers.values():
        try:
            c.stop()
        except Exception:  # noqa: BLE001 - shutting down anyway
            pass


if __name__ == "__main__":
    main()
