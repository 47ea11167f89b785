// Fuzz target: any bytes as a movie file, read into the model, and every
// span the model holds checked to lie inside the movie's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "movie_reader.hpp"

namespace {

void Check(const tivolda::flash::Movie& m, tivolda::flash::Span s) {
  const std::uint8_t* begin = m.bytes->data();
  if (s.size != 0 && (s.data < begin || s.data + s.size > begin + m.bytes->size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tivolda::flash;
  Reader_Limits limits;
  limits.max_model_bytes = 8u << 20;
  limits.max_body_bytes = 4u << 20;
  const Read_Result read = Read_Movie(data, size, limits);
  if (!read.movie) return 0;
  const Movie& m = *read.movie;
  Check(m, m.jpeg_tables);
  for (const auto& [id, c] : m.characters) {
    if (const auto* b = std::get_if<std::shared_ptr<const Bitmap_Definition>>(&c)) {
      Check(m, (*b)->image);
      Check(m, (*b)->alpha);
    } else if (const auto* s = std::get_if<std::shared_ptr<const Sound_Definition>>(&c)) {
      Check(m, (*s)->data);
    } else if (const auto* morph = std::get_if<std::shared_ptr<const Morph_Shape>>(&c)) {
      if ((*morph)->start.size() != (*morph)->end.size()) std::abort();
      for (std::size_t i = 0; i < (*morph)->start.size(); ++i)
        if ((*morph)->start[i].edges.size() != (*morph)->end[i].edges.size()) std::abort();
    }
  }
  if (m.main.frames.empty()) std::abort();
  for (const Frame& f : m.main.frames)
    for (const Control_Tag& t : f.tags)
      if (const auto* a = std::get_if<Do_Action>(&t)) Check(m, a->actions);
  return 0;
}
