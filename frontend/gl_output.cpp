/*
 * Shows the picture through an OpenGL 2.1 widget fed from a pixel buffer object. GLFrameStart
 * uploads the pixels written during the frame before to the texture, asks for a repaint, then maps
 * the buffer and points RowStart into it; GLFrameEnd unmaps it once the rows are written. paintGL
 * only draws the texture, so a frame reaches the view one step after it is written. GLSetup must
 * run first; until then, or when mapping fails, the rows point into GLPixels instead.
 */
#include "frontend/gl_output.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include "frontend/renderers.h"
#include "machine/fatal_error.h"

MyOpenGLControl *GLControl = nullptr;
bool GLControlCreated = false;
bool GLReady = false;
uint32_t FrameTexture = 0;
uint32_t PboBuffers[2] = {0, 0};
int PboIndex = 0;
uint32_t PboBytes = 0;
// Set by GLFrameStart and nulled by GLFrameEnd, which uses it to tell whether there is anything to
// unmap.
uint32_t *MappedPixels = nullptr;
std::vector<uint32_t> GLPixels;

namespace {

constexpr GLenum PixelUnpackBuffer = 0x88EC; // GL_PIXEL_UNPACK_BUFFER_ARB
constexpr GLenum StreamDraw = 0x88E0;        // GL_STREAM_DRAW_ARB
constexpr GLenum WriteOnly = 0x88B9;         // GL_WRITE_ONLY_ARB
constexpr GLenum Bgra = 0x80E1;              // GL_BGRA

// The buffer-object entry points, fetched from the context.
using BindBufferFn = void (*)(GLenum, GLuint);
using DeleteBuffersFn = void (*)(GLsizei, const GLuint *);
using GenBuffersFn = void (*)(GLsizei, GLuint *);
using IsBufferFn = GLboolean (*)(GLuint);
using BufferDataFn = void (*)(GLenum, std::ptrdiff_t, const void *, GLenum);
using BufferSubDataFn = void (*)(GLenum, std::ptrdiff_t, std::ptrdiff_t, const void *);
using GetBufferSubDataFn = void (*)(GLenum, std::ptrdiff_t, std::ptrdiff_t, void *);
using MapBufferFn = void *(*)(GLenum, GLenum);
using UnmapBufferFn = GLboolean (*)(GLenum);
using GetBufferParameterivFn = void (*)(GLenum, GLenum, GLint *);
using GetBufferPointervFn = void (*)(GLenum, GLenum, void **);

struct BufferFunctions {
  BindBufferFn BindBuffer = nullptr;
  DeleteBuffersFn DeleteBuffers = nullptr;
  GenBuffersFn GenBuffers = nullptr;
  IsBufferFn IsBuffer = nullptr;
  BufferDataFn BufferData = nullptr;
  BufferSubDataFn BufferSubData = nullptr;
  GetBufferSubDataFn GetBufferSubData = nullptr;
  MapBufferFn MapBuffer = nullptr;
  UnmapBufferFn UnmapBuffer = nullptr;
  GetBufferParameterivFn GetBufferParameteriv = nullptr;
  GetBufferPointervFn GetBufferPointerv = nullptr;
};
BufferFunctions Arb;

QOpenGLFunctions_2_1 *Gl() {
  return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
}

template <class F> bool Resolve(QOpenGLContext *ctx, F &fn, const char *name) {
  fn = reinterpret_cast<F>(ctx->getProcAddress(name));
  return fn != nullptr;
}

bool LoadBufferFunctions(QOpenGLContext *ctx) {
  if (!ctx->hasExtension("GL_ARB_vertex_buffer_object"))
    return false;
  // Using &= rather than && keeps going after a miss, so each pointer is looked up and one missing
  // name makes the result false.
  bool ok = true;
  ok &= Resolve(ctx, Arb.BindBuffer, "glBindBufferARB");
  ok &= Resolve(ctx, Arb.DeleteBuffers, "glDeleteBuffersARB");
  ok &= Resolve(ctx, Arb.GenBuffers, "glGenBuffersARB");
  ok &= Resolve(ctx, Arb.IsBuffer, "glIsBufferARB");
  ok &= Resolve(ctx, Arb.BufferData, "glBufferDataARB");
  ok &= Resolve(ctx, Arb.BufferSubData, "glBufferSubDataARB");
  ok &= Resolve(ctx, Arb.GetBufferSubData, "glGetBufferSubDataARB");
  ok &= Resolve(ctx, Arb.MapBuffer, "glMapBufferARB");
  ok &= Resolve(ctx, Arb.UnmapBuffer, "glUnmapBufferARB");
  ok &= Resolve(ctx, Arb.GetBufferParameteriv, "glGetBufferParameterivARB");
  ok &= Resolve(ctx, Arb.GetBufferPointerv, "glGetBufferPointervARB");
  return ok;
}

void PointRowsAt(uint32_t *pixels) {
  // Rows are stored bottom-up: output row 0 starts at (MaxOutputRows - 1) * GLViewWidth and the
  // last row at offset 0. The texture coordinates in paintGL turn the picture upright again, so
  // the two must change together.
  for (int i = 0; i < MaxOutputRows; ++i)
    RowStart[i] = pixels + static_cast<size_t>(MaxOutputRows - 1 - i) * GLViewWidth;
  RowPixels = GLViewWidth;
  RowCount = MaxOutputRows;
}

// Makes the view's context current for a frame step; false without a view.
bool MakeViewCurrent() {
  if (!GLControl || !GLReady)
    return false;
  GLControl->makeCurrent();
  return QOpenGLContext::currentContext() != nullptr;
}

} // namespace

