// Whether the display's OpenGL is only a software rasteriser, which DOSBox inside the window then
// draws without: its renderer's name, from bevel-gl-renderer (beside the window's module), run
// once in a process of its own once the window shows, and waited for only when a DOS program
// is about to start before it has answered.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bevel::frontend {

// Whether an OpenGL renderer of that name (GL_RENDERER) draws on the CPU: Mesa's llvmpipe,
// softpipe and swrast, and the other software rasterisers.
bool SoftwareRenderer(std::string_view renderer);

class OpenGlProbe {
 public:
  // `helper` is the program that names the renderer; empty: bevel-gl-renderer where Bevel
  // installs it (beside bevel in the build, in libexec/bevel once installed). Nothing runs yet.
  explicit OpenGlProbe(std::filesystem::path helper = {});
  // A helper still running is ended.
  ~OpenGlProbe();
  OpenGlProbe(const OpenGlProbe&) = delete;
  OpenGlProbe& operator=(const OpenGlProbe&) = delete;

  // Starts the helper, once; afterwards it does nothing.
  void Start();
  bool started() const { return started_; }
  // The renderer's name, starting the helper if need be and waiting up to `wait` for it; nullopt
  // when there is no helper, no OpenGL, or no answer in time (the helper is then ended).
  std::optional<std::string> Renderer(std::chrono::milliseconds wait);

 private:
  void Finish(bool answered);

  std::filesystem::path helper_;
  bool started_ = false;
  bool finished_ = false;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string read_;
  std::optional<std::string> renderer_;
};

}  // namespace bevel::frontend
