// vlip_docs: writes the manual page and the bash completion script of `vlip` into a folder,
// from the same tables as the tool's help. Usage: vlip_docs FOLDER
#include <cstdio>
#include <string>

#include "cli/Completion.h"
#include "cli/ManualPage.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vlip_docs FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  for (const auto& [name, text] : {std::pair<const char*, std::string>{"vlip.1", ManualPage()},
                                   {"vlip.bash-completion", BashCompletion()}}) {
    if (!WriteFile(folder + "/" + name, text)) {
      std::fprintf(stderr, "vlip_docs: cannot write %s/%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