MyOpenGLControl::MyOpenGLControl(QWidget *owner) : QOpenGLWidget(owner) {
  setObjectName("OpenGLControl1");
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  // paintGL uses matrix stacks and glBegin, which a core profile lacks. The format has to be set
  // before the context is created, hence in the constructor.
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  // Without vertical sync the swap never paces the emulation; the audio does.
  format.setSwapInterval(0);
  setFormat(format);
}

void MyOpenGLControl::initializeGL() { GLSetup(); }

void MyOpenGLControl::paintGL() {
  QOpenGLFunctions_2_1 *gl = Gl();
  if (!gl || !GLReady)
    return;
  const float w = GLViewWidth, h = GLViewHeight;
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  // Bottom h and top 0 make y grow downwards in units of view pixels.
  gl->glOrtho(0, w, h, 0, 0, 1);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadIdentity();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  // Texel for pixel from the view's top-left corner: output row 0 and
  // column 0 are the view's first row and column.
  gl->glEnable(GL_TEXTURE_2D);
  gl->glBindTexture(GL_TEXTURE_2D, FrameTexture);
  gl->glBegin(GL_QUADS);
  // The texture is modulated by this colour, so white leaves the texels unchanged.
  gl->glColor3ub(255, 255, 255);
  // The last buffer row (output row 0) at the top.
  gl->glTexCoord2f(0, 1);
  gl->glVertex3f(0, 0, 0);
  gl->glTexCoord2f(1, 1);
  gl->glVertex3f(w, 0, 0);
  gl->glTexCoord2f(1, 0);
  gl->glVertex3f(w, h, 0);
  gl->glTexCoord2f(0, 0);
  gl->glVertex3f(0, h, 0);
  gl->glEnd();
}

