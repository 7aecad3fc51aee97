// The sound settings window: each toggle switched at once and shown, the
// dialect switch with the seats' voices, and Cancel flipping back the toggles
// clicked.
#include "window/sound_settings.h"

#include <memory>
#include <string>
#include <vector>

#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/seating_state.h"
#include "data/sound_options.h"
#include "support/scripted_prop_component.h"
#include "support/side_window_fixture.h"
#include "window/table_input.h"

namespace {

using SoundSettingsTest = testsupport::SideWindowFixture;

std::string PictureOf(const plat::Image& img) { return img.Picture() ? img.Picture()->Source() : ""; }

TEST_F(SoundSettingsTest, EachToggleSwitchesItsOptionAtOnceAndShowsItsValue) {
  mj::AnNiu_Click(3);
  mj::SoundSettingsForm& v = mj::VosSet();
  ASSERT_TRUE(v.Visible());
  for (int i = 0; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(v.Command2[i].Left(), 127) << i;
    EXPECT_DOUBLE_EQ(v.Command2[i].Top(), 40 + 56 * i + 3) << i;
  }
  EXPECT_DOUBLE_EQ(v.Command1[1].Left(), 119);
  plat::Int16* options[] = {&mj::BackgroundMusic, &mj::SystemSounds, &mj::FunctionSounds};
  for (int i = 0; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/134");
    v.Command2[i].Click(i);
    EXPECT_EQ(*options[i], 0);
    EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/135");
    v.Command2[i].Click(i);
    EXPECT_EQ(*options[i], -1);
    EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/134");
  }
  // Background music on again restarts the loop from its beginning.
  sound.calls.clear();
  v.Command2[0].Click(0);
  v.Command2[0].Click(0);
  ASSERT_GE(sound.calls.size(), 2u);
  EXPECT_EQ(sound.calls[0].what, "stop");
  EXPECT_EQ(sound.calls[1].what, "play");
  EXPECT_TRUE(sound.calls[1].loop);
}

TEST_F(SoundSettingsTest, TheDialectSwitchGivesMaleSeatsTheirVoiceBackOrTheStandardOne) {
  for (int s = 0; s <= 3; ++s) {
    mj::PlayerInfo[s].VoiceDialect = "00";
    mj::PlayerInfo[s].Sex = s % 2;
    mj::PlayerInfo[s].VoiceCode = "10";
    mj::SavedVoiceCode[s] = "20";
  }
  mj::SoundSettingsForm& v = mj::VosSet();
  EXPECT_EQ(PictureOf(v.Command2[3]), "GIF/137");
  v.Command2[3].Click(3);
  EXPECT_EQ(PictureOf(v.Command2[3]), "GIF/136");
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(mj::PlayerInfo[s].VoiceDialect, "27");
    EXPECT_EQ(mj::PlayerInfo[s].VoiceCode, s % 2 ? "20" : "10") << s;
  }
  v.Command2[3].Click(3);
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(mj::PlayerInfo[s].VoiceDialect, "00");
    EXPECT_EQ(mj::PlayerInfo[s].VoiceCode, s % 2 ? "30" : "10") << s;  // female seats keep theirs
  }
}

TEST_F(SoundSettingsTest, CancelFlipsBackOnlyTheTogglesClickedAnOddNumberOfTimes) {
  mj::PlayerInfo[0].VoiceDialect = "00";
  mj::SoundSettingsForm& v = mj::VosSet();
  struct Case {
    const char* what;
    std::vector<int> clicks;
  } cases[] = {
      {"nothing", {}},
      {"function sounds once", {2}},
      {"function sounds twice", {2, 2}},
      {"every toggle", {0, 1, 2, 3}},
      {"music three times, dialect once", {0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i : c.clicks) v.Command2[i].Click(i);
    v.Hide();  // hidden by its button: the round goes on
    v.Show();
    v.Command1[1].Click(1);
    EXPECT_FALSE(v.Visible());
    EXPECT_EQ(mj::BackgroundMusic, -1);
    EXPECT_EQ(mj::SystemSounds, -1);
    EXPECT_EQ(mj::FunctionSounds, -1);
    EXPECT_EQ(mj::PlayerInfo[0].VoiceDialect, "00");
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(PictureOf(v.Command2[i]), "GIF/134") << i;
    EXPECT_EQ(PictureOf(v.Command2[3]), "GIF/137");
    v.Show();
  }
  // The plug-in hears each click of the function sounds, and nothing from Cancel.
  auto plugin = std::make_shared<testsupport::ScriptedPropComponent>();
  mj::PropPlugin = plugin;
  mj::Prop_GameDllState = 1;
  v.Command2[2].Click(2);
  v.Command1[1].Click(1);
  EXPECT_EQ(mj::FunctionSounds, -1);
  EXPECT_EQ(plugin->log, (std::vector<std::string>{"rec_state 1 off 0"}));
  plugin->log.clear();
  v.Command2[2].Click(2);
  v.Command2[2].Click(2);
  v.Command1[1].Click(1);
  EXPECT_EQ(plugin->log, (std::vector<std::string>{"rec_state 1 off 0", "rec_state 1 on 0"}));
  mj::Prop_GameDllState = 0;
  mj::PropPlugin.reset();
  // An option changed by another path meanwhile is left alone when its toggle
  // was not clicked: a later player-information frame's dialect stays.
  v.Command2[1].Click(1);
  mj::PlayerInfo[0].VoiceDialect = "27";
  v.Command1[1].Click(1);
  EXPECT_EQ(mj::SystemSounds, -1);
  EXPECT_EQ(mj::PlayerInfo[0].VoiceDialect, "27");
  mj::PlayerInfo[0].VoiceDialect = "00";
  // OK keeps the changes and starts a new round.
  v.Command2[1].Click(1);
  v.Command1[0].Click(0);
  EXPECT_EQ(mj::SystemSounds, 0);
  v.Command1[1].Click(1);
  EXPECT_EQ(mj::SystemSounds, 0);
  EXPECT_EQ(PictureOf(v.Command2[1]), "GIF/135");
}

}  // namespace
