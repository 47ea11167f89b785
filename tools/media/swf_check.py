#!/usr/bin/env python3
"""Reads a movie back as the format describes it, independently of the
writer (the records through swf_read), and checks it: header and file length, every tag's length; shape
records of DefineShape 1-4 (every fill and line style, new style arrays,
closed filled contours, points inside the bounds) and morph shapes (the
same edge count at both ends); bitmaps (the zlib data holds the pixels the
sizes ask for, JPEG data starts and ends as JPEG does); fonts (offset tables,
glyph shapes, codes ascending, layout), texts (glyphs of a defined font),
edit texts; buttons (states, condition actions); sounds (PCM lengths, MP3
frames from their headers, sound info records, stream heads before their
blocks); actions (every record's length, branches landing on actions,
constant pool indices, function bodies inside their block); placements 2
and 3 (names, clip depths, filters, blend modes, clip actions); characters
defined before they are used; depths in use before they are moved or
removed; labels, exports, frame counts of the movie and of each clip.

    swf_check.py [--actions] MOVIE.swf...

--actions lists every script's actions. Exit status 0 when every movie is
sound."""
import struct
import sys
import zlib

from swf_read import (Bad, RATES, Reader, TAG, disassemble, mp3_frames, need, read_bitmap, read_button,
                      read_clip_actions, read_edit_text, read_filters, read_font, read_morph, read_shape,
                      read_sound, read_sound_info, read_text)

CONTROL_TAGS = {"ShowFrame", "PlaceObject2", "PlaceObject3", "RemoveObject2", "DoAction", "StartSound",
                "SoundStreamHead", "SoundStreamHead2", "SoundStreamBlock", "FrameLabel", "End"}


# --- Timelines and the movie ------------------------------------------------

class Timeline:
    def __init__(self, name):
        self.name = name
        self.frames, self.labels, self.display = [], {}, {}
        self.scripts, self.sounds = [], []  # (frame, listing), (frame, what)
        self.stream = None


class Movie:
    """What check() found: characters by id, the main timeline, the clips'
    timelines by id, exports, every script's listing."""

    def __init__(self, version, stage, rate):
        self.version, self.stage, self.rate = version, stage, rate
        self.characters, self.timelines, self.exports = {}, {}, {}
        self.main = Timeline("the main timeline")
        self.scripts = []  # (where, listing)
        self.background = None

    def of_kind(self, kind):
        return {i: c for i, c in self.characters.items() if c["kind"] == kind}


