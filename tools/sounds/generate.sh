#!/usr/bin/env bash
# Generates the table's effect sounds and spoken voices.
#
#   generate.sh OUTPUT_COMMON_DIR
#
# Writes OUTPUT_COMMON_DIR/music/*.wav (six effect sounds, sox) and
# OUTPUT_COMMON_DIR/mj/v*.wav (claim and tile voices, espeak-ng + sox).
# Every file is 16-bit signed PCM, mono. The output is deterministic: sox runs
# in repeatable mode (-R, fixed noise seed) and espeak-ng has no randomness.
#
# Environment: SOX, ESPEAK (program names, default sox and espeak-ng),
# JOBS (parallel voice jobs, default: number of processors).
#
# Voice file names: "v" + dialect + voice code + sex digit + part digit +
# suffix + ".wav"; see README.md beside this script for the whole list.
set -euo pipefail

SOX=${SOX:-sox}
ESPEAK=${ESPEAK:-espeak-ng}
VOICE_RATE=22050
EFFECT_RATE=44100

die() {
  printf 'generate.sh: %s\n' "$*" >&2
  exit 1
}

# ---------------------------------------------------------------------------
# One voice file (run in parallel by xargs):
#   generate.sh --voice OUT_FILE ESPEAK_VOICE PITCH SPEED TEXT
# ---------------------------------------------------------------------------
one_voice() {
  local out=$1 voice=$2 pitch=$3 speed=$4 text=$5
  local base
  base=$MJ_SOUND_WORK/$(basename "$out" .wav)
  # xargs stops starting new jobs when one exits with 255.
  "$ESPEAK" -v "$voice" -p "$pitch" -s "$speed" -w "$base.raw.wav" "$text" \
    || { printf 'generate.sh: espeak-ng failed for %s\n' "$out" >&2; exit 255; }
  # Trim the synthesiser's leading and trailing silence, normalise to -1 dBFS,
  # soften both edges and keep a few milliseconds of air around the word.
  if ! "$SOX" -R -D "$base.raw.wav" -c 1 -r "$VOICE_RATE" "$base.trim.wav" \
    silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse \
    || ! "$SOX" -R -D "$base.trim.wav" -b 16 -e signed-integer "$base.wav" \
      gain -n -1 fade q 0.004 -0 0.02 pad 0.01 0.04; then
    printf 'generate.sh: sox failed for %s\n' "$out" >&2
    exit 255
  fi
  rm -f "$base.raw.wav" "$base.trim.wav"
  mv -f "$base.wav" "$out"
}

