#!/usr/bin/env python3
"""Carries TCP connections from 127.0.0.1:PORT of this machine to 127.0.0.1:PORT in another network
namespace (the demo's sandbox), so that a browser here reaches the web wizard running there.

    demo-forward.py --port PORT --namespace /proc/PID/ns/net

The listening socket is made before the process enters the namespace, so it stays on this machine's
loopback; every connection it accepts is then carried to the same port inside. It ends when the
process that started it ends, or on SIGTERM.
"""
import argparse
import ctypes
import os
import socket
import sys
import threading

CLONE_NEWNET = 0x40000000


def enter_namespace(path):
    libc = ctypes.CDLL(None, use_errno=True)
    fd = os.open(path, os.O_RDONLY)
    try:
        if libc.setns(fd, CLONE_NEWNET) != 0:
            err = ctypes.get_errno()
            raise OSError(err, "cannot enter the network namespace " + path + ": " + os.strerror(err))
    finally:
        os.close(fd)


def carry(source, sink, done):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    try:
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass
    done.release()


def serve(client, port):
    try:
        inside = socket.create_connection(("127.0.0.1", port), timeout=10)
        inside.settimeout(None)
    except OSError:
        client.close()
        return
    done = threading.Semaphore(0)
    for source, sink in ((client, inside), (inside, client)):
        threading.Thread(target=carry, args=(source, sink, done), daemon=True).start()
    done.acquire()
    done.acquire()
    client.close()
    inside.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--namespace", required=True)
    args = parser.parse_args()

    parent = os.getppid()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind(("127.0.0.1", args.port))
    except OSError as e:
        sys.exit("demo-forward: cannot listen on 127.0.0.1:%d: %s" % (args.port, e.strerror))
    listener.listen(16)
    # Only this thread is moved; the threads it starts afterwards, which connect, are inside too.
    enter_namespace(args.namespace)
    listener.settimeout(1)
    while os.getppid() == parent:
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        client.settimeout(None)
        threading.Thread(target=serve, args=(client, args.port), daemon=True).start()


if __name__ == "__main__":
    main()
