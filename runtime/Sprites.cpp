/*
 * Streams the sprite index into a name table and answers lookups and pixel collision tests from
 * it. A load that succeeds puts the whole table in place at once; one that fails leaves the
 * library empty and the reason in error_. A sheet is decoded when its pixels are first asked for,
 * by a caller or by the first collision test of an alpha-masked sprite. The masks cut from it are
 * stored in the SpriteInfo itself, so dropping the sheet cache does not touch them.
 */
#include "runtime/Sprites.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

namespace hog {

namespace {
constexpr std::uint8_t kSolidAlpha = 32;  // softer edges are not part of a shape
}

namespace {

// Reads the index as it streams past, one sprite's fields at a time, without
// building the whole document first (the index names a thousand sprites and
// is read at every start). A field of the wrong type keeps its default.
class IndexReader : public nlohmann::json::json_sax_t {
 public:
  explicit IndexReader(std::unordered_map<std::string, SpriteInfo>& out) : out_(out) {}

  // The index is an object (not an array or a single value).
  bool isObject() const { return object_; }

  // Depth 1 is the index object, whose keys are sprite names, and depth 2 is one sprite's fields.
  // A deeper key leaves key_ empty, so nested data is not taken for a field.
  bool key(string_t& k) override {
    if (depth_ == 1) {
      sprite_ = SpriteInfo();
      sprite_.name = k;
      // An entry without a speed gets 0, not the 1 a plain SpriteInfo starts with.
      sprite_.speed = 0;
    }
    key_ = depth_ == 2 ? k : std::string();
    return true;
  }
  bool start_object(std::size_t) override {
    object_ = object_ || depth_ == 0;
    ++depth_;
    return true;
  }
  bool end_object() override {
    // Falling back to depth 1 means a sprite's own object has closed. An entry without a sheet or
    // a positive size is dropped; a repeated name replaces the earlier entry.
    if (--depth_ == 1 && !sprite_.sheet.empty() && sprite_.w > 0 && sprite_.h > 0) {
      sprite_.frames = std::max(1, sprite_.frames);
      out_.insert_or_assign(sprite_.name, std::move(sprite_));
    }
    key_.clear();
    return true;
  }
  // Arrays count as depth too, so numbers in a list under "x" sit at depth 3 and are passed over.
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return number(v); }
  bool string(string_t& v) override {
    if (depth_ != 2) return true;
    if (key_ == "sheet") sprite_.sheet = v;
    else if (key_ == "mask") sprite_.alphaMask = v == "alpha";
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool number(double v) {
    if (depth_ != 2) return true;
    // Clamped first, since converting a double beyond int's range is undefined; the fraction is
    // then cut, so 48.9 gives 48.
    const auto whole = [v] { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    if (key_ == "x") sprite_.sx = whole();
    else if (key_ == "y") sprite_.sy = whole();
    else if (key_ == "w") sprite_.w = whole();
    else if (key_ == "h") sprite_.h = whole();
    else if (key_ == "frames") sprite_.frames = whole();
    else if (key_ == "xorigin") sprite_.xorigin = v;
    else if (key_ == "yorigin") sprite_.yorigin = v;
    else if (key_ == "speed") sprite_.speed = v;
    return true;
  }

  std::unordered_map<std::string, SpriteInfo>& out_;
  int depth_ = 0;
  bool object_ = false;
  SpriteInfo sprite_;
  std::string key_;
};

}  // namespace

bool Sprites::load(const std::string& assetDir, PixelDecoder decoder) {
  sprites_.clear();
  sheets_.clear();
  dir_ = assetDir + "/sprites";
  decoder_ = std::move(decoder);
  error_.clear();
  const std::string index = dir_ + "/index.json";
  std::ifstream in(index, std::ios::binary);
  if (!in) {
    error_ = index + " is missing";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Filled aside, so that an index that breaks off halfway does not leave half its sprites in the
  // library.
  std::unordered_map<std::string, SpriteInfo> read;
  IndexReader reader(read);
  if (!nlohmann::json::sax_parse(text, &reader) || !reader.isObject()) {
    error_ = index + " is damaged";
    return false;
  }
  sprites_ = std::move(read);
  return true;
}

std::string Sprites::checkSheets(const std::function<std::string(const std::string& path)>& check) const {
  if (!error_.empty()) return error_;
  // The set checks a sheet shared by several sprites once, and its sorted order makes the first
  // fault reported the same on each run.
  std::set<std::string> sheets;
  for (const auto& [name, sprite] : sprites_) sheets.insert(sprite.sheet);
  for (const std::string& sheet : sheets)
    if (const std::string why = check(dir_ + "/" + sheet); !why.empty()) return dir_ + "/" + sheet + " " + why;
  return {};
}

// The pointer refers into sprites_, so it must not be kept across another load.
const SpriteInfo* Sprites::find(const std::string& name) const {
  const auto it = sprites_.find(name);
  if (it != sprites_.end()) return &it->second;
  // The reporter is tested before the insert, so a name asked for while none is set is still
  // reported later.
  if (!name.empty() && reportUnknown_ && reported_.insert(name).second) reportUnknown_(name);
  return nullptr;
}

bool Sprites::solidAt(const SpriteInfo& s, int frame, int px, int py) const {
  if (px < 0 || py < 0 || px >= s.w || py >= s.h) return false;
  if (!s.alphaMask) return true;
  if (s.masks.empty()) loadMasks(s);
  if (s.masks.empty()) return true;  // no pixels to read: fall back to the box
  // Frames past the last wrap round: with 4 masks, frame 5 reads mask 1.
  const auto& mask = s.masks[static_cast<size_t>(frame) % s.masks.size()];
  return mask[static_cast<size_t>(py) * s.w + px];
}

const Pixels* Sprites::sheetPixels(const std::string& file) const {
  auto& sheet = sheets_[file];
  if (!sheet) {
    sheet = std::make_shared<Pixels>();
    // A failed decode stays cached as a sheet of width 0, so the file is not tried again on each
    // call, only after the cache is cleared.
    if (!decoder_ || !decoder_(dir_ + "/" + file, *sheet)) sheet->w = sheet->h = 0;
  }
  return sheet->w == 0 ? nullptr : sheet.get();
}

void Sprites::loadMasks(const SpriteInfo& s) const {
  const Pixels* sheet = sheetPixels(s.sheet);
  if (!sheet) return;
  s.masks.assign(s.frames, std::vector<bool>(static_cast<size_t>(s.w) * s.h, false));
  for (int f = 0; f < s.frames; ++f) {
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        // Frames lie side by side: with s.sx 100 and s.w 64, column 5 of frame 2 is sheet column
        // 100 + 128 + 5 = 233.
        const int sx = s.sx + f * s.w + x, sy = s.sy + y;
        // Pixels past the sheet's right or bottom edge stay non-solid, and so does an alpha of
        // exactly 32.
        if (sx < sheet->w && sy < sheet->h && sheet->alphaAt(sx, sy) > kSolidAlpha)
          s.masks[f][static_cast<size_t>(y) * s.w + x] = true;
      }
    }
  }
}

}  // namespace hog
