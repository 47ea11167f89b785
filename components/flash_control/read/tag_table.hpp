// The tags of SWF 1-8 this engine acts on, each once: its code, its name,
// its reader and where it may stand. A tag not in the table (video, AS3,
// metadata, ...) is skipped by its length.
#pragma once

#include <cstdint>

#include "tag_readers.hpp"

namespace tivolda::flash {

enum class Tag_Place : std::uint8_t {
  Definition,  // the main timeline only; a clip's timeline skips it
  Timeline,    // any timeline
};

struct Tag_Entry {
  std::uint16_t code;
  const char* name;
  Tag_Reader read;
  int variant;
  Tag_Place place;
};

constexpr std::uint16_t kEndTag = 0, kShowFrameTag = 1;

// The entry of a code, or null for a tag to skip.
const Tag_Entry* Find_Tag(std::uint16_t code);

}  // namespace tivolda::flash
