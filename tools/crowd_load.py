#!/usr/bin/env python3
"""Crowd loads for tools/bench_httpd.sh, each socket bound to its own 127.0.0.0/8 source address
(BASE "thin4": a /24 each; "thin6": an IPv6 /48 each, see address()).

  silent PORT ADDRESSES PER BASE SECONDS
      ADDRESSES x PER connections that never send a byte (to a TLS port: handshakes that never
      start), opened again as the server closes them.
  slowread PORT ADDRESSES PER BASE SECONDS PATH WINDOW EVERY [HEAD]
      Readers of PATH with a receive buffer of WINDOW bytes that take WINDOW bytes every EVERY
      seconds, opened again as the server closes them; with HEAD, each request head is padded to
      about HEAD bytes.
  hello PORT ADDRESSES PER BASE SECONDS
      Connections to a TLS port that send a whole ClientHello and then nothing, opened again as
      the server closes them.
  partial PORT ADDRESSES PER BASE SECONDS
      The same with the first 60 bytes of a ClientHello only.
  replay PORT ADDRESSES PER BASE SECONDS COOKIE
      The same with the logged-in owner's resumed ClientHello, as one on its path records it: the
      owner (COOKIE, from 127.0.0.1) makes a TLS connection and a request first, and its session's
      resumption hello is sent again by every connection.
  idle PORT ADDRESSES PER BASE SECONDS
      Connections that make one request and then stay open, idle, opened again when closed.
  heads PORT ADDRESSES PER BASE SECONDS SIZE
      Connections that send SIZE bytes of a request head without its end and then hold, opened
      again as the server closes them.
  tlsheads PORT ADDRESSES PER BASE SECONDS SIZE
      The same over TLS: each finishes its handshake, then sends SIZE bytes of an unfinished head.
  trickle PORT ADDRESSES PER BASE SECONDS EVERY
      Kept-alive connections: each makes a whole request, then sends its next request head a
      byte every EVERY seconds, opened again (with a whole request first) as the server closes it.
  pageloads PORT tls|plain SECONDS
      A browser that has not logged in, from a network of its own, loading the login page every
      second: "/", "/small.css" and "/js/prototype.js" on three connections opened at once. Prints
      whole loads, failed loads and the whole loads' median time (ms).
  forged PORT ADDRESSES BASE SECONDS EVERY
      ADDRESSES connections kept alive, each asking for /gated.html every EVERY seconds with a
      session cookie of a new random id (forged, or stale), opened again when closed.
  resets PORT PROCESSES SECONDS
      PROCESSES processes that connect from the owner's /24 (127.0.0.10 and up), send a whole
      ClientHello and reset the connection, again and again.
  owner_served PORT tls|plain SECONDS [SECRET [FORM]]
      The owner from 127.0.0.1: a kept-alive connection asking every 0.25 s and a fresh one every
      0.5 s (over TLS each resumes the session of the last, as a browser does); prints kept-alive
      requests served and failed, fresh ones served and failed, and the fresh ones' median time
      (ms). With SECRET, logged in by it (or with the session cookie "sessionID=..." given
      instead), asking for /gated.html; with FORM, each fresh connection posts a form of FORM bytes
      to /form.html instead.
  bodies PORT ADDRESSES PER BASE SECONDS PATH SIZE CHUNK EVERY [FIRST]
      ADDRESSES x PER posts to PATH of SIZE bytes each, FIRST bytes (0) with the head, then CHUNK
      bytes every EVERY seconds; a post whose body is all sent, or that the server ends, is
      followed at once by a new one on a new connection.
  posters PORT THREADS SECONDS USER
      Login posts with a wrong password, each from another address; prints posted, answered (200)
      and refused (429, or 503 when the login queue is full or its wait ran out).
  probe PORT tls|plain SOURCE CLIENTS SECONDS [PATH]
      New clients, one after another on CLIENTS threads: each opens a connection from SOURCE
      (a handshake too over TLS), fetches PATH and closes. A refused or cut attempt is tried again
      at once, and counts in that client's time to its first page. Prints pages per second, p50,
      p99 and slowest time (ms), and the attempts that failed.
  clients HTTP_PORT HTTPS_PORT SECONDS COOKIE USER [OWNER_SOURCE [warm]]
      The clients that a crowd must leave served, each over HTTP and over HTTPS at once: the
      owner from OWNER_SOURCE (127.0.0.1; an IPv6 one connects to ::1) with its session's COOKIE,
      with a kept-alive connection asking every 0.5 s and a fresh one every second (over HTTPS its
      new connections resume the TLS session of its last one, as a browser does); the owner's
      second browser before it logs in, from the same address, with a login flow every 2 s (the
      login page, a script and the login post of USER with a wrong password, each on a connection
      of its own); a bystander from a network of its own with a fresh connection every second;
      and an anonymous browser from another, kept alive, asking every 0.5 s. Prints for HTTP, then
      for HTTPS: owner kept-alive served and failed, owner fresh, login flows, their password
      posts, bystander and anonymous kept-alive, served and failed each. With warm, the browsers
      there before a crowd comes make their kept-alive connections first (the owner's HTTPS one
      gives its browser the session to resume), "warm" is printed, and the clients start once a
      line (or the end) comes on standard input.
  owner FILE PORT SECONDS
      Waits for a one-time login address in FILE (it may not exist yet), then logs in through it from 127.0.0.1 and
      fetches /gated.html with the session; prints the seconds from the address's appearance to
      that page (or "-" if none came) and the seconds until the address appeared.

The loads print how many connections they opened once they are all open, and at the end (after
SECONDS or when standard input closes) how many they opened again.
"""
import http.client
import re
import selectors
import socket
import ssl
import sys
import threading
import time

