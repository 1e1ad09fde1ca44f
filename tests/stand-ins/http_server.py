#!/usr/bin/env python3
"""A small HTTP server on loopback for download tests; it also answers as a plain HTTP proxy.

    http_server.py --root DIR [--port N] [--port-file FILE] [--log FILE]
                   [--auth USER:PASS] [--proxy-auth USER:PASS]

Routes (a request through the proxy, with an absolute URL, is routed by its path alone):
    /files/REL              the file REL below --root, or 404
    /status/CODE/...        answers CODE with a short error page
    /flaky/N/REL            the first N requests of this path answer 500, later ones serve REL
    /shrink/REL             the first request announces more than REL holds, sends REL and a
                            tail of junk, then breaks off; later ones serve REL
    /redirect/REST          302 to /REST
    /goto/URL               302 to URL (any scheme)
    /short/N                announces 2N bytes, sends N, then closes
    /stall                  announces 1000 bytes, sends 10, then waits until the client leaves
    /silent-debs/REL        REL as /files/REL, but a package (a name ending in .deb) gets no answer:
                            the request is read and nothing is sent until the client leaves
    /auth/REL               REL behind basic authentication with --auth
    /size/N                 N bytes of 'x'
    /empty                  an empty body
Every request is appended to --log as "METHOD PATH proxied=0|1 auth=0|1".
"""
import argparse
import base64
import http.server
import os
import sys
import threading
import time
import urllib.parse

ARGS = None
COUNTS = {}
LOCK = threading.Lock()


def count(path):
    with LOCK:
        COUNTS[path] = COUNTS.get(path, 0) + 1
        return COUNTS[path]


def credentials_match(header, expected):
    if not expected or not header or not header.startswith("Basic "):
        return False
    try:
        return base64.b64decode(header[6:]).decode() == expected
    except ValueError:
        return False


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, path, proxied, auth):
        if ARGS.log:
            with LOCK, open(ARGS.log, "a") as log:
                log.write(f"{self.command} {path} proxied={int(proxied)} auth={int(auth)}\n")

    def send_body(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve_file(self, rel):
        path = os.path.realpath(os.path.join(ARGS.root, rel))
        if not path.startswith(os.path.realpath(ARGS.root) + os.sep) or not os.path.isfile(path):
            self.send_body(404, b"not found: " + rel.encode())
            return
        with open(path, "rb") as f:
            self.send_body(200, f.read())

    def do_GET(self):
        proxied = self.path.startswith("http://")
        path = urllib.parse.urlsplit(self.path).path if proxied else self.path
        path = urllib.parse.unquote(path)
        auth = self.headers.get("Authorization")
        self.record(path, proxied, bool(auth))
        if proxied and ARGS.proxy_auth and not credentials_match(self.headers.get("Proxy-Authorization"),
                                                                 ARGS.proxy_auth):
            self.send_body(407, b"proxy authentication required", [("Proxy-Authenticate", 'Basic realm="p"')])
            return
        parts = path.lstrip("/").split("/", 1)
        head, rest = parts[0], (parts[1] if len(parts) > 1 else "")
        if head == "files":
            self.serve_file(rest)
        elif head == "status":
            code = int(rest.split("/", 1)[0])
            self.send_body(code, f"error page {code}\n".encode())
        elif head == "flaky":
            n, rel = rest.split("/", 1)
            if count(path) <= int(n):
                self.send_body(500, b"try again\n")
            else:
                self.serve_file(rel)
        elif head == "shrink":
            rel = rest
            if count(path) == 1:
                with open(os.path.join(ARGS.root, rel), "rb") as f:
                    data = f.read() + b"J" * 64
                self.send_response(200)
                self.send_header("Content-Length", str(len(data) + 1000))
                self.end_headers()
                self.wfile.write(data)
                self.wfile.flush()
                self.close_connection = True
            else:
                self.serve_file(rel)
        elif head == "redirect":
            self.send_body(302, b"moved\n", [("Location", "/" + rest)])
        elif head == "goto":
            self.send_body(302, b"moved\n", [("Location", rest)])
        elif head == "short":
            n = int(rest)
            self.send_response(200)
            self.send_header("Content-Length", str(2 * n))
            self.end_headers()
            self.wfile.write(b"s" * n)
            self.wfile.flush()
            self.close_connection = True
        elif head == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"z" * 10)
            self.wfile.flush()
            for _ in range(600):
                time.sleep(0.1)
                try:
                    self.wfile.write(b"")
                    self.wfile.flush()
                except OSError:
                    break
            self.close_connection = True
        elif head == "silent-debs":
            if not rest.endswith(".deb"):
                self.serve_file(rest)
                return
            # Accepted and never answered: wait until the client gives up and closes.
            self.connection.settimeout(None)
            try:
                while self.connection.recv(4096):
                    pass
            except OSError:
                pass
            self.close_connection = True
        elif head == "auth":
            if credentials_match(auth, ARGS.auth):
                self.serve_file(rest)
            else:
                self.send_body(401, b"unauthorized\n", [("WWW-Authenticate", 'Basic realm="r"')])
        elif head == "size":
            self.send_body(200, b"x" * int(rest))
        elif head == "empty":
            self.send_body(200, b"")
        else:
            self.send_body(404, b"no such route\n")

    do_HEAD = do_GET


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--auth")
    parser.add_argument("--proxy-auth")
    ARGS = parser.parse_args()
    server = Server(("127.0.0.1", ARGS.port), Handler)
    port = server.server_address[1]
    if ARGS.port_file:
        tmp = ARGS.port_file + ".part"
        with open(tmp, "w") as f:
            f.write(f"{port}\n")
        os.rename(tmp, ARGS.port_file)
    else:
        print(port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
