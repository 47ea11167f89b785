// The stage's layers: loading, playing, drawing and input.
#include "stage.hpp"

#include <algorithm>

#include "owned_bytes.hpp"
#include "timeline_sounds.hpp"

namespace tivolda::flash {

namespace {

// Scripts that reach nothing outside.
Scripted_Movie::Outside& Nowhere() {
  static Scripted_Movie::Outside nowhere;
  return nowhere;
}

}  // namespace

struct Stage::Layer {
  Layer(std::shared_ptr<const Movie> m, Image_Decoder& decoder, Device_Fonts& fonts, Sound_Engine* sound, int index,
        Scripted_Movie::Outside& outside, const std::u16string& url, const std::filesystem::path& folder)
      : movie(std::move(m)),
        scripts(std::make_unique<Scripted_Movie>(movie, outside, url, folder)),
        sounds(sound ? std::make_unique<Timeline_Sounds>(*sound, movie, index, scripts.get()) : nullptr),
        tree(movie, Display_Limits{}, sounds ? static_cast<Display_Events*>(sounds.get()) : scripts.get()),
        drawer(*movie, decoder, fonts) {
    scripts->set_sound(sound, index);
    scripts->set_device_fonts(&fonts);
    tree.set_clip_buttons(scripts.get());
    scripts->Start(tree);
  }
  std::shared_ptr<const Movie> movie;
  std::unique_ptr<Scripted_Movie> scripts;  // before the tree: its first frame's scripts
  std::unique_ptr<Timeline_Sounds> sounds;  // before the tree: its first frame's sounds (then the scripts)
  Display_Tree tree;
  Tree_Drawer drawer;
  std::vector<Drawn_Record> shown;  // what was drawn last, when changes are tracked
};

namespace {

// A layer's movie is gone: its sounds end (all of them with the bottom movie's).
void Sounds_Gone(Sound_Engine* sound, int layer) {
  if (sound == nullptr) return;
  if (layer == 0) {
    sound->Unload();
  } else {
    sound->Stop_Owners(First_Owner_Of_Layer(layer), Last_Owner_Of_Layer(layer));
  }
}

}  // namespace

Stage::Stage() : Stage(Make_Platform_Image_Decoder(), Make_Platform_Device_Fonts()) {}

Stage::Stage(std::unique_ptr<Image_Decoder> decoder, std::unique_ptr<Device_Fonts> fonts)
    : decoder_(std::move(decoder)), fonts_(std::move(fonts)) {}

Stage::~Stage() = default;

bool Stage::Load(int layer, std::shared_ptr<const Bytes> file, std::string& error, const Body_Store_Factory& store) {
  ++changes_;
  if (layer == 0) layers_.clear();
  layers_.erase(layer);
  Sounds_Gone(sound_, layer);
  Read_Result read = Read_Movie(std::move(file), Reader_Limits{}, store);
  if (!read.movie) {
    error = read.error;
    return false;
  }
  auto added = std::make_unique<Layer>(std::move(read.movie), *decoder_, *fonts_, sound_, layer,
                                       outside_ ? *outside_ : Nowhere(), origin_url_, origin_folder_);
  added->tree.loop = loop_;
  added->drawer.set_time_limit_ms(time_limit_ms_);
  layers_.emplace(layer, std::move(added));
  playing_ = true;
  return true;
}

bool Stage::Load(int layer, const std::uint8_t* data, std::size_t size, std::string& error) {
  return Load(layer, std::make_shared<Owned_Bytes>(std::vector<std::uint8_t>(data, data + size)), error);
}

void Stage::Unload(int layer) {
  if (layers_.erase(layer) != 0) ++changes_;
  Sounds_Gone(sound_, layer);
}

Display_Tree* Stage::bottom() { return layers_.empty() ? nullptr : &layers_.begin()->second->tree; }
const Display_Tree* Stage::bottom() const { return layers_.empty() ? nullptr : &layers_.begin()->second->tree; }

double Stage::frame_rate() const { return layers_.empty() ? 12.0 : layers_.begin()->second->movie->frame_rate; }

void Stage::set_background(std::optional<Rgba> background) {
  if (background != background_) ++changes_;
  background_ = background;
}

Rgba Stage::shown_background() const {
  if (background_) return *background_;
  return layers_.empty() ? Rgba{255, 255, 255, 255} : layers_.begin()->second->tree.background();
}

void Stage::set_time_limit_ms(double ms) {
  time_limit_ms_ = ms;
  for (auto& [index, layer] : layers_) layer->drawer.set_time_limit_ms(ms);
}

void Stage::set_loop(bool loop) {
  loop_ = loop;
  for (auto& [index, layer] : layers_) layer->tree.loop = loop;
}

void Stage::Advance() {
  if (!playing_) return;
  for (auto& [index, layer] : layers_) layer->scripts->Next_Frame();
}

bool Stage::Still() const {
  if (!playing_) return true;
  for (const auto& [index, layer] : layers_)
    if (!layer->tree.Still() || !layer->scripts->Quiet()) return false;
  return true;
}

void Stage::Draw(Surface& surface, std::uint32_t empty_argb) {
  if (layers_.empty()) {
    surface.Clear(empty_argb);
    return;
  }
  const Rgba bg = shown_background();
  surface.Clear(Premultiplied(Rgba{bg.r, bg.g, bg.b, 255}));
  cut_ = false;
  for (auto& [index, layer] : layers_) {
    const View view = Letterbox(layer->movie->stage, surface.width(), surface.height());
    layer->drawer.Draw(layer->tree, surface, view, surface.area());
    cut_ = cut_ || !layer->drawer.complete();
  }
  if (track_changes_) Survey_All(surface.width(), surface.height(), nullptr);
}

void Stage::Draw(Surface& surface, std::uint32_t empty_argb, const std::vector<Pixel_Rect>& rects) {
  const Rgba bg = shown_background();
  const std::uint32_t under = layers_.empty() ? empty_argb : Premultiplied(Rgba{bg.r, bg.g, bg.b, 255});
  for (const Pixel_Rect& rect : rects) {
    const Pixel_Rect r = rect.Intersect(surface.area());
    if (r.empty()) continue;
    for (int y = r.y0; y < r.y1; ++y) std::fill(surface.row(y) + r.x0, surface.row(y) + r.x1, under);
    for (auto& [index, layer] : layers_) {
      const View view = Letterbox(layer->movie->stage, surface.width(), surface.height());
      layer->drawer.Draw(layer->tree, surface, view, r);
      cut_ = cut_ || !layer->drawer.complete();
    }
  }
}

void Stage::set_track_changes(bool on) {
  track_changes_ = on;
  known_ = false;
  if (!on)
    for (auto& [index, layer] : layers_) layer->shown.clear();
}

void Stage::Survey_All(int width, int height, std::vector<Pixel_Rect>* changes) {
  const Pixel_Rect all{0, 0, width, height};
  const Rgba bg = shown_background();
  const bool whole = !known_ || cut_ || width != known_width_ || height != known_height_ ||
                     changes_ != known_changes_ || bg != known_background_;
  for (auto& [index, layer] : layers_) {
    const View view = Letterbox(layer->movie->stage, width, height);
    std::vector<Drawn_Record> now = layer->drawer.Survey(layer->tree, view, all);
    if (changes && !whole) {
      const std::vector<Pixel_Rect> rects = Picture_Changes(layer->shown, now, all);
      changes->insert(changes->end(), rects.begin(), rects.end());
    }
    layer->shown = std::move(now);
  }
  if (changes) {
    if (whole) changes->assign(1, all);
    Join_Rects(*changes, kMaxChangeRects);
  }
  known_ = true;
  if (changes) cut_ = false;  // a whole picture cut short is told by the next Changes
  known_width_ = width;
  known_height_ = height;
  known_changes_ = changes_;
  known_background_ = bg;
}

std::vector<Pixel_Rect> Stage::Changes(int width, int height) {
  std::vector<Pixel_Rect> rects;
  Survey_All(width, height, &rects);
  return rects;
}

std::uint64_t Stage::generation() const {
  std::uint64_t g = changes_;
  for (const auto& [index, layer] : layers_) g += layer->tree.generation();
  return g;
}

template <class F>
void Stage::To_Trees(double x, double y, int width, int height, F f) {
  for (auto& [index, layer] : layers_) {
    const View view = Letterbox(layer->movie->stage, width, height);
    f(layer->tree, view.Device_To_Stage({x, y}));
    layer->scripts->Run_Pending();  // what the buttons did
  }
}

void Stage::Mouse_Move(double x, double y, int width, int height) {
  To_Trees(x, y, width, height, [](Display_Tree& t, Point p) { t.Mouse_Move(p); });
  for (auto& [index, layer] : layers_) layer->scripts->Mouse(script::Mouse_Event::Move);
}
void Stage::Mouse_Down(double x, double y, int width, int height) {
  To_Trees(x, y, width, height, [](Display_Tree& t, Point p) { t.Mouse_Down(p); });
  for (auto& [index, layer] : layers_) layer->scripts->Mouse(script::Mouse_Event::Down);
}
void Stage::Mouse_Up(double x, double y, int width, int height) {
  To_Trees(x, y, width, height, [](Display_Tree& t, Point p) { t.Mouse_Up(p); });
  for (auto& [index, layer] : layers_) layer->scripts->Mouse(script::Mouse_Event::Up);
}
void Stage::Mouse_Wheel(int delta) {
  for (auto& [index, layer] : layers_) layer->scripts->Mouse(script::Mouse_Event::Wheel, delta);
}

namespace {

// The character a key types on a US keyboard, or 0.
int Ascii_Of(int code, bool shift) {
  static constexpr char kDigitsShifted[] = ")!@#$%^&*(";
  if (code >= 'A' && code <= 'Z') return shift ? code : code + 32;
  if (code >= '0' && code <= '9') return shift ? kDigitsShifted[code - '0'] : code;
  if (code >= 96 && code <= 105) return '0' + code - 96;  // the number pad
  static constexpr struct {
    int code;
    char plain, shifted;
  } kSigns[] = {{186, ';', ':'}, {187, '=', '+'}, {188, ',', '<'}, {189, '-', '_'}, {190, '.', '>'}, {191, '/', '?'},
                {192, '`', '~'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'}, {222, '\'', '"'},
                {106, '*', '*'}, {107, '+', '+'}, {109, '-', '-'}, {110, '.', '.'}, {111, '/', '/'}};
  for (const auto& s : kSigns)
    if (s.code == code) return shift ? s.shifted : s.plain;
  switch (code) {
    case 8: case 9: case 13: case 27: case 32: return code;
    case 46: return 127;  // delete
    default: return 0;
  }
}

}  // namespace

void Stage::Key(bool down, int code, int ascii) {
  if (code == 16) shift_ = down;
  const int typed = ascii >= 0 ? ascii : Ascii_Of(code, shift_);
  for (auto& [index, layer] : layers_) {
    layer->scripts->Set_Key_Ascii(typed);
    if (down) layer->tree.Key_Down(code);
    else layer->tree.Key_Up(code);
  }
}

bool Stage::Hand_Cursor() {
  // The top layer's button (or clip acting as one) under the mouse decides.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    bool over = false;
    Instance* hot = it->second->tree.hot_instance(&over);
    if (!hot) continue;
    return over && it->second->scripts->Hand_Cursor(*hot);
  }
  return false;
}
void Stage::Char(char32_t c) {
  for (auto& [index, layer] : layers_) layer->tree.Char(c);
}

}  // namespace tivolda::flash
