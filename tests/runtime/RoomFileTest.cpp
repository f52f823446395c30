// Room files: every field read as written, and a value of the wrong type or
// out of its range refused with the file and the field named.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runtime/Rooms.h"

namespace hog::test {
namespace {

TEST(RoomFile, ReadsEveryField) {
  RoomDef room;
  std::string error;
  ASSERT_TRUE(parseRoom(R"({ "name": "Main_Screen", "width": 1920, "height": 640.5, "colour": [255, 0, 7.0],
      "music": "Music_Beach", "ambience": "Ambience_Beach", "extra": "ignored",
      "instances": [ { "kind": "A", "x": -3.5, "y": 2, "sprite": "s", "depth": -2147483648, "visible": false,
                       "xscale": 2, "yscale": -1, "image_speed": 0.5, "image_index": 3 },
                     { "kind": "B" } ] })",
                        "Main_Screen.json", room, &error))
      << error;
  EXPECT_EQ(room.name, "Main_Screen");
  EXPECT_EQ(room.width, 1920);
  EXPECT_EQ(room.height, 640.5);
  EXPECT_EQ(room.colour, (Color{255, 0, 7}));
  EXPECT_EQ(room.music, "Music_Beach");
  EXPECT_EQ(room.ambience, "Ambience_Beach");
  ASSERT_EQ(room.instances.size(), 2u);
  const InstanceDef& a = room.instances[0];
  EXPECT_EQ(a.kind, "A");
  EXPECT_EQ(a.x, -3.5);
  EXPECT_EQ(a.y, 2);
  EXPECT_EQ(a.sprite, "s");
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int literal. This is the lowest depth accepted; the highest is 2147483647, since the table
  // of refusals below turns away 2147483648.
  EXPECT_EQ(a.depth, -2147483647 - 1);
  EXPECT_EQ(a.visible, false);
  EXPECT_EQ(a.xscale, 2);
  EXPECT_EQ(a.yscale, -1);
  EXPECT_EQ(a.image_speed, 0.5);
  EXPECT_EQ(a.image_index, 3);
  const InstanceDef& b = room.instances[1];
  // The second instance gives only its kind. A position left out reads as 0, whereas depth,
  // sprite, visible and xscale left out must test false as conditions, which tells them apart from
  // values the room wrote.
  EXPECT_EQ(b.x, 0);
  EXPECT_FALSE(b.depth || b.sprite || b.visible || b.xscale);
}

