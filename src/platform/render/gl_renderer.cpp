/*
 * Drives a frame through the OpenGL passes and keeps the state they share. Render sizes the
 * targets, draws the shadows, then each camera into the scene target, resolves and post-processes
 * that, and lays the screen canvases over the result; Present or ReadPixels then takes the
 * finished picture. Cameras are set up twice, once at the scaled scene size and once at the
 * window's size, so the canvases line up with a view drawn smaller. Statistics start afresh with
 * each Render, and stage times are booked between successive marks.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>

#include "platform/log/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_frame_setup.h"
#include "platform/render/gl/gl_particle_pass.h"
#include "platform/render/gl/gl_post_pass.h"
#include "platform/render/gl/gl_scene_pass.h"
#include "platform/render/gl/gl_targets.h"
#include "platform/render/gl/gl_ui_pass.h"
#include "platform/render/sdl_window.h"

namespace engine {

// Member order matters: members are destroyed in reverse, so the passes go before the fonts and
// the GL functions they were built with. The window is only referred to and must outlive the
// renderer.
struct GlRenderer::State {
  SdlWindow& window;
  GlApi gl;
  std::unique_ptr<FontSet> fonts;
  std::unique_ptr<GlTargets> targets;
  std::unique_ptr<GlScenePass> scene;
  std::unique_ptr<GlParticlePass> particles;
  std::unique_ptr<GlUiPass> ui;
  std::unique_ptr<GlPostPass> post;
  RenderStats stats;
  int max_samples = 0;
  // Set at the end of the first Render; until then Present copies nothing and ReadPixels returns
  // an empty picture.
  bool rendered = false;
  bool time_passes = false;
  bool cleared = false;  // this frame's depth was cleared for every camera at once
  double pass_start = 0.0;

  explicit State(SdlWindow& w) : window(w) {}
  void ClearViewport(const GlCameraSetup& camera);
  int DrawCamera(const RenderFrame& frame, size_t slot, const GlCameraSetup& camera);
  int DrawScreenCanvases(const RenderFrame& frame, const std::vector<GlCameraSetup>& cameras, int width, int height);
  void StartPasses();
  // With pass timing on, waits for the GPU and books the time since the last mark.
  void EndPass(RenderPass pass);
};

namespace {

// Processor time of the whole process, the software rasteriser's threads included: on a
// shared machine it says what a pass costs better than the clock on the wall does.
double ProcessMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000,000 ns give 2000 +
  // 500 = 2500.
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Whether the cameras that clear their own rectangle tile the whole target (one camera over
// all of it, or a split screen): then nothing else needs clearing.
bool CamerasCover(const std::vector<GlCameraSetup>& cameras, int width, int height) {
  std::vector<PixelRect> rects;
  for (const GlCameraSetup& camera : cameras) {
    const bool clears = camera.camera->clear == CameraClear::Sky || camera.camera->clear == CameraClear::SolidColor;
    if (!clears) continue;
    const PixelRect& p = camera.pixels;
    // Clipped to the target first, so that parts of a viewport outside it do not add to the
    // covered area.
    const int x0 = std::max(0, p.x), y0 = std::max(0, p.y);
    const int x1 = std::min(width, p.x + p.width), y1 = std::min(height, p.y + p.height);
    if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  // Rectangles that lie inside the target and do not overlap tile it exactly when their areas add
  // up to its own. Two halves of 400x600 in an 800x600 target give 240,000 + 240,000 = 480,000.
  // The sum is kept in 64 bits so that large targets do not overflow it.
  int64_t area = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    area += static_cast<int64_t>(rects[i].width) * rects[i].height;
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const PixelRect& a = rects[i];
      const PixelRect& b = rects[j];
      // The comparisons are strict, so rectangles that share just an edge do not overlap: a left
      // half ending at 400 and a right half starting at 400 pass.
      const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
      if (overlap) return false;  // overlapping rectangles: the sum says nothing
    }
  }
  return area == static_cast<int64_t>(width) * height;
}

// More than one camera shares the screen.
bool SplitScreen(const RenderFrame& frame) {
  int shown = 0;
  for (const RenderCamera& camera : frame.cameras) {
    const Rect& v = camera.view.viewport;
    // Counts cameras whose viewport is smaller than the screen; the margin below 1 lets rounding
    // pass for full size. Two half-screen cameras (0.5 each) count as a split, while a full-screen
    // camera with a small inset counts one and does not.
    if (v.width > 0.0f && v.height > 0.0f && v.width * v.height < 0.999f) ++shown;
  }
  return shown > 1;
}

// True for an empty list as well; Render pairs it with CamerasCover, which is false without
// cameras because the target has at least one pixel.
bool AllDrawTheSky(const std::vector<GlCameraSetup>& cameras) {
  return std::all_of(cameras.begin(), cameras.end(),
                     [](const GlCameraSetup& camera) { return camera.camera->clear == CameraClear::Sky; });
}

}  // namespace

void GlRenderer::State::StartPasses() {
  if (!time_passes) return;
  // Work queued earlier has to finish before the mark is taken, or its cost would be charged to
  // the first pass.
  gl.Finish();
  pass_start = ProcessMilliseconds();
}

void GlRenderer::State::EndPass(RenderPass pass) {
  if (!time_passes) return;
  gl.Finish();
  const double now = ProcessMilliseconds();
  // Added rather than assigned, because a stage runs once per camera: two cameras costing 2 ms
  // each in the opaque pass are booked as 4. The mark then moves to now, so the next stage starts
  // where this one ended.
  stats.passMilliseconds[static_cast<size_t>(pass)] += now - pass_start;
  pass_start = now;
}

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(SdlWindow& window) {
  auto state = std::make_unique<State>(window);
  // The GL functions are loaded before anything else, since the targets and passes built below
  // work through them.
  if (auto loaded = state->gl.Load([&window](const char* name) { return window.GetProcAddress(name); }); !loaded) {
    return loaded.error();
  }
  // A missing font is not fatal: the pointer stays null, the UI pass is given null, and creation
  // goes on.
  if (auto fonts = FontSet::LoadDefault()) {
    state->fonts = std::move(*fonts);
  } else {
    Log::Error("Text will not be drawn: " + fonts.error().message());
  }
  state->targets = std::make_unique<GlTargets>(state->gl);
  state->scene = std::make_unique<GlScenePass>(state->gl);
  state->particles = std::make_unique<GlParticlePass>(state->gl);
  state->ui = std::make_unique<GlUiPass>(state->gl, state->fonts.get());
  state->post = std::make_unique<GlPostPass>(state->gl);
  // The list is built before the loop starts, so all four passes are initialised even if an early
  // one fails. The first error in list order is the one returned, and the state is destroyed on
  // the way out.
  for (const Result<void>& ready : {state->scene->Init(), state->particles->Init(), state->ui->Init(), state->post->Init()}) {
    if (!ready) return ready.error();
  }
  state->gl.GetIntegerv(GL_MAX_SAMPLES, &state->max_samples);
  // Uses new directly because the constructor is private and make_unique could not reach it.
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(state)));
}

GlRenderer::GlRenderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is a complete type, as the unique_ptr needs that to delete it.
GlRenderer::~GlRenderer() = default;

void GlRenderer::WaitForGpu() { state_->gl.Finish(); }
void GlRenderer::SetPassTiming(bool on) { state_->time_passes = on; }

const RenderStats& GlRenderer::stats() const { return state_->stats; }
const FontSet* GlRenderer::fonts() const { return state_->fonts.get(); }
ImageId GlRenderer::CreateImage(const Image& image) { return state_->ui->CreateImage(image); }
void GlRenderer::DestroyImage(ImageId id) { state_->ui->DestroyImage(id); }

void GlRenderer::State::ClearViewport(const GlCameraSetup& camera) {
  const GlApi& g = gl;
  const PixelRect& p = camera.pixels;
  g.Viewport(p.x, p.y, p.width, p.height);
  // The viewport does not limit clears, but the scissor does; without it this camera would wipe
  // its neighbours. It stays on while the camera draws, and Render turns it off after the last
  // one.
  g.Enable(GL_SCISSOR_TEST);
  g.Scissor(p.x, p.y, p.width, p.height);
  // Depth clears obey the depth mask, so writing must be on here even if an earlier pass turned it
  // off.
  g.DepthMask(GL_TRUE);
  // Leaves only after the viewport and scissor are set, since drawing needs them even when Render
  // has already cleared the depth.
  if (cleared) return;
  switch (camera.camera->clear) {
    // A sky camera needs no colour clear because the sky later fills what its meshes leave open. A
    // depth-only camera keeps the colours beneath it and draws over them without being hidden by
    // older depth.
    case CameraClear::Sky:
    case CameraClear::DepthOnly: g.Clear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::SolidColor: {
      const Color& c = camera.camera->clearColor;
      g.ClearColor(c.r, c.g, c.b, 1.0f);
      g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::Nothing: break;
  }
}

// Draws one camera from clear to canvases. The slot is the camera's position in the list given to
// Prepare, and the scene and particle passes use it to find what they prepared, so it must come
// from that same list. Blended content comes last, because it has to mix with the opaque meshes
// and the sky behind it.
int GlRenderer::State::DrawCamera(const RenderFrame& frame, size_t slot, const GlCameraSetup& camera) {
  ClearViewport(camera);
  EndPass(RenderPass::Clear);
  int draws = 0;
  const GLuint shadow = targets->shadowTexture();
  draws += scene->DrawOpaque(slot, camera, frame.environment, shadow);
  EndPass(RenderPass::Opaque);
  // After the opaque meshes, so the sky only shades what they leave uncovered.
  if (camera.camera->clear == CameraClear::Sky) draws += scene->DrawSky(camera, frame.environment);
  // Marked even when no sky was drawn, so that the transparent stage starts from a fresh mark.
  EndPass(RenderPass::Sky);
  draws += scene->DrawTransparent(slot, camera, frame.environment, shadow);
  draws += particles->Draw(slot, camera, frame.environment);
  draws += ui->DrawWorldCanvases(frame, camera, &stats.uiCommands);
  EndPass(RenderPass::Transparent);
  stats.meshesDrawn += scene->MeshesDrawn(slot);
  stats.particlesDrawn += particles->ParticlesDrawn(slot);
  return draws;
}

int GlRenderer::State::DrawScreenCanvases(const RenderFrame& frame, const std::vector<GlCameraSetup>& cameras,
                                          int width, int height) {
  std::vector<const ScreenCanvas*> order;
  for (const ScreenCanvas& canvas : frame.screenCanvases) order.push_back(&canvas);
  // Sorting pointers avoids copying the canvases, and the stable sort keeps those of equal order
  // as submitted: orders 5, 0, 5 draw as the second, the first, then the third.
  std::stable_sort(order.begin(), order.end(),
                   [](const ScreenCanvas* a, const ScreenCanvas* b) { return a->sortOrder < b->sortOrder; });
  int draws = 0;
  for (const ScreenCanvas* canvas : order) {
    PixelRect area{0, 0, width, height};
    if (canvas->camera != kFullScreen) {
      // Matched by the camera's index rather than by position, because cameras that draw nothing
      // may be absent from the list.
      const auto it = std::find_if(cameras.begin(), cameras.end(),
                                   [canvas](const GlCameraSetup& c) { return c.index == canvas->camera; });
      if (it == cameras.end()) continue;  // a canvas over a camera that draws nothing shows nothing
      area = it->pixels;
    }
    draws += ui->DrawScreenCanvas(canvas->list, area);
    stats.uiCommands += static_cast<int>(canvas->list.commands.size());
  }
  return draws;
}

void GlRenderer::Render(const RenderFrame& frame) {
  State& s = *state_;
  const WindowSize size = s.window.DrawableSize();
  // At least one pixel each way, so that a window reporting a zero size still gives usable
  // targets.
  const int width = std::max(1, size.width), height = std::max(1, size.height);
  const QualitySettings quality = s.window.qualitySettings();
  // The 3D view may be drawn smaller and stretched; the screen canvases stay sharp.
  const float scale = std::clamp(SplitScreen(frame) ? quality.splitScreenScale : quality.renderScale, 0.25f, 1.0f);
  // Rounded to the nearest pixel: a width of 1366 at a scale of 0.75 is 1024.5 and becomes 1025.
  // The lower bound keeps tiny windows from reaching zero.
  const int scene_width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int scene_height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  int samples = std::min(quality.msaaSamples, s.max_samples);
  // A window on the screen is drawn straight into; a hidden one (screenshots, tests) keeps its
  // picture in a target of its own, to be read back at any time.
  const bool on_window = s.window.shown();
  // When multisampled targets are refused, the same sizes are asked for again with no samples, and
  // the frame goes on.
  if (!s.targets->Ensure(width, height, scene_width, scene_height, samples, on_window)) {
    Log::Warning("Multisampled targets refused; drawing without multisampling");
    samples = 0;
    s.targets->Ensure(width, height, scene_width, scene_height, 0, on_window);
  }
  s.targets->EnsureShadowMap(quality.shadowMapSize);
  s.stats = {};
  s.StartPasses();
  const std::vector<GlCameraSetup> cameras = SetUpCameras(frame.cameras, scene_width, scene_height);
  // The same cameras at window size, used to place canvases; the scaled rectangles above would put
  // them too small and in the wrong place.
  const std::vector<GlCameraSetup> screen_cameras = SetUpCameras(frame.cameras, width, height);
  s.stats.cameras = static_cast<int>(cameras.size());
  // Both Prepare calls take the scaled list that the camera loop below walks, so slots agree
  // between preparing and drawing.
  s.scene->Prepare(frame, cameras, quality);
  s.particles->Prepare(frame, cameras);
  // Shadows come before the cameras because every camera is handed the shadow texture.
  int draws = s.scene->RenderShadows(*s.targets, frame.environment);
  s.EndPass(RenderPass::Shadows);

  s.gl.BindFramebuffer(GL_FRAMEBUFFER, s.targets->sceneFramebuffer());
  s.gl.Viewport(0, 0, scene_width, scene_height);
  // A scissor left on would confine the clear below to its rectangle.
  s.gl.Disable(GL_SCISSOR_TEST);
  // Where cameras drawing the sky tile the view, one clear of the whole depth buffer does for
  // all of them (a software rasteriser clears a whole buffer far faster than rectangles of it).
  // Otherwise each camera clears its own rectangle over a black picture.
  s.cleared = CamerasCover(cameras, scene_width, scene_height) && AllDrawTheSky(cameras);
  s.gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  s.gl.DepthMask(GL_TRUE);
  // The colour clear can be skipped in the first case because the sky cameras repaint every pixel
  // of the target.
  s.gl.Clear(s.cleared ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (size_t slot = 0; slot < cameras.size(); ++slot) draws += s.DrawCamera(frame, slot, cameras[slot]);
  // The scissor also cuts framebuffer blits, so the last camera's rectangle must not remain in
  // force for the steps that follow.
  s.gl.Disable(GL_SCISSOR_TEST);
  s.targets->Resolve();
  s.EndPass(RenderPass::Resolve);
  // The post pass gets a callback so that it can book its own stages at the points where they end.
  draws += s.post->Run(*s.targets, cameras, quality, [&s](RenderPass pass) { s.EndPass(pass); });
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, s.targets->final().framebuffer);
  draws += s.DrawScreenCanvases(frame, screen_cameras, width, height);
  s.gl.Disable(GL_SCISSOR_TEST);
  s.ui->EndFrame();
  s.EndPass(RenderPass::Ui);
  s.stats.drawCalls = draws;
  s.rendered = true;
}

void GlRenderer::Present() {
  State& s = *state_;
  // Framebuffer 0 is the window itself, so a frame drawn straight into it only needs the swap.
  // Otherwise the kept picture is first copied over, stretched if the window's size has changed
  // since.
  if (s.rendered && s.targets->final().framebuffer != 0) {
    const GlColorTarget& final = s.targets->final();
    const WindowSize size = s.window.DrawableSize();
    s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, final.framebuffer);
    s.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    s.gl.BlitFramebuffer(0, 0, final.width, final.height, 0, 0, size.width, size.height, GL_COLOR_BUFFER_BIT,
                         GL_LINEAR);
    s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  s.window.SwapBuffers();
}

Image GlRenderer::ReadPixels() {
  State& s = *state_;
  Image image;
  if (!s.rendered) return image;
  const GlColorTarget& final = s.targets->final();
  image.width = final.width;
  image.height = final.height;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, final.framebuffer);
  // The buffer has no padding between rows, so GL must not add any.
  s.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  s.gl.ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; pictures start at the top.
  const size_t row = static_cast<size_t>(image.width) * 4;
  // Swaps rows in place from the outside in; with an odd height the middle row stays put. For
  // height 5, rows 0 and 4 are swapped, then 1 and 3.
  for (int y = 0; y < image.height / 2; ++y) {
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(image.height - 1 - y) * row));
  }
  return image;
}

}  // namespace engine
