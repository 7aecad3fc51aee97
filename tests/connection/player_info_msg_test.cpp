// Seating and player information: the frame decoder and its text fields, the
// face index, the own seat from the seat-name group, where each player frame
// goes, the full table, the voice assignment and the wealth caption.
#include "connection/player_info_msg.h"

#include <map>
#include <set>

#include "connection/received_chat.h"
#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/sound_options.h"
#include "data/wealth_state.h"
#include "platform/errors.h"
#include "settlement/record_boards.h"
#include "support/seating_fixture.h"
#include "table/table_model.h"
#include "window/sound_engine.h"

namespace {

using testsupport::PlayerFields;
using testsupport::PlayerFrame;
using testsupport::PutBytes;
using testsupport::PutLE;

// Both helpers build a frame, hand it to Take and then call the handler on mj::info, so a test
// exercises the handlers with whole frames and not with ready-made records.
class SeatingTest : public testsupport::SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
  }
  void Player(const PlayerFields& p) {
    Take(PlayerFrame(p));
    mj::HandlePlayerInfo(mj::info);
  }
  // Sends one code 3 frame per pair, in the order given, with the seat code in the header and the
  // name at byte 16. HandleSeatNameFrame runs before HandleSeatNames for each frame, so four pairs
  // make one complete group.
  void SeatNames(const std::vector<std::pair<int, std::string>>& seats) {
    for (auto& [code, name] : seats) {
      mj::MessageFrame f = HeaderFrame(3, code);
      testsupport::PutText(f, 16, name);
      Take(f);
      mj::HandleSeatNameFrame();
      mj::HandleSeatNames(mj::info);
    }
  }
};

// Each field gets a value of its own, so a field read from a neighbour's offset shows up as a
// wrong value. What PlayerFields does not cover is written straight to its byte offset.
TEST_F(SeatingTest, ParseUserInfoReadsEveryFieldOfTheFrame) {
  PlayerFields p;
  p.nickname = "ab北京";
  p.face = "w7";
  p.sex = 0;
  p.coins = 123456789012.0;
  p.level = "三级";
  p.login = "bob";
  p.tag = "高手";
  mj::MessageFrame f = PlayerFrame(p);
  testsupport::PutText(f, 72, "上海");
  PutLE(f, 80, 42, 8);
  PutLE(f, 88, 1, 8);
  PutLE(f, 152, 7, 4);
  PutLE(f, 156, 2, 4);
  // 0x7FFFFFFF is 2147483647, the largest value a signed 32-bit count can hold. The end of the
  // test raises the same field by one and expects the error.
  PutLE(f, 160, 0x7FFFFFFF, 4);
  PutLE(f, 164, 9, 4);
  testsupport::PutText(f, 210, "27");
  testsupport::PutText(f, 218, "20");
  PutLE(f, 226, 900001, 8);

  mj::PlayerInfoRec r;
  // VoicePart and FaceUp are set before parsing, so a parser that cleared or overwrote the whole
  // record would be caught by the last two checks.
  r.VoicePart = 2;
  r.FaceUp = 1;
  mj::ParseUserInfo(r, f);
  EXPECT_EQ(r.Nickname, "ab北京");
  EXPECT_EQ(r.FaceCode, "w7");
  EXPECT_EQ(r.Sex, 0);
  EXPECT_EQ(r.Locality, "上海");
  EXPECT_EQ(r.Points, 42);
  EXPECT_EQ(r.Credit, 1);
  EXPECT_EQ(r.Coins, 123456789012.0);
  EXPECT_EQ(r.LevelTitle, "三级");
  EXPECT_EQ(r.LoginCount, 7);
  EXPECT_EQ(r.DropCount, 2);
  EXPECT_EQ(r.Wins, 0x7FFFFFFF);
  EXPECT_EQ(r.Losses, 9);
  EXPECT_EQ(r.LoginName, "bob");
  EXPECT_EQ(r.Tag, "高手");
  EXPECT_EQ(r.VoiceDialect, "27");
  EXPECT_EQ(r.VoiceCode, "20");
  EXPECT_EQ(r.UserId, 900001);
  EXPECT_EQ(r.VoicePart, 2) << "not on the wire";
  EXPECT_EQ(r.FaceUp, 1) << "not on the wire";

  // Only the wins change in a frame that has just parsed without error, so the exception can come
  // from nothing else.
  PutLE(f, 160, 0x80000000u, 4);
  EXPECT_THROW(mj::ParseUserInfo(r, f), plat::RuntimeError) << "a count of 2^31 is the error route";
}