IPV6_FREEBIND = 78  # from <linux/in6.h>; the socket module does not name it

def form_exchange(port, source_address, method, path, body, cookie):
    """One request on a connection of its own; the status and the session cookie it sets, if any."""
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30, source_address=source_address)
    headers = {"Content-Type": "application/x-www-form-urlencoded"}
    if cookie:
        headers["Cookie"] = cookie
    c.request(method, path, body, headers)
    r = c.getresponse()
    r.read()
    c.close()
    return r.status, (r.getheader("Set-Cookie") or "").split(";")[0]


def address(base, i):
    """The i-th address under BASE ("127.1" gives 127.1.0.1, 127.1.0.2, ...). A thin crowd uses
    each network once: "thin4" gives 127.1.0.1, 127.1.1.1, ... (a /24 each), "thin6" gives
    fd00:1:1::1, fd00:1:2::1, ... (a /48 each, of a /32 routed to the loopback). A crowd on the
    owner's own ground: "nat" is 127.0.0.1 for all (the owner's address, as behind a NAT), "own24"
    gives 127.0.0.2 to 127.0.0.254 in turn (the owner's /24 but its address), "lan6"
    gives fd00:1::1:1, fd00:1::1:2, ... (hosts of the owner's IPv6 /64, fd00:1::1 its own)."""
    n = i + 1
    if base == "nat":
        return "127.0.0.1"
    if base == "own24":
        return "127.0.0.%d" % (2 + i % 253)
    if base == "lan6":
        return "fd00:1::1:%x" % n
    if base == "thin4":
        return "127.%d.%d.1" % (1 + (n >> 8), n & 255)
    if base == "thin4b":  # /24s of their own beside a thin4 crowd
        return "127.%d.%d.1" % (100 + (n >> 8), n & 255)
    if base == "thin6":
        return "fd00:1:%x::1" % n
    return "%s.%d.%d" % (base, (n >> 8) & 255, n & 255)


def stdin_closed():
    sel = selectors.DefaultSelector()
    sel.register(sys.stdin, selectors.EVENT_READ)
    return bool(sel.select(0)) and sys.stdin.read(1) == ""


def report(*words):
    try:
        print(*words, flush=True)
    except BrokenPipeError:
        pass  # a caller that took only the first line


def connect(port, source, window=0, head=b""):
    v6 = ":" in source
    s = socket.socket(socket.AF_INET6 if v6 else socket.AF_INET, socket.SOCK_STREAM)
    if window:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, window)
    if v6:
        # The /32 is routed to the loopback, not assigned address by address.
        s.setsockopt(socket.IPPROTO_IPV6, IPV6_FREEBIND, 1)
    s.bind((source, 0))
    s.settimeout(1)
    try:
        s.connect(("::1" if v6 else "127.0.0.1", port))
        if head:
            s.sendall(head)
    except OSError:
        s.close()
        raise
    s.setblocking(False)
    return s