// Messages have the form file, path of the field, offending value as JSON, then the rule it
// breaks; only text that is not JSON at all gets the shorter "malformed JSON in R.json". Several
// texts also lack "instances" yet expect the colour, width or ambience error, so the order of
// checks is pinned too: a missing instance list is reported after those fields. An explicit null
// is refused as a wrong value and is not treated as a field left out.
TEST(RoomFile, RefusesAValueOutOfItsRangeNamingTheFileAndTheField) {
  const struct {
    const char* text;
    // Compared whole, so a change to the wording, to the way numbers print (1e300 comes back as
    // 1e+300) or to the index in a path such as instances[1].kind breaks a case here.
    const char* error;
  } cases[] = {
      {R"({"name": "R", "colour": [0, 300, 0]})", "R.json: colour[1] is 300, not a whole number from 0 to 255"},
      {R"({"name": "R", "colour": [-1, 0, 0]})", "R.json: colour[0] is -1, not a whole number from 0 to 255"},
      {R"({"name": "R", "colour": [0, 0, 255.5]})", "R.json: colour[2] is 255.5, not a whole number from 0 to 255"},
      {R"({"name": "R", "colour": [0, 0, 1e300]})", "R.json: colour[2] is 1e+300, not a whole number from 0 to 255"},
      {R"({"name": "R", "colour": [0, "0", 0]})", R"(R.json: colour[1] is "0", not a whole number from 0 to 255)"},
      {R"({"name": "R", "colour": [0, 0]})", "R.json: colour is [0,0], not three components"},
      {R"({"name": "R", "width": 0})", "R.json: width is 0, not above 0"},
      {R"({"name": "R", "height": "tall"})", R"(R.json: height is "tall", not a finite number)"},
      {R"({"colour": [0, 0, 0]})", "R.json: name is missing"},
      {R"({"name": "R"})", "R.json: instances is missing"},
      {R"({"name": "R", "instances": null})", "R.json: instances is null, not a list"},
      {R"({"name": "R", "instances": [{"kind": "A", "x": null}]})",
       "R.json: instances[0].x is null, not a finite number"},
      {R"({"name": "R", "instances": [{"kind": "A", "y": 1, "depth": null}]})",
       "R.json: instances[0].depth is null, not a whole number from -2147483648 to 2147483647"},
      {R"({"name": "R", "colour": null, "instances": []})", "R.json: colour is null, not three components"},
      {R"({"name": "R", "instances": [{"kind": "A", "visible": null}]})",
       "R.json: instances[0].visible is null, not true or false"},
      {R"({"name": null})", "R.json: name is null, not a text"},
      {R"({"name": 7})", "R.json: name is 7, not a text"},
      {R"({"name": "R", "ambience": 3})", "R.json: ambience is 3, not a text"},
      {R"([1, 2])", "R.json: the room is [1,2], not an object"},
      {R"({"name": "R", "instances": {"kind": "A"}})", R"(R.json: instances is {"kind":"A"}, not a list)"},
      {R"({"name": "R", "instances": [{"kind": "A"}, {"x": 1}]})", "R.json: instances[1].kind is missing"},
      {R"({"name": "R", "instances": [{"kind": "A", "depth": 2147483648}]})",
       "R.json: instances[0].depth is 2147483648, not a whole number from -2147483648 to 2147483647"},
      {R"({"name": "R", "instances": [{"kind": "A", "depth": 1.5}]})",
       "R.json: instances[0].depth is 1.5, not a whole number from -2147483648 to 2147483647"},
      {R"({"name": "R", "instances": [{"kind": "A", "visible": 1}]})",
       "R.json: instances[0].visible is 1, not true or false"},
      {R"({"name": "R", "instances": [{"kind": "A", "x": "left"}]})",
       R"(R.json: instances[0].x is "left", not a finite number)"},
      {R"({"name": "R", "instances": [{"kind": "A", "sprite": ["s"]}]})",
       R"(R.json: instances[0].sprite is ["s"], not a text)"},
      {R"({"name": "R", "instances": [{"kind": "A", "image_index": true}]})",
       "R.json: instances[0].image_index is true, not a finite number"},
      {R"({"name": "R", "instances": [)", "malformed JSON in R.json"},
  };
  for (const auto& c : cases) {
    // A new room and error for each case, so nothing left by one refusal can satisfy the next.
    RoomDef room;
    std::string error;
    EXPECT_FALSE(parseRoom(c.text, "R.json", room, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// An instance of a kind the game does not have would be left out of its room without a word.
TEST(RoomFile, RefusesAKindTheGameDoesNotHave) {
  // Stands in for the game's list of objects and accepts exactly one name. The parser takes it as
  // an optional last argument; the tests above leave it out, and there kinds such as "A" pass.
  const KnownKind known = [](std::string_view kind) { return kind == "Code_Play_Button"; };
  RoomDef room;
  std::string error;
  EXPECT_TRUE(parseRoom(R"({"name": "R", "instances": [{"kind": "Code_Play_Button"}]})", "R.json", room, &error,
                        known))
      << error;
  // The first instance is valid and the second differs by one letter, so the refusal has to come
  // from looking past the first entry, and the index in the message has to be 1.
  EXPECT_FALSE(parseRoom(R"({"name": "R", "instances": [{"kind": "Code_Play_Button"}, {"kind": "Code_Pley_Button"}]})",
                         "R.json", room, &error, known));
  EXPECT_EQ(error, R"(R.json: instances[1].kind is "Code_Pley_Button", no object of the game)");
}

TEST(RoomFile, TheLibraryNamesTheFileThatIsWrong) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hog-rooms-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The order file lists room names, and each room is read from its name plus ".json". Start is
  // valid, so the failure can only come from Broken, whose 256 is the first whole number past the
  // allowed 255.
  std::ofstream(dir / "order.json") << R"(["Start", "Broken"])";
  std::ofstream(dir / "Start.json") << R"({"name": "Start", "instances": []})";
  std::ofstream(dir / "Broken.json") << R"({"name": "Broken", "colour": [0, 0, 256]})";
  RoomLibrary rooms;
  std::string error;
  // An EXPECT rather than an ASSERT, so a failure here still reaches the removal of the folder at
  // the end.
  EXPECT_FALSE(rooms.load(dir.string(), &error));
  // The library puts the full path in front, where the direct calls to parseRoom above show just
  // the name they were handed.
  EXPECT_EQ(error, (dir / "Broken.json").string() + ": colour[2] is 256, not a whole number from 0 to 255");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hog::test
