// The picture-resource tables, the tile picture rule, loading a picture into a
// control and into the tile images, and the tiles' names, on pictures of the
// test provider.
#include "table/picture_resources.h"

#include <memory>
#include <string>

#include "data/startup_state.h"
#include "platform/errors.h"
#include "support/fake_pictures.h"
#include "support/table_client_fixture.h"
#include "window/main_form.h"

namespace {

// No window or picture is needed here: the tests set the scale, fill the id tables and read them.
class PictureTablesTest : public testsupport::GameFixture {};

TEST_F(PictureTablesTest, FunctionButtonsTakeTheSmallPicturesBelowFullScaleExceptTheSendButton) {
  struct Case {
    float scale;
    int element;
    int id;
  };
  // Elements 0 and 1 keep their ids at both scales. From element 2 on, the small picture's id is
  // the full-size one plus 278: element 6 goes from 107 to 385, element 19 from 120 to 398.
  const Case cases[] = {
      {1.0f, 0, 101},     {1.0f, 1, 102},     {1.0f, 2, 103},     {1.0f, 6, 107},     {1.0f, 19, 120},
      {0.78125f, 0, 101}, {0.78125f, 1, 102}, {0.78125f, 2, 381}, {0.78125f, 6, 385}, {0.78125f, 19, 398},
  };
  for (const Case& c : cases) {
    mj::ScaleX = mj::ScaleY = c.scale;
    // The tables are filled again for each case, as a changed scale reaches the ids only through
    // this call.
    mj::InitResourceIds();
    EXPECT_EQ(mj::ButtonGifIds[c.element], c.id) << "scale " << c.scale << " element " << c.element;
  }
  // The table has 20 entries, so 20 is the first index past its end; the access itself raises
  // instead of reading beyond the table.
  EXPECT_THROW((void)mj::ButtonGifIds[20], plat::RuntimeError);
}

TEST_F(PictureTablesTest, EveryTableHoldsTheIdsOfItsRole) {
  mj::ScaleX = mj::ScaleY = 1.0f;
  mj::InitResourceIds();
  struct Case {
    const char* what;
    int actual;
    int id;
  };
  // Mostly the first and last entries of each run of ids. Tile ids are 201 plus the index, so
  // entry 115 is 316. The claim buttons have three pictures each, so entry 13 = 3 * 4 + 1 is the
  // fifth button's second picture. The faces are not one run: entry 9 is 200 and entry 10 jumps to
  // 401.
  const Case cases[] = {
      {"logo", mj::MascotGifIds[0], 123},
      {"level down", mj::MascotGifIds[2], 125},
      {"east wind, own lying", mj::TileGifIds[0], 201},
      {"red dragon, own lying", mj::TileGifIds[4], 205},
      {"own standing back", mj::TileGifIds[7], 208},
      {"own lying back", mj::TileGifIds[8], 209},
      {"left seat's lying back", mj::TileGifIds[44], 245},
      {"right seat's standing back", mj::TileGifIds[115], 316},
      {"9 筒, own standing", mj::TileGifIds[179], 380},
      {"chi button, not offered", mj::ClaimButtonGifIds[0], 141},
      {"chi button, offered", mj::ClaimButtonGifIds[1], 142},
      {"chi button, third picture", mj::ClaimButtonGifIds[2], 143},
      {"peng button, not offered", mj::ClaimButtonGifIds[3], 144},
      {"pass button, offered", mj::ClaimButtonGifIds[13], 154},
      {"sixth button, last picture", mj::ClaimButtonGifIds[17], 158},
      {"die face 1", mj::DiceGifIds[0], 161},
      {"die face 6", mj::DiceGifIds[5], 166},
      {"last rolling frame", mj::DiceGifIds[15], 176},
      {"chi word", mj::ClaimWordGifIds[0], 183},
      {"peng word", mj::ClaimWordGifIds[1], 184},
      {"hu word", mj::ClaimWordGifIds[7], 190},
      {"first male face", mj::FaceGifIds[0], 191},
      {"last male face", mj::FaceGifIds[9], 200},
      {"first female face", mj::FaceGifIds[10], 401},
      {"last female face", mj::FaceGifIds[19], 410},
      {"confirm", mj::DialogButtonGifIds[0], 130},
      {"second dialect", mj::DialogButtonGifIds[7], 137},
      {"compass, own north", mj::CompassGifIds[0], 126},
      {"compass, own east", mj::CompassGifIds[3], 129},
      {"small die 1", mj::SmallDiceGifIds[0], 600},
      {"small die 6", mj::SmallDiceGifIds[5], 605},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.id) << c.what;
}

TEST_F(PictureTablesTest, TilePictureIndexBySetSuitAndRank) {
  mj::ScaleX = mj::ScaleY = 1.0f;
  mj::InitResourceIds();
  struct Case {
    int set, suitBit, rank, index, id;
  };
  // The index is 36 * set, plus 0, 9, 18 or 27 for suit bit 1, 2, 4 or 8, plus rank - 1. For 7 万
  // of set 2 that is 72 + 18 + 6 = 96, and its id 201 + 96 = 297. The honours use only seven of
  // their nine places; the other two, 7 and 8, hold the set's standing and lying backs.
  const Case cases[] = {
      {0, 1, 1, 0, 201},    // east wind, own lying
      {0, 1, 7, 6, 207},    // white dragon
      {0, 2, 1, 9, 210},    // 1 条
      {2, 4, 7, 96, 297},   // 7 万, top seat
      {1, 8, 9, 71, 272},   // 9 筒, left seat
      {3, 1, 4, 111, 312},  // north wind, right seat
      {4, 8, 9, 179, 380},  // 9 筒, own standing
  };
  for (const Case& c : cases) {
    const int index = mj::TilePictureIndex(c.set, c.suitBit, c.rank);
    EXPECT_EQ(index, c.index) << c.set << "/" << c.suitBit << "/" << c.rank;
    EXPECT_EQ(mj::TileGifIds[index], c.id) << c.set << "/" << c.suitBit << "/" << c.rank;
  }
}

TEST(TileNameTest, HonourNamesAndSuitedNumbers) {
  struct Case {
    int rank, suitBit;
    const char* name;
  };
  // Honour ranks outside 1..7 have an empty name, but a suited rank is not limited: 12 gives
  // "12万". The suit must be exactly one of the bits 1, 2, 4 and 8, so 3, which combines two of
  // them, gives an empty name, as do 0 and 16.
  const Case cases[] = {
      {1, 1, "东风"}, {4, 1, "北风"}, {5, 1, "红中"}, {6, 1, "发财"},  {7, 1, "白板"}, {0, 1, ""}, {8, 1, ""},
      {3, 2, "3条"},  {3, 4, "3万"},  {9, 8, "9筒"},  {12, 4, "12万"}, {3, 3, ""},     {3, 0, ""}, {3, 16, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(mj::TileName(c.rank, c.suitBit), c.name) << c.rank << "/" << c.suitBit;
}

// The table window with its 136 tile images, on pictures of the test provider.
class TilePictureTest : public testsupport::TableClientFixture {
 protected:
  void SetUp() override {
    TableClientFixture::SetUp();
    // Only these three pictures exist for the tests. Any other id, even one that a table names,
    // fails to load, and the tests below use that.
    pictures = std::make_unique<testsupport::FakePictures>();
    pictures->Add("GIF", "201", 50, 58);
    pictures->Add("GIF", "209", 50, 58);
    pictures->Add("GIF", "297", 34, 37);
    mj::ScaleX = mj::ScaleY = 1.0f;
    mj::InitResourceIds();
    form = std::make_unique<mj::TableWindow>();
    // Starts at 1 because image 0 is already there with the window; the tests use it without
    // loading it.
    for (int i = 1; i <= 135; ++i) form->MJ_Image.Load(i);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the window with its images goes before the pictures
    // they show.
    form.reset();
    pictures.reset();
    TableClientFixture::TearDown();
  }
  static std::string SourceOf(const plat::Image& image) { return image.Picture() ? image.Picture()->Source() : "none"; }
  std::unique_ptr<testsupport::FakePictures> pictures;
};

TEST_F(TilePictureTest, LoadingKeepsTheOldPictureWhenTheIdNamesNone) {
  plat::Image& target = form->MJ_Image[5];
  EXPECT_TRUE(mj::LoadGifResource(target, 201));
  EXPECT_EQ(SourceOf(target), "GIF/201");
  // 202 is a real tile id that this provider was not given; the others name no picture. Each load
  // reports false rather than raising, and the picture loaded above must survive all four.
  for (int id : {mj::kNoPictureId, 202, 0, -1}) {
    EXPECT_FALSE(mj::LoadGifResource(target, id)) << id;
    EXPECT_EQ(SourceOf(target), "GIF/201") << id;
  }
  // Another resource type with the same id is another picture.
  EXPECT_FALSE(mj::LoadGifResource(target, 209, "BMP"));
  // The same id loads as a GIF, so the failure before it came from the resource type alone.
  EXPECT_TRUE(mj::LoadGifResource(target, 209));
  EXPECT_EQ(SourceOf(target), "GIF/209");
}

TEST_F(TilePictureTest, TileImagesAreLeftVisibleWithTheirNewPicture) {
  plat::Image& tile = form->MJ_Image[135];
  // The image has to start hidden, or the visibility check after the call would prove nothing.
  ASSERT_FALSE(tile.Visible());
  mj::SetTilePicture(135, mj::TilePictureIndex(2, 4, 7));
  EXPECT_TRUE(tile.Visible());
  EXPECT_EQ(SourceOf(tile), "GIF/297");

  // A stretching tile image keeps its size whatever the picture's.
  form->MJ_Image[0].Move(10, 20, 36, 50);
  // SetImagePicture takes a resource id, where SetTilePicture takes an index into TileGifIds: 209
  // here is what index 8 would give.
  mj::SetImagePicture(0, 209);
  EXPECT_TRUE(form->MJ_Image[0].Visible());
  EXPECT_EQ(SourceOf(form->MJ_Image[0]), "GIF/209");
  EXPECT_EQ(form->MJ_Image[0].Width(), 36);
  EXPECT_EQ(form->MJ_Image[0].Height(), 50);

  // A picture that does not load still shows the image, with its old picture.
  tile.SetVisible(false);
  // Index 1 is within the table, but its id, 202, is not among the test's pictures. A failed load
  // is therefore different from a bad index, which raises.
  mj::SetTilePicture(135, 1);
  EXPECT_TRUE(tile.Visible());
  EXPECT_EQ(SourceOf(tile), "GIF/297");
  tile.SetVisible(false);
  mj::SetImagePicture(135, mj::kNoPictureId);
  EXPECT_TRUE(tile.Visible());
}

TEST_F(TilePictureTest, IndexesOutsideTheirRangesRaiseAndLeaveTheImageAlone) {
  plat::Image& tile = form->MJ_Image[3];
  // Gives the image a known picture, 201, and then hides it, so that a call which changed either
  // before raising would be noticed.
  mj::SetTilePicture(3, 0);
  tile.SetVisible(false);
  // 180 is one past the last tile picture. The index must be refused before the image is shown, as
  // it is still hidden afterwards.
  EXPECT_THROW(mj::SetTilePicture(3, 180), plat::RuntimeError);
  EXPECT_THROW(mj::SetTilePicture(3, -1), plat::RuntimeError);
  EXPECT_FALSE(tile.Visible());
  EXPECT_EQ(SourceOf(tile), "GIF/201");
  // The image number is checked as well: 0..135 are valid, and 136 and -1 lie just outside.
  EXPECT_THROW(mj::SetTilePicture(136, 0), plat::RuntimeError);
  EXPECT_THROW(mj::SetImagePicture(-1, 201), plat::RuntimeError);
}

}  // namespace
