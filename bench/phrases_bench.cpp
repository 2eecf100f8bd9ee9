// Reading the quick phrases when their window first opens, from a phrase file of the
// largest size the client takes: 1,000 entries of 1,000 characters in each list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_platform.h"
#include "media/media_context.h"
#include "media/phrases.h"

namespace {

using namespace quorral;

void WriteLongPhraseFile(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / "chat.txt", std::ios::binary);
  for (const char* section : {"chat", "chat1"}) {
    out << "[" << section << "]\r\nnum=" << kMaxQuickPhrases << "\r\n";
    for (int k = 1; k <= kMaxQuickPhrases; ++k)
      out << k << "=" << std::string(1000, static_cast<char>('a' + k % 26)) << "\r\n";
  }
}

void BM_ReadQuickPhrasesFromALongFile(benchmark::State& state) {
  testing::FakePlatform platform;
  MediaContext ctx{platform};
  WriteLongPhraseFile(platform.programFolder());
  for (auto _ : state) benchmark::DoNotOptimize(ReadQuickPhrases(ctx));
}
BENCHMARK(BM_ReadQuickPhrasesFromALongFile)->Unit(benchmark::kMillisecond);

}  // namespace
