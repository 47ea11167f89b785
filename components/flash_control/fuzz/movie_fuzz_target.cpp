// Fuzz target: any bytes as a movie file, read, played for a few frames in
// two layers and drawn at two sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tivolda::swf::Stage stage;
  std::string error;
  if (!stage.Load(0, data, size, error)) return 0;
  stage.Load(2, data, size, error);
  tivolda::swf::Canvas small(37, 23), wide(96, 40);
  for (int frame = 0; frame < 3; ++frame) {
    stage.Draw(frame % 2 ? wide : small, 0xFFFFFFFFu);
    stage.Advance();
  }
  if (stage.bottom() != nullptr) stage.bottom()->Go_To(stage.bottom()->frame_count() / 2);
  stage.Draw(small, 0);
  return 0;
}