TEST_F(SeatingTest, TextFieldsDecodeByTheirRules) {
  // Both bytes of the character are the same, so a run of 0xB1 decodes to that character repeated.
  // The tag case uses this: 24 bytes give 12 characters.
  const uint8_t bei[] = {0xB1, 0xB1};  // 北
  struct Case {
    const char* what;
    int at;
    std::vector<uint8_t> bytes;
    // A pointer to member lets one loop check whichever text field a case is about.
    std::string mj::PlayerInfoRec::*field;
    std::string expected;
  };
  // The fields differ in how they step through their bytes. The level title B1 B1 78 00 gives one
  // character from the first pair, and the pair made of x and zero adds nothing. The nickname goes
  // by the lead byte instead, so a and b stand alone before a two-byte character.
  const Case cases[] = {
      {"nickname mixes one- and two-byte characters",
       16,
       {'a', 'b', bei[0], bei[1]},
       &mj::PlayerInfoRec::Nickname,
       "ab北"},
      {"nickname ends at its first zero", 16, {'a', 0, 'b'}, &mj::PlayerInfoRec::Nickname, "a"},
      {"locality is read two bytes a step", 72, {bei[0], bei[1], bei[0], bei[1]}, &mj::PlayerInfoRec::Locality, "北北"},
      {"a lone byte before the zero is dropped", 112, {bei[0], bei[1], 'x', 0}, &mj::PlayerInfoRec::LevelTitle, "北"},
      {"tag fills its whole field", 184, std::vector<uint8_t>(24, 0xB1), &mj::PlayerInfoRec::Tag,
       "北北北北北北北北北北北北"},
      {"login name is one byte a character", 168, {'b', 'o', 'b', '1'}, &mj::PlayerInfoRec::LoginName, "bob1"},
      {"an empty face code reads m1", 48, {}, &mj::PlayerInfoRec::FaceCode, "m1"},
  };
  for (const Case& c : cases) {
    mj::MessageFrame f;
    // The zeros end every text that is shorter than its field. They also leave the face code empty
    // in the last case, which then reads as the default m1.
    f.Fill(0);
    PutBytes(f, c.at, c.bytes);
    mj::PlayerInfoRec r;
    mj::ParseUserInfo(r, f);
    EXPECT_EQ(r.*c.field, c.expected) << c.what;
  }

  // A lead byte in the nickname's last byte is taken alone: the face code
  // right after it is not read into the nickname.
  mj::MessageFrame f;
  f.Fill(0);
  // The 31 letters and the lead byte fill bytes 16 to 47 exactly, and the face code starts at byte
  // 48. If the lead byte took a partner, it would swallow the w. Taken alone it adds nothing, so
  // 31 letters remain.
  std::vector<uint8_t> nick(31, 'n');
  nick.push_back(0xB1);
  PutBytes(f, 16, nick);
  PutBytes(f, 48, {'w', '3'});
  mj::PlayerInfoRec r;
  mj::ParseUserInfo(r, f);
  EXPECT_EQ(r.Nickname, std::string(31, 'n'));
  EXPECT_EQ(r.FaceCode, "w3");
}

// A value counts only if it is exactly two digits. A longer one such as 270 is not cut to 27 but
// replaced by the default, 00 for the dialect and 10 for the code.
TEST_F(SeatingTest, VoiceFieldsFromTheWireAreTwoDigitsOrTheDefaults) {
  struct Case {
    std::string dialect, code, expectDialect, expectCode;
  };
  // The slash in 1/ is the character just below 0 in ASCII, so this case checks the lower edge of
  // the digit range. The a in 2a lies above it.
  const Case cases[] = {
      {"27", "30", "27", "30"}, {"00", "20", "00", "20"}, {"../", "..", "00", "10"},
      {"2a", "1/", "00", "10"}, {"", "", "00", "10"},     {"270", "301", "00", "10"},
  };
  for (const Case& c : cases) {
    mj::MessageFrame f;
    f.Fill(0);
    testsupport::PutText(f, 210, c.dialect);
    testsupport::PutText(f, 218, c.code);
    mj::PlayerInfoRec r;
    mj::ParseUserInfo(r, f);
    EXPECT_EQ(r.VoiceDialect, c.expectDialect) << c.dialect;
    EXPECT_EQ(r.VoiceCode, c.expectCode) << c.code;
  }
}

