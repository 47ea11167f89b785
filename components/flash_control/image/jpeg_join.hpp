// JPEG streams as SWF files hold them, made into one stream a decoder reads.
// A DefineBits picture is in two streams, the movie's JPEGTables (the
// quantisation and Huffman tables) and the tag's image, each framed by its
// own SOI and EOI markers; a DefineBitsJPEG2 picture may hold the same two
// one after the other, and files before SWF 8 may put an erroneous
// EOI SOI pair (0xFF 0xD9 0xFF 0xD8) in front.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "characters.hpp"

namespace tivolda::flash {

// One stream: an SOI, every marker segment of the streams in order up to the
// first start of scan except their SOI and EOI markers, then the rest of
// that stream from the start of scan on, ended by an EOI. Streams after the
// one with the scan are not used.
std::vector<std::uint8_t> Joined_Jpeg(std::initializer_list<Span> streams);

}  // namespace tivolda::flash
