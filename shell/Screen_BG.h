// The full-screen background pictures of the main screen, the help screen
// and the level map, loaded from the asset folder when they are made.
#pragma once

#include <string>

#include "runtime/Instance.h"
#include "shell/Backdrop.h"

namespace hog {

// MainScreen_BG, HelpScreen_BG and LevelMap_BG: one picture file each.
class Screen_BG : public Instance {
 public:
  // flushCache: release the renderer's cached textures before loading.
  Screen_BG(std::string file, bool flushCache);
  void onCreate() override;
  void onDraw() override;
  void onRoomEnd() override;

  const std::string& file() const { return file_; }  // the picture it shows
  bool shown() const { return backdrop_.loaded(); }  // false when the file is missing

 protected:
  std::string file_;

 private:
  bool flushCache_;
  Backdrop backdrop_;
};

// The level map's background: the clear or the fail picture, chosen by how
// the level room ended.
class Level_Map_BG : public Screen_BG {
 public:
  Level_Map_BG();
  void onCreate() override;
};

}  // namespace hog
