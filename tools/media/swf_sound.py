"""Sounds: samples made in code (tones, chirps, noise bursts, melodies),
DefineSound in uncompressed PCM (8 or 16 bit), in SWF ADPCM (2 to 5 bits,
by an encoder of our own) and in MP3 (encoded by Debian's lame, which
tools/setup.sh installs), the sound info of StartSound
and button sounds (loops, in and out points, envelopes, no-multiple, stop),
and streamed sound (SoundStreamHead2 with a SoundStreamBlock a frame, MP3
or PCM).

Samples are lists of floats in -1..1, mono, at the rate given (5512,
11025, 22050 or 44100)."""
import math
import os
import random
import struct
import subprocess
import tempfile

from swf_writer import Bits, tag

RATE_CODES = {5512: 0, 11025: 1, 22050: 2, 44100: 3}
FORMATS = {"pcm": 3, "adpcm": 1, "mp3": 2}
MP3_FRAME = {44100: 1152, 22050: 576, 11025: 576}


# --- Samples ----------------------------------------------------------------

def note_frequency(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


def tone(frequency, seconds, rate, volume=0.5, shape="sine", attack=0.005, decay=None, sweep=0.0):
    """A note: sine, square or triangle wave, with a short attack and an
    exponential decay (time constant `decay` seconds, None for none); sweep
    moves the frequency by that many hertz over the note."""
    n = int(round(seconds * rate))
    out, phase = [], 0.0
    for i in range(n):
        t = i / rate
        f = frequency + sweep * t / max(seconds, 1e-9)
        phase += f / rate
        x = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * x)
        elif shape == "square":
            v = 1.0 if x < 0.5 else -1.0
        else:
            v = 4 * abs(x - 0.5) - 1
        env = min(1.0, t / attack) if attack else 1.0
        if decay:
            env *= math.exp(-t / decay)
        # A few samples of fade at the end keep the note from clicking.
        env *= min(1.0, (n - i) / (0.004 * rate))
        out.append(volume * env * v)
    return out


def noise(seconds, rate, volume=0.5, decay=0.05, seed=1):
    """A burst of noise that dies away (a crash or a thud), the same every time."""
    rng = random.Random(seed)
    n = int(round(seconds * rate))
    out, low = [], 0.0
    for i in range(n):
        low = 0.6 * low + 0.4 * rng.uniform(-1, 1)  # a little darker than white
        out.append(volume * low * math.exp(-i / rate / decay))
    return out


def melody(notes, rate, beat=0.25, volume=0.3, shape="triangle"):
    """A tune: (note name or None for a rest, beats) each."""
    out = []
    for name, beats in notes:
        seconds = beat * beats
        if name is None:
            out += [0.0] * int(round(seconds * rate))
        else:
            out += tone(note_frequency(name), seconds, rate, volume, shape, attack=0.01, decay=seconds * 0.8)
    return out


def mixed(*tracks):
    """Tracks added sample by sample, as long as the longest."""
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def pcm16(samples):
    return b"".join(struct.pack("<h", max(-32768, min(32767, int(round(v * 32767))))) for v in samples)


def pcm8(samples):
    return bytes(max(0, min(255, int(round(128 + v * 127)))) for v in samples)


# --- Encoding -------------------------------------------------------------

def wav(samples, rate):
    """A mono 16-bit WAV file of the samples."""
    data = pcm16(samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


def mp3(samples, rate, kbps=32, reservoir=True):
    """MPEG layer 3 frames of the samples, mono, constant bit rate, no tag
    frame: lame's output as it is (lame reads a WAV file: Debian's reads its
    input through libsndfile, which wants a file it can seek in)."""
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.wav"), os.path.join(folder, "out.mp3")
        with open(source, "wb") as f:
            f.write(wav(samples, rate))
        command = ["lame", "--quiet", "-m", "m", "-b", str(kbps), "--cbr", "-t", "--noreplaygain",
                   "--resample", "%g" % (rate / 1000)]
        if not reservoir:
            command.append("--nores")
        subprocess.run(command + [source, target], check=True)
        with open(target, "rb") as f:
            data = f.read()
    assert data[:2] in (b"\xff\xfb", b"\xff\xf3", b"\xff\xe3", b"\xff\xfa", b"\xff\xf2", b"\xff\xe2"), data[:4]
    return data


def mp3_frames(data):
    """The MP3 data cut into its frames (by their headers)."""
    frames, pos = [], 0
    kbps_v1 = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
    kbps_v2 = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)
    rates = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
    while pos + 4 <= len(data):
        h = struct.unpack_from(">I", data, pos)[0]
        assert h >> 21 == 0x7FF
        version, bitrate, rate, padding = (h >> 19) & 3, (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        r = rates[version][rate]
        size = (144 * kbps_v1[bitrate] if version == 3 else 72 * kbps_v2[bitrate]) * 1000 // r + padding
        frames.append(data[pos:pos + size])
        pos += size
    assert pos == len(data)
    return frames


# SWF ADPCM: the step sizes, and how the step index moves for each code's
# magnitude, by code size.
ADPCM_STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73,
               80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494,
               544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499,
               2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487,
               12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767]
ADPCM_INDEX = {2: [-1, 2], 3: [-1, -1, 2, 4], 4: [-1, -1, -1, -1, 2, 4, 6, 8],
               5: [-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16]}
ADPCM_PACKET = 4096  # samples a packet: its first sample as it is, then codes


