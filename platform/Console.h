// The console of the command-line front end: whether standard error is a terminal, reading a
// secret without echo, interrupts, and the spelling of paths typed at the console.
//
// Error contract: ReadSecretLine returns false when no line could be read (end of input, no
// console); the echo is restored in every case. ProgramPathFromConsole returns false when the
// typed path cannot be spelled as a program path.
#pragma once

#include <string>

namespace platform {

bool StandardErrorIsTerminal();
bool StandardInputIsTerminal();
// The width in columns of the terminal that standard error shows on; 0 when it has none.
unsigned TerminalColumns();
// Shows `prompt` on standard error and reads one line from the console without echoing it.
// Without a console, reads a line from standard input with no prompt. `line` receives the line
// without its line end. `prompted`, when given, tells whether the line was asked for on a
// terminal (a user typed it) rather than read from standard input.
bool ReadSecretLine(const std::string& prompt, std::string* line, bool* prompted = nullptr);

// Interrupts during a job. From CatchInterrupts() on, Ctrl+C, SIGTERM and SIGHUP (Windows:
// Ctrl+C, Ctrl+Break, a closed console window, a logoff or a shutdown) no longer end the process:
// the first one is recorded for InterruptSignal(), so that the job can stop and take back its
// files, and the ones after it change nothing, so that none of them can end the process during
// that clean-up. The first one also ends a blocking read of the terminal (POSIX: the read is not
// restarted), so that a prompt ends too. Windows ends the process when the handler of a closed
// window, a logoff or a shutdown returns, so that handler waits until ReleaseInterrupts() (the
// job is done and has cleaned up); Windows itself ends the process a few seconds after the event
// in any case. A signal that the process ignores (nohup) stays ignored.
void CatchInterrupts();
// Called when the job is over and has cleaned up. Puts back what the signals did before
// CatchInterrupts(), unless one was recorded: the process is then about to end with that one's
// status, and a later signal must not end it first with another.
void ReleaseInterrupts();
// The signal recorded since CatchInterrupts() (SIGINT, SIGTERM, SIGHUP; Windows: SIGINT for
// Ctrl+C, SIGBREAK for Ctrl+Break, 1 (SIGHUP's number: a terminal that hangs up) for a closed
// window, SIGTERM for a logoff or a shutdown); 0 while none came. Safe to ask from any thread.
int InterruptSignal();

// A path as the user typed it, in the program's spelling ("\" as separator). POSIX: every "/"
// becomes "\", and a path holding a "\" of its own is refused (the program could not name it).
// Windows: "/" becomes "\" as well, since the program cuts names only at backslashes.
bool ProgramPathFromConsole(const std::string& typed, std::string* path);
// A folder as the user typed it, as ProgramPathFromConsole spells it. Windows: a folder that
// depends on the current drive ("\", "\data") or on a drive's current folder ("D:", "D:data")
// is made absolute, since "\" and a name appended to it would name another place ("D:\name" is
// the drive's root, "\\name" a network path); other folders stay as typed.
bool FolderPathFromConsole(const std::string& typed, std::string* path);
// The path of the file that the system opens for the program path `path`. Windows drops a name's
// trailing dots and spaces ("report.doc." opens "report.doc"), so where the last part of the
// absolute path differs from the typed one, that absolute path; otherwise, and on POSIX, `path`.
std::string OpenedFilePath(const std::string& path);
// A program path as the console's user writes paths (POSIX: "/" separators).
std::string ConsolePathOf(const std::string& path);

}  // namespace platform
