// Streamed sound: the blocks of a timeline, decoded ahead as they are
// mixed, and the stream's clock.
#include "sound_stream.hpp"

#include <algorithm>
#include <cmath>

#include "adpcm.hpp"

namespace tivolda::flash {

namespace {

// Sound decoded ahead is dropped from the front in pieces of this many frames.
constexpr std::size_t kTrim = 4096;
// The longest one block may sound, in seconds.
constexpr double kLongestBlock = 10;

std::optional<Mp3_Frame_Header> First_Mp3_Frame(const Stream_Index& index, std::size_t from) {
  for (std::size_t f = from; f < index.frames.size() && f <= index.last_block; ++f) {
    const Stream_Index::Frame_Entry& e = index.frames[f];
    if (!e.has_block || e.block.size <= 4) continue;
    Mp3_Frame_Walker walker(Span{e.block.data + 4, e.block.size - 4});
    if (walker.Next()) return walker.stream();
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const Stream_Index> Stream_Index::Of(const Sprite& sprite) {
  const auto has_head = [](const Frame& f) {
    return std::any_of(f.tags.begin(), f.tags.end(),
                       [](const Control_Tag& t) { return std::holds_alternative<Sound_Stream_Head>(t); });
  };
  if (std::none_of(sprite.frames.begin(), sprite.frames.end(), has_head)) return nullptr;
  auto index = std::make_shared<Stream_Index>();
  index->frames.resize(sprite.frames.size());
  std::int32_t head = -1;
  bool any_block = false;
  for (std::size_t f = 0; f < sprite.frames.size(); ++f) {
    Frame_Entry& e = index->frames[f];
    for (const Control_Tag& tag : sprite.frames[f].tags) {
      if (const auto* h = std::get_if<Sound_Stream_Head>(&tag)) {
        index->heads.push_back(*h);
        head = static_cast<std::int32_t>(index->heads.size() - 1);
      } else if (const auto* b = std::get_if<Sound_Stream_Block>(&tag); b && !e.has_block) {
        e.has_block = true;
        e.block = b->data;
      }
    }
    e.head = head;
    e.has_block = e.has_block && head >= 0;  // a block before any head is not played
    if (e.has_block) {
      index->last_block = f;
      any_block = true;
    }
  }
  if (!any_block) return nullptr;
  return index;
}

std::unique_ptr<Sound_Stream> Sound_Stream::Start(std::shared_ptr<const Sprite> sprite,
                                                  std::shared_ptr<const Stream_Index> index, std::size_t frame,
                                                  double frame_rate) {
  if (!index || frame >= index->frames.size() || !index->frames[frame].has_block) return nullptr;
  const Sound_Stream_Head& head = index->heads[static_cast<std::size_t>(index->frames[frame].head)];
  double rate = Rate_Of_Field(head.rate);
  int channels = head.stereo ? 2 : 1;
  switch (Coding_Of_Format(head.format)) {
    case Sound_Coding::Not_Played:
      return nullptr;
    case Sound_Coding::Mp3:
      if (const std::optional<Mp3_Frame_Header> first = First_Mp3_Frame(*index, frame)) {
        rate = first->rate;
        channels = first->channels;
      } else {
        return nullptr;
      }
      break;
    default:
      break;
  }
  if (!(frame_rate > 0)) frame_rate = 12;
  return std::unique_ptr<Sound_Stream>(
      new Sound_Stream(std::move(sprite), std::move(index), frame, frame_rate, rate, channels));
}

Sound_Stream::Sound_Stream(std::shared_ptr<const Sprite> sprite, std::shared_ptr<const Stream_Index> index,
                           std::size_t frame, double frame_rate, double rate, int channels)
    : Sample_Source(rate, channels),
      sprite_(std::move(sprite)),
      index_(std::move(index)),
      head_(index_->heads[static_cast<std::size_t>(index_->frames[frame].head)]),
      head_number_(index_->frames[frame].head),
      next_frame_(frame),
      frame_length_(std::min(rate / frame_rate, rate * kLongestBlock)),
      block_most_(static_cast<std::size_t>(std::min(rate * kLongestBlock, std::max(4.0 * frame_length_, 8192.0)))) {}

void Sound_Stream::Decode_Next_Block() {
  std::size_t f = next_frame_;
  const std::size_t count = index_->frames.size();
  if (f >= count) {
    if (count > 1 && index_->last_block == count - 1) {
      f = 0;  // the timeline goes on from its first frame
    } else {
      ended_ = true;
      return;
    }
  }
  const Stream_Index::Frame_Entry& e = index_->frames[f];
  if (e.head != head_number_ || f > index_->last_block) {
    ended_ = true;
    return;
  }
  const std::size_t ch = static_cast<std::size_t>(channels());
  const std::size_t before = queue_.size();
  const long mark = next_mark_++;
  marks_.push_back({mark, queue_start_ + before / ch});
  next_frame_ = f + 1;
  if (!e.has_block) {
    // Silence up to where the next frame begins in the movie's time.
    const auto next = static_cast<std::size_t>(std::llround(static_cast<double>(mark + 1) * frame_length_));
    const std::size_t end = queue_start_ + before / ch;
    queue_.resize(before + (next > end ? std::min(next - end, block_most_) : 0) * ch, 0);
    return;
  }
  const Sound_Coding coding = Coding_Of_Format(head_.format);
  if (coding == Sound_Coding::Mp3) {
    if (e.block.size > 4) {
      const auto seek = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.block.data[2] | (e.block.data[3] << 8)));
      const std::size_t skip = first_block_ && seek > 0 ? static_cast<std::size_t>(seek) : 0;
      mp3_.Decode(Span{e.block.data + 4, e.block.size - 4}, skip, block_most_, queue_);
      if (mp3_.channels() != channels()) queue_.resize(before);
    }
  } else {
    const std::unique_ptr<Pcm_Reader> reader =
        coding == Sound_Coding::Adpcm
            ? Open_Adpcm_Reader(e.block, rate(), head_.stereo, 0)
            : Open_Pcm_Reader(e.block, rate(), head_.sixteen_bit, head_.stereo, coding == Sound_Coding::Pcm_Big, 0);
    if (reader) {
      const std::size_t n = std::min(reader->length(), block_most_);
      queue_.resize(before + n * ch);
      reader->Read(queue_.data() + before, n);
    }
  }
  first_block_ = false;
  empty_blocks_ = queue_.size() == before ? empty_blocks_ + 1 : 0;
  if (empty_blocks_ > count) ended_ = true;  // a whole round of blocks gave nothing
}

std::size_t Sound_Stream::Fetch(std::size_t from, std::size_t count) {
  const std::size_t ch = static_cast<std::size_t>(channels());
  if (from > queue_start_ + kTrim) {
    const std::size_t gone = std::min(from - queue_start_, queue_.size() / ch);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(gone * ch));
    queue_start_ += gone;
  }
  const double kept = rate() * 2;  // marks of the last two seconds, for the latency of any output
  while (marks_.size() > 1 && static_cast<double>(marks_[1].start) + kept < static_cast<double>(from))
    marks_.pop_front();
  while (!ended_ && queue_start_ + queue_.size() / ch < from + count) Decode_Next_Block();
  const std::size_t end = queue_start_ + queue_.size() / ch;
  return from >= end || from < queue_start_ ? 0 : std::min(count, end - from);
}

const std::int16_t* Sound_Stream::Frame(std::size_t index) const {
  return queue_.data() + (index - queue_start_) * static_cast<std::size_t>(channels());
}

long Sound_Stream::Frames_Due(std::size_t position, std::size_t latency) const {
  const double heard = static_cast<double>(position) - static_cast<double>(latency) * rate() / kOutputRate;
  long reached = marks_.empty() ? 0 : marks_.front().frame - 1;  // not yet heard
  for (auto it = marks_.rbegin(); it != marks_.rend(); ++it)
    if (static_cast<double>(it->start) <= heard) {
      reached = it->frame;
      break;
    }
  return reached - shown_;
}

}  // namespace tivolda::flash