def adpcm(samples, bits=4):
    """Mono SWF ADPCM of `bits` bits a code: each packet an initial 16-bit
    sample and 6-bit step index, then one code a sample; the encoder keeps
    the decoder's own state, so what it decodes follows the samples."""
    values = [max(-32768, min(32767, int(round(v * 32767)))) for v in samples]
    out = Bits()
    out.unsigned(bits - 2, 2)
    sign = 1 << (bits - 1)
    index = 0  # a packet starts with the step index the one before ended with
    for start in range(0, len(values), ADPCM_PACKET):
        packet = values[start:start + ADPCM_PACKET]
        predicted = packet[0]
        out.signed(predicted, 16)
        out.unsigned(index, 6)
        for target in packet[1:]:
            step = ADPCM_STEPS[index]
            delta, code = target - predicted, 0
            if delta < 0:
                code, delta = sign, -delta
            diff = step >> (bits - 1)
            for i in range(bits - 2, -1, -1):
                part = step >> (bits - 2 - i)
                if delta >= part:
                    code |= 1 << i
                    delta -= part
                    diff += part
            predicted = max(-32768, min(32767, predicted - diff if code & sign else predicted + diff))
            index = max(0, min(88, index + ADPCM_INDEX[bits][code & (sign - 1)]))
            out.unsigned(code, bits)
    return out.to_bytes()


def sound_info(loops=1, no_multiple=False, stop=False, in_point=None, out_point=None, envelope=None):
    """SOUNDINFO: envelope as (position in 44 kHz samples, left, right) levels 0..32768."""
    flags = ((0x20 if stop else 0) | (0x10 if no_multiple else 0) | (0x08 if envelope else 0)
             | (0x04 if loops != 1 else 0) | (0x02 if out_point is not None else 0)
             | (0x01 if in_point is not None else 0))
    out = bytes((flags,))
    if in_point is not None:
        out += struct.pack("<I", in_point)
    if out_point is not None:
        out += struct.pack("<I", out_point)
    if loops != 1:
        out += struct.pack("<H", loops)
    if envelope:
        out += bytes((len(envelope),)) + b"".join(struct.pack("<IHH", *p) for p in envelope)
    return out


def _flags(fmt, rate, sixteen, stereo):
    return (FORMATS[fmt] << 4) | (RATE_CODES[rate] << 2) | (0x02 if sixteen else 0) | (0x01 if stereo else 0)


def define_sound(sound_id, samples, rate, encoding="pcm16", kbps=32):
    """DefineSound of mono samples: 'pcm16', 'pcm8', 'adpcm' (4-bit; 'adpcm2'
    to 'adpcm5' for the other sizes) or 'mp3'."""
    count = len(samples)
    if encoding.startswith("adpcm"):
        body = adpcm(samples, int(encoding[5:] or 4))
        flags = _flags("adpcm", rate, True, False)
    elif encoding == "mp3":
        body = struct.pack("<h", 0) + mp3(samples, rate, kbps)
        flags = _flags("mp3", rate, True, False)
    elif encoding == "pcm8":
        body, flags = pcm8(samples), _flags("pcm", rate, False, False)
    else:
        body, flags = pcm16(samples), _flags("pcm", rate, True, False)
    return tag("DefineSound", struct.pack("<HBI", sound_id, flags, count) + body, long=True)


def start_sound(sound_id, **info):
    """StartSound with sound_info() arguments."""
    return tag("StartSound", struct.pack("<H", sound_id) + sound_info(**info))


def button_sounds(button_id, roll_out=None, roll_over=None, press=None, release=None):
    """DefineButtonSound: a sound id (or (id, sound_info kwargs)) for each change."""
    body = struct.pack("<H", button_id)
    for entry in (roll_out, roll_over, press, release):
        if entry is None:
            body += struct.pack("<H", 0)
        else:
            sound, info = (entry, {}) if isinstance(entry, int) else entry
            body += struct.pack("<H", sound) + sound_info(**info)
    return tag("DefineButtonSound", body)


def stream(samples, rate, frame_rate, encoding="mp3", kbps=32, head=2):
    """A streamed sound: (SoundStreamHead2, or SoundStreamHead with head=1
    for MP3; one SoundStreamBlock per frame or None for a frame without
    one). MP3 blocks hold the frames that end within their movie frame,
    with the samples to skip to its start; PCM blocks (16-bit) the frame's
    own samples."""
    assert head == 2 or encoding == "mp3", "SoundStreamHead takes compressed streams only"
    per_frame = rate / frame_rate
    count = int(math.ceil(len(samples) / per_frame))
    fmt = "mp3" if encoding == "mp3" else "pcm"
    playback = (RATE_CODES[rate] << 2) | 0x02
    head_data = struct.pack("<BBH", playback, _flags(fmt, rate, True, False), int(round(per_frame)))
    blocks = []
    if encoding == "mp3":
        head_data += struct.pack("<h", 0)
        frames = mp3_frames(mp3(samples, rate, kbps, reservoir=False))
        size = MP3_FRAME[rate]
        sent = 0  # MP3 frames sent so far
        count = max(count, int(math.ceil(len(frames) * size / per_frame)))
        for i in range(count):
            end = len(frames) if i == count - 1 else int((i + 1) * per_frame // size)
            take = frames[sent:end]
            if not take:
                blocks.append(None)
                continue
            seek = int(round(i * per_frame)) - sent * size
            blocks.append(tag("SoundStreamBlock", struct.pack("<Hh", len(take) * size, seek) + b"".join(take),
                              long=True))
            sent = end
    else:
        data = pcm16(samples)
        for i in range(count):
            a, b = int(round(i * per_frame)), min(len(samples), int(round((i + 1) * per_frame)))
            blocks.append(tag("SoundStreamBlock", data[2 * a:2 * b], long=True))
    return tag("SoundStreamHead2" if head == 2 else "SoundStreamHead", head_data), blocks
