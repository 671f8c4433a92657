/*
 * Makes test images from a repeating byte pattern and writes them into a test folder.
 */
#include "download_tool/test_support/image_files.h"

#include <algorithm>
#include <fstream>

#include "camera_link/dsp_image.h"

namespace download_test {

Bytes Pattern(std::size_t size, uint8_t seed) {
  Bytes bytes(size);
  // The value wraps modulo 256. For example, i = 1 with seed 5 gives 36.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + seed);
  return bytes;
}

Bytes DspImage() {
  Bytes image = Pattern(32000, 5);
  // The whole header is zeroed before its first three bytes are set.
  std::fill(image.begin(), image.begin() + kDspHeaderSize, 0);
  image[0] = 255;  // 255 + 255 + 221 = 731
  image[1] = 255;
  image[2] = 221;
  return image;
}

std::string WriteImage(const std::filesystem::path& folder, const std::string& name,
                       const Bytes& bytes) {
  const auto path = folder / name;
  // The temporary stream closes at the end of the statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  return path.string();
}

}  // namespace download_test
