#!/usr/bin/env python3
"""A small HTTP or HTTPS server on loopback that serves extension catalog feeds for the tests.

    https_feed_server.py --root DIR --port-file FILE [--log FILE] [--cert PEM --key PEM]

GET /PATH?QUERY answers with the file DIR/PATH, or 404 with a short HTML page; a file
DIR/PATH.status holding a number answers with that status and the file's body; a file
DIR/PATH.redirect answers 302 to the location it holds; with a file DIR/PATH.unsized the body
comes without a length, ended by closing the connection. Every request's path with its query
is appended to --log, one per line. With --cert and --key the server speaks TLS.
"""
import argparse
import http.server
import os
import ssl
import threading

ARGS = None
LOCK = threading.Lock()


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="application/json", headers=(), sized=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if sized:
            self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if ARGS.log:
            with LOCK, open(ARGS.log, "a") as log:
                log.write(self.path + "\n")
        rel = self.path.split("?", 1)[0].lstrip("/")
        path = os.path.normpath(os.path.join(ARGS.root, rel))
        if not path.startswith(os.path.abspath(ARGS.root) + os.sep):
            self.answer(403, b"<html><body>forbidden</body></html>", "text/html")
        elif os.path.isfile(path + ".redirect"):
            location = read(path + ".redirect").decode().strip()
            self.answer(302, b"", "text/plain", [("Location", location)])
        elif os.path.isfile(path):
            status = 200
            if os.path.isfile(path + ".status"):
                status = int(read(path + ".status").decode().strip())
            self.answer(status, read(path), sized=not os.path.isfile(path + ".unsized"))
        else:
            self.answer(404, b"<html><body><h1>404 Not Found</h1></body></html>", "text/html")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    ARGS = parser.parse_args()
    ARGS.root = os.path.abspath(ARGS.root)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if ARGS.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(ARGS.cert, ARGS.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # Written whole under another name first, so a reader never sees half a number.
    with open(ARGS.port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(ARGS.port_file + ".part", ARGS.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
