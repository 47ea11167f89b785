// Bitmaps and sounds: their data stays where it is in the movie's bytes,
// as spans, for the image and sound stages to decode when needed.
#include <memory>

#include "tag_readers.hpp"

namespace tivolda::flash {

// kind: 0 DefineBits, 2 DefineBitsJPEG2, 3 DefineBitsJPEG3, 4 DefineBitsJPEG4.
void Read_Define_Bits(Reading& reading, Bit_Reader& r, int kind, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto bits = std::make_shared<Bitmap_Definition>();
  if (kind == 0) {
    bits->kind = Bitmap_Definition::Kind::Jpeg_With_Tables;
    bits->image = r.Rest();
  } else if (kind == 2) {
    bits->kind = Bitmap_Definition::Kind::Jpeg;
    bits->image = r.Rest();
  } else {
    bits->kind = Bitmap_Definition::Kind::Jpeg_Alpha;
    const std::uint32_t alpha_offset = r.U32();
    if (kind == 4) bits->deblocking = r.U16();
    bits->image = r.Bytes(alpha_offset);
    bits->alpha = r.Rest();
  }
  if (r.overrun() && bits->image.empty()) return;
  reading.Define(id, bits, sizeof(Bitmap_Definition));
}

void Read_Define_Bits_Lossless(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto bits = std::make_shared<Bitmap_Definition>();
  bits->kind = version == 2 ? Bitmap_Definition::Kind::Lossless_Alpha : Bitmap_Definition::Kind::Lossless;
  bits->format = r.U8();
  bits->width = r.U16();
  bits->height = r.U16();
  if (bits->format == 3) bits->color_table_size = r.U8();
  bits->image = r.Rest();
  if (r.overrun()) return;
  reading.Define(id, bits, sizeof(Bitmap_Definition));
}

void Read_Jpeg_Tables(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  if (reading.movie.jpeg_tables.empty()) reading.movie.jpeg_tables = r.Rest();
}

void Read_Define_Sound(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto sound = std::make_shared<Sound_Definition>();
  const std::uint8_t flags = r.U8();
  sound->format = flags >> 4;
  sound->rate = (flags >> 2) & 3u;
  sound->sixteen_bit = (flags & 2) != 0;
  sound->stereo = (flags & 1) != 0;
  sound->sample_count = r.U32();
  sound->data = r.Rest();
  if (r.overrun()) return;
  reading.Define(id, sound, sizeof(Sound_Definition));
}

}  // namespace tivolda::flash
