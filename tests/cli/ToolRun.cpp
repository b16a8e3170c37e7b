/*
 * Starts the built tool in a forked child and hands back its exit status and what it wrote. The
 * output goes through files, not pipes, so the parent can wait first and read afterwards without a
 * full pipe stalling the child.
 */
#include "tests/cli/ToolRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ToolRun RunTool(const std::string& folder, const std::vector<std::string>& arguments,
                const std::string& input, const std::string& output) {
  const std::string outPath = output.empty() ? folder + "/.tool-out" : output;
  const std::string errPath = folder + "/.tool-err";
  std::vector<char*> argv;
  std::string program = VLIP_TOOL;
  argv.push_back(&program[0]);
  // execv takes writable pointers, so argv points into these copies, which must not change before
  // the call.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(&argument[0]);
  argv.push_back(nullptr);

  ToolRun run;
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The files are opened before chdir, so relative paths to them start from the test's own
    // working directory.
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    // _exit keeps the child from running the exit handlers and flushing the buffers it inherited
    // from the test.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return run;
  // After death by a signal, status stays -1.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (output.empty()) {
    run.out = ReadWhole(outPath);
    unlink(outPath.c_str());
  }
  run.err = ReadWhole(errPath);
  unlink(errPath.c_str());
  return run;
}
