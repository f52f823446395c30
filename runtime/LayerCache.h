// Still drawing kept as layers: a run of still instances (Instance::still:
// the scene, the hidden objects, the HUD frame) is recorded as the backend
// commands it makes, and compared with the same run's commands in the frame
// before. While they stay the same (the same camera, the same things in the
// same places, the same pictures) the backend's layer is put on the port
// instead of drawing them all again: through a zoomed camera that is one
// copy in place of a scaled, filtered scene. A run is drawn into its layer
// once its commands have stood for a frame, so the frames of a pinch cost
// what drawing costs. The first run of a frame, drawn over nothing but the
// room's colour, makes an opaque layer; any other is laid over the port with
// its transparency. A backend without layers gets every command as drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/DrawBackend.h"

namespace hog {

// A backend's drawing commands, kept to be compared and drawn later; every
// other call goes straight to the backend.
class DrawCommands : public DrawBackend {
 public:
  explicit DrawCommands(DrawBackend& backend) : backend_(backend) {}

  bool operator==(const DrawCommands& other) const { return commands_ == other.commands_; }
  void clear() { commands_.clear(); }
  void swap(DrawCommands& other) { commands_.swap(other.commands_); }
  void replay(DrawBackend& to) const;

  void blitSheet(const std::string& sheet, const SourceRect& source, const Placement& at) override;
  void blitPicture(int handle, const Placement& at) override;
  void rect(double left, double top, double right, double bottom, Color color, bool outline, double alpha) override;
  void roundRect(double left, double top, double right, double bottom, double radius, Color color,
                 double alpha) override;
  void blitRun(const std::string& font, const std::string& run, const Placement& at) override;

  void begin(Color clear) override { backend_.begin(clear); }
  void end() override { backend_.end(); }
  std::optional<FontInfo> font(const std::string& name) override { return backend_.font(name); }
  double runWidth(const std::string& font, const std::string& run) override { return backend_.runWidth(font, run); }
  bool readPort(Pixels& out) override { return backend_.readPort(out); }
  bool screenshot(const std::string& path) override { return backend_.screenshot(path); }
  int loadPicture(const std::string& assetFile) override { return backend_.loadPicture(assetFile); }
  void freePicture(int handle) override { backend_.freePicture(handle); }
  bool pictureSize(int handle, int& w, int& h) const override { return backend_.pictureSize(handle, w, h); }
  void flushTextureCache() override { backend_.flushTextureCache(); }

 private:
  struct Command {
    enum Kind { Sheet, Picture, Rect, RoundRect, Run } kind = Sheet;
    std::string name, text;  // sheet file or font; a run's text
    int handle = 0;
    SourceRect source;
    Placement at;
    double left = 0, top = 0, right = 0, bottom = 0, radius = 0, alpha = 1;
    Color color;
    bool outline = false;
    bool operator==(const Command&) const = default;
  };
  DrawBackend& backend_;
  std::vector<Command> commands_;
};

class LayerCache {
 public:
  explicit LayerCache(DrawBackend& backend) : backend_(backend), recording_(backend) {}

  // Off: every run is drawn as it comes (what the layers must look like).
  void setEnabled(bool on);
  void beginFrame(Color clear);
  // A still run starts: its drawing goes to the returned commands until end().
  DrawBackend& begin();
  void end();
  // Something was drawn on the port outside a still run.
  void drewOnPort() { bare_ = false; }

 private:
  struct Layer {
    DrawCommands commands;
    std::optional<Color> ground;
    unsigned long long contents = 0;
    bool drawn = false;  // the backend's layer holds these commands
  };
  DrawBackend& backend_;
  bool enabled_ = true;
  bool bare_ = true;  // nothing on the port yet but the clear colour
  Color clear_;
  DrawCommands recording_;
  std::vector<Layer> layers_;  // the frame's still runs, in drawing order
  size_t next_ = 0;
};

}  // namespace hog
