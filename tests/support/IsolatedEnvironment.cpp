// Every test program runs in a folder of its own: before main, a folder made with mkdtemp in
// the system's temporary folder becomes TMPDIR (so also GoogleTest's TempDir(),
// std::filesystem::temp_directory_path() and Qt's QDir::tempPath()), HOME and the XDG user
// folders; after main it is removed with all that the tests left in it. So two runs at once,
// or a user's run after root's, never meet each other's files, and no test reads or writes
// the user's real settings (Qt's "QtProject.conf" of the file dialogs, the program's
// "zorvan-config" folders).
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

class TIsolatedEnvironment {
 public:
  TIsolatedEnvironment() {
    const char* system = std::getenv("TMPDIR");
    std::string base = system && system[0] == '/' ? system : "/tmp";
    if (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/zorvan-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "test: cannot make a temporary folder in %s: %s\n", base.c_str(), std::strerror(errno));
      std::exit(1);
    }
    root = pattern;
    const std::string tmp = root + "/tmp";
    const std::string home = root + "/home";
    for (const std::string* folder : {&tmp, &home}) ::mkdir(folder->c_str(), 0700);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("TEST_TMPDIR", tmp.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
  }
  ~TIsolatedEnvironment() {
    if (std::getenv("ZORVAN_KEEP_TEST_FILES") != nullptr) {
      std::fprintf(stderr, "test: files kept in %s\n", root.c_str());
      return;
    }
    ::nftw(root.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
  }
  TIsolatedEnvironment(const TIsolatedEnvironment&) = delete;
  TIsolatedEnvironment& operator=(const TIsolatedEnvironment&) = delete;

 private:
  std::string root;
};

// Made before main and before the other static objects (so before anything reads the
// environment), removed after them.
__attribute__((init_priority(101))) const TIsolatedEnvironment isolated;

}  // namespace
