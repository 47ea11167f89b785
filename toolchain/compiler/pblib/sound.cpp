// Sound on DirectSound: WAV files in memory or on disk, each in its own
// buffer that plays from its start.
#include "media_formats.hpp"
#include "state.hpp"
#include "whole_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pblib {
namespace {

using Create_Function = HRESULT(WINAPI*)(const GUID*, IDirectSound**, IUnknown*);

// 0..100 to hundredths of a decibel of attenuation.
LONG Attenuation(Number volume) {
  if (volume <= 0) return DSBVOLUME_MIN;
  if (volume >= 100) return DSBVOLUME_MAX;
  return std::max<LONG>(DSBVOLUME_MIN, static_cast<LONG>(2000.0 * std::log10(static_cast<double>(volume) / 100.0)));
}

}  // namespace

void Library::State::Need_Sound() const {
  if (!direct_sound) throw Library_Error("The sound system is not open: InitSound() failed or was not called.");
}

Number Library::Init_Sound() {
  State& s = *state_;
  if (s.direct_sound) return 1;
  if (!s.dsound) s.dsound.reset(LoadLibraryW(L"dsound.dll"));
  const auto create = s.dsound ? Module_Function<Create_Function>(s.dsound.get(), "DirectSoundCreate") : nullptr;
  if (create == nullptr || FAILED(create(nullptr, s.direct_sound.out(), nullptr)) || !s.direct_sound) {
    s.direct_sound.reset();
    return 0;
  }
  // Buffers have global focus: the desktop stands for the program's windows.
  if (FAILED(s.direct_sound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY))) {
    s.direct_sound.reset();
    return 0;
  }
  return 1;
}

Number Library::Catch_Sound(Number sound, const void* memory, std::size_t size, Number) {
  State& s = *state_;
  s.Need_Sound();
  s.sounds.Check_Number(sound);
  if (sound != Any) s.sounds.Take(sound);
  if (memory == nullptr) return 0;
  const auto wave = Parse_Wave(static_cast<const std::uint8_t*>(memory), size);
  if (!wave || wave->sample_bytes == 0 || wave->sample_bytes > DSBSIZE_MAX) return 0;
  DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
  description.dwBufferBytes = static_cast<DWORD>(wave->sample_bytes);
  std::vector<std::uint8_t> format = wave->format;
  description.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(format.data());
  auto object = std::make_unique<Sound_Object>();
  if (FAILED(s.direct_sound->CreateSoundBuffer(&description, object->buffer.out(), nullptr)) || !object->buffer)
    return 0;
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD size1 = 0, size2 = 0;
  if (FAILED(object->buffer->Lock(0, description.dwBufferBytes, &part1, &size1, &part2, &size2, 0))) return 0;
  std::memcpy(part1, wave->samples, std::min<std::size_t>(size1, wave->sample_bytes));
  object->buffer->Unlock(part1, size1, part2, size2);
  const Number n = s.sounds.Put(sound, std::move(object));
  return sound == Any ? n : 1;
}

Number Library::Load_Sound(Number sound, const std::wstring& path, Number flags) {
  state_->Need_Sound();
  state_->sounds.Check_Number(sound);
  // A file that cannot be read is caught as no bytes: the sound number is freed.
  const auto bytes = tivolda::Read_File_Bytes(path);
  return Catch_Sound(sound, bytes && !bytes->empty() ? bytes->data() : nullptr, bytes ? bytes->size() : 0, flags);
}

Number Library::Play_Sound(Number sound, Number flags, Number volume) {
  state_->Need_Sound();
  IDirectSoundBuffer* buffer = state_->sounds.Get(sound).buffer.get();
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->SetVolume(Attenuation(volume));
  return SUCCEEDED(buffer->Play(0, 0, (flags & 1) ? DSBPLAY_LOOPING : 0)) ? 1 : 0;  // #PB_Sound_Loop
}

void Library::Stop_Sound(Number sound, Number) {
  state_->Need_Sound();
  if (sound == Any) {
    for (const auto& entry : state_->sounds.All()) entry.second->buffer->Stop();
    return;
  }
  state_->sounds.Get(sound).buffer->Stop();
}

void Library::Free_Sound(Number sound) {
  state_->Need_Sound();
  state_->sounds.Get(sound);
  state_->sounds.Take(sound);
}

Number Library::Is_Sound(Number sound) const { return state_->sounds.Find(sound) != nullptr; }

void Library::Sound_Volume(Number sound, Number volume, Number) {
  state_->Need_Sound();
  state_->sounds.Get(sound).buffer->SetVolume(Attenuation(volume));
}

}  // namespace pblib
