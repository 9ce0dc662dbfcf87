/*
 * Gives tests temporary folders, whole-file reading and writing, and child processes. TempDir
 * makes a uniquely named folder, which CopyStage can fill from the staged program folder. The file
 * helpers report no errors: a file that cannot be opened reads as empty. InChildWithFileSizeLimit
 * gets its answer from a forked child through a pipe, and HaveTool is built on RunCommand's exit
 * status.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kvtest {

TempDir::TempDir() {
  // Inside the test program's root when it has one (see test_environment.cpp).
  const char *root = std::getenv("KVTEST_ROOT");
  const fs::path parent = root && fs::is_directory(root) ? fs::path(root) : fs::temp_directory_path();
  std::string tmpl = (parent / "kvtest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  if (!mkdtemp(tmpl.data()))
    throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path TempDir::CopyStage() const {
  fs::path dst = path_ / "stage";
  fs::create_directories(dst);
  // Copies top-level files only; subfolders are skipped.
  for (const auto &e : fs::directory_iterator(StageDir()))
    if (e.is_regular_file())
      fs::copy_file(e.path(), dst / e.path().filename(), fs::copy_options::overwrite_existing);
  return dst;
}

fs::path StageDir() { return fs::path(KV_STAGE_DIR); }
fs::path TestSourceDir() { return fs::path(KV_TEST_SOURCE_DIR); }

fs::path SharedTestData(const std::string &name) {
  const char *folder = std::getenv("KV_SHARED_TESTDATA");
  // A variable that is set but empty counts as unset.
  fs::path p = fs::path(folder && *folder ? folder : KV_SHARED_TESTDATA) / name;
  std::error_code ec;
  return fs::exists(p, ec) ? p : fs::path();
}

std::vector<uint8_t> ReadFileBytes(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const fs::path &p, const std::vector<uint8_t> &bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const fs::path &p, const std::string &text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadFileText(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string InChildWithFileSizeLimit(uint64_t limit, const std::function<std::string()> &fn) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0)
    return "no pipe to the child";
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return "no child process";
  }
  // The child works on a copy of memory, so only the returned text reaches the parent. It leaves
  // through _exit, which skips static destructors; TestEnvironment's could otherwise delete the
  // root folder the parent still uses.
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string said;
    struct rlimit size {};
    ::getrlimit(RLIMIT_FSIZE, &size);
    // Only the soft limit is lowered, which needs no privileges.
    size.rlim_cur = static_cast<rlim_t>(limit);
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0 || ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
      said = "the file size limit could not be set";
    else
      said = fn();
    size_t done = 0;
    while (done < said.size()) {
      const ssize_t n = ::write(pipeFds[1], said.data() + done, said.size() - done);
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    ::_exit(done == said.size() ? 0 : 3);
  }
  ::close(pipeFds[1]);
  std::string said;
  char buf[512];
  // Read to the end before waitpid: a child with more text than the pipe holds would block in
  // write and never exit.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    said.append(buf, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The added note keeps a failed child from looking like the empty string that means success.
  if (WIFSIGNALED(status))
    return said + " [the child died of signal " + std::to_string(WTERMSIG(status)) + "]";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return said + " [the child ended with " + std::to_string(WEXITSTATUS(status)) + "]";
  return said;
}

bool HaveTool(const std::string &name) {
  return RunCommand("command -v '" + name + "' >/dev/null 2>&1") == 0;
}

int RunCommand(const std::string &cmd) {
  int rc = std::system(cmd.c_str());
  if (rc == -1)
    return -1;
  // A command the shell cannot find gives 127; a shell ended by a signal gives 128.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128;
}

} // namespace kvtest
