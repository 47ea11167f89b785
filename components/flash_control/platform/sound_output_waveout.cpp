// The Windows tree's sound device: waveOut on a thread of its own, six
// buffers of 1,024 frames (at least 116 ms queued while one is refilled),
// each mixed again as the device hands it back. Without a device (no sound
// card, or none that takes 44,100 Hz stereo 16-bit) the silent thread takes
// its place, without a message.
#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "sound_output.hpp"

namespace tivolda::flash {

namespace {

constexpr std::size_t kBuffers = 6;
constexpr std::size_t kFrames = 1024;
constexpr DWORD kWakeMs = 100;

struct Event_Closer {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

class Waveout_Output final : public Sound_Output {
 public:
  ~Waveout_Output() override { Stop(); }

  void Start(Sound_Source& source) override {
    if (thread_.joinable() || silent_) return;
    event_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    if (!event_ || waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event_.get()), 0,
                               CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      device_ = nullptr;
      silent_ = Make_Silent_Sound_Output();
      silent_->Start(source);
      return;
    }
    for (std::size_t i = 0; i < kBuffers; ++i) {
      samples_[i].assign(kFrames * 2, 0);
      headers_[i] = WAVEHDR{};
      headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i].data());
      headers_[i].dwBufferLength = static_cast<DWORD>(kFrames * 4);
      waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
    }
    source_ = &source;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  void Stop() override {
    if (silent_) {
      silent_->Stop();
      silent_.reset();
    }
    if (!thread_.joinable()) return;
    stopping_ = true;
    SetEvent(event_.get());
    thread_.join();
    waveOutReset(device_);
    for (WAVEHDR& h : headers_) waveOutUnprepareHeader(device_, &h, sizeof(WAVEHDR));
    waveOutClose(device_);
    device_ = nullptr;
    source_ = nullptr;
  }

  std::size_t Queued_Frames() const override { return silent_ ? silent_->Queued_Frames() : queued_.load(); }
  std::uint64_t Frames_Taken() const override { return silent_ ? silent_->Frames_Taken() : taken_.load(); }
  bool Audible() const override { return !silent_ && device_ != nullptr; }
  double Thread_Seconds() const override { return silent_ ? silent_->Thread_Seconds() : thread_seconds_.load(); }

 private:
  void Fill_And_Write(WAVEHDR& h) {
    source_->Mix(reinterpret_cast<std::int16_t*>(h.lpData), kFrames);
    h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(device_, &h, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) taken_ += kFrames;
  }

  void Run() {
    for (WAVEHDR& h : headers_) Fill_And_Write(h);
    std::size_t next = 0;  // the buffer the device hands back next
    while (!stopping_) {
      WaitForSingleObject(event_.get(), kWakeMs);
      if (stopping_) break;
      for (std::size_t n = 0; n < kBuffers && (headers_[next].dwFlags & WHDR_DONE); ++n) {
        Fill_And_Write(headers_[next]);
        next = (next + 1) % kBuffers;
      }
      MMTIME played{};
      played.wType = TIME_SAMPLES;
      if (waveOutGetPosition(device_, &played, sizeof played) == MMSYSERR_NOERROR && played.wType == TIME_SAMPLES &&
          played.u.sample <= taken_.load())
        queued_ = static_cast<std::size_t>(taken_.load() - played.u.sample);
      thread_seconds_ = Thread_Processor_Seconds();
    }
  }

  std::unique_ptr<void, Event_Closer> event_;
  HWAVEOUT device_ = nullptr;
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<std::vector<std::int16_t>, kBuffers> samples_;
  std::unique_ptr<Sound_Output> silent_;  // when there is no device
  Sound_Source* source_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> queued_{0};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<double> thread_seconds_{0};
};

}  // namespace

std::unique_ptr<Sound_Output> Make_Device_Sound_Output() { return std::make_unique<Waveout_Output>(); }

}  // namespace tivolda::flash