if [[ ${1-} == --voice ]]; then
  [[ $# -eq 6 && -d ${MJ_SOUND_WORK-} ]] || die "--voice needs OUT_FILE VOICE PITCH SPEED TEXT and MJ_SOUND_WORK"
  shift
  one_voice "$@"
  exit 0
fi

[[ $# -eq 1 && -n $1 ]] || die "usage: generate.sh OUTPUT_COMMON_DIR"
command -v "$SOX" >/dev/null || die "sox not found ($SOX)"
command -v "$ESPEAK" >/dev/null || die "espeak-ng not found ($ESPEAK)"

out_dir=$1
music_dir=$out_dir/music
voice_dir=$out_dir/mj
mkdir -p "$music_dir" "$voice_dir"
work=$(mktemp -d "${TMPDIR:-/tmp}/mj-sounds.XXXXXX")
trap 'rm -rf "$work"' EXIT

jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "JOBS must be a positive number"

# sox in repeatable mode, no dither: the same input gives the same bytes, and
# the looping background keeps its exact sample values at the seam.
sx() { "$SOX" -R -D "$@"; }
# gen CHANNELS OUT EFFECT...: synthesise CHANNELS channels at the effect rate
# (the effects must remix them to one) into the mono file OUT.
gen() {
  local channels=$1 out=$2
  shift 2
  sx -r "$EFFECT_RATE" -c "$channels" -n -c 1 -b 16 -e signed-integer "$out" "$@"
}
# fx IN OUT EFFECT...: run effects on IN into the mono file OUT.
fx() {
  local in=$1 out=$2
  shift 2
  sx "$in" -c 1 -b 16 -e signed-integer "$out" "$@"
}

# ---------------------------------------------------------------------------
# Effect sounds
# ---------------------------------------------------------------------------

# majiang.wav: calm looping background, 8 s. The pad's partials are all whole
# multiples of 1/8 Hz and start at phase 0, so every one of them completes a
# whole number of periods in the loop; its slow tremolo (0.25 Hz) does too.
# The plucked pentatonic phrase has died away a second before the seam, so the
# last sample runs into the first as if the file went on.
loop_samples=$((8 * EFFECT_RATE))
gen 6 "$work/pad.wav" synth "${loop_samples}s" sine 146.875 sine 147.125 sine 220 sine 220.25 \
  sine 293.625 sine 370 \
  remix 1v0.30,2v0.30,3v0.22,4v0.22,5v0.14,6v0.08 \
  tremolo 0.25 30
melody=(293.66 369.99 440 587.33 493.88 440 369.99 329.63)
mix_args=()
for i in "${!melody[@]}"; do
  start=$(awk -v i="$i" 'BEGIN { printf "%.3f", 0.25 + 0.75 * i }')
  gen 1 "$work/note$i.wav" synth 1.6 pluck "${melody[$i]}" \
    lowpass 2500 fade q 0.004 1.6 1.3 pad "$start"
  mix_args+=("$work/note$i.wav")
done
sx -m "${mix_args[@]}" -c 1 "$work/melody.wav"
sx -m -v 1 "$work/pad.wav" -v 0.9 "$work/melody.wav" -c 1 -b 16 -e signed-integer \
  "$work/loop.wav" trim 0 "${loop_samples}s" gain -n -6
mv -f "$work/loop.wav" "$music_dir/majiang.wav"

# A short tile click: two body resonances and a touch of noise, with a fast
# decay ((1 - t/length)^4, four linear fades on top of each other).
# click OUT PITCH_A PITCH_B LENGTH
click() {
  local len=$4
  gen 3 "$1" synth "$len" sine "$2" sine "$3" whitenoise \
    remix 1v0.45,2v0.25,3v0.25 highpass 300 lowpass 7000 \
    fade t 0.0005 "$len" "$len" fade t 0 "$len" "$len" \
    fade t 0 "$len" "$len" fade t 0 "$len" "$len"
}

# dapai.wav: the clack of a tile laid down hard.
click "$work/dapai.wav" 1760 2640 0.14
fx "$work/dapai.wav" "$work/dapai2.wav" gain -n -1 pad 0 0.02
mv -f "$work/dapai2.wav" "$music_dir/dapai.wav"

# qupai.wav: a softer, lower double tap of tiles picked up.
click "$work/tap.wav" 880 1320 0.08
fx "$work/tap.wav" "$work/qupai.wav" remix 1 1 delay 0 0.055 remix 1v0.7,2v0.45 \
  lowpass 4000 gain -n -4 pad 0 0.02
mv -f "$work/qupai.wav" "$music_dir/qupai.wav"

# xipai.wav: the rattle of tiles shuffled on the cloth, about 1.5 s: some
# thirty clicks of three pitches at fixed pseudo-random places.
click "$work/c1.wav" 1500 2300 0.07
click "$work/c2.wav" 1900 2900 0.06
click "$work/c3.wav" 1200 2050 0.08
read -r -a shuffle < <(awk 'BEGIN {
  srand(12); n = 32
  for (i = 0; i < n; i++) {
    t = 1.4 * i / n + rand() * 0.07
    v = 0.35 + 0.65 * rand() * (1 - 0.5 * (i / n - 0.5) ^ 2)
    ch = 1 + int(rand() * 3)
    remix = remix (i ? " " : "") ch "v" sprintf("%.2f", v)
    delay = delay (i ? " " : "") sprintf("%.3f", t)
  }
  print remix " | " delay
}')
remix_spec=() delay_spec=() seen_bar=0
for tok in "${shuffle[@]}"; do
  if [[ $tok == "|" ]]; then seen_bar=1; continue; fi
  if ((seen_bar)); then delay_spec+=("$tok"); else remix_spec+=("$tok"); fi
done
sx -M "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" -c 1 -b 16 -e signed-integer "$work/xipai.wav" \
  remix "${remix_spec[@]}" delay "${delay_spec[@]}" remix - \
  lowpass 6000 gain -n -2 fade q 0.01 -0 0.15 pad 0 0.02
mv -f "$work/xipai.wav" "$music_dir/xipai.wav"

# zhise.wav: two dice bouncing to rest, bounces closer and softer each time.
click "$work/die.wav" 2350 3500 0.05
fx "$work/die.wav" "$work/zhise.wav" \
  remix 1v1 1v0.8 1v0.75 1v0.6 1v0.55 1v0.42 1v0.38 1v0.27 1v0.2 1v0.14 \
  delay 0 0.035 0.17 0.21 0.31 0.34 0.41 0.43 0.48 0.52 remix - \
  gain -n -2 pad 0 0.05
mv -f "$work/zhise.wav" "$music_dir/zhise.wav"

# tishi.wav: a short soft tick, well under the one second between prompts.
gen 2 "$work/tishi.wav" synth 0.09 sine 1318.5 sine 2637 remix 1v0.8,2v0.2 \
  fade q 0.003 0.09 0.075 gain -n -3 pad 0 0.01
mv -f "$work/tishi.wav" "$music_dir/tishi.wav"

# ---------------------------------------------------------------------------
# Voices
# ---------------------------------------------------------------------------

# The Mandarin voice must read the characters, not a romanisation of them in
# another language: some espeak-ng builds turn a character into pinyin and then
# read that as English ("peng four"). A language switch shows as "(en)" in
# espeak-ng's phoneme output; take the first candidate that needs none.
all_texts="吃 碰 杠 红中杠 赖子杠 暗杠 胡 东风 南风 西风 北风 红中 发财 白板 一 二 三 四 五 六 七 八 九 条 万 筒"
pick_voice() {
  local name phonemes
  for name in "$@"; do
    phonemes=$("$ESPEAK" -q -x -v "$name" "$all_texts" 2>/dev/null) || continue
    [[ -n $phonemes && $phonemes != *"("* ]] && { printf '%s\n' "$name"; return 0; }
  done
  return 1
}
mandarin=$(pick_voice cmn cmn-latn-pinyin) \
  || die "no espeak-ng voice reads Mandarin characters (tried cmn, cmn-latn-pinyin)"
cantonese=$(pick_voice yue) \
  || die "no espeak-ng voice reads Cantonese characters (tried yue)"

# What is spoken, by suffix.
claims=(01 吃 02 碰 03 杠 04 红中杠 05 赖子杠 06 暗杠 09 胡)
honours=(东风 南风 西风 北风 红中 发财 白板)
numerals=(一 二 三 四 五 六 七 八 九)
# Suit digit of a file name and the suit's word.
suits=(2 条 8 万 4 筒)

# Voice sets: dialect, espeak voice, voice code, sex digit, part digit,
# espeak variant, pitch, speed. Men (sex 1, part 3) get the codes 10 and 30,
# women (sex 0, part 2) 10, 20 and 30; both in dialect 00 and 27.
sets=()
for dialect in 00 27; do
  if [[ $dialect == 00 ]]; then base=$mandarin; else base=$cantonese; fi
  sets+=("$dialect $base 10 1 3 m3 45 150")
  sets+=("$dialect $base 30 1 3 m2 28 135")
  sets+=("$dialect $base 10 0 2 f2 58 155")
  sets+=("$dialect $base 20 0 2 f3 70 165")
  sets+=("$dialect $base 30 0 2 f4 50 142")
done

# Voices of an earlier generator version must not linger.
find "$voice_dir" -maxdepth 1 -type f -name 'v[0-9]*.wav' -delete

list=$work/voices.list
: >"$list"
add() { printf '%s\0' "$@" >>"$list"; }
for set in "${sets[@]}"; do
  read -r dialect base code sex part variant pitch speed <<<"$set"
  prefix=$voice_dir/v$dialect$code$sex$part
  voice=$base+$variant
  for ((i = 0; i < ${#claims[@]}; i += 2)); do
    add "$prefix${claims[i]}.wav" "$voice" "$pitch" "$speed" "${claims[i + 1]}"
  done
  for rank in 1 2 3 4 5 6 7; do
    add "${prefix}1$rank.wav" "$voice" "$pitch" "$speed" "${honours[rank - 1]}"
  done
  for ((i = 0; i < ${#suits[@]}; i += 2)); do
    for rank in 1 2 3 4 5 6 7 8 9; do
      add "$prefix${suits[i]}$rank.wav" "$voice" "$pitch" "$speed" \
        "${numerals[rank - 1]}${suits[i + 1]}"
    done
  done
done

MJ_SOUND_WORK=$work xargs -0 -n 5 -P "$jobs" bash "${BASH_SOURCE[0]}" --voice <"$list"

# Every voice must be real speech: a plausible length and a clear level. A
# voice that says nothing, or runs on far too long for its text, fails here.
checked=0
while IFS= read -r -d '' file && IFS= read -r -d '' _ && IFS= read -r -d '' _ \
  && IFS= read -r -d '' _ && IFS= read -r -d '' text; do
  [[ -s $file ]] || die "missing voice $file"
  stats=$("$SOX" "$file" -n stat 2>&1) || die "unreadable voice $file"
  length=$(awk '/^Length/ { print $3 }' <<<"$stats")
  rms=$(awk '/^RMS[ ]+amplitude/ { print $3 }' <<<"$stats")
  chars=$(LC_ALL=C && echo $((${#text} / 3))) # every text is CJK, 3 bytes a character
  awk -v l="$length" -v r="$rms" -v n="$chars" 'BEGIN {
    exit !(l >= 0.15 && l <= 0.3 + 0.6 * n && r >= 0.03) }' \
    || die "voice $file ($text) looks wrong: ${length}s, RMS $rms"
  checked=$((checked + 1))
done <"$list"

printf 'generate.sh: 6 effect sounds in %s, %d voices in %s (Mandarin: %s, Cantonese: %s)\n' \
  "$music_dir" "$checked" "$voice_dir" "$mandarin" "$cantonese"
