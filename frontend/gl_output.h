// OpenGL output: the renderers write their rows into a mapped pixel-unpack
// buffer; at the next frame that buffer is uploaded into one texture, drawn
// as a single quad over the view, each texel on one pixel. Two buffers take
// turns, so the frame written at one render is shown at the next. Every GL
// call runs on the GUI thread, which owns the context; the emulation thread
// reaches the frame steps only through a synchronous call.
#pragma once

#include <cstdint>
#include <vector>

#include <QOpenGLWidget>

// The view and its texture are as wide as the widest row a renderer writes
// (the full border at 3x), so every layout fits a buffer row.
constexpr int GLViewWidth = 1152;
constexpr int GLViewHeight = 900;

// The OpenGL view, a child of the main window at (0, toolbar height). Mouse
// events go on to the main window.
class MyOpenGLControl : public QOpenGLWidget {
  Q_OBJECT
public:
  explicit MyOpenGLControl(QWidget *owner);

protected:
  void initializeGL() override;
  void paintGL() override;
};

extern MyOpenGLControl *GLControl; // null until OpenGL output is first switched on
extern bool GLControlCreated;      // created once; afterwards only shown or hidden
extern bool GLReady;               // GLSetup has run in the view's context
extern uint32_t FrameTexture;      // GL_TEXTURE_2D of GLViewWidth x GLViewHeight texels
extern uint32_t PboBuffers[2];     // the two pixel-unpack buffers
extern int PboIndex;               // 0 or 1, toggled twice a frame
extern uint32_t PboBytes;          // bytes of each buffer's store
extern uint32_t *MappedPixels;     // the buffer mapped for this frame's rows; null between frames
// Rows of the view outside a mapping: before the first frame and when a
// buffer cannot be mapped the renderers write here.
extern std::vector<uint32_t> GLPixels;

// The view's set-up in its own context: projection, texture, the two buffers.
// Without the buffer-object extension or one of its entry points the program
// ends with "GL_ARB_pixel_buffer_object not supported".
void GLSetup();
// Shows the rows of the previous frame and maps a buffer for this one.
void GLFrameStart();
// Releases the buffer mapped by GLFrameStart.
void GLFrameEnd();
// RowStart over the GLPixels rows, bottom-up like a mapped buffer.
void PointRowsAtGLPixels();