void GLSetup() {
  QOpenGLContext *ctx = QOpenGLContext::currentContext();
  QOpenGLFunctions_2_1 *gl = ctx ? Gl() : nullptr;
  if (!ctx || !gl)
    FatalError("GL_ARB_pixel_buffer_object not supported");
  const int w = GLViewWidth, h = GLViewHeight;
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  gl->glOrtho(0, w, h, 0, 0, 1);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadIdentity();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glViewport(0, 0, w, h);
  GLuint texture = 0;
  gl->glGenTextures(1, &texture);
  FrameTexture = texture;
  gl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  PboBytes = static_cast<uint32_t>(w) * h * 4;
  if (!LoadBufferFunctions(ctx))
    FatalError("GL_ARB_pixel_buffer_object not supported");
  GLuint buffers[2] = {0, 0};
  Arb.GenBuffers(2, buffers);
  for (int i = 0; i < 2; ++i) {
    PboBuffers[i] = buffers[i];
    Arb.BindBuffer(PixelUnpackBuffer, buffers[i]);
    Arb.BufferData(PixelUnpackBuffer, PboBytes, nullptr, StreamDraw);
  }
  // With a buffer still bound, the null given to glTexImage2D below would be read as an offset
  // into it rather than as no data.
  Arb.BindBuffer(PixelUnpackBuffer, 0);
  gl->glEnable(GL_TEXTURE_2D);
  gl->glBindTexture(GL_TEXTURE_2D, FrameTexture);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The default minifying filter expects mipmaps, and without them the texture would count as
  // incomplete.
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl->glTexImage2D(GL_TEXTURE_2D, 0, 4, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  PboIndex = 0;
  // Set last: GLFrameStart and paintGL leave the GL objects alone until it is true.
  GLReady = true;
}

void PointRowsAtGLPixels() {
  GLPixels.assign(static_cast<size_t>(GLViewWidth) * GLViewHeight, 0);
  PointRowsAt(GLPixels.data());
}

void GLFrameStart() {
  if (!MakeViewCurrent()) {
    // No context yet: the rows go to the spare pixels.
    if (GLPixels.empty())
      PointRowsAtGLPixels();
    else
      PointRowsAt(GLPixels.data());
    return;
  }
  QOpenGLFunctions_2_1 *gl = Gl();
  // The index is flipped here and flipped back below, so the buffer uploaded is also the one
  // refilled: with PboIndex 0 it is PboBuffers[1] in both places.
  PboIndex ^= 1;
  // Upload the buffer filled at the previous frame.
  Arb.BindBuffer(PixelUnpackBuffer, PboBuffers[PboIndex]);
  gl->glBindTexture(GL_TEXTURE_2D, FrameTexture);
  // With the buffer bound, null means offset 0 in it. Bgra bytes match 32-bit pixels on a
  // little-endian host, where 0x00FF0000 is red.
  gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLViewWidth, GLViewHeight, Bgra, GL_UNSIGNED_BYTE, nullptr);
  Arb.BindBuffer(PixelUnpackBuffer, 0);
  // The view draws the texture as its quad when it is next composed.
  GLControl->update();
  PboIndex ^= 1;
  Arb.BindBuffer(PixelUnpackBuffer, PboBuffers[PboIndex ^ 1]);
  // A fresh store lets the driver keep the old one for an upload still running, so mapping need
  // not wait for it.
  Arb.BufferData(PixelUnpackBuffer, PboBytes, nullptr, StreamDraw);
  MappedPixels = static_cast<uint32_t *>(Arb.MapBuffer(PixelUnpackBuffer, WriteOnly));
  if (!MappedPixels) {
    // MappedPixels is null here, so GLFrameEnd will return without unmapping.
    Arb.BindBuffer(PixelUnpackBuffer, 0);
    if (GLPixels.empty())
      GLPixels.assign(static_cast<size_t>(GLViewWidth) * GLViewHeight, 0);
    PointRowsAt(GLPixels.data());
    return;
  }
  PointRowsAt(MappedPixels);
}

void GLFrameEnd() {
  if (!MappedPixels || !MakeViewCurrent())
    return;
  // Works on whatever buffer is bound, so it relies on the binding GLFrameStart left in place. GL
  // refuses to upload from a mapped buffer, so this has to precede the next GLFrameStart.
  Arb.UnmapBuffer(PixelUnpackBuffer);
  Arb.BindBuffer(PixelUnpackBuffer, 0);
  MappedPixels = nullptr;
  // The rows must not point into the released store.
  if (GLPixels.empty())
    GLPixels.assign(static_cast<size_t>(GLViewWidth) * GLViewHeight, 0);
  PointRowsAt(GLPixels.data());
}