def silent(port, addresses, per, base, seconds):
    sel = selectors.DefaultSelector()
    sources = [address(base, a) for a in range(addresses) for _ in range(per)]
    conns = [None] * len(sources)
    opened = 0
    for k, src in enumerate(sources):
        try:
            conns[k] = connect(port, src)
            sel.register(conns[k], selectors.EVENT_READ, k)
            opened += 1
        except OSError:
            pass
    report(opened)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        for key, _ in sel.select(0.1):
            k = key.data
            try:
                if conns[k].recv(4096):
                    continue  # an alert or a reply: still open
            except BlockingIOError:
                continue
            except OSError:
                pass
            sel.unregister(conns[k])
            conns[k].close()
            conns[k] = None
        budget = time.time() + 1  # a server that takes no connections holds the loop no longer
        for k, s in enumerate(conns):
            if s is None and time.time() < budget:
                try:
                    conns[k] = connect(port, sources[k])
                    sel.register(conns[k], selectors.EVENT_READ, k)
                    again += 1
                except OSError:
                    pass
    report(again)


def open_crowd(port, addresses, per, base, window, head, every):
    """The crowd's sources, their connections (None where one failed) and each one's next turn,
    spread over the period; reports how many opened."""
    sources = [address(base, a) for a in range(addresses) for _ in range(per)]
    due = [time.time() + every * k / len(sources) for k in range(len(sources))]
    conns = []
    for src in sources:
        try:
            conns.append(connect(port, src, window, head))
        except OSError:
            conns.append(None)
    report(sum(c is not None for c in conns))
    return sources, conns, due


def still_open(s, size):
    """Whether S (None for none) is still open after taking up to SIZE bytes from it; one the
    server closed is closed here too."""
    if s is None:
        return False
    try:
        if s.recv(size):
            return True  # a reply or an alert: still open
    except BlockingIOError:
        return True
    except OSError:
        pass
    s.close()
    return False


def reopen(conns, k, port, source, window, head):
    """Connection K made anew (None when it failed); 1 when it opened, else 0."""
    try:
        conns[k] = connect(port, source, window, head)
        return 1
    except OSError:
        conns[k] = None
        return 0


def slowread(port, addresses, per, base, seconds, path, window, every, head_size=0):
    head = big_head(path, head_size) if head_size else ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % path).encode()
    sources, conns, due = open_crowd(port, addresses, per, base, window, head, every)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        now = time.time()
        for k, s in enumerate(conns):
            if due[k] > now or time.time() > now + 1:
                continue
            due[k] = now + every
            if not still_open(s, window):
                again += reopen(conns, k, port, sources[k], window, head)
        time.sleep(0.1)
    report(again)


def bodies(port, addresses, per, base, seconds, path, size, chunk, every, first=0):
    head = ("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: %d\r\n\r\n" % (path, size)).encode() + b"x" * first
    piece = b"x" * chunk
    sources, conns, due = open_crowd(port, addresses, per, base, 0, head, every)
    sent = [first] * len(sources)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        now = time.time()
        for k, s in enumerate(conns):
            if due[k] > now or time.time() > now + 1:
                continue
            due[k] = now + every
            if s is not None and sent[k] < size:
                try:
                    sent[k] += s.send(piece[: size - sent[k]])
                    continue
                except BlockingIOError:
                    continue
                except OSError:
                    pass
            if s is not None:
                s.close()
            sent[k] = first
            again += reopen(conns, k, port, sources[k], 0, head)
        time.sleep(min(every, 0.1) / 2)
    report(again)


def forged(port, addresses, base, seconds, every):
    import secrets
    sources, conns, due = open_crowd(port, addresses, 1, base, 0, b"", every)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        now = time.time()
        for k, s in enumerate(conns):
            if due[k] > now or time.time() > now + 1:
                continue
            due[k] = now + every
            if not still_open(s, 1 << 20):
                again += reopen(conns, k, port, sources[k], 0, b"")
                s = conns[k]
            if s is None:
                continue
            try:
                s.send(("GET /gated.html HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: sessionID=%s\r\n\r\n"
                        % secrets.token_hex(16)).encode())
            except OSError:
                pass
        time.sleep(0.05)
    report(again)


def client_hello(session=None, ctx=None):
    """A TLS client's first message (resuming SESSION, made by CTX, when given), made once."""
    if ctx is None:
        ctx = ssl.create_default_context()
        ctx.check_hostname = False
        ctx.verify_mode = ssl.CERT_NONE
    out = ssl.MemoryBIO()
    obj = ctx.wrap_bio(ssl.MemoryBIO(), out, session=session)
    try:
        obj.do_handshake()
    except ssl.SSLWantReadError:
        pass
    return out.read()


def held(port, addresses, per, base, seconds, head):
    """Connections that send HEAD once and then hold, opened again as the server closes them."""
    sources, conns, _ = open_crowd(port, addresses, per, base, 0, head, 1)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        budget = time.time() + 1
        for k, s in enumerate(conns):
            if time.time() > budget:
                break
            if not still_open(s, 65536):
                again += reopen(conns, k, port, sources[k], 0, head)
        time.sleep(0.2)
    report(again)


