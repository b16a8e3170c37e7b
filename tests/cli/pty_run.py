#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal, as a user at a terminal would, and types an answer to
each prompt once the prompt has appeared and the terminal's echo is off (input typed before
the program has switched the echo off would be flushed by it).

Usage: pty_run.py [--job-control] TRANSCRIPT PROMPT ANSWER [PROMPT ANSWER ...] -- COMMAND [ARG ...]
An ANSWER of the form "!SHELL COMMAND!TEXT" runs the shell command first, then types TEXT; the
ANSWER "^Z" types Ctrl+Z, without a line end. A PROMPT that begins with "+" is one read with
the echo on: its answer is typed at once.
With --job-control the command runs as a shell's job in a process group of its own, so that
Ctrl+Z stops it: the stand-in shell then takes the terminal back with the modes it had at the
start, as a shell does, writes "[stopped]", and after 0.2 s continues the job in the foreground,
as "fg" does.
Writes all that the command wrote on the terminal to TRANSCRIPT and exits with its status
(124 when it did not end within a minute, or within PTY_RUN_SECONDS seconds when that is set)."""
import os
import pty
import signal
import subprocess
import select
import sys
import termios
import time


def run_as_job(command):
    """In the terminal's session: runs `command` as a foreground job, continues it whenever it
    stops, and ends as it ends."""
    modes = termios.tcgetattr(0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # the stand-in shell sets the foreground
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execvp(command[0], command)
    try:
        os.setpgid(job, job)
        os.tcsetpgrp(0, job)
    except OSError:
        pass  # the job did it first
    while True:
        _, status = os.waitpid(job, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
        os.tcsetpgrp(0, os.getpgrp())
        termios.tcsetattr(0, termios.TCSADRAIN, modes)
        os.write(1, b"[stopped]\r\n")
        time.sleep(0.2)
        os.tcsetpgrp(0, job)
        os.killpg(job, signal.SIGCONT)
    if os.WIFSIGNALED(status):
        signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
        os.kill(os.getpid(), os.WTERMSIG(status))
    os._exit(os.WEXITSTATUS(status))


def main():
    args = sys.argv[1:]
    job_control = args[0] == "--job-control"
    if job_control:
        args = args[1:]
    end = args.index("--")
    transcript, pairs, command = args[0], args[1:end], args[end + 1:]
    answers = [(pairs[i].encode(), pairs[i + 1].encode()) for i in range(0, len(pairs), 2)]
    answers = [(p[1:], a, False) if p.startswith(b"+") else (p, a, True) for p, a in answers]
    pid, fd = pty.fork()
    if pid == 0:
        if job_control:
            run_as_job(command)
        os.execvp(command[0], command)
    seen, searched = b"", 0
    deadline = time.time() + float(os.environ.get("PTY_RUN_SECONDS", "60"))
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
            if answer == b"^Z":
                os.write(fd, b"\x1a")
                continue
            if answer.startswith(b"!"):
                action, answer = answer[1:].split(b"!", 1)
                subprocess.run(action.decode(), shell=True, check=True)
            os.write(fd, answer + b"\n")
    else:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    with open(transcript, "wb") as out:
        out.write(seen)
    if time.time() >= deadline:
        sys.exit(124)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


main()
