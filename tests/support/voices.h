// Voices switched on for one seat, as the engine needs them to play: function
// sounds on, the sound device made, the voice folder, and the seat's standard
// dialect with its voice code, sex (1 male) and voice part.
#pragma once

#include <string>

#include "data/player_info.h"
#include "data/sound_options.h"

namespace testsupport {

inline void SetUpVoices(int seat, const std::string& code, int sex, int part, const std::string& folder = "/voices/") {
  mj::FunctionSounds = -1;
  mj::SoundDeviceMade = true;
  mj::VoicePath = folder;
  mj::PlayerInfo[seat].VoiceDialect = "00";
  mj::PlayerInfo[seat].VoiceCode = code;
  mj::PlayerInfo[seat].Sex = sex;
  mj::PlayerInfo[seat].VoicePart = part;
}

}  // namespace testsupport