def owners_resumed_hello(port, cookie):
    """The logged-in owner's resumption ClientHello: its session from a request on a connection of
    its own."""
    s = client_conn(port, True, "127.0.0.1", 5)
    try:
        exchange(s, "GET", "/gated.html", cookie)
        return client_hello(s.session, CLIENT_TLS)
    finally:
        s.close()


def resets(port, processes, seconds):
    """PROCESSES processes that connect from 127.0.0.10 and up (the owner's /24), send a whole
    ClientHello and reset the connection, again and again for SECONDS (or until standard input
    closes); reports the processes, then the connections they made."""
    import multiprocessing
    hello, end = client_hello(), time.time() + seconds
    sent = multiprocessing.Value("l", 0)
    stop = multiprocessing.Event()

    def flood(p):
        n, k = 0, 0
        reset = (1).to_bytes(4, sys.byteorder) + (0).to_bytes(4, sys.byteorder)
        while time.time() < end and not stop.is_set():
            k += 1
            s = socket.socket()
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, reset)
            try:
                s.bind(("127.0.0.%d" % (10 + (p * 61 + k) % 240), 0))
                s.settimeout(2)
                s.connect(("127.0.0.1", port))
                s.sendall(hello)
                n += 1
            except OSError:
                pass
            s.close()
        with sent.get_lock():
            sent.value += n

    procs = [multiprocessing.Process(target=flood, args=(p,)) for p in range(processes)]
    for pr in procs:
        pr.start()
    report(processes)
    while time.time() < end and not stdin_closed():
        time.sleep(0.1)
    stop.set()
    for pr in procs:
        pr.join()
    report(sent.value)


def open_each(count, open_one):
    """COUNT connections made by OPEN_ONE(k) (None where it failed); reports how many opened."""
    conns = [None] * count
    for k in range(count):
        try:
            conns[k] = open_one(k)
        except OSError:
            pass
    report(sum(c is not None for c in conns))
    return conns


def tls_heads(port, addresses, per, base, seconds, size):
    """Connections to a TLS port that finish their handshake and send SIZE bytes of a request head
    without its end, then hold; opened again as the server closes them."""
    head = big_head("/small.css", size)[:-2]
    sources = [address(base, a) for a in range(addresses) for _ in range(per)]
    sel = selectors.DefaultSelector()

    def open_one(k):
        s = connect(port, sources[k])
        try:
            s.setblocking(True)
            s.settimeout(5)
            t = CLIENT_TLS.wrap_socket(s)
            t.sendall(head)
            t.setblocking(False)
        except (OSError, ValueError):
            s.close()
            raise OSError("no head")
        sel.register(t, selectors.EVENT_READ, k)
        return t

    conns = open_each(len(sources), open_one)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        for key, _ in sel.select(0.1):
            k, t = key.data, conns[key.data]
            try:
                t.recv(65536)  # a reply (408) or the end: the server is done with it
            except ssl.SSLWantReadError:
                continue  # what TLS sends of its own (session tickets)
            except (OSError, ssl.SSLError):
                pass
            sel.unregister(t)
            t.close()
            conns[k] = None
        budget = time.time() + 1
        for k in range(len(conns)):
            if conns[k] is None and time.time() < budget:
                try:
                    conns[k] = open_one(k)
                    again += 1
                except OSError:
                    pass
    report(again)


def whole_reply(s, timeout=5):
    """Reads one page with a Content-Length from the blocking socket S; raises OSError when it
    does not come whole."""
    s.settimeout(timeout)
    read_reply(s, page=True)


def trickle(port, addresses, per, base, seconds, every):
    """Kept-alive connections that each make a whole request and then send their next request head
    a byte every EVERY seconds; opened again (a whole request first) as the server closes them."""
    request = b"GET /small.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    next_head = b"GET /small.css HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Trickle: "
    sources = [address(base, a) for a in range(addresses) for _ in range(per)]
    due = [time.time() + every * k / len(sources) for k in range(len(sources))]

    def open_one(k):
        s = connect(port, sources[k])
        try:
            s.setblocking(True)
            s.sendall(request)
            whole_reply(s)
            s.sendall(next_head)
            s.setblocking(False)
        except OSError:
            s.close()
            raise
        return s

    conns = open_each(len(sources), open_one)
    end, again = time.time() + seconds, 0
    while time.time() < end and not stdin_closed():
        now = time.time()
        for k, s in enumerate(conns):
            if due[k] > now or time.time() > now + 1:
                continue
            due[k] = now + every
            if still_open(s, 65536):
                try:
                    s.send(b"t")
                    continue
                except BlockingIOError:
                    continue
                except OSError:
                    s.close()
            try:
                conns[k] = open_one(k)
                again += 1
            except OSError:
                conns[k] = None
        time.sleep(0.05)
    report(again)


