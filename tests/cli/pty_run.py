#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal, as a user at a terminal would, and types an answer to
each prompt once the prompt has appeared and the terminal's echo is off (input typed before
the program has switched the echo off would be flushed by it).

Usage: pty_run.py TRANSCRIPT PROMPT ANSWER [PROMPT ANSWER ...] -- COMMAND [ARGUMENT ...]
An ANSWER of the form "!SHELL COMMAND!TEXT" runs the shell command first, then types TEXT. A
PROMPT that begins with "+" is one read with the echo on: its answer is typed at once.
Writes all that the command wrote on the terminal to TRANSCRIPT and exits with its status
(124 when it did not end within a minute)."""
import os
import pty
import subprocess
import select
import sys
import termios
import time


def main():
    args = sys.argv[1:]
    end = args.index("--")
    transcript, pairs, command = args[0], args[1:end], args[end + 1:]
    answers = [(pairs[i].encode(), pairs[i + 1].encode()) for i in range(0, len(pairs), 2)]
    answers = [(p[1:], a, False) if p.startswith(b"+") else (p, a, True) for p, a in answers]
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    seen, searched = b"", 0
    deadline = time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:  # the command has ended and closed the terminal
                break
            if not data:
                break
            seen += data
        if answers and answers[0][0] in seen[searched:]:
            if answers[0][2] and termios.tcgetattr(fd)[3] & termios.ECHO:
                continue  # the prompt is out, the echo not yet off
            searched = seen.index(answers[0][0], searched) + len(answers[0][0])
            answer = answers.pop(0)[1]
            if answer.startswith(b"!"):
                action, answer = answer[1:].split(b"!", 1)
                subprocess.run(action.decode(), shell=True, check=True)
            os.write(fd, answer + b"\n")
    else:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        sys.exit(124)
    with open(transcript, "wb") as out:
        out.write(seen)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


main()
