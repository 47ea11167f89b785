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

#include "device_fonts.hpp"
#include "display_tree.hpp"
#include "frame_clock.hpp"
#include "image_decoder.hpp"
#include "letterbox.hpp"
#include "movie_reader.hpp"
#include "script_bridge.hpp"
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

  // Where the movies' trace() lines go (UTF-8, one a call).
  void set_trace(Script_Bridge::Trace_Sink sink);

  // One frame on for every layer, when playing.
  void Advance();
  // Whether frames to come would change nothing (not playing, or every
  // layer's tree still): a host may then wait for input instead.
  bool Still() const;
  // Draws every layer into the whole surface; an empty stage is all empty_argb.
  void Draw(Surface& surface, std::uint32_t empty_argb);

  // Milliseconds a picture may take (see Tree_Drawer); 0, the default: no bound but the work's.
  void set_time_limit_ms(double ms);

  // Grows whenever what Draw would show changes (for the same size).
  std::uint64_t generation() const;

  // The mouse and keyboard, in the pixels of a picture `width` x `height`.
  void Mouse_Move(double x, double y, int width, int height);
  void Mouse_Down(double x, double y, int width, int height);
  void Mouse_Up(double x, double y, int width, int height);
  void Key_Down(int code);
  void Key_Up(int code);
  void Char(char32_t c);

 private:
  struct Layer;
  template <class F>
  void To_Trees(double x, double y, int width, int height, F f);

  std::unique_ptr<Image_Decoder> decoder_;
  std::unique_ptr<Device_Fonts> fonts_;
  std::map<int, std::unique_ptr<Layer>> layers_;
  std::optional<Rgba> background_;
  Script_Bridge::Trace_Sink trace_;
  Sound_Engine* sound_ = nullptr;
  bool playing_ = true, loop_ = true;
  double time_limit_ms_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace tivolda::flash