// The letters m and w each have ten faces, m1 to m10 at 0 to 9 and w1 to w10 at 10 to 19, so w10
// gives 10 + 10 - 1 = 19. A number outside 1 to 10, a missing one or extra characters fall back to
// the first face of the letter, and an empty code to 0.
TEST_F(SeatingTest, FaceIndexOfEveryKindOfCode) {
  const std::pair<const char*, int> cases[] = {
      {"m1", 0}, {"m10", 9}, {"w1", 10}, {"w10", 19}, {"m11", 0}, {"w11", 10}, {"m5", 4},    {"m0", 0}, {"w0", 10},
      {"mx", 0}, {"wx", 10}, {"m1x", 0}, {"w99", 10}, {"m", 0},   {"w", 10},   {"m1234", 0}, {"", 0},
  };
  for (auto& [code, face] : cases) EXPECT_EQ(mj::FaceIndex(code), face) << code;
}

TEST_F(SeatingTest, TheSeatNameGroupFindsTheOwnSeatAtEachAbsoluteIndex) {
  struct Case {
    int ownCode;
    int codes[4];
  };
  // Going round from the own seat, each next seat has half the code of the one before, and 8
  // follows 1. With own code 4 the seats 0 to 3 hold 4, 2, 1 and 8.
  const Case cases[] = {{1, {1, 8, 4, 2}}, {2, {2, 1, 8, 4}}, {4, {4, 2, 1, 8}}, {8, {8, 4, 2, 1}}};
  const std::map<int, std::string> names = {{8, "east"}, {4, "south"}, {2, "west"}, {1, "north"}};
  for (const Case& c : cases) {
    mj::ResetTableState();
    // The own seat is found by name, so seat 0 must hold the own name before the group arrives.
    mj::SeatRecord[0].name = names.at(c.ownCode);
    SeatNames({{8, "east"}, {4, "south"}, {2, "west"}, {1, "north"}});
    for (int m = 0; m <= 3; ++m) {
      EXPECT_EQ(mj::SeatRecord[m].SeatCode, c.codes[m]) << "own " << c.ownCode << " seat " << m;
      EXPECT_EQ(mj::SeatRecord[m].name, names.at(c.codes[m]));
    }
    // The complete group leaves the frame counter at 0 and the wind draw pending (-1). The player
    // frames that follow start counting from there.
    EXPECT_EQ(mj::SeatFrameCount, 0);
    EXPECT_EQ(mj::WindDrawPending, -1);
    EXPECT_EQ(mj::AnNiuPressed[2], -1);
  }
  // No name matches: the seats stay as they were.
  mj::ResetTableState();
  mj::SeatRecord[0].name = "nobody";
  SeatNames({{8, "a"}, {4, "b"}, {2, "c"}, {1, "d"}});
  // These values are left from the last round of the loop, own code 8 with south at seat 1.
  // Neither the reset nor the group without a match replaces them.
  EXPECT_EQ(mj::SeatRecord[0].SeatCode, 8);
  EXPECT_EQ(mj::SeatRecord[1].name, "south");
}

