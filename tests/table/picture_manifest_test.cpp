// Every picture resource that a picture-resource table names is compiled into
// the program and loads at its design size, at both window scales; the id
// that names no picture is not there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/picture_tables.h"
#include "data/startup_state.h"
#include "picture_resources.h"  // the compiled pictures
#include "platform/controls.h"
#include "platform/qt/qt_parts.h"
#include "table/picture_resources.h"

namespace {

struct Size {
  int w, h;
};

// The design size of the picture of table entry i.
struct Table {
  // The callables read the id table when called, not when the row is built, so InitResourceIds has
  // to run for the wanted scale before an id is asked for.
  const char* name;
  std::function<int(int)> id;
  int count;
  std::function<Size(int)> size;
};

// Only the function buttons depend on fullScale; it is captured by value, so the returned rows
// outlive the call.
std::vector<Table> Tables(bool fullScale) {
  return {
      {"ButtonGifIds", [](int i) { return int(mj::ButtonGifIds[i]); }, 20,
       [fullScale](int i) {
         return i < 2 ? Size{48, 30} : fullScale ? Size{55, 31} : Size{43, 24};
       }},
      {"MascotGifIds", [](int i) { return int(mj::MascotGifIds[i]); }, 3,
       [](int) {
         return Size{82, 80};
       }},
      {"TileGifIds", [](int i) { return int(mj::TileGifIds[i]); }, 180,
       [](int i) {
         // The 180 tile entries are five sets of 36, one size per set: entry 115 gives 115 / 36 =
         // 3 and so 59 x 46. A tile's place within its set does not matter.
         static const Size kSets[] = {{50, 58}, {59, 46}, {34, 37}, {59, 46}, {50, 77}};
         return kSets[i / 36];
       }},
      {"ClaimButtonGifIds", [](int i) { return int(mj::ClaimButtonGifIds[i]); }, 18,
       [](int i) {
         return i < 15 ? Size{50, 71} : Size{70, 28};
       }},
      {"DiceGifIds", [](int i) { return int(mj::DiceGifIds[i]); }, 16,
       [](int) {
         return Size{50, 56};
       }},
      {"ClaimWordGifIds", [](int i) { return int(mj::ClaimWordGifIds[i]); }, 8,
       [](int) {
         return Size{49, 49};
       }},
      {"FaceGifIds", [](int i) { return int(mj::FaceGifIds[i]); }, 20,
       [](int) {
         return Size{85, 90};
       }},
      {"DialogButtonGifIds", [](int i) { return int(mj::DialogButtonGifIds[i]); }, 8,
       [](int i) {
         return i < 4 ? Size{64, 26} : Size{70, 29};
       }},
      {"CompassGifIds", [](int i) { return int(mj::CompassGifIds[i]); }, 4,
       [](int) {
         return Size{77, 77};
       }},
      {"SmallDiceGifIds", [](int i) { return int(mj::SmallDiceGifIds[i]); }, 6,
       [](int) {
         return Size{24, 24};
       }},
  };
}

class PictureManifestTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The installed provider is shared state outside the fixture, which is
  // why the teardown takes it out again.
  static void SetUpTestSuite() {
    InitPictureResources();
    plat::qtb::InstallQtPictures();
  }
  static void TearDownTestSuite() { plat::InstallPictureProvider(nullptr); }
};

TEST_F(PictureManifestTest, EveryIdATableNamesIsInTheProgramAtItsDesignSize) {
  for (float scale : {1.0f, 0.78125f}) {
    // The scale is set first because InitResourceIds chooses the function buttons' ids by it.
    mj::ScaleX = mj::ScaleY = scale;
    mj::InitResourceIds();
    int loaded = 0, unnamed = 0;
    for (const Table& t : Tables(scale == 1.0f)) {
      for (int i = 0; i < t.count; ++i) {
        const int id = t.id(i);
        SCOPED_TRACE(std::string(t.name) + "(" + std::to_string(i) + ") = " + std::to_string(id) + " at scale " +
                     std::to_string(scale));
        // A new image for each entry: a failed load leaves the old picture in place, so a reused
        // image could show its predecessor's.
        plat::Image target("target");
        if (id == mj::kNoPictureId) {
          EXPECT_FALSE(mj::LoadGifResource(target, id));
          EXPECT_EQ(target.Picture(), nullptr);
          ++unnamed;
          continue;
        }
        // An assertion that ends the test, since the next lines dereference the picture.
        ASSERT_TRUE(mj::LoadGifResource(target, id));
        EXPECT_EQ(target.Picture()->Source(), "GIF/" + std::to_string(id));
        const Size want = t.size(i);
        EXPECT_EQ(target.Picture()->Width(), want.w);
        EXPECT_EQ(target.Picture()->Height(), want.h);
        ++loaded;
      }
    }
    EXPECT_EQ(unnamed, 0);  // every table entry names a picture, the chi button's and word's too
    // The sum of the counts in Tables: 20 + 3 + 180 + 18 + 16 + 8 + 20 + 8 + 4 + 6 = 283, counted
    // afresh at each scale. A table that grows must change both its count there and this number.
    EXPECT_EQ(loaded, 283);
  }
}

TEST_F(PictureManifestTest, TheUnnamedIdIsNotInTheProgram) {
  plat::Image target("target");
  EXPECT_FALSE(mj::LoadGifResource(target, mj::kNoPictureId));
  EXPECT_FALSE(mj::LoadGifResource(target, 121));  // between the function buttons and the logo
  ASSERT_TRUE(mj::LoadGifResource(target, 141));
  EXPECT_EQ(target.Picture()->Width(), 50);
  // The same id again, now on an image that holds a picture: the load fails and picture 141 stays.
  EXPECT_FALSE(mj::LoadGifResource(target, mj::kNoPictureId));
  EXPECT_EQ(target.Picture()->Source(), "GIF/141");
}

}  // namespace
