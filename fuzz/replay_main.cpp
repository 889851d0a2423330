// Runs a fuzz harness without the fuzzing engine, as an ordinary test: every seed file
// is given to it, then inputs made by changing the seeds at random (bytes flipped,
// set, put in, cut out, repeated, pieces of two seeds joined): a fixed number always,
// however slow the machine, then more while the time allows, up to a most. A harness
// that finds a fault ends the process, and the test fails; a harness without a seed
// fails too. What was done is counted on the output.
//
//   <harness>_replay [--mutations N] [--seconds S] [--most M] [--max-len BYTES] [--seed N] SEEDS...
//
// N changed inputs are always made (300 unless told); after them more while fewer than
// S seconds have passed since the start (none unless told), up to M in all. SEEDS are
// files or folders of files. The changes are the same at every run (a fixed seed of the
// random numbers unless --seed says otherwise), so the first N are the same inputs
// whatever the machine.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Collect(const fs::path& path, std::vector<fs::path>& out) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, ec))
      if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
  } else if (fs::is_regular_file(path, ec)) {
    out.push_back(path);
  }
}

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// One random change of the input (the ways the fuzzing engine changes its inputs).
void Mutate(std::string& s, const std::vector<std::string>& seeds, std::mt19937& random, std::size_t maxLength) {
  auto below = [&random](std::size_t n) { return n == 0 ? std::size_t{0} : std::size_t(random() % n); };
  static const char kSpecial[] = {0, 1, 0x7f, static_cast<char>(0x80), static_cast<char>(0xff), ' ', '\n', ';', ':'};
  switch (random() % 8) {
    case 0:  // flip a bit
      if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1u << (random() % 8));
      break;
    case 1:  // set a byte
      if (!s.empty()) s[below(s.size())] = static_cast<char>(random());
      break;
    case 2:  // put in a few bytes
      s.insert(below(s.size() + 1), std::string(1 + below(4), kSpecial[below(sizeof kSpecial)]));
      break;
    case 3: {  // cut out a piece
      const std::size_t at = below(s.size() + 1);
      s.erase(at, 1 + below(16));
      break;
    }
    case 4: {  // repeat a piece
      if (s.empty()) break;
      const std::size_t at = below(s.size());
      const std::string piece = s.substr(at, 1 + below(32));
      s.insert(below(s.size() + 1), piece);
      break;
    }
    case 5: {  // a 32-bit number at some place: counts and lengths of the file formats
      if (s.size() < 4) break;
      static const std::uint32_t kNumbers[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0xffff, 65536, 255};
      const std::uint32_t v = kNumbers[below(std::size(kNumbers))];
      const std::size_t at = below(s.size() - 3);
      for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
      break;
    }
    case 6: {  // join with a piece of another seed
      const std::string& other = seeds[below(seeds.size())];
      if (other.empty()) break;
      const std::size_t from = below(other.size());
      s = s.substr(0, below(s.size() + 1)) + other.substr(from, 1 + below(other.size() - from));
      break;
    }
    default:  // cut off the end
      s.resize(below(s.size() + 1));
      break;
  }
  if (s.size() > maxLength) s.resize(maxLength);
}

}  // namespace

int main(int argc, char** argv) {
  long mutations = 300;
  long most = -1;
  double seconds = 0;
  std::size_t maxLength = 1 << 20;
  unsigned seed = 1;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--mutations" && hasValue) mutations = std::atol(argv[++i]);
    else if (arg == "--seconds" && hasValue) seconds = std::atof(argv[++i]);
    else if (arg == "--most" && hasValue) most = std::atol(argv[++i]);
    else if (arg == "--max-len" && hasValue) maxLength = static_cast<std::size_t>(std::atol(argv[++i]));
    else if (arg == "--seed" && hasValue) seed = static_cast<unsigned>(std::atol(argv[++i]));
    else Collect(arg, files);
  }
  if (files.empty()) {
    std::fprintf(stderr, "%s: no seed file\n", argv[0]);
    return 2;
  }
  if (most < mutations) most = mutations;
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::vector<std::string> seeds;
  for (const fs::path& f : files) {
    seeds.push_back(ReadAll(f));
    Run(seeds.back());
  }
  std::mt19937 random(seed);
  long done = 0;
  for (; done < most; ++done) {
    if (done >= mutations && elapsed() > seconds) break;
    std::string input = seeds[random() % seeds.size()];
    for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes) Mutate(input, seeds, random, maxLength);
    Run(input);
  }
  std::printf("%zu seeds and %ld changed inputs (%ld always, %ld while the time allowed) in %.1f s\n", seeds.size(),
              done, mutations, done - mutations, elapsed());
  return 0;
}