// The seat field of a player frame selects the target: 15 is the own record, 1, 2, 4 and 8 are
// seats relative to the own code, and 0 is a player without a seat yet.
TEST_F(SeatingTest, EachSeatFieldGoesToItsSeatOrNowhere) {
  mj::SeatRecord[0].SeatCode = 4;
  mj::SeatRecord[0].name = "me";
  // Set to -1 first, so that the 0 expected below must come from the own record's frame.
  mj::AnNiuPressed[2] = -1;
  Player({.seat = 15, .login = "me", .nickname = "Me", .coins = 500});
  EXPECT_EQ(mj::PlayerInfo[0].Nickname, "Me");
  EXPECT_EQ(mj::AnNiuPressed[2], 0);
  EXPECT_EQ(form->Nid[0].Caption(), "[新手] Me");
  EXPECT_EQ(form->Cash[0].Caption(), "500金币");
  EXPECT_EQ(form->Level[0].Caption(), "一级");
  // The heads of the record boards.
  EXPECT_EQ(mj::ScoreHead[0].name, "Me");
  EXPECT_EQ(mj::Hero().ID[0].Caption(), "Me");

  // The own seat code: a short record that stores nothing but the wealth sign.
  Player({.seat = 4, .login = "other", .nickname = "Other", .wealth = 30});
  EXPECT_EQ(mj::PlayerInfo[0].Nickname, "Me");
  EXPECT_EQ(mj::SeatRecord[0].name, "me");
  EXPECT_EQ(mj::SeatWealth[0], 30);
  EXPECT_EQ(form->lbwealth.Caption(), "30");
  EXPECT_TRUE(form->lbwealth.Visible());

  // Another seat code, relative to the own seat: east is right of south.
  Player({.seat = 8, .login = "e", .nickname = "East"});
  // The codes are powers of two: the own code 4 is 2 to the power 2 and the code 8 is 2 to the
  // power 3, so the seat is (2 + 4 - 3) % 4 = 3. This agrees with the order 4, 2, 1, 8 round the
  // table.
  EXPECT_EQ(mj::PlayerInfo[(2 + 4 - 3) % 4].Nickname, "East");

  // Seat-less frames: the first to seat 1, later ones to the first empty name.
  mj::ResetPlayerInfoState();
  for (int i = 1; i <= 3; ++i) form->Nid[i].SetCaption("");
  form->Nid[1].SetCaption("x");  // a seat the first frame does not look at
  // p0 goes to seat 1 although its label is not empty, because the first frame does no search. p1
  // and p2 then take seats 2 and 3, the first ones with an empty label at that time.
  const int expected[] = {1, 2, 3};
  for (int n = 0; n < 3; ++n) {
    Player({.seat = 0, .login = "p" + std::to_string(n), .nickname = "P" + std::to_string(n)});
    EXPECT_EQ(mj::SeatRecord[expected[n]].name, "p" + std::to_string(n)) << "frame " << n;
    EXPECT_EQ(mj::OtherPlayerCount, n + 1);
  }

  // No seat free, or a seat field that names no seat: ignored, nothing counted.
  struct {
    // Taken after the three players have filled the table, so the loop can show that a refused
    // frame changes neither the own record nor the count.
    std::string nickname, login;
    int count;
  } const before{mj::PlayerInfo[0].Nickname, mj::SeatRecord[0].name, mj::OtherPlayerCount};
  // 0 is refused because no seat is free. The others have two or three bits set, so they are
  // neither a single seat code nor 15.
  for (int field : {0, 3, 5, 7, 9, 12, 14}) {
    Player({.seat = field, .login = "intruder", .nickname = "Intruder"});
    EXPECT_EQ(mj::PlayerInfo[0].Nickname, before.nickname) << field;
    EXPECT_EQ(mj::SeatRecord[0].name, before.login) << field;
    EXPECT_EQ(mj::OtherPlayerCount, before.count) << field;
    // All four seats are searched, since an ignored frame must not land at some other seat either.
    for (int r = 0; r <= 3; ++r) EXPECT_NE(mj::SeatRecord[r].name, "intruder") << field;
  }
}

// After a login the own seat code is 0 until the seat names arrive: the
// waiting players' seat-less frames must not be taken for the own record.
TEST_F(SeatingTest, SeatLessPlayersAtAFreshTableAreSeatedBeforeTheOwnSeatIsKnown) {
  testsupport::RecordingLobby lobby("lobby");
  // Only the name is set and the seat code is left alone, which is the state before the seat names
  // arrive. A seat field of 0 would equal an own code of 0, so the handler has to treat 0 as
  // seat-less first.
  mj::SeatRecord[0].name = "me";
  Player({.seat = 15, .login = "me", .nickname = "Me"});
  // Minimised here so that the normal state at the end can only come from the third player's
  // frame.
  form->SetWindowState(plat::kWindowMinimized);
  for (int n = 1; n <= 3; ++n)
    Player({.seat = 0, .login = "p" + std::to_string(n), .nickname = "P" + std::to_string(n)});
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(mj::SeatRecord[r].name, "p" + std::to_string(r)) << r;
  EXPECT_EQ(mj::PlayerInfo[0].Nickname, "Me");
  EXPECT_EQ(mj::OtherPlayerCount, 3);
  EXPECT_EQ(form->WindowState(), plat::kWindowNormal) << "the third player brings the table up";
}

