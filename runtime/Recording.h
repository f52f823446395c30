// Recording layers over drawing and sound: every call is forwarded and kept,
// so tests and headless runs can ask what a frame showed and what was heard.
#pragma once

#include <string>
#include <vector>

#include "runtime/Services.h"

namespace hog {

class RecordingDraw : public Draw {
 public:
  explicit RecordingDraw(Draw& inner) : inner_(inner) {}

  // The calls of the last complete frame (beginFrame to endFrame).
  const std::vector<DrawCall>& lastFrame() const { return last_; }
  // The calls of the frame being drawn.
  const std::vector<DrawCall>& currentFrame() const { return current_; }
  // false: record only, without rasterising.
  void setForward(bool on) { forward_ = on; }

  void sprite(const std::string& name, int frame, double x, double y, double xscale, double yscale,
              double angle, Color tint, double alpha) override;
  void text(double x, double y, const std::string& text, const TextStyle& style) override;
  void rect(double x1, double y1, double x2, double y2, Color color, bool outline, double alpha) override;
  void roundRect(double x1, double y1, double x2, double y2, double radius, Color color, double alpha) override;
  void picture(int handle, double x, double y, double w, double h) override;
  void tiled(const std::string& sprite, int frame, double x, double y) override;

  double textWidth(const std::string& font, const std::string& text) override;
  double textHeight(const std::string& font, const std::string& text) override;
  int fontPointSize(const std::string& font) override;
  std::string addSpriteFont(const std::string& sprite, int firstChar, int separation) override;
  int loadPicture(const std::string& assetFile) override;
  void freePicture(int handle) override;
  bool pictureExists(int handle) const override;
  void flushTextureCache() override;

  void beginFrame(Color clear) override;
  void setView(const View& view) override;
  void beginStill() override {
    if (forward_) inner_.beginStill();
  }
  void endStill() override {
    if (forward_) inner_.endStill();
  }
  void setScreenSpace() override;
  void endFrame() override;
  bool screenshot(const std::string& path) override;

 private:
  DrawCall& record(DrawCall::Kind kind, double x, double y);

  Draw& inner_;
  bool forward_ = true;
  bool screen_ = false;
  std::vector<DrawCall> current_, last_;
};

class RecordingSound : public Sound {
 public:
  explicit RecordingSound(Sound& inner) : inner_(inner) {}

  // "play NAME", "loop NAME", "stop NAME", "music NAME" ("music" alone when
  // it ends), "ambience NAME" (alike), "pause", "resume", oldest first.
  const std::vector<std::string>& log() const { return log_; }
  void clear() { log_.clear(); }

  void play(const std::string& name, bool loop) override;
  void stop(const std::string& name) override;
  bool playing(const std::string& name) const override { return inner_.playing(name); }
  void music(const std::string& name) override;
  const std::string& tune() const { return tune_; }  // the music last asked for; "" for none
  void ambience(const std::string& name) override;
  const std::string& ambienceName() const { return ambience_; }  // the ambience last asked for
  void setPaused(bool paused) override;

 private:
  Sound& inner_;
  std::vector<std::string> log_;
  std::string tune_, ambience_;
};

}  // namespace hog