def check_tags(movie, data, pos, timeline, in_sprite):
    r = Reader(data, pos)
    first = not in_sprite
    while True:
        need(r.rest() >= 2, "%s: no End tag", timeline.name)
        header = r.take("<H")
        code, length = header >> 6, header & 0x3F
        if length == 0x3F:
            length = r.take("<I")
        need(r.pos + length <= len(data), "tag %d runs past the end", code)
        body = data[r.pos:r.pos + length]
        r.pos += length
        name = TAG.get(code)
        need(name is not None, "tag %d is not one our movies use", code)
        if first:
            need(movie.version < 8 or name == "FileAttributes", "version %d needs FileAttributes as its first tag",
                 movie.version)
            first = False
        need(not in_sprite or name in CONTROL_TAGS, "%s in a movie clip", name)
        frame = len(timeline.frames)
        where = "%s frame %d" % (timeline.name, frame + 1)
        if name == "End":
            return r.pos
        chars = movie.characters

        def define(cid, character):
            need(cid not in chars, "character %d defined twice", cid)
            chars[cid] = character

        if name in ("DefineShape", "DefineShape2", "DefineShape3", "DefineShape4"):
            define(*read_shape(body, {"DefineShape": 1, "DefineShape2": 2, "DefineShape3": 3}.get(name, 4)))
        elif name in ("DefineMorphShape", "DefineMorphShape2"):
            define(*read_morph(body, 1 if name == "DefineMorphShape" else 2))
        elif name.startswith("DefineBits"):
            define(*read_bitmap(code, body))
        elif name in ("DefineFont2", "DefineFont3"):
            define(*read_font(body, 2 if name == "DefineFont2" else 3))
        elif name == "DefineFontName":
            fr = Reader(body)
            need(chars.get(fr.take("<H"), {}).get("kind") == "font", "DefineFontName of no font")
            fr.string()
            fr.string()
            fr.done(name)
        elif name in ("DefineText", "DefineText2"):
            define(*read_text(body, 1 if name == "DefineText" else 2, chars))
        elif name == "DefineEditText":
            define(*read_edit_text(body, chars))
        elif name == "DefineButton2":
            button_id, button = read_button(body, chars)
            define(button_id, button)
            for conditions, listing in button["actions"]:
                movie.scripts.append(("button %d" % button_id, listing))
        elif name == "DefineButtonSound":
            br = Reader(body)
            button_id = br.take("<H")
            need(chars.get(button_id, {}).get("kind") == "button", "sounds for %d, not a button", button_id)
            sounds = []
            for _ in range(4):
                sound = br.take("<H")
                if sound:
                    need(chars.get(sound, {}).get("kind") == "sound", "button sound %d is not a sound", sound)
                    read_sound_info(br, "button %d" % button_id)
                sounds.append(sound)
            br.done(name)
            chars[button_id]["sounds"] = sounds
        elif name == "DefineSound":
            define(*read_sound(body))
        elif name == "DefineSprite":
            sr = Reader(body)
            sprite_id, count = sr.take("<HH")
            sprite = Timeline("clip %d" % sprite_id)
            need(check_tags(movie, body, 4, sprite, True) == len(body), "clip %d: bytes after its End", sprite_id)
            need(len(sprite.frames) == count, "clip %d: %d frames said, %d found", sprite_id, count, len(sprite.frames))
            define(sprite_id, {"kind": "sprite", "frames": count})
            movie.timelines[sprite_id] = sprite
        elif name == "SetBackgroundColor":
            need(length == 3, "SetBackgroundColor of %d bytes", length)
            movie.background = tuple(body)
        elif name == "FileAttributes":
            need(length == 4, "FileAttributes of %d bytes", length)
        elif name == "ScriptLimits":
            need(length == 4, "ScriptLimits of %d bytes", length)
        elif name == "ExportAssets":
            er = Reader(body)
            for _ in range(er.take("<H")):
                cid, linkage = er.take("<H"), er.string()
                need(cid in chars, "export of %d, not defined", cid)
                movie.exports[linkage] = cid
            er.done(name)
        elif name in ("DoAction", "DoInitAction"):
            if name == "DoInitAction":
                need(Reader(body).take("<H") in movie.timelines, "DoInitAction for no clip")
                body = body[2:]
            listing = disassemble(body, where)
            timeline.scripts.append((frame, listing))
            movie.scripts.append((where, listing))
        elif name == "FrameLabel":
            label = Reader(body).string()
            need(label not in timeline.labels, "%s: label %s twice", where, label)
            timeline.labels[label] = frame
        elif name == "StartSound":
            sr = Reader(body)
            sound = sr.take("<H")
            need(chars.get(sound, {}).get("kind") == "sound", "%s: StartSound of %d, not a sound", where, sound)
            info = read_sound_info(sr, where)
            sr.done(name)
            timeline.sounds.append((frame, sound, info))
        elif name in ("SoundStreamHead", "SoundStreamHead2"):
            sr = Reader(body)
            _, flags, per_frame = sr.take("<BBH")
            if flags >> 4 == 2:
                sr.take("<h")
            sr.done(name)
            timeline.stream = {"format": flags >> 4, "rate": RATES[(flags >> 2) & 3], "per_frame": per_frame,
                               "blocks": 0, "samples": 0}
        elif name == "SoundStreamBlock":
            need(timeline.stream is not None, "%s: a stream block before its head", where)
            stream = timeline.stream
            if stream["format"] == 2:
                samples = struct.unpack_from("<H", body)[0]
                frames, mp3_samples, _ = mp3_frames(body[4:], where)
                need(samples == mp3_samples, "%s: %d samples said, %d in the block", where, samples, mp3_samples)
                stream["samples"] += samples
            stream["blocks"] += 1
        elif name in ("PlaceObject2", "PlaceObject3"):
            check_place(movie, timeline, body, name == "PlaceObject3", where)
        elif name == "RemoveObject2":
            depth = struct.unpack("<H", body)[0]
            need(depth in timeline.display, "%s: depth %d removed while empty", where, depth)
            del timeline.display[depth]
        elif name == "ShowFrame":
            timeline.frames.append({d: dict(p) for d, p in timeline.display.items()})