TEST_F(SeatingTest, TheThirdOtherPlayerBringsTheTableUpOncePerLoginAndAnnouncesTheStart) {
  testsupport::RecordingLobby lobby("lobby");
  mj::SeatRecord[0].SeatCode = 4;
  form->SetWindowState(plat::kWindowMinimized);
  for (int n = 0; n < 3; ++n) Player({.seat = 0, .login = "p" + std::to_string(n)});
  EXPECT_EQ(form->WindowState(), plat::kWindowNormal);
  // The table coming up minimises the lobby window, and so does the restored
  // table window's own handler.
  const auto messages = lobby.Drain();
  ASSERT_FALSE(messages.empty());
  // The number of messages is left open because two places may send one. Each of them must be the
  // minimise command.
  for (const auto& m : messages) EXPECT_EQ(m, (plat::WindowMessage{plat::kWmSysCommand, plat::kScMinimize, 0}));
  EXPECT_EQ(mj::NextHandPrepared, -1);
  ASSERT_EQ(form->Sysmsg[0].ListCount(), 1);
  EXPECT_EQ(form->Sysmsg[0].List(0), "游戏将在15秒内开始");

  // After a hand has started, a player leaving and another coming fill the
  // table without bringing the window up or announcing again.
  mj::HandStarted = 1;
  form->SetWindowState(plat::kWindowMinimized);
  form->Sysmsg[0].Clear();
  // These two lines stand in for a player leaving: the count drops to 2 and the label of seat 3 is
  // emptied. The empty label alone marks the seat as free, as the name in its record is not
  // cleared.
  mj::OtherPlayerCount = 2;
  form->Nid[3].SetCaption("");
  Player({.seat = 0, .login = "late"});
  EXPECT_EQ(mj::SeatRecord[3].name, "late");
  EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
  for (const auto& m : lobby.Drain()) EXPECT_EQ(m, (plat::WindowMessage{plat::kWmSysCommand, plat::kScMinimize, 0}));
  EXPECT_EQ(form->Sysmsg[0].ListCount(), 0);
}

TEST_F(SeatingTest, TheFirstFullTableDrawsTheWindsShowsTheCompassAndGivesVoices) {
  mj::InitSoundPaths();
  mj::InitSound(*form);
  mj::FunctionSounds = -1;
  mj::SeatRecord[0].name = "me";
  // The seat names have to come first, because the codes in the player frames are relative to the
  // own seat. With own code 4, a sits at seat 3, c at seat 1 and d at seat 2.
  SeatNames({{8, "a"}, {4, "me"}, {2, "c"}, {1, "d"}});
  const PlayerFields players[] = {{.seat = 15, .login = "me", .sex = 1},
                                  {.seat = 8, .login = "a", .sex = 1},
                                  {.seat = 2, .login = "c", .sex = 0},
                                  {.seat = 1, .login = "d", .sex = 1}};
  for (const PlayerFields& p : players) {
    // Checked before each frame, so the draw is still pending after three players and only the
    // fourth sets it off.
    EXPECT_EQ(mj::WindDrawPending, -1);
    Player(p);
  }
  EXPECT_EQ(mj::WindDrawPending, 0);
  // Four player frames leave 5 in the counter and not 4. The repeated frame at the end of the test
  // meets this value and triggers nothing.
  EXPECT_EQ(mj::SeatFrameCount, 5);
  EXPECT_EQ(PictureOf(form->ZhiNan), Gif(mj::CompassGifIds[2]));
  EXPECT_TRUE(form->ZhiNan.Visible());
  ASSERT_FALSE(sound.calls.empty());
  EXPECT_NE(sound.calls[0].path.find("qupai.wav"), std::string::npos);
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(mj::SavedVoiceCode[s], mj::PlayerInfo[s].VoiceCode) << s;
    // The voice part depends on the sex alone, 3 for a nonzero sex and 2 for zero. Player c at
    // seat 1 is the one with 2 here.
    EXPECT_EQ(mj::PlayerInfo[s].VoicePart, mj::PlayerInfo[s].Sex != 0 ? 3 : 2) << s;
  }
  // A fifth frame of the same seating plays nothing again.
  sound.calls.clear();
  Player(players[1]);
  EXPECT_TRUE(sound.calls.empty());
}

