// A timeline's streamed sound (SoundStreamHead, SoundStreamBlock): the
// blocks found once per timeline, and a stream playing from a frame, which
// decodes its blocks ahead of the timeline as the mixer takes them, in the
// order the timeline plays its frames (on from the last frame to the first
// when the blocks go on to the end). A frame without a block inside the
// stream is a frame of silence; a block before any head, a head of a coding
// that is not played and the end of the blocks end the stream.
//
// The stream keeps its own clock for the frame clock: which of its frames
// the sound has reached, against the frames the timeline has shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "mp3_reader.hpp"
#include "sound_cache.hpp"

namespace tivolda::flash {

struct Stream_Index {
  struct Frame_Entry {
    std::int32_t head = -1;  // the head in effect, into heads; -1 none
    bool has_block = false;
    Span block;
  };
  std::vector<Sound_Stream_Head> heads;
  std::vector<Frame_Entry> frames;  // one for each frame of the timeline
  std::size_t last_block = 0;       // the last frame with a block

  // Null when the timeline has no head or no block after one.
  static std::shared_ptr<const Stream_Index> Of(const Sprite& sprite);
};

class Sound_Stream final : public Sample_Source {
 public:
  // Null when the stream cannot start at `frame` (no block there, no head,
  // a coding that is not played).
  static std::unique_ptr<Sound_Stream> Start(std::shared_ptr<const Sprite> sprite,
                                             std::shared_ptr<const Stream_Index> index, std::size_t frame,
                                             double frame_rate);

  std::size_t Fetch(std::size_t from, std::size_t count) override;
  const std::int16_t* Frame(std::size_t index) const override;

  // The timeline has shown its next frames.
  void Timeline_Advanced(std::size_t frames) { shown_ += static_cast<long>(frames); }
  // The stream's frames the sound has reached beyond those the timeline has
  // shown, with the mix at frame `position` of the stream and `latency`
  // output frames mixed but not yet heard.
  long Frames_Due(std::size_t position, std::size_t latency) const;

 private:
  Sound_Stream(std::shared_ptr<const Sprite> sprite, std::shared_ptr<const Stream_Index> index, std::size_t frame,
               double frame_rate, double rate, int channels);
  void Decode_Next_Block();

  std::shared_ptr<const Sprite> sprite_;  // keeps the blocks' bytes alive
  std::shared_ptr<const Stream_Index> index_;
  Sound_Stream_Head head_;
  std::int32_t head_number_;
  std::size_t next_frame_;
  double frame_length_;       // frames of sound a timeline frame lasts
  std::size_t block_most_;    // the most frames one block may give
  bool ended_ = false, first_block_ = true;
  std::size_t empty_blocks_ = 0;  // blocks in a row that gave nothing
  Mp3_Stream_Decoder mp3_;

  std::vector<std::int16_t> queue_;  // decoded frames from queue_start_ on
  std::size_t queue_start_ = 0;

  struct Mark {
    long frame;          // the stream's frames, counted from its start
    std::size_t start;   // its first frame of sound
  };
  std::deque<Mark> marks_;
  long next_mark_ = 0;
  long shown_ = 0;  // the timeline's frames shown since the start, less one
};

}  // namespace tivolda::flash
