// Fixture helpers for the tests: temporary folders, generated files and the
// places where the staged program folder and the shared test data live.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// A private folder removed with everything in it when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }
  std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
  // A copy of the staged program folder (binary, settings, ROMs) inside this folder.
  std::filesystem::path CopyStage() const;

private:
  std::filesystem::path path_;
};

// The program folder the build stages: kestrivane, kstv.ini, palette.ini,
// keyboard.cfg and the free ROM images.
std::filesystem::path StageDir();
// The source tree's tests/ folder (fixture sources live there).
std::filesystem::path TestSourceDir();
// A file of the shared test data: the folder named by the environment's
// KV_SHARED_TESTDATA, else the one the build was configured with
// (../shared/testdata beside the checkout); empty when it is absent.
std::filesystem::path SharedTestData(const std::string &name);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path &p);
void WriteFileBytes(const std::filesystem::path &p, const std::vector<uint8_t> &bytes);
void WriteFileText(const std::filesystem::path &p, const std::string &text);
std::string ReadFileText(const std::filesystem::path &p);

// Runs fn in a forked child whose files may not grow past limit bytes, with
// SIGXFSZ ignored, so a write that would pass it stops part-way and the next
// one fails with EFBIG: a disk that fills up during a save, without root.
// Returns what fn returned ("" for all well), or how the child ended when it
// did not come back from fn.
std::string InChildWithFileSizeLimit(uint64_t limit, const std::function<std::string()> &fn);

// True when a program of that name is on PATH.
bool HaveTool(const std::string &name);
// Runs a command line through /bin/sh; returns its exit status.
int RunCommand(const std::string &cmd);

} // namespace kvtest

// Skips the current test with a message when a shared test file is absent.
#define KV_REQUIRE_SHARED(var, name)                                             \
  const std::filesystem::path var = ::kvtest::SharedTestData(name);              \
  if (var.empty())                                                               \
    GTEST_SKIP() << "shared test data " << (name) << " is absent";
