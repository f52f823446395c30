// The asset folder as the game loads it (the build's own, made by assetgen and
// the hand-made rooms), plus fresh runs of assetgen for repeatability.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AssetNames.h"
#include "SpriteNames.h"
#include "Canvas.h"
#include "Objects.h"
#include "Text.h"
#include "runtime/pictures/AssetPictures.h"
#include "tests/assetgen/AssetFolder.h"

namespace fs = std::filesystem;
namespace sprites = hog::sprites;

namespace {

using assetgen::test::AssetFolder;
using assetgen::test::kAssets;

// Each row pins a sprite's frame count, origin and animation speed, so a change in assetgen that
// would shift or retime a picture in the game fails here. A name the folder lacks fails inside
// sprite(), which hands back an empty SpriteInfo, so the remaining rows are still checked.
TEST_F(AssetFolder, InterfaceSpritesHaveTheirFramesAndOrigins) {
  struct Case {
    const char* name;
    int frames;
    // True puts the origin at 0,0. False puts it at the middle of the frame, except for spr_logo,
    // which has its own branch below.
    bool topLeft;
    double speed;
  };
  const Case cases[] = {
      {sprites::spr_play_button, 2, false, 0},    {sprites::spr_help_button, 2, false, 0},
      {sprites::spr_exit_button, 2, false, 0},    {sprites::spr_sound_button, 3, false, 0},
      {sprites::spr_more_apps, 4, false, 0.025},  {sprites::spr_play_levelmap, 1, false, 0},
      {sprites::spr_exit_levelmap, 1, false, 0},  {sprites::spr_refresh, 1, false, 0},
      {sprites::spr_logout, 1, false, 0},         {sprites::spr_scroll_up, 1, false, 0},
      {sprites::spr_scroll_down, 1, false, 0},    {sprites::spr_loading, 8, false, 0.25},
      {sprites::spr_glyphs, 95, true, 0},         {sprites::sprLogo, 1, false, 0},
      {sprites::spr_hog_exit, 2, false, 0},       {sprites::spr_hint, 1, false, 0},
      {sprites::spr_outline, 1, false, 0},        {sprites::spr_cross, 1, false, 0},
      {sprites::spr_right, 12, false, 0.5},       {sprites::spr_wrong, 12, false, 0.5},
      {sprites::spr_level_clear, 1, false, 0},    {sprites::spr_game_over, 1, false, 0},
      {sprites::spr_layout, 1, true, 0},          {sprites::spr_tile_overlay, 2, true, 0},
      {sprites::spr_logo, 1, false, 0},           {sprites::spr_mg_just_launched, 1, true, 0},
      {sprites::spr_mg_most_played, 1, true, 0},  {sprites::spr_mg_exit, 1, true, 0},
      {sprites::sPlay, 1, true, 0},               {sprites::spr_mg_placeholder, 1, true, 0},
      {sprites::sprTableBack, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const hog::SpriteInfo& s = sprite(c.name);
    EXPECT_EQ(s.frames, c.frames);
    EXPECT_DOUBLE_EQ(s.speed, c.speed);
    if (c.topLeft) {
      EXPECT_EQ(s.xorigin, 0);
      EXPECT_EQ(s.yorigin, 0);
    } else if (std::string(c.name) == sprites::spr_logo) {
      EXPECT_DOUBLE_EQ(s.xorigin, s.w / 2.0);  // hangs from the top centre
      EXPECT_EQ(s.yorigin, 0);
    } else {
      // Dividing by 2.0 keeps the half pixel of an odd size: a frame 75 wide must have its origin
      // at 37.5, not 37.
      EXPECT_DOUBLE_EQ(s.xorigin, s.w / 2.0);
      EXPECT_DOUBLE_EQ(s.yorigin, s.h / 2.0);
    }
  }
  struct Size {
    const char* name;
    int w, h;
  };
  // These sprites must keep exact pixel sizes, on top of the frames and origins in the table
  // above. The layout, for one, has the 960 by 640 of the screen pictures.
  for (Size z : {Size{sprites::spr_layout, 960, 640}, Size{sprites::spr_tile_overlay, 64, 64},
                 Size{sprites::spr_mg_just_launched, 904, 50}, Size{sprites::spr_mg_most_played, 904, 50},
                 Size{sprites::spr_mg_exit, 56, 50}, Size{sprites::spr_mg_placeholder, 106, 106}}) {
    EXPECT_EQ(sprite(z.name).w, z.w) << z.name;
    EXPECT_EQ(sprite(z.name).h, z.h) << z.name;
  }
}

TEST_F(AssetFolder, LayoutIsOpenOverThePlayBand) {
  const hog::SpriteInfo& s = sprite(sprites::spr_layout);
  // Every seventh pixel both ways is enough to catch an opaque patch of 7 by 7 or larger anywhere
  // in rows 110 to 519. The first opaque pixel ends the test, so a filled band gives one message
  // and not thousands.
  for (int y = 110; y < 520; y += 7)
    for (int x = 0; x < 960; x += 7) ASSERT_FALSE(opaque(s, 0, x, y)) << x << "," << y;
  // The bars behind the find list and the score are solid.
  EXPECT_TRUE(opaque(s, 0, 480, 600));
  EXPECT_TRUE(opaque(s, 0, 10, 20));
}

// Frame f of spr_glyphs holds the character with code f + 32, so the 95 frames run from the space
// (32) to the tilde (126). Text can only be measured from these frames if each glyph keeps its own
// width and ends inside its frame.
TEST_F(AssetFolder, GlyphFramesLeaveRoomForMeasuring) {
  const hog::SpriteInfo& s = sprite(sprites::spr_glyphs);
  auto width = [&](int frame) {
    // Starting at -1 makes a frame without an opaque pixel come out as width 0. If the rightmost
    // opaque column is 11, the width is 12.
    int right = -1;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        if (opaque(s, frame, x, y)) right = std::max(right, x);
    return right + 1;
  };
  EXPECT_EQ(width(0), 0);                     // the space is empty
  // 'i' is code 105 and so frame 73, 'W' is code 87 and so frame 55. If the glyphs were stretched
  // to one common width, the two would be equal and this would fail.
  EXPECT_LT(width('i' - 32), width('W' - 32));  // glyphs keep their own widths
  for (int f = 1; f < s.frames; ++f) {
    EXPECT_GT(width(f), 0) << static_cast<char>(f + 32);
    // The comparison is strict so that the last column has to stay empty. A glyph that reaches it
    // has a width equal to s.w and may go on beyond the frame.
    EXPECT_LT(width(f), s.w) << "glyph " << static_cast<char>(f + 32) << " is cut off";
  }
}

// Find-list picture of object n in scene room r, by the family table.
std::string findListName(int r, int n) {
  // Both tables are indexed by r - 1, so r must be 1 to 10. Four families serve ten rooms, and the
  // suffix tells apart the rooms that share one: rooms 2, 6 and 10 all use L2, with no suffix,
  // "_II" and "_III".
  const char* family[] = {"L1", "L2", "L3", "L4", "L1", "L2", "L3", "L4", "L1", "L2"};
  const char* suffix[] = {"", "", "", "", "_II", "_II", "_II", "_II", "_III", "_III"};
  // The three rooms of family L1 have a fixed "1" in the middle, the others repeat the object's
  // number there. Room 9 with object 40 gives L1_1_40_III, room 6 with object 12 gives
  // L2_12_12_II.
  std::string middle = (r == 1 || r == 5 || r == 9) ? "1" : std::to_string(n);
  return std::string(family[r - 1]) + "_" + middle + "_" + std::to_string(n) + suffix[r - 1];
}

TEST_F(AssetFolder, EveryFindListPictureExists) {
  // Two names written out by hand check findListName itself, one for each form of the middle part,
  // before the loop relies on it.
  EXPECT_EQ(findListName(6, 12), "L2_12_12_II");
  EXPECT_EQ(findListName(9, 40), "L1_1_40_III");
  std::set<std::string> names;
  for (int r = 1; r <= 10; ++r)
    for (int n = 1; n <= 40; ++n) {
      std::string name = findListName(r, n);
      names.insert(name);
      const hog::SpriteInfo& s = sprite(name);
      EXPECT_EQ(s.frames, 1) << name;
      EXPECT_TRUE(sprites_->solidAt(s, 0, s.w / 2, s.h / 2)) << name << " shows nothing at its centre";
    }
  // 10 rooms of 40 objects make 400 names only if no two pairs share one, so no object can borrow
  // another's picture unnoticed.
  EXPECT_EQ(names.size(), 400u);
}

// Every name of AssetNames.h is a file of the folder (a font: an entry of
// the font index), and every sound and room of the folder has its name, so
// that a tune or a room added without one cannot slip by.
TEST_F(AssetFolder, EveryGeneratedNameIsInTheFolderAndEverySoundAndRoomNamed) {
  const auto exists = [](const std::string& path) { return fs::is_regular_file(std::string(kAssets) + "/" + path); };
  std::set<std::string> sounds, rooms;
  for (const char* s : hog::sounds::kAll) {
    EXPECT_TRUE(exists("sounds/" + std::string(s) + ".wav") || exists("sounds/" + std::string(s) + ".ogg")) << s;
    sounds.insert(s);
  }
  for (const char* r : hog::rooms::kAll) {
    EXPECT_TRUE(exists("rooms/" + std::string(r) + ".json")) << r;
    rooms.insert(r);
  }
  for (const char* p : hog::pictures::kAll) EXPECT_TRUE(exists(p)) << p;
  for (const char* p : hog::promo::kAll) EXPECT_TRUE(exists("promo/" + std::string(p))) << p;
  std::ifstream fontIndex(std::string(kAssets) + "/fonts/index.json");
  const nlohmann::json fonts = nlohmann::json::parse(fontIndex);
  std::set<std::string> named(std::begin(hog::fonts::kAll), std::end(hog::fonts::kAll));
  for (const auto& [name, font] : fonts.items()) EXPECT_TRUE(named.count(name)) << name;
  EXPECT_EQ(named.size(), fonts.size());
  EXPECT_STREQ(hog::fonts::default_, "default");

  for (const auto& entry : fs::directory_iterator(std::string(kAssets) + "/sounds"))
    EXPECT_TRUE(sounds.count(entry.path().stem().string())) << entry.path().filename() << " has no name";
  for (const auto& entry : fs::directory_iterator(std::string(kAssets) + "/rooms")) {
    if (entry.path().filename() == "order.json") continue;
    EXPECT_TRUE(rooms.count(entry.path().stem().string())) << entry.path().filename() << " has no name";
  }
}

TEST(HiddenObjectTable, FourHundredDistinctObjectsTheFontDraws) {
  // The set spans all themes, so an object may not turn up in two rooms any more than twice in
  // one. Decoys are not put into it and only need a picture.
  std::set<char32_t> codes;
  for (const auto& theme : assetgen::kThemes) {
    for (const auto& o : theme.objects) {
      EXPECT_TRUE(codes.insert(o.code).second) << o.name << " is listed twice";
      // A picture of width 0 counts as a character that the font cannot draw.
      EXPECT_GT(assetgen::emoji(o.code).w, 0) << o.name << " has no picture";
    }
    for (const auto& d : theme.decoys) EXPECT_GT(assetgen::emoji(d.code).w, 0) << d.name << " has no picture";
  }
}

TEST_F(AssetFolder, SceneRoomsHoldTheirInstancesInOrder) {
  for (int r = 1; r <= 10; ++r) {
    SCOPED_TRACE("room " + std::to_string(r));
    const hog::RoomDef* room = rooms_->find("Level_" + std::to_string(r));
    ASSERT_NE(room, nullptr);
    // The order is fixed: the background at 0, the hidden objects at 1 to 40, two decorations at
    // 41 and 42, and Code_ShowAD at 43. The checks below index by these places, so a wrong count
    // has to stop the test first.
    ASSERT_EQ(room->instances.size(), 44u);
    EXPECT_EQ(room->instances[0].kind, "Level_" + std::to_string(r) + "_BG");
    EXPECT_EQ(room->instances[0].x, 0);
    for (int n = 1; n <= 40; ++n) {
      const hog::InstanceDef& d = room->instances[n];
      EXPECT_EQ(d.kind, "Code_L1_" + std::to_string(n));
      EXPECT_EQ(d.sprite.value_or(""), "spr_scene" + std::to_string(r) + "_obj" + std::to_string(n));
      // A missing depth reads as 0 and fails this lower bound. Lower depths are drawn nearer, so
      // 100 to 149 keeps the objects in front of the decorations at 150.
      EXPECT_GE(d.depth.value_or(0), 100);  // nearer ones over farther ones...
      EXPECT_LT(d.depth.value_or(0), 150);  // ...all over the decorations
      EXPECT_TRUE(sprite(*d.sprite).alphaMask);
    }
    for (int k = 1; k <= 2; ++k) {
      const hog::InstanceDef& d = room->instances[40 + k];
      EXPECT_EQ(d.kind, "Scene_Decor");
      EXPECT_EQ(d.depth.value_or(0), 150);
      const hog::SpriteInfo& s = sprite(d.sprite.value_or(""));
      EXPECT_EQ(s.frames, 6);
      EXPECT_DOUBLE_EQ(s.speed, 0.1);
    }
    EXPECT_EQ(room->instances[43].kind, "Code_ShowAD");
  }
}

// A picture's sharper copy, NAME@2x.EXT, beside it.
std::string sharpCopy(const std::string& file) { return file.substr(0, file.rfind('.')) + "@2x" + file.substr(file.rfind('.')); }

TEST_F(AssetFolder, ScreenPicturesKeepTheirColourKeyInTheCorner) {
  std::vector<std::string> files = {"Main_Screen_BG.jpg", "Help_Screen_BG.jpg", "Level_Map_BG.jpg", "Level_Map_Clear.jpg",
                                    "Level_Map_Fail.jpg"};
  for (int r = 1; r <= 10; ++r) files.push_back("Level_" + std::to_string(r) + "_BG.jpg");
  for (const std::string& f : files)
    for (const int scale : {1, 2}) {  // the picture and its sharper copy
      const std::string file = scale == 1 ? f : sharpCopy(f);
      assetgen::Rgba8 img;
      ASSERT_TRUE(assetgen::readJpeg(kAssets + "/" + file, img)) << file;
      ASSERT_EQ(img.w, 960 * scale);
      ASSERT_EQ(img.h, 640 * scale);
      auto px = [&](int x, int y) { return &img.data[(static_cast<size_t>(y) * img.w + x) * 4]; };
      const std::uint8_t* key = px(0, img.h - 1);
      int holes = 0;
      for (int y = 0; y < 600 * scale; ++y)
        for (int x = 0; x < img.w; ++x) holes += std::equal(key, key + 3, px(x, y));
      EXPECT_LT(holes, 200 * scale * scale) << file << " has " << holes << " pixels of its key colour away from the corner";
    }
}

// What a copy is measured by, over a box of the first's pixels: how far it
// strays from the first once averaged back down (in 8-bit levels, colours
// times opacity), and the share of its 2 x 2 blocks, of those not wholly
// clear, that are not of one colour (none in a copy that is the first
// enlarged, none at all in a clear box).
struct CopyMeasure {
  double stray = 0, detail = 0;
  int blocks = 0;
};
CopyMeasure measureCopy(const assetgen::Rgba8& first, const assetgen::Rgba8& copy, int x0, int y0, int w, int h) {
  const auto level = [](const assetgen::Rgba8& p, int x, int y, int c) {
    const std::uint8_t* px = &p.data[(static_cast<size_t>(y) * p.w + x) * 4];
    return c == 3 ? px[3] : px[c] * px[3] / 255.0;
  };
  double stray = 0;
  int blocks = 0, detailed = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      bool uneven = false, seen = false;
      for (int c = 0; c < 4; ++c) {
        double lo = 255, hi = 0, sum = 0;
        for (int k = 0; k < 4; ++k) {
          const double v = level(copy, 2 * x + k % 2, 2 * y + k / 2, c);
          lo = std::min(lo, v), hi = std::max(hi, v), sum += v;
        }
        stray += std::abs(sum / 4 - level(first, x, y, c));
        uneven = uneven || hi - lo > 8;
        seen = seen || (c == 3 && hi > 0);
      }
      blocks += seen, detailed += seen && uneven;
    }
  return {stray / (4.0 * w * h), blocks ? static_cast<double>(detailed) / blocks : 0, blocks};
}

// Every sheet and picture the game draws has its sharper copy (docs/assets.md):
// twice the size, the same picture averaged back down, and each sprite and
// picture drawn anew at twice the resolution, not its pixels enlarged. (A
// small frame strays further: its text is hinted anew at twice the size, a
// glyph's edge a pixel over; one drawn at the wrong scale or place strays by
// tens of levels.)
TEST_F(AssetFolder, EverySheetAndPictureHasASharperCopyDrawnAnew) {
  std::ifstream in(kAssets + "/sprites/index.json");
  const nlohmann::json index = nlohmann::json::parse(in);
  std::map<std::string, std::pair<assetgen::Rgba8, assetgen::Rgba8>> sheets;
  for (const auto& [name, s] : index.items()) {
    const std::string sheet = "sprites/" + s["sheet"].get<std::string>();
    if (!sheets.count(sheet)) {
      auto& [first, copy] = sheets[sheet];
      ASSERT_TRUE(assetgen::readPng(kAssets + "/" + sheet, first)) << sheet;
      ASSERT_TRUE(assetgen::readPng(kAssets + "/" + sharpCopy(sheet), copy)) << sheet << " has no sharper copy";
      ASSERT_EQ(copy.w, 2 * first.w) << sheet;
      ASSERT_EQ(copy.h, 2 * first.h) << sheet;
    }
    const auto& [first, copy] = sheets[sheet];
    for (int f = 0; f < s["frames"].get<int>(); ++f) {
      const int w = s["w"], h = s["h"];
      const CopyMeasure m = measureCopy(first, copy, s["x"].get<int>() + f * w, s["y"], w, h);
      EXPECT_LT(m.stray, 20) << name << " frame " << f << " shows another picture in the copy";
      if (m.blocks > 0) {
        EXPECT_GT(m.detail, 0.01) << name << " frame " << f << " is its pixels enlarged";
      }
    }
  }
  for (const std::string picture : hog::pictures::kAll) {
    assetgen::Rgba8 first, copy;
    ASSERT_TRUE(assetgen::readJpeg(kAssets + "/" + picture, first)) << picture;
    ASSERT_TRUE(assetgen::readJpeg(kAssets + "/" + sharpCopy(picture), copy)) << picture << " has no sharper copy";
    ASSERT_EQ(copy.w, 2 * first.w) << picture;
    ASSERT_EQ(copy.h, 2 * first.h) << picture;
    const CopyMeasure m = measureCopy(first, copy, 0, 0, first.w, first.h);
    EXPECT_LT(m.stray, 5) << picture << " shows another picture in the copy";
    EXPECT_GT(m.detail, 0.01) << picture << " is its pixels enlarged";
  }
}

// The game reads its PNGs by its own fast decoder: every one the generator
// writes must take that way and come out as libpng reads it.
TEST(AssetPngs, EveryPngReadsTheFastWayAsLibpngReadsIt) {
  int pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
    if (entry.path().extension() != ".png") continue;
    const std::string file = fs::relative(entry.path(), kAssets).string();
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    hog::Pixels fast, careful;
    ASSERT_TRUE(hog::pictures::decodePlainPng(bytes, fast)) << file;
    ASSERT_TRUE(assetgen::test::decodePng(entry.path().string(), careful)) << file;
    // decodePng gives red first and the fast decoder blue first, so the first and third byte of
    // each pixel are swapped before the two buffers can be compared.
    for (std::size_t i = 0; i < careful.rgba.size(); i += 4) std::swap(careful.rgba[i], careful.rgba[i + 2]);
    EXPECT_EQ(fast.w, careful.w) << file;
    EXPECT_EQ(fast.h, careful.h) << file;
    // Comparing inside EXPECT_TRUE keeps a failure to one line. EXPECT_EQ would try to print both
    // pixel buffers.
    EXPECT_TRUE(fast.rgba == careful.rgba) << file << " reads other pixels by the fast way";
    ++pictures;
  }
  // An empty or wrong folder would pass the loop without checking anything, so a minimum number of
  // pictures is required.
  EXPECT_GT(pictures, 14);
}

