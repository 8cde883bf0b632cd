#!/usr/bin/env python3
"""Keeps N slow clients connected to an HTTP server: each sends one byte of a request head
every INTERVAL seconds, and a connection the server closes is opened again, so that N are
connected for as long as this runs. Prints "connected N" once they all are.

    python3 slow_clients.py HOST PORT [N] [INTERVAL]
"""
import selectors
import socket
import sys
import time

host, port = sys.argv[1], int(sys.argv[2])
count = int(sys.argv[3]) if len(sys.argv) > 3 else 64
interval = float(sys.argv[4]) if len(sys.argv) > 4 else 2.0
head = b"GET /ranking/mof_ranking.cgi HTTP/1.1\r\nHost: slow\r\nX-Padding: " + b"a" * 4000

def connect():
    while True:
        try:
            s = socket.create_connection((host, port))
            s.setblocking(False)
            return {"socket": s, "sent": 0}
        except OSError as error:
            print(f"connect failed: {error}", flush=True)
            time.sleep(0.1)

clients = [connect() for _ in range(count)]
print(f"connected {count}", flush=True)
while True:
    started = time.monotonic()
    for i, client in enumerate(clients):
        try:
            # Whatever the server answered (a 408 at its deadline) is read and dropped.
            try:
                if client["socket"].recv(65536) == b"":
                    raise ConnectionError
            except BlockingIOError:
                pass
            client["socket"].send(head[client["sent"] % len(head):][:1])
            client["sent"] += 1
        except OSError:
            client["socket"].close()
            clients[i] = connect()
    time.sleep(max(0.0, interval - (time.monotonic() - started)))
