// The Windows tree's sound device: waveOut on a thread of its own, six
// buffers of 1,024 frames (at least 116 ms queued while one is refilled),
// each mixed again as the device hands it back, but never ahead of the
// clock by more than the buffers hold (a device that takes sound faster
// than it plays, as a silent one may, does not hurry the movie's sound).
// Without a device (no sound
// card, or none that takes 44,100 Hz stereo 16-bit) the silent thread takes
// its place, without a message. A thread's processor time comes from
// GetThreadTimes.
#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>
#include <pthread.h>  // the thread's handle, for its processor time

#include <array>
#include <atomic>
#include <chrono>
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
  double Thread_Seconds() const override {
    if (silent_) return silent_->Thread_Seconds();
    return thread_.joinable() ? Thread_Processor_Seconds(thread_) : 0;
  }

 private:
  void Fill_And_Write(WAVEHDR& h) {
    source_->Mix(reinterpret_cast<std::int16_t*>(h.lpData), kFrames);
    h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(device_, &h, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
      taken_ += kFrames;
    } else {
      h.dwFlags |= WHDR_DONE;  // not taken: tried again
    }
  }

  void Run() {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t first = taken_.load();
    // How long before the next buffer is due: the buffers hold no more than
    // their length ahead of the clock.
    const auto early_ms = [&] {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double ahead = static_cast<double>(taken_.load() - first + kFrames) / 44100 - seconds -
                           static_cast<double>((kBuffers + 1) * kFrames) / 44100;
      return ahead > 0 ? static_cast<DWORD>(ahead * 1000) + 1 : 0;
    };
    for (WAVEHDR& h : headers_) Fill_And_Write(h);
    std::size_t next = 0;  // the buffer the device hands back next
    DWORD wait = kWakeMs;
    while (!stopping_) {
      WaitForSingleObject(event_.get(), wait);
      if (stopping_) break;
      wait = kWakeMs;
      bool wrote = false;
      for (std::size_t n = 0; n < kBuffers && (headers_[next].dwFlags & WHDR_DONE); ++n) {
        if (const DWORD early = early_ms()) {
          wait = early;
          break;
        }
        Fill_And_Write(headers_[next]);
        next = (next + 1) % kBuffers;
        wrote = true;
      }
      MMTIME played{};
      played.wType = TIME_SAMPLES;
      if (wrote && waveOutGetPosition(device_, &played, sizeof played) == MMSYSERR_NOERROR &&
          played.wType == TIME_SAMPLES && played.u.sample <= taken_.load())
        queued_ = static_cast<std::size_t>(taken_.load() - played.u.sample);
    }
  }

  std::unique_ptr<void, Event_Closer> event_;
  HWAVEOUT device_ = nullptr;
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<std::vector<std::int16_t>, kBuffers> samples_;
  std::unique_ptr<Sound_Output> silent_;  // when there is no device
  Sound_Source* source_ = nullptr;
  mutable std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> queued_{0};
  std::atomic<std::uint64_t> taken_{0};
};

}  // namespace

std::unique_ptr<Sound_Output> Make_Device_Sound_Output() { return std::make_unique<Waveout_Output>(); }

double Thread_Processor_Seconds(std::thread& thread) {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(pthread_gethandle(thread.native_handle()), &created, &ended, &kernel, &user)) return 0;
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace tivolda::flash
