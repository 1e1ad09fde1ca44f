#!/usr/bin/env python3
"""Carries TCP connections from 127.0.0.1:PORT of this machine to 127.0.0.1:PORT in another network
namespace (the demo's sandbox), so that a browser here reaches the web wizard running there.

    demo-forward.py --port PORT --under PID [--wait SECONDS]
    demo-forward.py --under PID --find [--wait SECONDS]

The namespace is that of the first process found below PID (a child, or its child)
whose network namespace is another one than this machine's; it is looked for until it is found,
PID ends or SECONDS (default 30) have passed. --find only says whether it was found, and which.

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
import time

CLONE_NEWNET = 0x40000000


def enter_namespace(fd, name):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.setns(fd, CLONE_NEWNET) != 0:
        err = ctypes.get_errno()
        raise OSError(err, "cannot enter the network namespace " + name + ": " + os.strerror(err))


def parent_of(pid):
    """The parent's id, or None once the process has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    # The name in brackets may hold blanks and brackets itself; the state and the parent follow the last one.
    return int(stat[stat.rfind(")") + 2:].split()[1])


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and parent_of(int(entry)) == pid:
            found.append(int(entry))
    return sorted(found)


def open_other_namespace(pid, parent):
    """The network namespace of pid held open, when it is another one than this process's; else
    None. A process that ends while it is looked at is no answer: its namespace could not be
    opened, or its id may already be another process's, which its parent tells."""
    try:
        fd = os.open("/proc/%d/ns/net" % pid, os.O_RDONLY)
    except OSError:
        return None
    own = os.stat("/proc/self/ns/net")
    theirs = os.fstat(fd)
    if (theirs.st_dev, theirs.st_ino) == (own.st_dev, own.st_ino) or parent_of(pid) != parent:
        os.close(fd)
        return None
    return fd


def find_namespace(under):
    """The first child of under, or child of such a child, in a network namespace of its own."""
    for child in children_of(under):
        fd = open_other_namespace(child, under)
        if fd is not None:
            return fd
        for grandchild in children_of(child):
            fd = open_other_namespace(grandchild, child)
            if fd is not None:
                return fd
    return None


def wait_for_namespace(under, seconds):
    deadline = time.monotonic() + seconds
    while True:
        fd = find_namespace(under)
        if fd is not None or parent_of(under) is None or time.monotonic() >= deadline:
            return fd
        time.sleep(0.1)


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
    parser.add_argument("--port", type=int)
    parser.add_argument("--under", type=int, required=True)
    parser.add_argument("--wait", type=float, default=30)
    parser.add_argument("--find", action="store_true")
    args = parser.parse_args()
    if args.find != (args.port is None):
        parser.error("give --port or --find")

    namespace = wait_for_namespace(args.under, args.wait)
    if namespace is None:
        sys.exit("demo-forward: no process under %d in a network namespace of its own" % args.under)
    name = os.readlink("/proc/self/fd/%d" % namespace)
    if args.find:
        print(name)
        return

    parent = os.getppid()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind(("127.0.0.1", args.port))
    except OSError as e:
        sys.exit("demo-forward: cannot listen on 127.0.0.1:%d: %s" % (args.port, e.strerror))
    listener.listen(16)
    # Only this thread is moved; the threads it starts afterwards, which connect, are inside too.
    enter_namespace(namespace, name)
    os.close(namespace)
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