def check_place(movie, timeline, body, third, where):
    t = Reader(body)
    flags = t.take("B")
    flags3 = t.take("B") if third else 0
    need(flags3 & 0xF8 == 0, "%s: PlaceObject3 parts of later versions", where)
    depth = t.take("<H")
    placed = {}
    if flags & 0x02:
        placed["character"] = t.take("<H")
        need(placed["character"] in movie.characters, "%s: character %d placed before it is defined", where,
             placed["character"])
    if flags & 0x04:
        placed["matrix"] = t.matrix()
    if flags & 0x08:
        placed["color"] = t.cxform()
    if flags & 0x10:
        placed["ratio"] = t.take("<H")
    if flags & 0x20:
        placed["name"] = t.string()
    if flags & 0x40:
        placed["clip_depth"] = t.take("<H")
        need(placed["clip_depth"] > depth, "%s: a mask at %d clipping up to %d", where, depth, placed["clip_depth"])
    if flags3 & 0x01:
        placed["filters"] = read_filters(t, where)
    if flags3 & 0x02:
        placed["blend"] = t.take("B")
        need(placed["blend"] <= 14, "%s: blend mode %d", where, placed["blend"])
    if flags3 & 0x04:
        placed["cache"] = t.take("B")
    if flags & 0x80:
        placed["actions"] = read_clip_actions(t, "%s depth %d" % (where, depth))
        for events, listing in placed["actions"]:
            movie.scripts.append(("%s depth %d on %s" % (where, depth, "/".join(events)), listing))
    t.done("%s: PlaceObject" % where)
    if flags & 0x01:
        need(depth in timeline.display, "%s: depth %d moved while empty", where, depth)
        timeline.display[depth].update(placed)
    else:
        need(depth not in timeline.display, "%s: depth %d placed while in use", where, depth)
        need("character" in placed, "%s: a placement without a character", where)
        placed.setdefault("matrix", [1, 0, 0, 1, 0, 0])
        timeline.display[depth] = placed


def check(data):
    """Reads and checks a whole movie; returns the Movie."""
    need(data[:3] == b"FWS", "not an uncompressed movie")
    need(struct.unpack_from("<I", data, 4)[0] == len(data), "file length in the header is wrong")
    r = Reader(data, 8)
    stage = r.rect()
    rate, count = r.take("<H"), r.take("<H")
    need(rate > 0, "frame rate 0")
    movie = Movie(data[3], stage, rate / 256)
    end = check_tags(movie, data, r.pos, movie.main, False)
    need(end == len(data), "bytes after the End tag")
    need(len(movie.main.frames) == count, "header says %d frames, the movie has %d", count, len(movie.main.frames))
    for linkage, cid in movie.exports.items():
        need(cid in movie.characters, "export %s of an undefined character", linkage)
    return movie


def print_listing(listing, out):
    for pos, name, args in listing:
        out.write("  %5d  %s %s\n" % (pos, name, ", ".join(map(str, args))))


def main(argv):
    show = False
    if argv and argv[0] == "--actions":
        show, argv = True, argv[1:]
    if not argv:
        sys.exit(__doc__)
    failed = False
    for path in argv:
        try:
            with open(path, "rb") as f:
                movie = check(f.read())
            print("%s: %d frames, %d characters, %d scripts" % (path, len(movie.main.frames), len(movie.characters),
                                                              len(movie.scripts)))
            if show:
                for where, listing in movie.scripts:
                    print("%s:" % where)
                    print_listing(listing, sys.stdout)
        except (Bad, struct.error, zlib.error, UnicodeDecodeError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