def pageloads(port, kind, seconds):
    """A browser that has not logged in, from a network of its own, loading the login page every
    second on three connections opened at once; prints whole loads, failed loads and the whole
    loads' median time (ms)."""
    ctx = ssl.create_default_context()
    ctx.check_hostname = False
    ctx.verify_mode = ssl.CERT_NONE
    end, whole, failed, times = time.time() + seconds, 0, 0, []
    while time.time() < end:
        began, results = time.time(), []

        def one(path):
            try:
                fetch(port, kind == "tls", "127.88.0.2", path, ctx)
                results.append(True)
            except (OSError, ssl.SSLError):
                results.append(False)

        workers = [threading.Thread(target=one, args=(p,)) for p in ("/", "/small.css", "/js/prototype.js")]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        if all(results):
            whole += 1
            times.append((time.time() - began) * 1000)
        else:
            failed += 1
        time.sleep(max(0, began + 1 - time.time()))
    times.sort()
    report(whole, failed, "%.0f" % (times[len(times) // 2] if times else 0))


def big_head(path, size):
    """A request head of about SIZE bytes in lines of 600-odd bytes each."""
    lines = ["GET %s HTTP/1.1" % path, "Host: 127.0.0.1"]
    n = 0
    while sum(len(x) + 2 for x in lines) + 2 < size:
        lines.append("X-Pad-%d: %s" % (n, "p" * min(600, max(1, size - sum(len(x) + 2 for x in lines) - 16))))
        n += 1
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def owner_served(port, kind, seconds, secret="", form=0):
    """The owner from 127.0.0.1 beside a crowd: one kept-alive connection asking every 0.25 s
    (made anew when ended) and a fresh connection every 0.5 s; prints kept-alive requests
    served and failed, fresh ones served and failed, and the fresh ones' median time (ms). With
    SECRET the owner first logs in with it and then asks for /gated.html with its session, as a
    browser of the web interface does; else for /small.css."""
    ctx = ssl.create_default_context()
    ctx.check_hostname = False
    ctx.verify_mode = ssl.CERT_NONE
    counts, lock, end, times = [0, 0, 0, 0], threading.Lock(), time.time() + seconds, []
    path, headers = "/small.css", {}

    def ask(c):
        c.request("GET", path, headers=headers)
        r = c.getresponse()
        if r.status != 200 or not r.read():
            raise OSError("no page")

    held = [None]  # the TLS session of the owner's last connection

    def new_conn():
        if kind == "tls":
            return ResumingHTTPS("127.0.0.1", port, held, timeout=5, context=ctx)
        return http.client.HTTPConnection("127.0.0.1", port, timeout=5)

    def kept():
        c = None
        while time.time() < end:
            began = time.time()
            try:
                c = c or new_conn()
                ask(c)
                ok = True
            except (OSError, http.client.HTTPException):
                ok = False
                c.close()
                c = None
            with lock:
                counts[0 if ok else 1] += 1
            time.sleep(max(0, began + 0.25 - time.time()))

    def post(c):
        body = b"f=" + b"x" * (form - 2)
        c.request("POST", "/form.html", body, dict(headers, **{"Content-Type": "application/x-www-form-urlencoded"}))
        r = c.getresponse()
        if r.status != 200 or not r.read():
            raise OSError("no answer")

    def fresh():
        while time.time() < end:
            began = time.time()
            c = new_conn()
            try:
                (post if form else ask)(c)
                ok = True
            except (OSError, http.client.HTTPException):
                ok = False
            c.close()
            with lock:
                counts[2 if ok else 3] += 1
                if ok:
                    times.append((time.time() - began) * 1000)
            time.sleep(max(0, began + 0.5 - time.time()))

    if secret.startswith("sessionID="):
        # A session logged in already (the secret works once).
        path, headers = "/gated.html", {"Cookie": secret}
    elif secret:
        path = "/gated.html"
        while time.time() < end and "Cookie" not in headers:
            c = new_conn()
            try:
                c.request("GET", "/gated.html?secret=" + secret)
                r = c.getresponse()
                r.read()
                cookie = (r.getheader("Set-Cookie") or "").split(";")[0]
                # A server without sessions (nginx) serves the page alike.
                headers = {"Cookie": cookie} if cookie else {"Cookie": "none=0"}
            except (OSError, http.client.HTTPException):
                time.sleep(0.1)
            c.close()
    workers = [threading.Thread(target=kept), threading.Thread(target=fresh)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    times.sort()
    report(*counts, "%.0f" % (times[len(times) // 2] if times else 0))


class ResumingHTTPS(http.client.HTTPSConnection):
    """An HTTPS connection that resumes the TLS session in HELD[0] and leaves its own there once
    a reply came, as a browser does with the tickets the server gave it."""

    def __init__(self, host, port, held, **kw):
        super().__init__(host, port, **kw)
        self.held = held

    def connect(self):
        http.client.HTTPConnection.connect(self)
        self.sock = self._context.wrap_socket(self.sock, server_hostname=self.host, session=self.held[0])

    def getresponse(self):
        r = super().getresponse()
        if self.sock is not None:
            self.held[0] = self.sock.session
        return r


CLIENT_TLS = ssl.create_default_context()
CLIENT_TLS.check_hostname = False
CLIENT_TLS.verify_mode = ssl.CERT_NONE


def client_conn(port, tls, source, timeout, session=None):
    """A connection from SOURCE, its handshake done over TLS (resuming SESSION when given); raises
    OSError."""
    v6 = ":" in source
    s = socket.socket(socket.AF_INET6 if v6 else socket.AF_INET, socket.SOCK_STREAM)
    try:
        if v6:
            s.setsockopt(socket.IPPROTO_IPV6, IPV6_FREEBIND, 1)
        s.bind((source, 0))
        s.settimeout(timeout)
        s.connect(("::1" if v6 else "127.0.0.1", port))
        return CLIENT_TLS.wrap_socket(s, session=session) if tls else s
    except (OSError, ValueError):
        s.close()
        raise OSError("no connection")


def exchange(s, method, path, cookie="", body=b""):
    """One request on S and its whole answer: (status, Set-Cookie's first part, body); raises
    OSError when the answer does not come whole."""
    head = "%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\n" % (method, path)
    if cookie:
        head += "Cookie: %s\r\n" % cookie
    if body:
        head += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n" % len(body)
    s.sendall((head + "\r\n").encode() + body)
    status, fields, rest = read_reply(s)
    return status, fields.get("set-cookie", "").split(";")[0], rest


def read_reply(s, page=False):
    """The reply that comes on S: (status, its header fields by lower-case name, its body), the
    body to its Content-Length or, without one, to the end; raises OSError when it does not come
    whole (with PAGE, when it is not a 200 with a Content-Length)."""
    got = b""
    while b"\r\n\r\n" not in got:
        chunk = s.recv(65536)
        if not chunk:
            raise OSError("closed")
        got += chunk
    top, rest = got.split(b"\r\n\r\n", 1)
    lines = top.decode("latin-1").split("\r\n")
    fields = {k.strip().lower(): v.strip() for k, v in (x.split(":", 1) for x in lines[1:] if ":" in x)}
    status = int(lines[0].split()[1])
    length = int(fields.get("content-length", "-1"))
    if page and (status != 200 or length < 0):
        raise OSError("no page")
    while length < 0 or len(rest) < length:
        chunk = s.recv(65536)
        if not chunk:
            if length < 0:
                break
            raise OSError("cut")
        rest += chunk
    return status, fields, rest


def clients(http_port, https_port, seconds, cookie, user, owner_source="127.0.0.1", warm=""):
    counts, lock, end = {}, threading.Lock(), [0]
    opened = {}  # kept-alive connections made before the measure, by client

    def served(path, body):
        # The logged-in owner's page, not the login page.
        return body == b"ok" if path == "/gated.html" else len(body) > 0

    def count(name, ok):
        with lock:
            pair = counts.setdefault(name, [0, 0])
            pair[0 if ok else 1] += 1

    # The TLS session each client's browser resumes on its new connections.
    sessions = {}

    def connect(name, tls, source, timeout):
        return client_conn(https_port if tls else http_port, tls, source, timeout, sessions.get(source) if tls else None)

    def exchanged(c, tls, source, *args):
        got = exchange(c, *args)
        if tls:
            sessions[source] = c.session
        return got

    def kept(name, tls, source, path, cookie, every):
        c = opened.pop(name, None)
        while time.time() < end[0]:
            began = time.time()
            try:
                c = c or connect(name, tls, source, 5)
                status, _, body = exchanged(c, tls, source, "GET", path, cookie)
                ok = status == 200 and served(path, body)
            except OSError:
                ok = False
            if not ok and c is not None:
                c.close()
                c = None
            count(name, ok)
            time.sleep(max(0, began + every - time.time()))

    def fresh(name, tls, source, path, cookie, every):
        while time.time() < end[0]:
            began = time.time()
            try:
                c = connect(name, tls, source, 5)
                try:
                    status, _, body = exchanged(c, tls, source, "GET", path, cookie)
                finally:
                    c.close()
                ok = status == 200 and served(path, body)
            except OSError:
                ok = False
            count(name, ok)
            time.sleep(max(0, began + every - time.time()))

    def flows(tls):
        port, scheme = (https_port, "https ") if tls else (http_port, "http ")
        form = ("login_locale=en_US&login=%s&password=not-the-password" % user).encode()
        while time.time() < end[0]:
            began, ok, session = time.time(), True, ""
            for method, path, body in (("GET", "/", b""), ("GET", "/js/prototype.js", b""), ("POST", "/", form)):
                try:
                    c = client_conn(port, tls, owner_source, 10)
                    try:
                        status, got, _ = exchange(c, method, path, session, body)
                    finally:
                        c.close()
                    session = got or session
                    # The post is answered whole, whatever it says (its password refused, a wait
                    # asked for); nginx, without logins, refuses the method.
                    answered = method == "POST" or status == 200
                except OSError:
                    answered = False
                if method == "POST":
                    count(scheme + "login", answered)
                ok = ok and answered
            count(scheme + "flow", ok)
            time.sleep(max(0, began + 2 - time.time()))

    if warm:
        # The browsers that were there before the crowd came: the logged-in owner's (its HTTPS
        # connection gives it the TLS session its new connections resume) and the anonymous one,
        # each with its kept-alive connection.
        for tls in (False, True):
            scheme = "https" if tls else "http"
            for name, source, path, with_cookie in (("owner kept", owner_source, "/gated.html", cookie),
                                                    ("anonymous kept", "127.66.0.2", "/small.css", "")):
                try:
                    c = connect(name, tls, source, 5)
                    exchanged(c, tls, source, "GET", path, with_cookie)
                    opened[scheme + " " + name] = c
                except OSError:
                    pass
        report("warm")
        sys.stdin.readline()
    end[0] = time.time() + seconds
    workers = []
    for tls in (False, True):
        scheme = "https" if tls else "http"
        workers += [
            threading.Thread(target=kept, args=(scheme + " owner kept", tls, owner_source, "/gated.html", cookie, 0.5)),
            threading.Thread(target=fresh, args=(scheme + " owner fresh", tls, owner_source, "/gated.html", cookie, 1)),
            threading.Thread(target=flows, args=(tls,)),
            threading.Thread(target=fresh, args=(scheme + " bystander", tls, "127.77.0.2", "/small.css", "", 1)),
            threading.Thread(target=kept, args=(scheme + " anonymous kept", tls, "127.66.0.2", "/small.css", "", 0.5)),
        ]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    words = []
    for scheme in ("http", "https"):
        for name in ("owner kept", "owner fresh", "flow", "login", "bystander", "anonymous kept"):
            ok, failed = counts.get(scheme + " " + name, [0, 0])
            words.append("%d/%d" % (ok, failed))
    report(*words)


def posters(port, threads, seconds, user):
    counts, lock, end = {}, threading.Lock(), time.time() + seconds
    form = "login_locale=en_US&login=%s&password=not-the-password" % user

    def loop(t):
        n, cookie = 0, None
        while time.time() < end:
            n += 1
            src = address("127.%d" % (10 + t), n % 60000)
            try:
                if not cookie:
                    cookie = form_exchange(port, (src, 0), "GET", "/", None, None)[1]
                    continue
                status, got = form_exchange(port, (src, 0), "POST", "/", form, cookie)
                cookie = got or cookie
                with lock:
                    counts[status] = counts.get(status, 0) + 1
            except OSError:
                time.sleep(0.05)

    workers = [threading.Thread(target=loop, args=(t,)) for t in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    report(sum(counts.values()), counts.get(200, 0), counts.get(429, 0) + counts.get(503, 0))


def fetch(port, use_tls, source, path, ctx):
    s = socket.create_connection(("127.0.0.1", port), 10, source_address=(source, 0))
    try:
        if use_tls:
            s = ctx.wrap_socket(s)
        s.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % path).encode())
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    finally:
        s.close()
    if not re.match(rb"HTTP/1\.[01] 200 ", data):
        raise OSError("no page")
    head, _, body = data.partition(b"\r\n\r\n")
    m = re.search(rb"(?i)content-length: *(\d+)", head)
    if m and len(body) != int(m.group(1)):
        raise OSError("cut page")


def probe(port, kind, source, clients, seconds, path="/small.css"):
    ctx = ssl.create_default_context()
    ctx.check_hostname = False
    ctx.verify_mode = ssl.CERT_NONE
    times, failed, lock = [], [0], threading.Lock()
    start = time.time()
    end = start + seconds

    def loop():
        while time.time() < end:
            began, fails = time.time(), 0
            while True:
                try:
                    fetch(port, kind == "tls", source, path, ctx)
                    break
                except (OSError, ssl.SSLError):
                    fails += 1
                    if time.time() > end + 30:
                        break
            with lock:
                times.append((time.time() - began) * 1000)
                failed[0] += fails

    workers = [threading.Thread(target=loop) for _ in range(clients)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    times.sort()
    took = time.time() - start

    def pct(p):
        return times[min(len(times) - 1, int(len(times) * p))] if times else 0

    report("%.0f %.1f %.1f %.1f %d" % (len(times) / took, pct(0.5), pct(0.99), times[-1] if times else 0, failed[0]))


def owner(logfile, port, seconds):
    began = time.time()
    end = began + seconds
    url = None
    while time.time() < end and not url:
        try:
            with open(logfile, errors="replace") as f:
                m = re.search(r"https?://[^/\s]+(/\?secret=[a-z]+)", f.read())
        except FileNotFoundError:
            m = None
        if m:
            url = m.group(1)
        else:
            time.sleep(0.01)
    if not url:
        report("-", "-")
        return
    seen = time.time()
    while time.time() < end:
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            c.request("GET", url)
            r = c.getresponse()
            r.read()
            cookie = (r.getheader("Set-Cookie") or "").split(";")[0]
            c.close()
            if not cookie:
                time.sleep(0.05)
                continue
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            c.request("GET", "/gated.html", headers={"Cookie": cookie})
            r = c.getresponse()
            ok = r.read() == b"ok"
            c.close()
            if ok:
                report("%.3f %.1f" % (time.time() - seen, seen - began))
                return
        except OSError:
            time.sleep(0.05)
    report("-", "%.1f" % (seen - began))


def main():
    a = sys.argv
    mode = a[1]
    if mode == "silent":
        silent(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]))
    elif mode == "slowread":
        slowread(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), a[7], int(a[8]), float(a[9]), *map(int, a[10:11]))
    elif mode == "bodies":
        bodies(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), a[7], int(a[8]), int(a[9]), float(a[10]),
               *map(int, a[11:12]))
    elif mode == "heads":
        held(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), big_head("/small.css", int(a[7]))[:-2])
    elif mode == "tlsheads":
        tls_heads(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), int(a[7]))
    elif mode == "trickle":
        trickle(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), float(a[7]))
    elif mode == "pageloads":
        pageloads(int(a[2]), a[3], float(a[4]))
    elif mode == "posters":
        posters(int(a[2]), int(a[3]), float(a[4]), a[5])
    elif mode == "probe":
        probe(int(a[2]), a[3], a[4], int(a[5]), float(a[6]), *a[7:8])
    elif mode == "hello":
        held(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), client_hello())
    elif mode == "partial":
        held(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), client_hello()[:60])
    elif mode == "replay":
        held(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]), owners_resumed_hello(int(a[2]), a[7]))
    elif mode == "longheads":
        # A head longer than a server looks at of one for a cookie, never whole.
        held(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]),
             b"GET /small.css HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + b"p" * 9000)
    elif mode == "idle":
        held(int(a[2]), int(a[3]), int(a[4]), a[5], float(a[6]),
             b"GET /small.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    elif mode == "resets":
        resets(int(a[2]), int(a[3]), float(a[4]))
    elif mode == "owner_served":
        owner_served(int(a[2]), a[3], float(a[4]), *a[5:6], *map(int, a[6:7]))
    elif mode == "forged":
        forged(int(a[2]), int(a[3]), a[4], float(a[5]), float(a[6]))
    elif mode == "clients":
        clients(int(a[2]), int(a[3]), float(a[4]), a[5], a[6], *a[7:9])
    elif mode == "owner":
        owner(a[2], int(a[3]), float(a[4]))
    else:
        sys.exit("crowd_load.py: unknown load " + mode)


if __name__ == "__main__":
    main()
