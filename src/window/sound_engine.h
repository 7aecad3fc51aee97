// The sound engine: effect sounds, spoken claim and tile voices and the looping
// background sound, all through the one sound buffer of the platform, so that
// whatever plays is cut off by the next sound. A sound error (a missing or
// unreadable file, no output device) skips that one sound without a word; the
// options change only in the sound settings.
#pragma once

#include <cstdint>
#include <string>

#include "data/player_info.h"
#include "data/sound_options.h"

namespace plat {
class Form;
}

namespace mj {

// Effect sounds by their SoundPath entry.
enum : int {
  kSoundBackground = 1,  // majiang.wav, looped
  kSoundDiscard = 2,     // dapai.wav: a discard, another seat's claim
  kSoundDeal = 3,        // qupai.wav: a deal of four tiles, the seat-wind draw
  kSoundShuffle = 4,     // xipai.wav: the wall shuffle
  kSoundDice = 5,        // zhise.wav: the dice throw
  kSoundCountdown = 6,   // tishi.wav: the reply countdown's last seconds
};

// The voice suffixes of the claims.
inline constexpr const char* kVoiceChi = "01";
inline constexpr const char* kVoicePeng = "02";
inline constexpr const char* kVoiceGang = "03";           // exposed and added gang
inline constexpr const char* kVoiceRedDragonGang = "04";  // one-tile gang of the red dragon
inline constexpr const char* kVoiceWildGang = "05";       // one-tile gang of the wildcard tile
inline constexpr const char* kVoiceConcealedGang = "06";
inline constexpr const char* kVoiceHu = "09";

// --- Mod_Resource: the sound files

// SoundPath(1..6) and VoicePath from the application folder.
void InitSoundPaths();

// --- Mod_Sound: the one sound buffer

// Makes the engine's device object; the owner is the table window.
void InitSound(const plat::Form& owner);
// Replaces whatever plays by the wav file at path and starts it, looping when
// loopFlag is non-zero. Returns as soon as the sound has started. The third
// argument of the design's callers is not used.
void PlaySound(const std::string& path, int loopFlag, int unused = 0);
// Stops the buffer and rewinds it; the buffer stays.
void StopSound();
// Volume from 0 (-30 dB) to 3000 (full); other values, and any call while no
// buffer exists, change nothing. Each new sound starts at full volume.
void SetSoundVolume(int32_t v);

// --- Mod_Music

// The unload calls it while BackgroundMusic is on. There is no music player
// besides the sound buffer, so there is nothing to stop.
void StopMusic();

// --- What the callers play

// Start-up: all three options on, the paths, and, with function sounds on, the
// device, then, once the owner's window has first been painted, a stop and the
// background loop at full volume (unless a sound was played before that).
void StartSoundEngine(plat::Form& owner);
// The background loop (effect 1) at full volume; start-up and the settings
// window's background-music switch play it whatever FunctionSounds says.
void PlayBackgroundLoop();
// Effect sound n (kSoundDiscard ...) at full volume, only while FunctionSounds is on.
void PlayEffectSound(int n);

// The voice file of a player: VoicePath, "v", dialect, voice code, sex, voice
// part, suffix, ".wav". The dialect and voice code come from the server: a
// name whose dialect, voice code or suffix is not all digits (or with no
// voice folder yet) is refused, and the result is empty.
std::string VoiceFile(const PlayerInfoRec& player, const std::string& suffix);
// The suffix of a discarded tile's voice: the suit digit (1 honours, 2 条,
// 8 万, 4 筒: the suit bits 4 and 8 exchanged) and the rank. Empty for a code
// that names no tile.
std::string TileVoiceSuffix(int tile);
// Plays the player's voice with the suffix at full volume, only while
// FunctionSounds is on. A refused file name counts as a file that cannot be
// played: the sound stops and that voice is skipped.
void PlayVoice(const PlayerInfoRec& player, const std::string& suffix);

}  // namespace mj
