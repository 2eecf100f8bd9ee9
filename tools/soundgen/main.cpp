// quorral-soundgen: synthesises every sound of the client's catalogue into a "common"
// folder and prints each file's length and levels, so a change can be judged without
// listening. Usage: quorral-soundgen --out DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "sound_catalogue.h"
#include "wav_file.h"

namespace {

double Decibels(double level) {
  return level > 0 ? 20 * std::log10(level) : -999.0;
}

int Usage() {
  std::fprintf(stderr, "usage: quorral-soundgen --out DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--out") return Usage();
  const std::filesystem::path folder = argv[2];
  using namespace quorral::soundgen;
  for (const SoundFile& file : SoundCatalogue()) {
    const Samples samples = file.make();
    if (!WriteWav(folder / file.path, samples)) {
      std::fprintf(stderr, "quorral-soundgen: cannot write %s\n", (folder / file.path).c_str());
      return 1;
    }
    std::printf("%-18s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS%s\n", file.path, Seconds(samples),
                Decibels(Peak(samples)), Decibels(RootMeanSquare(samples)),
                file.loops ? "  (loops)" : "");
  }
  return 0;
}
