// Where the mixed sound goes: a pull model at 44,100 Hz, stereo, 16-bit.
// The output asks its source for frames when it wants them.
//
// - The platform's device (Make_Device_Sound_Output): a sound thread of its
//   own keeping at least 100 ms queued; Windows plays it through waveOut.
//   Without a device the same thread takes the sound at the pace of the
//   clock and drops it, so a movie runs as it would with sound, silently.
// - Outputs the host clocks itself (Clocked_Sound_Output): each Advance
//   takes that many frames, dropped or (Wav_File_Output) written to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace tivolda::flash {

class Sound_Source {
 public:
  virtual ~Sound_Source() = default;
  // Fills `frames` interleaved stereo frames. Called on the output's thread.
  virtual void Mix(std::int16_t* out, std::size_t frames) = 0;
};

class Sound_Output {
 public:
  virtual ~Sound_Output() = default;
  // Begins taking sound from `source` (which stays alive until Stop);
  // again while started, nothing.
  virtual void Start(Sound_Source& source) = 0;
  // Stops taking sound; when it returns the source is no longer called.
  virtual void Stop() = 0;
  // Frames taken from the source but not yet heard.
  virtual std::size_t Queued_Frames() const = 0;
  // Frames taken from the source since the start.
  virtual std::uint64_t Frames_Taken() const = 0;
  // Whether a sound device plays what is taken.
  virtual bool Audible() const = 0;
  // Processor time the output's own thread has used, in seconds.
  virtual double Thread_Seconds() const { return 0; }
};

// The platform's sound device on a thread of its own.
std::unique_ptr<Sound_Output> Make_Device_Sound_Output();
// The thread alone, taking sound at the pace of the clock: no device.
std::unique_ptr<Sound_Output> Make_Silent_Sound_Output();

// Processor time a running thread has used, in seconds.
double Thread_Processor_Seconds(std::thread& thread);

class Clocked_Sound_Output : public Sound_Output {
 public:
  void Start(Sound_Source& source) override { source_ = &source; }
  void Stop() override { source_ = nullptr; }
  std::size_t Queued_Frames() const override { return 0; }
  std::uint64_t Frames_Taken() const override { return taken_; }
  bool Audible() const override { return false; }
  // The host's clock moved on by `frames` frames: takes them from the
  // source (silence before Start and after Stop).
  void Advance(std::size_t frames);

 protected:
  virtual void Deliver(const std::int16_t* samples, std::size_t frames) {
    (void)samples;
    (void)frames;
  }

 private:
  Sound_Source* source_ = nullptr;
  std::uint64_t taken_ = 0;
};

// A WAV file (PCM, 44,100 Hz, 16-bit, stereo) of everything advanced; the
// header's lengths are written as it goes, so the file is whole at any time.
// The file stops growing before the 4 GiB the format can describe.
class Wav_File_Output final : public Clocked_Sound_Output {
 public:
  // `path` is UTF-8.
  explicit Wav_File_Output(const std::string& path);
  bool ok() const { return ok_; }

 protected:
  void Deliver(const std::int16_t* samples, std::size_t frames) override;

 private:
  void Write_Header();

  std::ofstream file_;
  bool ok_ = false;
  std::uint64_t data_bytes_ = 0;
};

}  // namespace tivolda::flash