// The picks are compared through the taken flags and not through the voice codes, because several
// picks share a code: six for women give three codes and five for men give two.
TEST_F(SeatingTest, VoicePicksOfOneSexAreAllDifferent) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    // All four seats get the same sex, women for even seeds and men for odd ones, so they compete
    // for the same list.
    for (int s = 0; s <= 3; ++s) mj::PlayerInfo[s].Sex = seed % 2;
    mj::AssignVoices(seed);
    const bool male = seed % 2 == 1;
    auto& taken = male ? mj::MaleVoiceTaken : mj::FemaleVoiceTaken;
    int picks = 0;
    // Counts the flags that are not zero, whatever value marks them. Four different picks set four
    // flags, and a pick made twice would leave only three. The flags are not cleared here between
    // seeds, so AssignVoices has to do it.
    for (int k = 0; k <= 5; ++k) picks += taken[k] != 0;
    EXPECT_EQ(picks, 4) << "seed " << seed;
    if (male) {
      EXPECT_EQ(taken[5], 0) << "men pick from five";
    }
    const std::set<std::string> allowed =
        male ? std::set<std::string>{"10", "30"} : std::set<std::string>{"10", "20", "30"};
    for (int s = 0; s <= 3; ++s) {
      EXPECT_EQ(mj::PlayerInfo[s].VoiceDialect, "00");
      EXPECT_TRUE(allowed.count(mj::PlayerInfo[s].VoiceCode)) << mj::PlayerInfo[s].VoiceCode;
      EXPECT_EQ(mj::PlayerInfo[s].VoicePart, male ? 3 : 2);
    }
  }
  // Another sex byte keeps the (checked) fields of the wire.
  mj::PlayerInfo[2].Sex = 2;
  mj::PlayerInfo[2].VoiceDialect = "27";
  mj::PlayerInfo[2].VoiceCode = "20";
  mj::AssignVoices(7);
  EXPECT_EQ(mj::PlayerInfo[2].VoiceDialect, "27");
  EXPECT_EQ(mj::SavedVoiceCode[2], "20");
  EXPECT_EQ(mj::PlayerInfo[2].VoicePart, 3);
}

TEST_F(SeatingTest, WealthCaptionAtBothScales) {
  struct Case {
    float scale;
    int32_t wealth;
    double points, left, top;
  };
  // The font changes at 100, when the caption gets its third digit: 13 points instead of 18, at
  // either scale. Position does scale, with its own offsets: at 0.78125 a wealth of 100 sits at
  // 40.625 + 10 = 50.625 from the left.
  const Case cases[] = {
      {1.0f, 100, 13, 52, 622},
      {1.0f, 99, 18, 56, 618},
      {0.78125f, 100, 13, 52 * 0.78125 + 10, 623 * 0.78125},
      {0.78125f, 99, 18, 56 * 0.78125 + 8, 620 * 0.78125},
  };
  for (const Case& c : cases) {
    Open(c.scale);
    mj::SeatWealth.Fill(0);
    mj::SeatWealth[2] = c.wealth;
    // The caption shows the smallest wealth that is not zero. For 100 the seats hold 0, 150, 100
    // and 0, so neither the zeros nor the first nonzero value may win.
    mj::SeatWealth[1] = c.wealth + 50;
    mj::UpdateWealthCaption();
    EXPECT_EQ(form->lbwealth.Caption(), std::to_string(c.wealth));
    EXPECT_EQ(form->lbwealth.Font().points, c.points) << c.scale << " " << c.wealth;
    EXPECT_FLOAT_EQ(form->lbwealth.Left(), c.left) << c.scale << " " << c.wealth;
    EXPECT_FLOAT_EQ(form->lbwealth.Top(), c.top) << c.scale << " " << c.wealth;
    EXPECT_TRUE(form->lbwealth.Visible());
    EXPECT_TRUE(form->Imgwealth.Visible());
  }
  // A frame without wealth hides the sign and leaves the rule captions alone.
  form->lbfont[1].SetVisible(true);
  // Seats 1 and 2 still hold 149 and 99 from the last case, so it is the zero in the own frame
  // that hides the sign, not a table without wealth.
  Player({.seat = 15, .wealth = 0});
  EXPECT_FALSE(form->lbwealth.Visible());
  EXPECT_FALSE(form->Imgwealth.Visible());
  EXPECT_TRUE(form->lbfont[1].Visible());
}

}  // namespace
