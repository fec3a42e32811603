#include "frontend/window/opengl_probe.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/temp_folder.hpp"

namespace bevel::frontend {
namespace {

// Renderer names as drivers report them: the software rasterisers (whatever their case or what
// follows their name) against GPUs, virtual GPUs that pass the work to the host, and nothing.
TEST(OpenGlProbe, SoftwareRenderersAreToldFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Mesa X11", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (ANGLE (Intel, Mesa Intel(R) Xe Graphics (TGL GT2), OpenGL 4.6))", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SoftwareRenderer(c.renderer), c.software) << c.renderer;
}

// The helper is a process of its own: its first line is the answer only when it ends well, and
// one that does not answer in time is ended rather than waited for.
class OpenGlProbeHelper : public ::testing::Test {
 protected:
  std::filesystem::path Helper(const std::string& body) {
    const std::filesystem::path file = folder.path() / ("helper" + std::to_string(++count));
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    ::chmod(file.c_str(), 0755);
    return file;
  }
  testing::TempFolder folder;
  int count = 0;
};

TEST_F(OpenGlProbeHelper, TheFirstLineOfAHelperThatEndsWellIsTheRenderer) {
  OpenGlProbe probe(Helper("echo 'llvmpipe (LLVM 15.0.6, 256 bits)'; echo more"));
  probe.Start();
  EXPECT_EQ(probe.Renderer(std::chrono::seconds(20)), "llvmpipe (LLVM 15.0.6, 256 bits)");
  // Asked again, the answer stands without another run.
  EXPECT_EQ(probe.Renderer(std::chrono::milliseconds(0)), "llvmpipe (LLVM 15.0.6, 256 bits)");
}

TEST_F(OpenGlProbeHelper, NoAnswerFromAFailingSilentHungOrMissingHelper) {
  for (const std::string& body :
       {std::string("echo 'llvmpipe'; exit 1"), std::string("exit 0"), std::string("printf x")}) {
    OpenGlProbe probe(Helper(body));
    EXPECT_EQ(probe.Renderer(std::chrono::seconds(20)), std::nullopt) << body;
  }
  // Started only when asked, and ended when the time is up.
  OpenGlProbe hung(Helper("exec sleep 60"));
  EXPECT_EQ(hung.Renderer(std::chrono::milliseconds(50)), std::nullopt);
  OpenGlProbe missing(folder.path() / "none");
  EXPECT_EQ(missing.Renderer(std::chrono::seconds(1)), std::nullopt);
}

}  // namespace
}  // namespace bevel::frontend
