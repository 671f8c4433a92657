// The driver of a fuzz target built without libFuzzer: runs LLVMFuzzerTestOneInput once on each
// file named and on each file in each folder named, in name order, each input in a heap block of
// exactly its size (so that AddressSanitizer sees a read past its end). A folder without inputs is
// an error: a target is never run on nothing. Like GoogleTest, it keeps the file that
// TEST_PREMATURE_EXIT_FILE names while the inputs run, so that a run that ends on the way is told
// from one that went through (testing/ran_to_end/).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& argument) {
  if (!fs::is_directory(argument)) return {argument};
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(argument)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

bool RunOnce(const fs::path& input) {
  std::ifstream in(input, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::printf("%s (%zu bytes)\n", input.c_str(), bytes.size());
  std::fflush(stdout);
  const std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), block.get());
  LLVMFuzzerTestOneInput(block.get(), bytes.size());
  return true;
}

// The file exists from construction to destruction, when the environment names one.
class RunningMark {
 public:
  RunningMark() {
    const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
    if (path == nullptr || *path == '\0') return;
    path_ = path;
    std::ofstream(path_) << '0';
  }
  ~RunningMark() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove(path_, ignored);
  }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE...\n", argv[0]);
    return 2;
  }
  const RunningMark running;
  std::size_t ran = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> inputs = InputsOf(argv[i]);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no inputs\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      if (!RunOnce(input)) {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return 1;
      }
      ++ran;
    }
  }
  std::printf("%zu inputs ran\n", ran);
  return 0;
}
