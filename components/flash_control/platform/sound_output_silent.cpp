// The sound thread without a device: it takes the mix at the pace of the
// clock, 44,100 frames a second, keeping as much queued as a device would,
// and drops it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "sound_output.hpp"

namespace tivolda::flash {

namespace {

constexpr std::size_t kPiece = 1024;   // frames taken at a time
constexpr std::size_t kAhead = 5 * kPiece;  // about 116 ms queued
constexpr auto kWake = std::chrono::milliseconds(20);
constexpr std::uint64_t kLate = 22050;  // half a second

class Silent_Output final : public Sound_Output {
 public:
  ~Silent_Output() override { Stop(); }

  void Start(Sound_Source& source) override {
    if (thread_.joinable()) return;
    source_ = &source;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  void Stop() override {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    source_ = nullptr;
  }

  std::size_t Queued_Frames() const override { return queued_.load(); }
  std::uint64_t Frames_Taken() const override { return taken_.load(); }
  bool Audible() const override { return false; }
  double Thread_Seconds() const override { return thread_.joinable() ? Thread_Processor_Seconds(thread_) : 0; }

 private:
  void Run() {
    std::vector<std::int16_t> piece(kPiece * 2);
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t first = taken_.load();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      auto heard = first + static_cast<std::uint64_t>(seconds * 44100);
      if (heard > taken_.load() + kLate) {  // the thread was held up: what was missed is not made up
        first += heard - taken_.load();
        heard = taken_.load();
      }
      while (taken_.load() < heard + kAhead) {
        source_->Mix(piece.data(), kPiece);
        taken_ += kPiece;
      }
      queued_ = static_cast<std::size_t>(taken_.load() - heard);
      lock.lock();
      wake_.wait_for(lock, kWake, [this] { return stopping_; });
    }
  }

  Sound_Source* source_ = nullptr;
  mutable std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<std::size_t> queued_{0};
  std::atomic<std::uint64_t> taken_{0};
};

}  // namespace

std::unique_ptr<Sound_Output> Make_Silent_Sound_Output() { return std::make_unique<Silent_Output>(); }

}  // namespace tivolda::flash