// The characters a font file maps to a glyph (none if it cannot be opened).
std::set<FT_ULong> charactersOf(const std::string& file) {
  std::set<FT_ULong> characters;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return characters;
  FT_Face face = nullptr;
  if (!FT_New_Face(library, file.c_str(), 0, &face)) {
    FT_UInt glyph = 0;
    // FreeType sets the glyph index to 0 once the character map has no further entry, and that
    // ends the walk. The character code itself cannot serve as the end mark.
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph; c = FT_Get_Next_Char(face, c, &glyph)) characters.insert(c);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return characters;
}

// A font that draws players' names or the promotion catalogue's texts ships
// with every character of the system's face; the test overlay's, whose texts
// are the game's own, with printable ASCII at least.
TEST(AssetFonts, FacesThatDrawFreeTextKeepEveryCharacter) {
  std::ifstream in(kAssets + "/fonts/index.json");
  // With exceptions turned off, a missing or broken index parses to a discarded value, which the
  // next line reports as a plain failure.
  const nlohmann::json fonts = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(fonts.is_object());
  for (const auto& [name, font] : fonts.items()) {
    const std::string file = font.value("file", "");
    const std::set<FT_ULong> shipped = charactersOf(kAssets + "/fonts/" + file);
    if (name == "overlay") {
      for (FT_ULong c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(shipped.count(c)) << name << " lacks character " << c;
    } else {
      const std::set<FT_ULong> system = charactersOf(assetgen::kFontDir + file);
      // Two fonts that could not be opened would both give an empty set and compare equal. Asking
      // for more than 3000 characters in the system's face rules that out.
      EXPECT_GT(system.size(), 3000u) << file;
      EXPECT_TRUE(shipped == system) << name << " (" << file << ") ships " << shipped.size() << " of the system face's "
                                     << system.size() << " characters";
    }
  }
}

TEST(AssetgenRuns, TwoRunsWriteTheSameFiles) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  fs::path base = fs::temp_directory_path() / ("assetgen-test-" + std::to_string(::getpid()));
  fs::path a = base / "a", b = base / "b";
  ASSERT_EQ(std::system((std::string(ASSETGEN_BINARY) + " " + a.string() + " > /dev/null").c_str()), 0);
  ASSERT_EQ(std::system((std::string(ASSETGEN_BINARY) + " " + b.string() + " > /dev/null").c_str()), 0);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(a)) {
    if (!entry.is_regular_file()) continue;
    fs::path other = b / fs::relative(entry.path(), a);
    std::ifstream x(entry.path(), std::ios::binary), y(other, std::ios::binary);
    // A file that the second run did not write cannot be opened and reads as empty, so it shows up
    // as a difference to any file with content.
    std::string bx((std::istreambuf_iterator<char>(x)), {}), by((std::istreambuf_iterator<char>(y)), {});
    EXPECT_TRUE(bx == by) << fs::relative(entry.path(), a) << " differs between runs";
    ++files;
  }
  EXPECT_GT(files, 30);
  fs::remove_all(base);
}

}  // namespace
