// Benchmark (a program that reports): the sound thread's processor time
// while 8 MP3 sounds play on the platform's device (waveOut in the Windows
// tree; the silent thread natively), with decoded sounds kept and with
// every voice decoding for itself; and the time from Start_Sound to the
// first of its samples queued for the device.
//   sound_bench SOUND_FOLDER [seconds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound_engine.hpp"

namespace {

using namespace tivolda::flash;
using Clock = std::chrono::steady_clock;

struct Owned_Sound {
  std::vector<std::uint8_t> data;
  Sound_Definition definition;
};

Sound_Pointer Mp3_Sound(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  auto owned = std::make_shared<Owned_Sound>();
  owned->data = {0, 0};  // no seek samples
  owned->data.insert(owned->data.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  owned->definition = Sound_Definition{2, 3, true, true, 0, Span{owned->data.data(), owned->data.size()}};
  return Sound_Pointer(owned, &owned->definition);
}

double Seconds_Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void Playing_Eight(const std::vector<Sound_Pointer>& sounds, double seconds, bool keep, const char* what) {
  if (sounds.empty()) return;
  const std::unique_ptr<Sound_Output> output = Make_Device_Sound_Output();
  Sound_Limits limits;
  if (!keep) limits.cache.sound_bytes = 0;
  Sound_Engine engine(output.get(), limits);
  Sound_Info info;
  info.loops = 1000;
  for (const Sound_Pointer& s : sounds) engine.Start_Sound(s, info, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the thread's start
  const double cpu0 = output->Thread_Seconds();
  const std::uint64_t taken0 = output->Frames_Taken();
  const Clock::time_point t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = Seconds_Since(t0), cpu = output->Thread_Seconds() - cpu0;
  const double taken = static_cast<double>(output->Frames_Taken() - taken0);
  std::printf("8 sounds, %s: sound thread %.2f%% of a core (%.3f s in %.1f s; %s device, %.0f frames/s taken, %zu voices)\n",
              what, 100.0 * cpu / wall, cpu, wall, output->Audible() ? "a" : "no", taken / wall, engine.voice_count());
  std::printf("  the same for each second of sound taken: %.2f%%\n", 100.0 * cpu / (taken / 44100));
  engine.Unload();
}

void First_Sample(const std::vector<Sound_Pointer>& sounds, int rounds) {
  const std::unique_ptr<Sound_Output> output = Make_Device_Sound_Output();
  Sound_Engine engine(output.get());
  std::vector<double> to_queue, call;
  for (int r = 0; r < rounds; ++r) {
    engine.Unload();  // every round a sound not yet decoded, the output not yet started
    const Clock::time_point t0 = Clock::now();
    const std::uint64_t voice = engine.Start_Sound(sounds[static_cast<std::size_t>(r) % sounds.size()], Sound_Info{}, 0);
    call.push_back(Seconds_Since(t0) * 1000);
    while (engine.Position_ms(voice).value_or(1) <= 0 && Seconds_Since(t0) < 2)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    to_queue.push_back(Seconds_Since(t0) * 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  std::sort(to_queue.begin(), to_queue.end());
  std::sort(call.begin(), call.end());
  std::printf("Start_Sound to the first sample queued (%d MP3 sounds, output started by the sound): median %.2f ms, worst %.2f ms; the call itself: median %.3f ms\n",
              rounds, to_queue[to_queue.size() / 2], to_queue.back(), call[call.size() / 2]);
  // With the output already running.
  to_queue.clear();
  Sound_Info info;
  engine.Start_Sound(sounds[0], Sound_Info{}, 0);
  for (int r = 0; r < rounds; ++r) {
    const Clock::time_point t0 = Clock::now();
    const std::uint64_t voice = engine.Start_Sound(sounds[static_cast<std::size_t>(r) % sounds.size()], info, 0);
    while (engine.Position_ms(voice).value_or(1) <= 0 && Seconds_Since(t0) < 2)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    to_queue.push_back(Seconds_Since(t0) * 1000);
    engine.Stop_All();
    std::this_thread::sleep_for(std::chrono::milliseconds(37));
  }
  std::sort(to_queue.begin(), to_queue.end());
  std::printf("Start_Sound to the first sample queued, output running: median %.2f ms, worst %.2f ms\n",
              to_queue[to_queue.size() / 2], to_queue.back());
}

// The MP3 sounds decoded once, as uncompressed sounds: the mixing and the
// thread alone.
std::vector<Sound_Pointer> As_Pcm(const std::vector<Sound_Pointer>& sounds) {
  std::vector<Sound_Pointer> pcm;
  for (const Sound_Pointer& s : sounds) {
    const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*s);
    auto owned = std::make_shared<Owned_Sound>();
    std::vector<std::int16_t> samples(r->length() * 2);
    r->Read(samples.data(), r->length());
    for (const std::int16_t v : samples) {
      owned->data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v)));
      owned->data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    }
    owned->definition = Sound_Definition{3, 3, true, true, 0, Span{owned->data.data(), owned->data.size()}};
    pcm.emplace_back(owned, &owned->definition);
  }
  return pcm;
}

void Decoding_Speed(const std::vector<Sound_Pointer>& sounds) {
  const Clock::time_point t0 = Clock::now();
  std::size_t frames = 0;
  for (const Sound_Pointer& s : sounds) {
    const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*s);
    std::vector<std::int16_t> out(4096 * 2);
    while (const std::size_t n = r->Read(out.data(), 4096)) frames += n;
  }
  const double t = Seconds_Since(t0);
  std::printf("MP3 decoding (44.1 kHz stereo, 128 kbit/s): %.0f times as fast as it plays\n", frames / 44100.0 / t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_bench SOUND_FOLDER [seconds]\n");
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
  std::vector<Sound_Pointer> sounds;
  for (int n = 1; n <= 8; ++n) sounds.push_back(Mp3_Sound(std::string(argv[1]) + "/music_" + std::to_string(n) + ".mp3"));
  if (!Open_Sound_Reader(*sounds[0])) {
    std::fprintf(stderr, "sound_bench: no MP3 sounds in %s\n", argv[1]);
    return 1;
  }
  Decoding_Speed(sounds);
  Playing_Eight(As_Pcm(sounds), seconds, true, "uncompressed (the mix and the thread alone)");
  Playing_Eight(sounds, seconds, true, "MP3, each decoded once and kept");
  Playing_Eight(sounds, seconds, false, "MP3, each voice decoding all the time");
  First_Sample(sounds, 21);
  return 0;
}
