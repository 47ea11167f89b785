// Fuzz target: any bytes as a movie, loaded into two layers of a stage,
// played for a few frames with the mouse moving and pressing, and drawn at
// two sizes; a jump back at the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tivolda::flash::Stage stage;  // the platform's decoders and fonts are made once
  std::string error;
  if (!stage.Load(0, data, size, error)) return 0;
  stage.Load(2, data, size, error);
  tivolda::flash::Surface small(37, 23), wide(96, 40);
  for (int frame = 0; frame < 4; ++frame) {
    stage.Mouse_Move(frame * 9.0, frame * 5.0, 96, 40);
    if (frame == 1) stage.Mouse_Down(9, 5, 96, 40);
    if (frame == 2) stage.Mouse_Up(18, 10, 96, 40);
    stage.Draw(frame % 2 ? wide : small, 0xFFFFFFFFu);
    stage.Advance();
  }
  if (tivolda::flash::Display_Tree* tree = stage.bottom()) tree->Go_To(tree->root(), 0, true);
  stage.Draw(small, 0);
  stage.Unload(0);
  stage.Unload(2);
  return 0;
}
