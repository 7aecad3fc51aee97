// Filling the quick-phrase lists from a large "chat.ini": 1,000 phrases of
// 400 Chinese characters (1.2 KB each as UTF-8, 800 bytes as GBK), read as the
// phrase panel reads them: the count, then every key in turn. Saving one hand
// into a long hand history (6 MB, and one at the class's 16 MiB bound), as the
// hand's close saves it: one batch of a hand's keys.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text.h"
#include "window/huifu_form.h"
#include "window/ini_file.h"

namespace {

constexpr int kPhrases = 1000;

std::string MakeChatIni() {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("mj-bench-chat-" + std::to_string(getpid()) + ".ini")).string();
  std::string phrase;
  for (int i = 0; i < 400; ++i) phrase += "好";
  std::string text = "[Phrase1]\r\nnum=" + std::to_string(kPhrases) + "\r\n";
  for (int k = 1; k <= kPhrases; ++k) text += std::to_string(k) + "=" + phrase + "\r\n";
  const auto bytes = plat::Utf8ToGbk(text);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void BM_FillPhraseListFromChatIni(benchmark::State& state) {
  const std::string path = MakeChatIni();
  for (auto _ : state) {
    mj::classIniFile ini;
    ini.INIFileName(path);
    const int count = mj::PhraseCount(ini.GetIniKey("Phrase1", "num"));
    std::size_t bytes = 0;
    for (int k = 1; k <= count; ++k) bytes += ini.GetIniKey("Phrase1", std::to_string(k)).size();
    if (count != kPhrases || bytes == 0) state.SkipWithError("the phrases were not read");
    benchmark::DoNotOptimize(bytes);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_FillPhraseListFromChatIni)->Unit(benchmark::kMillisecond);

// A hand's section as the history holds it: eight lists of three lines.
std::string HandSection(int hand) {
  std::string text = "[juNum:" + std::to_string(hand) + "]\r\n";
  for (int i = 0; i <= 7; ++i) {
    text += "count( " + std::to_string(i) + " )=3\r\n";
    for (int j = 0; j < 3; ++j)
      text += "count( " + std::to_string(i) + " )( " + std::to_string(j) + " )=" + std::string(80, 'x') + "\r\n";
  }
  return text;
}

void BM_SaveHandIntoALongHistory(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("mj-bench-info-" + std::to_string(getpid()) + ".qr")).string();
  std::string text;
  int hands = 0;
  while (text.size() + 3000 < std::min(bytes, mj::kIniFileMaxBytes - 10000)) text += HandSection(++hands);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  mj::classIniFile::KeyValues keys;
  for (int i = 0; i <= 7; ++i) {
    keys.emplace_back("count( " + std::to_string(i) + " )", "3");
    for (int j = 0; j < 3; ++j)
      keys.emplace_back("count( " + std::to_string(i) + " )( " + std::to_string(j) + " )", std::string(80, 'y'));
  }
  for (auto _ : state) {
    mj::classIniFile ini;
    ini.INIFileName(path);
    ini.WriteIniKeys("juNum:" + std::to_string(hands + 1), keys);
    if (ini.GetIniKey("juNum:1", "count( 7 )") != "3") state.SkipWithError("the history was lost");
  }
  state.counters["hands"] = hands;
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveHandIntoALongHistory)->Arg(6)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
