// OpenGL set-up without the buffer-object extension: the program says so in
// the "ERROR" box and ends with code 1 once the box is closed. Mesa is told
// to hide the extension. Run under xvfb-run (QT_QPA_PLATFORM=xcb).
#include <gtest/gtest.h>

#include <cstdio>

#include "main_window_child.h"
#include "under_x.h"

namespace {

using kvtest::ProgramChild;
using kvtest::TempDir;

bool UnderX() { return kvtest::UnderX() && kvtest::HaveTool("xdotool"); }

TEST(GLUnderX, MissingBufferObjectsEndTheProgramWithTheMessage) {
  if (!UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run) and xdotool";
  TempDir tmp;
  const auto stage = kvtest::StageWithSettings(tmp, {{"VIDEO", "OPENGL", "1"}});
  ProgramChild child;
  child.Start(stage, {}, {"MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object"});
  // The box waits for its OK.
  const std::string find = "xdotool search --onlyvisible --pid " + std::to_string(child.Pid()) +
                           " --name '^ERROR$' 2>/dev/null";
  bool closed = false;
  for (int i = 0; i < 400 && !closed && child.Running(); ++i) {
    usleep(50000);
    if (FILE *f = popen(find.c_str(), "r")) {
      unsigned long id = 0;
      if (std::fscanf(f, "%lu", &id) == 1 && id) {
        // Without a window manager activation may fail; the key still arrives.
        kvtest::RunCommand("xdotool windowactivate --sync " + std::to_string(id) + " >/dev/null 2>&1");
        kvtest::RunCommand("xdotool key --window " + std::to_string(id) + " Return >/dev/null 2>&1");
        closed = true;
      }
      pclose(f);
    }
  }
  EXPECT_TRUE(closed) << "no ERROR box";
  EXPECT_EQ(child.Wait(30), 1) << kvtest::ReadFileText(stage / "stderr.txt");
  EXPECT_NE(kvtest::ReadFileText(stage / "stderr.txt").find("GL_ARB_pixel_buffer_object not supported"),
            std::string::npos);
}

} // namespace
