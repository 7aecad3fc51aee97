// Filling the quick-phrase lists from a large "chat.ini": 1,000 phrases of
// 400 Chinese characters (1.2 KB each as UTF-8, 800 bytes as GBK), read as the
// phrase panel reads them: the count, then every key in turn.
#include <benchmark/benchmark.h>

#include <unistd.h>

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

}  // namespace
