// Mixing one voice: a chunk at a time, each chunk's frames fetched from the
// source, interpolated between neighbours, the envelope ramped across it.
#include "voice.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {

namespace {

constexpr std::size_t kChunk = 1024;  // output frames
constexpr float kEnvelopeFull = 32768.0f;
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;  // a frame in 32.32

// What a stretch of frames whose neighbours are all in hand adds to the
// mix: `count` output frames from `phase` on (its frames from `first`, the
// frame `at`), the envelope from `left0`/`right0` rising by `left_step` and
// `right_step` a frame. Made for each shape apart, so the common ones (a
// sound at the output's rate, no envelope) take no work they do not need.
template <bool Stereo, bool Envelope, bool Unit_Step>
void Mix_Run(const std::int16_t* first, std::size_t at, std::uint64_t& phase, std::uint64_t step, std::size_t count,
             float* out, const Stereo_Gain& gain, float left0, float left_step, float right0, float right_step) {
  constexpr std::size_t ch = Stereo ? 2 : 1;
  const std::uint64_t base = std::uint64_t{at} << 32;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint64_t p = phase - base;
    const std::int16_t* a = first + static_cast<std::size_t>(p >> 32) * ch;
    float l, r;
    if constexpr (Unit_Step) {
      l = a[0];
      r = Stereo ? a[1] : l;
    } else {
      const float f = static_cast<float>(p & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      l = a[0] + (a[ch] - a[0]) * f;
      r = Stereo ? a[1] + (a[ch + 1] - a[1]) * f : l;
    }
    float el = 1, er = 1;
    if constexpr (Envelope) {
      el = left0 + left_step * static_cast<float>(k);
      er = right0 + right_step * static_cast<float>(k);
    }
    out[2 * k] += (gain.ll * l + gain.lr * r) * el;
    out[2 * k + 1] += (gain.rl * l + gain.rr * r) * er;
    phase += step;
  }
}

using Run_Kernel = void (*)(const std::int16_t*, std::size_t, std::uint64_t&, std::uint64_t, std::size_t, float*,
                            const Stereo_Gain&, float, float, float, float);

// The kernels by [stereo][envelope][unit step].
constexpr Run_Kernel kKernels[2][2][2] = {
    {{Mix_Run<false, false, false>, Mix_Run<false, false, true>}, {Mix_Run<false, true, false>, Mix_Run<false, true, true>}},
    {{Mix_Run<true, false, false>, Mix_Run<true, false, true>}, {Mix_Run<true, true, false>, Mix_Run<true, true, true>}},
};

}  // namespace

Voice::Voice(std::unique_ptr<Sample_Source> source, const Voice_Plan& plan)
    : source_(std::move(source)),
      from_(plan.from),
      to_(std::max(plan.from, plan.to)),
      loops_left_(std::max<std::uint32_t>(plan.loops, 1)),
      envelope_(plan.envelope),
      phase_(std::uint64_t{plan.from} << 32),
      step_(static_cast<std::uint64_t>(std::llround(source_->rate() / kOutputRate * 4294967296.0))) {
  step_ = std::clamp<std::uint64_t>(step_, 1, std::uint64_t{16} << 32);
}

void Voice::Envelope_At(std::uint64_t frame, float& left, float& right) const {
  left = right = 1;
  if (envelope_.empty()) return;
  std::size_t i = 0;
  while (i < envelope_.size() && envelope_[i].position <= frame) ++i;
  const Sound_Info::Envelope_Point& after = envelope_[std::min(i, envelope_.size() - 1)];
  const Sound_Info::Envelope_Point& before = envelope_[i == 0 ? 0 : i - 1];
  float t = 0;
  if (after.position > before.position && frame > before.position)
    t = static_cast<float>(static_cast<double>(frame - before.position) / (after.position - before.position));
  t = std::min(t, 1.0f);
  left = (before.left + (after.left - before.left) * t) / kEnvelopeFull;
  right = (before.right + (after.right - before.right) * t) / kEnvelopeFull;
}

void Voice::Mix(float* mix, std::size_t frames, const Stereo_Gain& gain) {
  const bool stereo = source_->channels() == 2;
  std::size_t done = 0;
  while (done < frames && !finished_) {
    const std::size_t at = position();
    if (at >= to_) {
      if (loops_left_ > 1) {
        --loops_left_;
        phase_ = std::uint64_t{from_} << 32;
        continue;
      }
      finished_ = true;
      break;
    }
    const std::size_t n = std::min(frames - done, kChunk);
    const std::size_t last = static_cast<std::size_t>((phase_ + step_ * (n - 1)) >> 32);
    const std::size_t need = std::min({to_ - at, last - at + 2, Sample_Source::kMaxFetch});
    const std::size_t have = source_->Fetch(at, need);
    if (have == 0) {
      finished_ = true;  // the sound ended before its out point
      break;
    }
    const std::size_t limit = at + have;
    const bool ends_here = have < need || limit >= to_;

    float left0, right0, left1, right1;
    Envelope_At(elapsed_, left0, right0);
    Envelope_At(elapsed_ + n, left1, right1);
    const float ramp = 1.0f / static_cast<float>(n);
    const std::size_t ch = stereo ? 2 : 1;
    const std::int16_t* first = source_->Frame(at);  // frames at.. limit - 1, one after the other
    std::size_t made = 0;
    float* out = mix + 2 * done;
    // First the frames whose next frame is in hand too, all at once.
    if (limit - 1 < (std::size_t{1} << 31) && phase_ < (std::uint64_t{limit - 1} << 32)) {
      const std::uint64_t room = (std::uint64_t{limit - 1} << 32) - phase_;
      const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(n, (room + step_ - 1) / step_));
      const bool unit = step_ == kOne && (phase_ & 0xFFFFFFFFu) == 0;
      const bool enveloped = !envelope_.empty();
      kKernels[stereo][enveloped][unit](first, at, phase_, step_, run, out, gain, left0, (left1 - left0) * ramp,
                                        right0, (right1 - right0) * ramp);
      made = run;
    }
    for (; made < n; ++made) {
      const std::size_t i = static_cast<std::size_t>(phase_ >> 32);
      if (i >= limit || (i + 1 >= limit && !ends_here)) break;
      const std::int16_t* a = first + (i - at) * ch;
      const std::int16_t* b = i + 1 < limit ? a + ch : a;
      const float f = static_cast<float>(phase_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      const float l = a[0] + (b[0] - a[0]) * f;
      const float r = stereo ? a[1] + (b[1] - a[1]) * f : l;
      const float k = static_cast<float>(made) * ramp;
      const float el = left0 + (left1 - left0) * k, er = right0 + (right1 - right0) * k;
      out[2 * made] += (gain.ll * l + gain.lr * r) * el;
      out[2 * made + 1] += (gain.rl * l + gain.rr * r) * er;
      phase_ += step_;
    }
    if (made == 0) {
      finished_ = true;  // nothing more comes: never spin
      break;
    }
    done += made;
    elapsed_ += made;
  }
}

}  // namespace tivolda::flash
