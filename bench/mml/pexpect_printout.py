#!/usr/bin/python3
"""Reads one big printout of mml-sim with pexpect, from its first byte up to
the prompt that follows it, and prints the throughput.

usage: pexpect_printout.py PORT COMMAND REPETITIONS
prints one line per repetition: "bytes seconds"
"""
import socket
import sys
import time

from pexpect import fdpexpect

port, command, repetitions = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
sock = socket.create_connection(("127.0.0.1", port))
child = fdpexpect.fdspawn(sock.fileno(), timeout=60, maxread=65536, searchwindowsize=64)
# The first prompt. Telnet negotiation goes unanswered: mml-sim carries on.
child.expect_exact(b"<")
for _ in range(repetitions):
    child.send(command.encode() + b"\r")
    # The first byte of the answer (the echo) starts the clock.
    first = child.read_nonblocking(1, timeout=60)
    start = time.perf_counter()
    child.expect_exact(b"\r\n<")
    seconds = time.perf_counter() - start
    print(len(first) + len(child.before) + 3, seconds, flush=True)
sock.close()
