/*
 * Holds the objects that can appear in each themed room, and the groups of pictures too similar to
 * tell apart. A room's entry pairs its name with two lists of objects, each object given by its
 * Unicode code point, the words for it, a size, the places it may be put and, for some, the kind
 * of goods it is. The code point ties the two tables together: alike() takes two of them and looks
 * for a look-alike group that holds both. The tables are constant and nothing here changes them;
 * the only logic is that lookup. Short aliases at the top keep the rows narrow enough to read as a
 * table.
 */
#include "Objects.h"

#include <algorithm>

namespace assetgen {

namespace {
// Sizes from smallest to largest, shortened for the tables. The size belongs to an entry, not to
// the code point, so the same picture may differ from room to room: the rock 0x1FAA8 is S in the
// garden and M on the beach, and the wilted flower 0x1F940 is S in the garden and M in the
// greenhouse. These one-letter names are confined to this file by the unnamed namespace, so they
// can't clash with others elsewhere.
constexpr Size T = kTiny, S = kSmall, M = kMedium, L = kLarge, H = kHuge;
// Places are bits, and an object may go wherever one of its bits allows. Several aliases therefore
// stand for more than one place: Bo means shelf or ground, Pe perch or ground, Hk shelf or
// hanging, and BoH all three of shelf, ground and hanging. Gr, Wl, Fl, Sw and Un are single
// places. kGrow and kHang have no alias of their own and are written out, and rows may join
// further bits by hand, as in Wl | kGround for the shield or kFly | kHang for the balloon. Join
// them with |, since adding a bit that is already there would turn it into another.
constexpr unsigned Gr = kGround, Bo = kShelf | kGround, Pe = kPerch | kGround, Hk = kShelf | kHang, GrH = kGround | kHang,
                   BoH = kShelf | kGround | kHang, Wl = kWall, Fl = kFly, Sw = kSwim, Un = kUnder;
// Sh is a place like those above, while the other names on this line are kinds of goods and belong
// in the last field of an entry. Mixing the two compiles without complaint, as both are plain
// unsigned numbers. Kinds are bits as well: the mooncake is Bk | Sc, so it counts as bakery and as
// sweets. The fields are positional, so an entry that gives a kind must also spell out its place,
// which is why the market rows write Sh where other rooms simply stop after the size.
constexpr unsigned Sh = kShelf, Fv = kProduce, Bk = kBakery, Dl = kDeli, Sc = kSweets, Dk = kDrinks, Mo = kMoney;
}  // namespace

// In each room the first list has 40 objects, while the second varies in length, from 18 in the
// greenhouse upwards. No code point stands in the first lists of two rooms, nor in both lists of
// one room, so check both before adding one. The second lists do borrow from other rooms, and may
// change the words and places to suit: 0x1F422 is a tortoise in the garden and a turtle on the
// beach, and the bucket stands on the ground in the garden but also on shelves in the greenhouse.
// Fields left off the end of an entry take their defaults.
const std::array<RoomTheme, kRooms> kThemes = {{
    {"kitchen",
     {{{0x1F373, "frying pan", M, Hk}, {0x1FAD6, "teapot", M}, {0x1F944, "spoon", S, Hk}, {0x1F374, "fork and knife", S},
       {0x1F52A, "kitchen knife", M, Hk}, {0x1F962, "chopsticks", S}, {0x1F963, "bowl", M}, {0x1F35B, "curry rice", M},
       {0x2615, "coffee", S}, {0x1F35F, "chips", S}, {0x1F95B, "glass of milk", S}, {0x1F9C2, "salt", S},
       {0x1F9C8, "butter", S}, {0x1F36F, "honey pot", S}, {0x1F35E, "bread", M}, {0x1F950, "croissant", S},
       {0x1F956, "baguette", M}, {0x1F96F, "bagel", S}, {0x1F9C0, "cheese", S}, {0x1F95A, "egg", T},
       {0x1F95E, "pancakes", M}, {0x1F9C7, "waffle", S}, {0x1F953, "bacon", S}, {0x1F357, "drumstick", S},
       {0x1F355, "pizza", M}, {0x1F354, "burger", S}, {0x1F32D, "hot dog", S}, {0x1F96A, "sandwich", S},
       {0x1F968, "pretzel", S}, {0x1F9C1, "cupcake", S}, {0x1F370, "cake slice", S}, {0x1F382, "birthday cake", M},
       {0x1F369, "doughnut", S}, {0x1F36A, "cookie", T}, {0x1F967, "pie", M}, {0x1F36E, "custard", S},
       {0x1F372, "stew pot", M}, {0x1F96B, "tin can", S}, {0x1F35D, "spaghetti", M}, {0x1F9CA, "ice cube", T}}},
     {{0x1F34E, "apple", S},     {0x1F34B, "lemon", S},         {0x1F345, "tomato", S},       {0x1F955, "carrot", S},
      {0x1F9C5, "onion", S},     {0x1F9C4, "garlic", S},        {0x1F952, "cucumber", S},     {0x1F96C, "lettuce", S},
      {0x1F954, "potato", S},    {0x1F346, "aubergine", S},     {0x1F34C, "banana", S},       {0x1F347, "grapes", S},
      {0x1F350, "pear", S},      {0x1F34A, "tangerine", S},     {0x1F37E, "bottle", M},       {0x1F377, "wine glass", S},
      {0x1F9C3, "juice box", S}, {0x1F9FB, "kitchen roll", S},  {0x1F9FD, "sponge", S},       {0x1F36B, "chocolate", S},
      {0x1F961, "takeaway box", S}, {0x1F371, "lunch box", M},  {0x1F95F, "dumpling", S},     {0x1F9FA, "basket", M, Bo},
      {0x1F351, "peach", S},     {0x1F353, "strawberry", T},    {0x1F95D, "kiwi", S},         {0x1F330, "chestnut", T},
      {0x1F376, "sake", S},      {0x1F9C9, "mate", S},          {0x1F9F9, "broom", L, Gr},    {0x1FAA3, "bucket", M, Gr},
      {0x1F5D1, "bin", L, Gr},   {0x1F408, "cat", M, Gr}}},
    {"garden",
     {{{0x1F33B, "sunflower", M, kGrow}, {0x1F337, "tulip", S, kGrow}, {0x1F339, "rose", S, kGrow}, {0x1F33C, "daisy", S, kGrow},
       {0x1F338, "cherry blossom", S, kGrow}, {0x1F33A, "hibiscus", S, kGrow}, {0x1F340, "four-leaf clover", T, kGrow | kGround}, {0x1F341, "maple leaf", S, Gr},
       {0x1F9A8, "skunk", M, Gr}, {0x1F344, "mushroom", S, kGrow | kGround}, {0x1F9FA, "basket", M, Bo}, {0x1F99A, "peacock", L, Gr},
       {0x1F40C, "snail", T, Pe}, {0x1F41B, "caterpillar", S, Pe}, {0x1F98B, "butterfly", S, Fl}, {0x1F41D, "bee", T, Fl | kGrow},
       {0x1F41E, "ladybird", T, Pe}, {0x1F41C, "ant", T, Gr}, {0x1F997, "cricket", T, Pe}, {0x1F426, "bird", S, Pe},
       {0x1F43F, "chipmunk", S, Pe}, {0x1F994, "hedgehog", S, Gr}, {0x1F407, "rabbit", M, Gr}, {0x1F422, "tortoise", M, Gr},
       {0x1F986, "duck", M, Sw}, {0x1F413, "rooster", M, Gr}, {0x1F408, "cat", M, Bo}, {0x1F415, "dog", L, Gr},
       {0x1FAB1, "worm", S, Gr}, {0x1F99D, "raccoon", M, Gr}, {0x1F331, "seedling", S, kGrow}, {0x1F9A2, "swan", L, Sw},
       {0x1F9A1, "badger", M, Gr}, {0x1FABA, "nest with eggs", S, kShelf | kPerch}, {0x26F2, "fountain", L, Gr}, {0x1FAA8, "rock", S, Gr},
       {0x1FAB5, "log", M, Gr}, {0x1F989, "owl", S, Pe}, {0x1F54A, "dove", S, Fl}, {0x1F401, "mouse", T, Gr}}},
     {{0x1FAB4, "potted plant", M, Gr}, {0x1FAA3, "bucket", M, Gr},
      {0x1F9E4, "gloves", S},     {0x1F490, "bouquet", M},       {0x1FABB, "hyacinth", S, kGrow},     {0x1F940, "wilted flower", S, kGrow},
      {0x1F335, "cactus", M, Gr},     {0x1F98E, "lizard", S, Pe},        {0x1FAB2, "beetle", T, Pe},       {0x1F40D, "snake", M, Gr},
      {0x1F424, "chick", S, Gr},      {0x1F410, "goat", L, Gr},          {0x1F9AB, "beaver", M, Gr},
      {0x1F352, "cherries", T},   {0x1F345, "tomato", S, kGrow},        {0x1F955, "carrot", S, kGrow},       {0x1F966, "broccoli", S, kGrow},
      {0x1F96C, "lettuce", S, kGrow},    {0x1F6B2, "bicycle", H, Gr},       {0x1F411, "sheep", L, Gr},        {0x1F33E, "sheaf", M, kGrow},
      {0x1F343, "leaf", S, Gr},       {0x1F330, "chestnut", T, Gr},      {0x1F6DE, "wheel", L, Gr}}},
    {"beach",
     {{{0x1F41A, "seashell", T, Gr}, {0x1F980, "crab", S, Pe}, {0x1F420, "tropical fish", S, Un}, {0x1F41F, "fish", S, Un},
       {0x1F421, "pufferfish", S, Un}, {0x1F419, "octopus", S, Un}, {0x1F991, "squid", S, Un}, {0x1F99E, "lobster", M, Pe},
       {0x1F990, "shrimp", T, Un}, {0x1F42C, "dolphin", L, Sw}, {0x1F433, "whale", H, Sw}, {0x1F988, "shark", L, Sw},
       {0x1F9AD, "seal", L, Pe}, {0x1F427, "penguin", M, Gr}, {0x1F9A9, "flamingo", L, Gr}, {0x1F99C, "parrot", S, Fl},
       {0x1FABC, "jellyfish", S, Un}, {0x1F965, "coconut", S, Bo}, {0x1F34D, "pineapple", S, Bo}, {0x1F379, "tropical drink", S, Bo},
       {0x1F366, "ice cream cone", S, Bo}, {0x1F367, "shaved ice", S, Bo}, {0x26F1, "parasol", H, Gr}, {0x1F6DF, "ring buoy", M, GrH},
       {0x2693, "anchor", M, Gr}, {0x26F5, "sailboat", L, Sw}, {0x1F6A4, "speedboat", L, Sw}, {0x1F6F6, "canoe", L, Gr},
       {0x1FA71, "swimsuit", M, Bo}, {0x1F459, "bikini", S, Bo}, {0x1FA74, "flip-flop", S, Gr}, {0x1F576, "sunglasses", S, Bo},
       {0x1F452, "sun hat", M, Bo}, {0x1F9F4, "sun lotion", S, Bo}, {0x1F3D0, "volleyball", M, Gr}, {0x1FA81, "kite", M, Fl},
       {0x1F93F, "diving mask", S, Bo}, {0x1F3A3, "fishing rod", L, Gr}, {0x1FAB8, "coral", S, Un}, {0x1F9A6, "otter", M, Sw}}},
     {{0x1FAA3, "bucket", M, Gr},        {0x1F45F, "trainer", M, Gr},
      {0x1F392, "backpack", L, Gr},   {0x1F4F7, "camera", S, Bo},        {0x1F964, "cup with straw", S, Bo}, {0x1F9C3, "juice box", S, Bo},
      {0x1F349, "watermelon", M, Bo}, {0x1F34C, "banana", S, Bo},        {0x1F96D, "mango", S, Bo},        {0x1F94F, "flying disc", M, Gr}, {0x26BD, "football", M, Gr},      {0x1F422, "turtle", M, Gr},       {0x1F9FA, "basket", M, Gr},
      {0x1F45C, "bag", M, Gr},        {0x1F9E2, "cap", S, Bo},           {0x1F378, "cocktail", S},     {0x1F9CB, "bubble tea", S, Bo},
      {0x1F6E5, "motor boat", L, Sw},    {0x1FAA8, "rock", M, Gr},       {0x1F3C8, "rugby ball", M, Gr}}},
    {"workshop",
     {{{0x1F528, "hammer", M, Hk}, {0x1FA93, "axe", M, Hk}, {0x26CF, "pickaxe", L, GrH}, {0x1F527, "wrench", M, Hk},
       {0x1FA9B, "screwdriver", M, Hk}, {0x1F529, "nut and bolt", T}, {0x2699, "gear", S}, {0x1F5DC, "clamp", M, Hk},
       {0x1FA9A, "saw", L, Hk}, {0x1F9F0, "toolbox", L, Bo}, {0x1F9F2, "magnet", S}, {0x1FA9C, "ladder", H, Gr},
       {0x1F526, "torch", S, Hk}, {0x1F50B, "battery", T}, {0x1F50C, "plug", S}, {0x1F4A1, "light bulb", S, Hk},
       {0x1FA9D, "hook", S, kHang}, {0x26D3, "chain", M, GrH}, {0x1F9F1, "bricks", M, Gr}, {0x1FAA4, "mousetrap", S, Gr},
       {0x1F9EF, "fire extinguisher", L, GrH}, {0x1F6E2, "oil drum", L, Gr}, {0x1F6B2, "bicycle", H, Gr}, {0x1F6F4, "scooter", H, Gr},
       {0x1F6F9, "skateboard", L, Gr}, {0x1FAA0, "plunger", M, Gr}, {0x1F4FA, "television", M, Bo}, {0x1F6DE, "wheel", L, Gr},
       {0x26D1, "helmet", M, BoH}, {0x1F97D, "goggles", S, Hk}, {0x1F9BA, "safety vest", M, kHang}, {0x1F9EA, "test tube", S},
       {0x1F52C, "microscope", M}, {0x1F4CF, "ruler", M, Hk}, {0x1F4D0, "set square", M, Hk}, {0x2702, "scissors", S, Hk},
       {0x2696, "scales", M}, {0x1F511, "key", T, Hk}, {0x1F512, "padlock", S, Hk}, {0x1F9EB, "petri dish", S}}},
     {{0x1F4E6, "parcel", M, Bo},     {0x1F4FB, "radio", M},         {0x1F5A5, "computer", L},     {0x1F9FD, "sponge", S},
      {0x1F9FB, "paper roll", S}, {0x1F9F9, "broom", L, Gr},         {0x1FAA3, "bucket", M, Gr},       {0x1F697, "toy car", M},
      {0x1F3CD, "model motorbike", M}, {0x1F6A7, "barrier", L, Gr},  {0x1F58C, "paintbrush", S},   {0x1F3A8, "palette", M},
      {0x1F321, "thermometer", S}, {0x1F9ED, "compass", S},      {0x1F56F, "candle", S},       {0x1FA94, "oil lamp", S},
      {0x1F9E4, "gloves", S},     {0x1F97E, "boots", M, Gr},         {0x1F9E2, "cap", S},          {0x1F4BC, "briefcase", M, Bo},
      {0x1F4E1, "dish aerial", M}, {0x1F4E0, "fax", M},          {0x1F6FC, "roller skate", M, Bo}, {0x1F3CE, "racing car", M},
      {0x1F4FC, "videocassette", S}, {0x1F9F4, "bottle", S},
      {0x1F50D, "magnifying glass", S}, {0x1F52D, "telescope", L, Gr}, {0x1F3A3, "fishing rod", L, Gr}, {0x1F6F7, "sledge", L, Gr}, {0x1F3BF, "skis", L, Gr}, {0x1F9FA, "basket", M, Bo}, {0x1F5D1, "bin", L, Gr}}},
    {"library",
     {{{0x1F4D5, "red book", M}, {0x1F4D7, "green book", M}, {0x1F4D8, "blue book", M}, {0x1F4DA, "stack of books", M},
       {0x1F4D6, "open book", M}, {0x1F4D3, "notebook", M}, {0x1F4DC, "scroll", M}, {0x1F4F0, "newspaper", M},
       {0x270F, "pencil", S}, {0x1F4C7, "card index", M}, {0x1F58B, "fountain pen", S}, {0x1F58C, "paintbrush", S},
       {0x1F4CE, "paperclip", T}, {0x1F4CC, "drawing pin", T}, {0x1F52D, "telescope", L, Gr}, {0x1F516, "bookmark", S},
       {0x1F3F7, "label", S}, {0x2709, "envelope", S}, {0x1F4E6, "parcel", M, Bo}, {0x1F4C1, "folder", M},
       {0x1F5C3, "card box", M}, {0x1F5C4, "filing cabinet", H, Gr}, {0x1F5D1, "waste basket", L, Gr}, {0x1F50D, "magnifying glass", S},
       {0x1F56F, "candle", S}, {0x1F30D, "globe", M}, {0x1F5FA, "world map", M, Wl}, {0x231B, "hourglass", S},
       {0x23F0, "alarm clock", S}, {0x1F570, "mantel clock", M}, {0x1FAB6, "feather", S}, {0x1F9EE, "abacus", M},
       {0x1F4C5, "calendar", S, kShelf | kWall}, {0x1F4BB, "laptop", M}, {0x1F5A8, "printer", M}, {0x2328, "keyboard", M},
       {0x1F4BE, "floppy disk", S}, {0x260E, "telephone", M}, {0x1F4FB, "radio", M}, {0x1F4F7, "camera", S}}},
     {{0x1F4D1, "bookmark tabs", S}, {0x1F4CB, "clipboard", M},  {0x1F4E5, "in tray", M},      {0x1F4E4, "out tray", M},
      {0x1FA91, "chair", H, Gr},    {0x1F3FA, "vase", M, Bo},          {0x1F9ED, "compass", S},      {0x1F4F1, "phone", S},
      {0x1F5B1, "mouse", S},      {0x1F4BF, "disc", S},          {0x1F3A8, "palette", M},      {0x1F3EE, "lantern", M},
      {0x1F52C, "microscope", M}, {0x231A, "watch", S},          {0x1FAB4, "potted plant", M, Bo}, {0x1F335, "cactus", M},
      {0x1F490, "bouquet", M},    {0x1F4C4, "page", S},          {0x1F392, "backpack", L, Gr}, {0x1F4BC, "briefcase", M, Bo},
      {0x1F9EA, "test tube", S},     {0x1F321, "thermometer", S},  {0x1F4C0, "dvd", S},
      {0x1F4C8, "chart", S},      {0x1F5BC, "picture", M, Wl},
      {0x1F4FC, "videocassette", S}, {0x1F4E0, "fax", M}, {0x1F9F6, "yarn", S}, {0x1F9F8, "teddy bear", M}, {0x1F3BB, "violin", M}, {0x1F514, "bell", S}, {0x1F3A9, "top hat", M}, {0x1F576, "sunglasses", S}}},
    {"bedroom",
     {{{0x1F4F1, "mobile phone", S}, {0x1FAAD, "fan", S}, {0x1F302, "umbrella", L, GrH}, {0x1FA91, "chair", H, Gr},
       {0x1FA9E, "mirror", M, kShelf | kWall}, {0x1F4BC, "briefcase", M, Bo}, {0x1FA73, "shorts", S, Hk}, {0x1F5BC, "framed picture", M, Wl},
       {0x1F9E6, "socks", S, BoH}, {0x1F455, "t-shirt", M, Hk}, {0x1F456, "jeans", M, Hk}, {0x1F457, "dress", M, Hk},
       {0x1F458, "kimono", M, kHang}, {0x1F9E5, "coat", M, kHang}, {0x1F454, "tie", S, Hk}, {0x1F9E3, "scarf", S, Hk},
       {0x1F45B, "purse", S}, {0x1F45C, "handbag", M, BoH}, {0x1F392, "backpack", L, GrH}, {0x1F45E, "shoe", M, Gr},
       {0x1F45F, "trainer", M, Gr}, {0x1F460, "high heel", M, Gr}, {0x1F462, "boot", M, Gr}, {0x1FA70, "ballet shoes", S, GrH},
       {0x1F451, "crown", S}, {0x1F3A9, "top hat", M}, {0x1F9E2, "cap", S, Hk}, {0x1F48D, "ring", T},
       {0x1F48E, "gem", T}, {0x1F484, "lipstick", T}, {0x1F453, "glasses", S}, {0x231A, "watch", S},
       {0x1F9FC, "soap", S}, {0x1FAA5, "toothbrush", S}, {0x1F9FD, "sponge", S}, {0x1F9FB, "paper roll", S},
       {0x1F393, "graduation cap", S}, {0x1FA92, "razor", S}, {0x1FAAE, "hair pick", S}, {0x1F9F7, "safety pin", T}}},
     {{0x1F9F8, "teddy bear", M, Bo}, {0x1F452, "hat", M, Hk},           {0x1F9E4, "gloves", S},       {0x1F45A, "blouse", M},
      {0x1F9F4, "lotion", S},     {0x1F56F, "candle", S},        {0x1F4DA, "books", M},        {0x1F4D6, "open book", M},
      {0x23F0, "alarm clock", S}, {0x1F570, "clock", M},         {0x1FAB4, "potted plant", M}, {0x1F490, "bouquet", M},
      {0x1F9F6, "yarn", S},       {0x1F380, "ribbon", S},        {0x1F381, "gift", M, Bo},         {0x1FA86, "dolls", M},
      {0x1F9FA, "basket", M, Bo},     {0x1F4FB, "radio", M},         {0x1F4F7, "camera", S},       {0x1F3A7, "headphones", S},
      {0x1F4BB, "laptop", M},     {0x1F9F3, "suitcase", L, Gr},      {0x1F3B8, "guitar", L, Gr},       {0x1F5DD, "old key", S},
      {0x1F9F5, "thread", S},     {0x1FAA1, "needle", S},
      {0x1F4D5, "red book", M}, {0x1F4D8, "blue book", M}, {0x1F33B, "sunflower", M}, {0x1F337, "tulip", S}, {0x1F338, "blossom", S}, {0x1FA80, "yo-yo", S}, {0x1F3B2, "dice", T}, {0x1F9E9, "puzzle piece", S}, {0x1F3AE, "game pad", S}, {0x1F3BE, "racket", M}, {0x1F6CD, "shopping bags", M, Bo}}},
    {"attic",
     {{{0x1F9F3, "suitcase", L, Gr}, {0x1F3BB, "violin", M, Bo}, {0x1F3BA, "trumpet", M, Bo}, {0x1F3B7, "saxophone", M, Bo},
       {0x1F3B8, "guitar", L, Gr}, {0x1FA95, "banjo", L, Gr}, {0x1F941, "drum", M, Bo}, {0x1FA98, "long drum", M, Gr},
       {0x1F3B9, "keyboard", L, Gr}, {0x1FA97, "accordion", M, Bo}, {0x1F4EF, "post horn", M, kHang}, {0x1F514, "bell", S, kHang},
       {0x1F3FA, "amphora", M, Bo}, {0x1F4FC, "videocassette", S}, {0x1F578, "spider web", L, Wl}, {0x1F577, "spider", T, kHang},
       {0x1F987, "bat", S, kHang}, {0x1F400, "rat", S, Gr}, {0x1F9ED, "compass", S}, {0x1F52E, "crystal ball", S},
       {0x1FA84, "magic wand", S}, {0x1F39E, "film strip", M}, {0x1F4FD, "film projector", M, Bo}, {0x1F3A5, "movie camera", M, Bo},
       {0x1F3EE, "paper lantern", M, kHang}, {0x1FA94, "oil lamp", S}, {0x1F6E1, "shield", M, Wl | kGround}, {0x2694, "crossed swords", M, Wl},
       {0x1F3F9, "bow and arrow", M, Wl | kGround}, {0x1F9F6, "yarn", S, Bo}, {0x1F9F5, "thread", S}, {0x1FAA1, "needle", S},
       {0x1FAA2, "knot", S, kHang}, {0x1F9F9, "broom", L, Gr}, {0x2697, "alembic", M}, {0x1FA87, "maracas", S},
       {0x1F4EB, "mailbox", M, Gr}, {0x1FA99, "coin", T}, {0x1F4B0, "money bag", S, Bo}, {0x1F5DD, "old key", S, kHang}}},
     {{0x1F9F8, "teddy bear", M, Bo}, {0x1FA86, "dolls", M},         {0x1F4FB, "radio", M},        {0x1F570, "clock", M},
      {0x23F0, "alarm clock", S}, {0x1F4DA, "books", M},         {0x1F4E6, "parcel", M, Bo},       {0x1F4BC, "briefcase", M, Bo},
      {0x1F3A9, "top hat", M, Hk, kClothes}, {0x1F452, "hat", M, Hk, kClothes}, {0x1F9E3, "scarf", S, Hk, kClothes},        {0x1FA88, "flute", M},
      {0x1F3A4, "microphone", S}, {0x1F5BC, "picture", M, Wl},       {0x1FA9E, "mirror", M, Wl},
      {0x1F4FA, "television", M, Bo}, {0x1F52D, "telescope", L, Gr},     {0x1F5FA, "map", M, Wl},          {0x1F30D, "globe", M},
      {0x1FAA3, "bucket", M, Gr},     {0x1F9FA, "basket", M, Bo},        {0x1F6F7, "sledge", L, Gr},       {0x1F3BF, "skis", L, Gr},
      {0x1F392, "backpack", L, Gr},   {0x1F462, "boot", M, Gr},
      {0x1F4D5, "red book", M}, {0x1F4D7, "green book", M}, {0x1F4DC, "scroll", M}, {0x1F4F0, "newspaper", M}, {0x1F3BE, "racket", M}, {0x1FA80, "yo-yo", S}, {0x1F9E9, "puzzle piece", S}, {0x1F3B2, "dice", T}, {0x1F526, "torch", S}, {0x1F9F0, "toolbox", L, Bo}}},
    {"greenhouse",
     {{{0x1F335, "cactus", M, kGrow}, {0x1F33E, "sheaf", M, Bo}, {0x1F33F, "herb", S, kGrow}, {0x2618, "shamrock", T, kGrow},
       {0x1F96D, "mango", S, kGrow}, {0x1FAB7, "lotus", M, kGrow}, {0x1F330, "chestnut", T, kGrow}, {0x1F95C, "peanuts", T, kGrow},
       {0x1FAD8, "beans", T, kGrow}, {0x1FAD1, "bell pepper", S, kGrow}, {0x1F336, "chilli", S, kGrow}, {0x1F952, "cucumber", S, kGrow},
       {0x1F96C, "lettuce", S, kGrow}, {0x1F966, "broccoli", S, kGrow}, {0x1F955, "carrot", S, kGrow}, {0x1F33D, "corn", S, kGrow},
       {0x1F346, "aubergine", S, kGrow}, {0x1F345, "tomato", S, kGrow}, {0x1F954, "potato", S, kGrow}, {0x1F9C5, "onion", S, kGrow},
       {0x1F9C4, "garlic", S, kGrow}, {0x1F360, "sweet potato", S, kGrow}, {0x1F490, "bouquet", M}, {0x1F940, "wilted flower", M, kGrow},
       {0x1F98E, "lizard", S, Bo}, {0x1F40D, "snake", M, Bo}, {0x1FAB2, "beetle", T}, {0x1F332, "little fir", S, kGrow},
       {0x1F9A5, "sloth", M, kHang}, {0x1F9E4, "gloves", S, Hk}, {0x1FAA3, "bucket", M, Bo}, {0x1F321, "thermometer", S, Wl | kHang},
       {0x1FAB9, "empty nest", S}, {0x1FABB, "hyacinth", S, kGrow}, {0x1FADB, "pea pod", S, kGrow}, {0x1FADA, "ginger", S, kGrow},
       {0x1F424, "chick", S, Bo}, {0x1FAD2, "olives", S, kGrow}, {0x1F353, "strawberry", T, kGrow}, {0x1FAB0, "fly", T, Fl}}},
     {{0x1F344, "mushroom", S, kGrow},   {0x1F33B, "sunflower", M, Bo},     {0x1F337, "tulip", S, kGrow},        {0x1F339, "rose", S, kGrow},
      {0x1F33C, "daisy", S, kGrow},      {0x1F33A, "hibiscus", S, kGrow},      {0x1F338, "blossom", S, kGrow},      {0x1F34B, "lemon", S, kGrow},
      {0x1F34A, "tangerine", S, kGrow},  {0x1F40C, "snail", T, kGrow},         {0x1F41B, "caterpillar", S},  {0x1F41E, "ladybird", T, kGrow},
      {0x1F422, "tortoise", M, Gr},   {0x1FAB1, "worm", S, kGrow},          {0x1F9FA, "basket", M, Bo},       {0x1F9F9, "broom", L, Gr},
      {0x2702, "scissors", S},    {0x1F9EA, "test tube", S}}},
    {"toy shop",
     {{{0x1F9F8, "teddy bear", M, Bo}, {0x1F388, "balloon", M, kFly | kHang}, {0x1F381, "gift", M, Bo}, {0x1F380, "ribbon", S},
       {0x1F38F, "carp streamer", M, kHang}, {0x1F390, "wind chime", S, kHang}, {0x1F9E9, "puzzle piece", S}, {0x1F3B2, "dice", T},
       {0x265F, "chess pawn", S}, {0x1F3AF, "dartboard", M, kShelf | kWall}, {0x1F3B3, "bowling", M, Bo}, {0x1F3AE, "game pad", S},
       {0x1F579, "joystick", S}, {0x1FA85, "pinata", M, kHang}, {0x1FA86, "nesting dolls", M}, {0x1F682, "locomotive", M},
       {0x1F680, "rocket", M}, {0x1F6F8, "flying saucer", M, Hk}, {0x2708, "aeroplane", M, Hk}, {0x1F681, "helicopter", M, Hk},
       {0x1F692, "fire engine", M}, {0x1F693, "police car", M}, {0x1F68C, "bus", M}, {0x1F69C, "tractor", M},
       {0x1F3CE, "racing car", M}, {0x1F69A, "lorry", M}, {0x26BD, "football", M, Bo}, {0x1F3C0, "basketball", M, Bo},
       {0x1F3C8, "rugby ball", M, Bo}, {0x26BE, "baseball", S}, {0x1F3BE, "tennis racket", M}, {0x1F3D3, "table tennis", M},
       {0x1F6FC, "roller skate", M, Bo}, {0x1F94A, "boxing glove", M, BoH}, {0x1F6F7, "sledge", L, Gr}, {0x1F94F, "flying disc", M},
       {0x1FA83, "boomerang", M}, {0x1F3A8, "palette", M}, {0x1F3A0, "carousel horse", L, Gr}, {0x1F004, "mahjong tile", S}}},
     {{0x1F6F4, "scooter", H, Gr},    {0x1F6F9, "skateboard", L, Gr},    {0x1FA81, "kite", M, Hk},         {0x1F0CF, "playing card", S},
      {0x1F3B4, "flower cards", S}, {0x1F697, "car", M},         {0x1F695, "taxi", M},         {0x1F691, "ambulance", M},
      {0x1F6FB, "pickup truck", M}, {0x1F6A2, "ship", M},        {0x26F5, "sailboat", M},      {0x1F3D2, "hockey stick", M},
      {0x1F3CF, "cricket bat", M}, {0x1F3BF, "skis", L, Gr},         {0x1F3B9, "toy piano", M},    {0x1F941, "toy drum", M, Bo},
      {0x1FA87, "maracas", S},    {0x1F3BA, "trumpet", M},       {0x1F38E, "dolls", M},        {0x1F389, "party popper", S},
      {0x1F38A, "confetti ball", S}, {0x1F3B1, "pool ball", S},  {0x1F94E, "softball", S}}},
    {"market",  // by the stall that sells them: fruit and vegetables, bread and sweets, the deli, drinks
     {{{0x1F34E, "apple", S, Sh, Fv}, {0x1F350, "pear", S, Sh, Fv}, {0x1F34A, "tangerine", S, Sh, Fv}, {0x1F34B, "lemon", S, Sh, Fv},
       {0x1F34C, "banana", S, Hk, Fv}, {0x1F349, "watermelon", M, Sh, Fv}, {0x1F347, "grapes", S, Hk, Fv}, {0x1F961, "takeaway box", S, Sh, Dl},
       {0x1FAD0, "blueberries", T, Sh, Fv}, {0x1F348, "melon", M, Sh, Fv}, {0x1F352, "cherries", T, Sh, Fv}, {0x1F351, "peach", S, Sh, Fv},
       {0x1F371, "lunch box", M, Sh, Dl}, {0x1F95D, "kiwi", S, Sh, Fv}, {0x1F951, "avocado", S, Sh, Fv}, {0x1F969, "steak", M, Sh, Dl},
       {0x1F356, "meat on the bone", M, Hk, Dl}, {0x1F364, "fried prawn", S, Sh, Dl}, {0x1F363, "sushi", S, Sh, Dl}, {0x1F359, "rice ball", S, Sh, Dl},
       {0x1F96E, "mooncake", S, Sh, Bk | Sc}, {0x1F361, "dango", S, Sh, Sc | Dl}, {0x1F95F, "dumpling", S, Sh, Dl}, {0x1F32E, "taco", S, Sh, Dl},
       {0x1F32F, "burrito", S, Sh, Dl}, {0x1F9C6, "falafel", S, Sh, Dl}, {0x1F37F, "popcorn", S, Sh, Sc}, {0x1F36C, "sweet", T, Sh, Sc},
       {0x1F36D, "lollipop", S, Sh, Sc}, {0x1F36B, "chocolate bar", S, Sh, Sc}, {0x1F9C3, "juice box", S, Sh, Dk | Fv}, {0x1F37E, "bottle", M, Sh, Dk},
       {0x1F377, "wine glass", S, Sh, Dk}, {0x1F964, "cup with straw", S, Sh, Dk}, {0x1F960, "fortune cookie", S, Sh, Bk | Sc}, {0x1F6D2, "shopping trolley", H, Gr},
       {0x1F9FE, "receipt", S, Hk, Mo}, {0x1F4B5, "banknote", S, Sh, Mo}, {0x1FAD9, "jar", S, Sh, Fv}, {0x1F9C9, "mate", S, Sh, Dk}}},
     {{0x1F345, "tomato", S, Sh, Fv},     {0x1F955, "carrot", S, Sh, Fv},        {0x1F33D, "corn", S, Sh, Fv},         {0x1F966, "broccoli", S, Sh, Fv},
      {0x1F96C, "lettuce", S, Sh, Fv},    {0x1F954, "potato", S, Sh, Fv},        {0x1F9C5, "onion", S, Sh, Fv},        {0x1F9C4, "garlic", S, Hk, Fv},
      {0x1F346, "aubergine", S, Sh, Fv},  {0x1F336, "chilli", S, Hk, Fv},       {0x1FAD1, "pepper", S, Sh, Fv},       {0x1F952, "cucumber", S, Sh, Fv},
      {0x1F965, "coconut", S, Sh, Fv},    {0x1F34D, "pineapple", S, Sh, Fv},     {0x1F35E, "bread", M, Sh, Bk},        {0x1F950, "croissant", S, Sh, Bk},
      {0x1F956, "baguette", M, Sh, Bk},   {0x1F9C0, "cheese", S, Sh, Dl},        {0x1F9FA, "basket", M, Gr},
      {0x1F6CD, "shopping bags", M, Gr}, {0x1F45C, "bag", M, Gr},             {0x1F4B0, "money bag", S, Sh, Mo},    {0x1FA99, "coin", T, Sh, Mo},
      {0x1F368, "ice cream", S, Sh, Sc},     {0x1F366, "cone", S, Sh, Sc},
      {0x1F369, "doughnut", S, Sh, Bk},   {0x1F9C1, "cupcake", S, Sh, Bk},       {0x1F968, "pretzel", S, Sh, Bk},      {0x1F35C, "noodles", M, Sh, Dl},
      {0x1F360, "sweet potato", S, Sh, Fv},  {0x1F330, "chestnut", T, Sh, Fv},
      {0x1F95B, "milk", S, Sh, Dk},       {0x1FAD6, "teapot", M, Sh, Dk},       {0x2615, "coffee", S, Sh, Dk},
      {0x1F9C7, "waffle", S, Sh, Bk},     {0x1F95E, "pancakes", M, Sh, Bk},      {0x1F355, "pizza", M, Sh, Dl},        {0x1F354, "burger", S, Sh, Dl},
      {0x1F32D, "hot dog", S, Sh, Dl},    {0x1F96A, "sandwich", S, Sh, Dl},      {0x1F96F, "bagel", S, Sh, Bk},
      {0x1F36E, "custard", S, Sh, Sc},    {0x1F967, "pie", M, Sh, Bk},           {0x1F370, "cake", S, Sh, Bk}}},
}};

// Each row is a group whose members all count as alike, but likeness does not pass from one group
// to the next. 0x1F6E0 is in the rows of hammers and of wrenches, yet the hammer 0x1F528 and the
// wrench 0x1F527 stay distinct, and both are in the workshop's first list. Merging rows that share
// a member would make such pairs alike; the apple and the pear, linked through 0x1F34F, are
// another case. At present no group has two members in the first list of one room, though second
// lists do hold such pairs, like the workshop's candle and oil lamp.
const std::vector<std::vector<char32_t>> kLookAlikes = {
    {0x1F401, 0x1F400, 0x1F42D},                  // mouse, rat
    {0x2618, 0x1F340},                            // shamrock, four-leaf clover
    {0x1F511, 0x1F5DD},                           // key, old key
    {0x1FABA, 0x1FAB9},                           // nest with eggs, empty nest
    {0x1F56F, 0x1FA94},                           // candle, oil lamp
    {0x1F4D5, 0x1F4D9},                           // red book, orange book
    {0x1F4D3, 0x1F4D4, 0x1F4D2},                  // notebooks
    {0x1F4DC, 0x1F4C3},                           // scroll, curled page
    {0x1F4F0, 0x1F5DE},                           // newspapers
    {0x270F, 0x1F58D, 0x1F4DD},                   // pencil, crayon, memo
    {0x1F58B, 0x1F58A, 0x2712},                   // pens and nibs
    {0x1F4CE, 0x1F587},                           // paperclips
    {0x1F4CC, 0x1F4CD},                           // pins
    {0x2709, 0x1F4E7, 0x1F4E8, 0x1F4E9, 0x1F48C}, // envelopes
    {0x1F4C1, 0x1F4C2},                           // folders
    {0x1F5C3, 0x1F5C2},                           // card boxes
    {0x1F50D, 0x1F50E},                           // magnifying glasses
    {0x1F30D, 0x1F30E, 0x1F30F, 0x1F310},         // globes
    {0x231B, 0x23F3},                             // hourglasses
    {0x23F0, 0x23F1, 0x23F2},                     // alarm clock, stopwatch, timer
    {0x1F4C5, 0x1F4C6, 0x1F5D3},                  // calendars
    {0x1F4BB, 0x1F5A5},                           // laptop, computer
    {0x260E, 0x1F4DE},                            // telephones
    {0x1F4F7, 0x1F4F8},                           // cameras
    {0x1F3A5, 0x1F4F9},                           // movie and video cameras
    {0x1F3B9, 0x2328},                            // rows of keys
    {0x1F45B, 0x1F45D},                           // purse, clutch
    {0x1FA70, 0x1F97F},                           // ballet shoes, flat shoe
    {0x1F462, 0x1F97E},                           // boots
    {0x1F460, 0x1F461},                           // high heel, sandal
    {0x1F453, 0x1F576, 0x1F97D},                  // glasses, sunglasses, goggles
    {0x1F302, 0x2602, 0x2614, 0x26F1},            // umbrellas and the parasol
    {0x1F9E5, 0x1F97C},                           // coats
    {0x1F514, 0x1F6CE},                           // bells
    {0x1F3FA, 0x26B1},                            // amphora, urn
    {0x1F528, 0x1F6E0, 0x2692},                   // hammers
    {0x1F527, 0x1F6E0},                           // wrenches
    {0x26CF, 0x2692},                             // picks
    {0x1F512, 0x1F513, 0x1F50F, 0x1F510},         // locks
    {0x26D3, 0x1F517},                            // chain, link
    {0x1F50B, 0x1FAAB},                           // batteries
    {0x1F41D, 0x1FAB0},                           // bee, fly
    {0x1F424, 0x1F425, 0x1F423},                  // chicks
    {0x1F413, 0x1F414},                           // rooster, hen
    {0x1F407, 0x1F430},                           // rabbits
    {0x1F415, 0x1F429, 0x1F9AE},                  // dogs
    {0x1F98E, 0x1F40A},                           // lizard, crocodile
    {0x1F341, 0x1F342},                           // maple leaf, fallen leaves
    {0x1F331, 0x1F33F},                           // seedling, herb
    {0x1F433, 0x1F40B},                           // whales
    {0x1F990, 0x1F364},                           // shrimp, fried prawn
    {0x1F41A, 0x1F9AA},                           // seashell, oyster
    {0x1F367, 0x1F368},                           // shaved ice, ice cream
    {0x1F963, 0x1F35C, 0x1F35A},                  // bowls
    {0x1F372, 0x1FAD5},                           // stew pot, fondue
    {0x1F36F, 0x1FAD9},                           // honey pot, jar
    {0x1F964, 0x1F9CB},                           // cup with straw, bubble tea
    {0x2615, 0x1F375},                            // coffee, teacup
    {0x1F374, 0x1F37D},                           // fork and knife, and with a plate
    {0x1F34E, 0x1F34F},                           // apples
    {0x1F350, 0x1F34F},                           // pear, green apple
    {0x1F351, 0x1F96D},                           // peach, mango
    {0x1F359, 0x1F358},                           // rice ball, rice cracker
    {0x1F4B5, 0x1F4B6, 0x1F4B7, 0x1F4B4, 0x1F4B8}, // banknotes
    {0x1F3BE, 0x1F3F8},                           // rackets
    {0x1FA80, 0x1F388},                           // yo-yo, balloon
    {0x1F69A, 0x1F69B},                           // lorries
    {0x1F68C, 0x1F68D, 0x1F68E},                  // buses
    {0x2708, 0x1F6E9, 0x1F6EB, 0x1F6EC},          // aeroplanes
    {0x1F682, 0x1F683, 0x1F686, 0x1F688},         // trains
    {0x1F693, 0x1F694, 0x1F6A8},                  // police cars
};

// Tells whether two pictures are the same or share a look-alike group. The order of the arguments
// makes no difference, but the relation is not transitive, so comparing a new picture with one
// member of a set says nothing about the rest: each pair has to be asked about. The search is
// linear over the groups, which is cheap for a table this short. kLookAlikes is filled during
// static initialisation, so the initialiser of a global in another source file must not call this,
// as the table may not be built yet.
bool alike(char32_t a, char32_t b) {
  // Needed for more than speed: many code points are in no group at all, such as the lollipop
  // 0x1F36D, and the search below would report such a picture as unlike itself.
  if (a == b) return true;
  // Stops at the first group that holds both. A group with only one of them does not settle the
  // matter, because a code point may be in several: for 0x1F6E0 and 0x1F527 the row of hammers has
  // the first but not the second, the search goes on, and the row of wrenches then gives true. If
  // no group has both, the answer is false.
  return std::any_of(kLookAlikes.begin(), kLookAlikes.end(), [&](const std::vector<char32_t>& g) {
    // Both must be found in this same group g. Looking each one up over the whole table instead
    // would make a mouse and a key alike, merely because each has some look-alike.
    return std::find(g.begin(), g.end(), a) != g.end() && std::find(g.begin(), g.end(), b) != g.end();
  });
}

}  // namespace assetgen
