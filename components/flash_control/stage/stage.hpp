// The movies a host shows, one a layer, the higher above the lower: each
// read into its display tree, played one frame at a time, drawn letterboxed
// into the host's picture. The bottom movie sets the frame rate and the
// background, which also fills the bars. What the hosts share: the runner
// draws every frame, the control only when `generation()` moved.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_fonts.hpp"
#include "display_tree.hpp"
#include "frame_clock.hpp"
#include "image_decoder.hpp"
#include "letterbox.hpp"
#include "movie_reader.hpp"
#include "scripted_movie.hpp"
#include "tree_drawer.hpp"

namespace tivolda::flash {

class Sound_Engine;

class Stage {
 public:
  // The platform's picture decoder and fonts.
  Stage();
  Stage(std::unique_ptr<Image_Decoder> decoder, std::unique_ptr<Device_Fonts> fonts);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Reads a movie into a layer. A load into layer 0 replaces every layer. A
  // movie that cannot be read leaves its layer empty; the error says why.
  bool Load(int layer, std::shared_ptr<const Bytes> file, std::string& error, const Body_Store_Factory& store = {});
  bool Load(int layer, const std::uint8_t* data, std::size_t size, std::string& error);
  void Unload(int layer);

  // Where the movies' sounds go (set before the first Load; outlives the
  // stage), or nowhere. Replacing the bottom movie unloads the sound.
  void set_sound(Sound_Engine* sound) { sound_ = sound; }
  // Where the movies' scripts reach outside (trace, fscommand, getURL; set
  // before the first Load; outlives the stage), or nowhere; and the next
  // movie's address (_url) and the folder its files are read from.
  void set_script_outside(Scripted_Movie::Outside* outside) { outside_ = outside; }
  void set_movie_origin(std::u16string url, std::filesystem::path folder) {
    origin_url_ = std::move(url);
    origin_folder_ = std::move(folder);
  }

  bool empty() const { return layers_.empty(); }
  // The bottom movie's tree: its frame numbers are the stage's.
  Display_Tree* bottom();
  const Display_Tree* bottom() const;
  double frame_rate() const;

  // A background in place of the bottom movie's, or none to use its own.
  void set_background(std::optional<Rgba> background);
  const std::optional<Rgba>& background() const { return background_; }
  Rgba shown_background() const;

  bool playing() const { return playing_; }
  void set_playing(bool playing) { playing_ = playing; }
  void set_loop(bool loop);

  // One frame on for every layer, when playing.
  void Advance();
  // Whether frames to come would change nothing (not playing, or every
  // layer's tree still): a host may then wait for input instead.
  bool Still() const;
  // Draws every layer into the whole surface; an empty stage is all empty_argb.
  void Draw(Surface& surface, std::uint32_t empty_argb);
  // Draws only inside `rects`; the rest of the surface keeps what it shows.
  void Draw(Surface& surface, std::uint32_t empty_argb, const std::vector<Pixel_Rect>& rects);

  // Redrawing only what changed: once on, every whole Draw remembers what
  // it drew, and Changes tells the pixels of a picture `width` x `height`
  // that would differ now from what was drawn or told last (and takes the
  // present as drawn): a few rectangles, the whole picture when the size,
  // the background, the movies or a cut picture make it so, none when
  // nothing on display changed. Drawing those rectangles gives the pixels
  // of a whole Draw.
  void set_track_changes(bool on);
  std::vector<Pixel_Rect> Changes(int width, int height);

  // Milliseconds a picture may take (see Tree_Drawer); 0, the default: no bound but the work's.
  void set_time_limit_ms(double ms);

  // Grows whenever what Draw would show changes (for the same size).
  std::uint64_t generation() const;

  // The mouse and keyboard, in the pixels of a picture `width` x `height`.
  void Mouse_Move(double x, double y, int width, int height);
  void Mouse_Down(double x, double y, int width, int height);
  void Mouse_Up(double x, double y, int width, int height);
  void Mouse_Wheel(int delta);
  // A key's code as Key.getCode gives it, and the character it types
  // (Key.getAscii; -1: the one a US keyboard gives, shift counted).
  void Key_Down(int code, int ascii = -1) { Key(true, code, ascii); }
  void Key_Up(int code, int ascii = -1) { Key(false, code, ascii); }
  // A character typed, the input method's included: for the focused text
  // field and the buttons that wait for the key.
  void Char(char32_t c);
  // Whether the pointer shows the hand: over a button that wants it.
  bool Hand_Cursor();

 private:
  struct Layer;
  void Key(bool down, int code, int ascii);
  template <class F>
  void To_Trees(double x, double y, int width, int height, F f);

  std::unique_ptr<Image_Decoder> decoder_;
  std::unique_ptr<Device_Fonts> fonts_;
  std::map<int, std::unique_ptr<Layer>> layers_;
  std::optional<Rgba> background_;
  Sound_Engine* sound_ = nullptr;
  Scripted_Movie::Outside* outside_ = nullptr;
  std::u16string origin_url_;
  std::filesystem::path origin_folder_;
  void Survey_All(int width, int height, std::vector<Pixel_Rect>* changes);
  bool playing_ = true, loop_ = true, shift_ = false;
  // What the last whole picture or Changes took as drawn.
  bool track_changes_ = false, known_ = false, cut_ = false;
  int known_width_ = 0, known_height_ = 0;
  std::uint64_t known_changes_ = 0;
  Rgba known_background_;
  double time_limit_ms_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace tivolda::flash
