#!/usr/bin/env python3
"""Makes the sounds the sound tests and the benchmark play, at build time.

Each sound is written as a WAV file (the reference) and encoded to MP3 with
lame at its own rate, without the encoder's information frame:
  sweep_<rate>_<mono|stereo>.wav / .mp3  half a second rising from 300 to
                                         1200 Hz (the right channel of a
                                         stereo sweep falls), so that where
                                         it is can be told by correlation
  music_<n>.wav / .mp3                   five seconds of stereo chords, n = 1..8
Usage: make_sounds.py OUT_DIR
"""
import math
import os
import struct
import subprocess
import sys
import wave

RATES = [8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000]
STEREO_RATES = [22050, 44100]
FADE_SECONDS = 0.01


def bitrate(rate):
    if rate >= 32000:
        return 128
    if rate >= 16000:
        return 64
    return 32


def sweep(rate, seconds, channels, amplitude=0.5):
    n = int(rate * seconds)
    fade = int(rate * FADE_SECONDS)
    frames = []
    for i in range(n):
        t = i / rate
        g = min(1.0, i / fade, (n - 1 - i) / fade)
        frame = []
        for (f0, f1) in [(300, 1200), (1200, 300)][:channels]:
            phase = 2 * math.pi * (f0 * t + (f1 - f0) * t * t / (2 * seconds))
            frame.append(int(round(32767 * amplitude * g * math.sin(phase))))
        frames.append(frame)
    return frames


def tone(rate, seconds, freqs, amplitude=0.5):
    n = int(rate * seconds)
    fade = int(rate * FADE_SECONDS)
    frames = []
    for i in range(n):
        g = min(1.0, i / fade, (n - 1 - i) / fade) if fade else 1.0
        frames.append([int(round(32767 * amplitude * g * sum(math.sin(2 * math.pi * f * i / rate) for f in fs) / len(fs)))
                       for fs in freqs])
    return frames


def write_wav(path, rate, frames):
    with wave.open(path, 'wb') as w:
        w.setnchannels(len(frames[0]))
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b''.join(struct.pack('<' + 'h' * len(f), *f) for f in frames))


def encode(wav, mp3, rate, channels):
    subprocess.run(['lame', '--quiet', '-t', '-b', str(bitrate(rate)), '-m', 'm' if channels == 1 else 's',
                    '--resample', str(rate / 1000), wav, mp3], check=True)


def make(out_dir, name, rate, frames):
    wav = os.path.join(out_dir, name + '.wav')
    write_wav(wav, rate, frames)
    encode(wav, os.path.join(out_dir, name + '.mp3'), rate, len(frames[0]))


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for rate in RATES:
        make(out_dir, 'sweep_%d_mono' % rate, rate, sweep(rate, 0.5, 1))
    for rate in STEREO_RATES:
        make(out_dir, 'sweep_%d_stereo' % rate, rate, sweep(rate, 0.5, 2))
    for n in range(1, 9):
        base = 220 * 2 ** ((n - 1) / 12)
        make(out_dir, 'music_%d' % n, 44100, tone(44100, 5, [[base, base * 1.25], [base * 1.5, base * 2]], 0.3))


if __name__ == '__main__':
    main()
