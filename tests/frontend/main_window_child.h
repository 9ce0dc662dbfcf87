// Runs the staged program as a child process from a copy of the program
// folder, for the tests that need the whole program.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "machine/ini_file.h"
#include "support/test_support.h"

namespace kvtest {

class ProgramChild {
public:
  ProgramChild() = default;
  ProgramChild(const ProgramChild &) = delete;
  ProgramChild &operator=(const ProgramChild &) = delete;
  ~ProgramChild() { Kill(); }

  // Starts dir/kestrivane in dir (or in workDir when given) with the
  // arguments; standard error goes to dir/stderr.txt. The environment is the
  // test's plus extra ("NAME=value").
  void Start(const std::filesystem::path &dir, const std::vector<std::string> &args,
             const std::vector<std::string> &extra = {}, const std::filesystem::path &workDir = {}) {
    const std::string cwd = (workDir.empty() ? dir : workDir).string();
    const std::string program = (dir / "kestrivane").string();
    const std::string err = (dir / "stderr.txt").string();
    const std::string audio = (dir / "audio.raw").string();
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0)
        _exit(126);
      if (!freopen(err.c_str(), "w", stderr))
        _exit(126);
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
      setenv("SDL_DISKAUDIODELAY", "0", 0);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      for (const std::string &e : extra)
        putenv(strdup(e.c_str()));
      std::vector<char *> argv;
      argv.push_back(const_cast<char *>(program.c_str()));
      for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }

  bool Running() {
    if (pid_ <= 0)
      return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0)
      return true;
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return false;
  }

  // The exit code, or -1 when the child still runs after seconds.
  int Wait(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
      if (std::chrono::steady_clock::now() > end)
        return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_;
  }

  void Kill() {
    if (Running()) {
      kill(pid_, SIGKILL);
      int status;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  pid_t Pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  int exit_ = -1;
};

// A copy of the staged folder with [section] key := value for each triple.
inline std::filesystem::path StageWithSettings(const TempDir &dir,
                                               const std::vector<std::vector<std::string>> &settings) {
  const std::filesystem::path stage = dir.CopyStage();
  IniFile ini((stage / "kstv.ini").string());
  for (const auto &s : settings)
    ini.WriteString(s[0], s[1], s[2]);
  return stage;
}

} // namespace kvtest
