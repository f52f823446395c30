// A headless platform over its own temporary asset and storage folders, with
// recording layers over its drawing and sound as the game has them.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "runtime/Recording.h"
#include "runtime/desktop/DesktopPlatform.h"
#include "tests/platform/TempDir.h"

namespace hog::test {

class HeadlessPlatform : public testing::Test {
 protected:
  void SetUp() override {
    desktop::DesktopOptions options;
    options.headless = true;
    options.audio = audio;
    options.assetDir = assets.path();
    options.storageDir = storage.file("data");
    prepareAssets();
    platform = std::make_unique<desktop::DesktopPlatform>(options);
    ASSERT_TRUE(platform->ok()) << platform->error();
    recorder_ = std::make_unique<RecordingDraw>(platform->draw());
    soundRecorder_ = std::make_unique<RecordingSound>(platform->sound());
  }
  // Set before SetUp: open SDL's dummy audio device (else the platform is silent).
  bool audio = false;
  // Files the platform should find at start (fonts, sprites).
  virtual void prepareAssets() {}

  // A PNG of the port after drawing a green square at (100, 100)-(300, 300)
  // on a magenta ground, saved in the asset folder.
  std::string makePng(const std::string& name) {
    hog::Draw& draw = platform->draw();
    draw.beginFrame({255, 0, 255});
    draw.setScreenSpace();
    draw.rect(100, 100, 300, 300, {0, 200, 0}, false, 1);
    draw.endFrame();
    EXPECT_TRUE(draw.screenshot(assets.file(name)));
    return assets.read(name);
  }

  RecordingDraw& recorder() { return *recorder_; }

  // The port after one frame on this ground, drawn in the screen phase
  // through the recording layer.
  Pixels frame(Color ground, const std::function<void(hog::Draw&)>& body) {
    hog::Draw& draw = recorder();
    draw.beginFrame(ground);
    draw.setScreenSpace();
    body(draw);
    draw.endFrame();
    Pixels port;
    EXPECT_TRUE(platform->sdlDraw().readPort(port));
    return port;
  }
  Pixels frame(const std::function<void(hog::Draw&)>& body) { return frame(kBlack, body); }
  RecordingSound& soundRecorder() { return *soundRecorder_; }

  TempDir assets, storage;
  std::unique_ptr<desktop::DesktopPlatform> platform;

 private:
  std::unique_ptr<RecordingDraw> recorder_;
  std::unique_ptr<RecordingSound> soundRecorder_;
};

}  // namespace hog::test
