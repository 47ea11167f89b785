// Movies loading movies: loadMovie and unloadMovie into clips and levels
// handed to the machine's loads (which read the file through the checked
// seam on a later frame), and the loaded movie put in place in the tree.
// A movie loaded into a clip gets a new root clip where the clip stood
// (its depth, transform and clip events, and the name it was placed with,
// as Adobe's player makes it again); one loaded at a level is that
// level's root. The loaded movies stay while the machine lives.
#include <string>
#include <vector>

#include "builtins/data/file_loading.hpp"
#include "builtins/data/movie_loading.hpp"
#include "movie_reader.hpp"
#include "owned_bytes.hpp"
#include "scripted_movie.hpp"

namespace tivolda::flash {

namespace {

// The clip that takes the place of `old`: the same place and looks.
void Take_Place(Instance& made, const Instance& old) {
  made.matrix = old.matrix;
  made.color = old.color;
  made.visible = old.visible;
  made.filters = old.filters;
  made.blend = old.blend;
  made.clip_actions = old.clip_actions;
  made.script_transformed = old.script_transformed;
}

}  // namespace

std::string Scripted_Movie::Placed_Name(Clip_Id id, const Instance& instance) {
  const auto it = entries_.find(id);
  return it != entries_.end() && !it->second.placed_name.empty() ? it->second.placed_name : instance.name;
}

const Movie& Scripted_Movie::Movie_Of(Clip_Id id) {
  Instance* i = Find(id);
  return i && tree_ ? tree_->Movie_Of(*i) : *movie_;
}

std::u16string Scripted_Movie::Url_Of(Clip_Id id) {
  const Movie& m = Movie_Of(id);
  for (const Loaded& l : loaded_)
    if (l.movie.get() == &m) return l.url;
  return url_;
}

void Scripted_Movie::Load_Movie(Clip_Id target, std::u16string_view url, script::Url_Method) {
  // No address: the clip is unloaded.
  if (url.empty()) {
    Unload_Movie(target);
  } else {
    script::Load_Movie(*vm_, target, 0, url, {});
  }
}

void Scripted_Movie::Load_Movie_Level(int level, std::u16string_view url, script::Url_Method) {
  if (Level(level)) {
    script::Load_Movie(*vm_, Level(level), 0, url, {});
  } else {
    script::Load_Movie(*vm_, 0, level, url, {});
  }
}

void Scripted_Movie::Unload_Movie(Clip_Id target) { script::Unload_Movie(*vm_, target, 0); }

void Scripted_Movie::Unload_Level(int level) {
  if (const Clip_Id id = Level(level)) script::Unload_Movie(*vm_, id, 0);
}

void Scripted_Movie::Load_Variables(Clip_Id target, std::u16string_view url, script::Url_Method) {
  script::Load_Variables(*vm_, target, url);
}

Scripted_Movie::Clip_Id Scripted_Movie::Place_Movie(Clip_Id target, int level, const std::string& bytes,
                                                    std::u16string_view url) {
  if (!tree_) return 0;
  bool main = false;
  if (target) {
    if (const std::optional<int> n = Level_Number(target)) {
      main = *n == 0;
      level = *n;
      target = main ? 1 : 0;
    }
  }
  Instance* old = target && !main ? Find(target) : nullptr;
  Movie_Clip* parent = old ? As<Movie_Clip>(old->parent) : nullptr;
  if (target && !main && !parent) return 0;
  if (!target && level <= 0) return 0;
  // The same file loaded again is the movie read before: loads repeated for
  // hours keep one copy.
  std::shared_ptr<const Movie> movie;
  for (const Loaded& l : loaded_)
    if (l.url == url && l.bytes == bytes) movie = l.movie;
  if (!movie) {
    Read_Result read = Read_Movie(
        std::make_shared<Owned_Bytes>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), Reader_Limits{});
    if (!read.movie) return 0;
    movie = read.movie;
    loaded_.push_back({movie, std::u16string(url), bytes});
  }
  Instance* made = nullptr;
  if (main) {
    Replace_Main(movie);
    return 1;
  }
  if (old) {
    auto clip = std::make_shared<Movie_Clip>(std::shared_ptr<const Sprite>(movie, &movie->main));
    clip->movie = movie;
    clip->first_frame_waits = true;
    Take_Place(*clip, *old);
    const std::string name = Placed_Name(target, *old);
    const std::int32_t depth = old->depth;
    made = tree_->Place_Instance(*parent, depth, std::move(clip), name);
  } else {
    made = tree_->Load_Level(level, movie);
  }
  if (!made) return 0;
  tree_->Touch();
  return Id_Of(*made);
}

void Scripted_Movie::Replace_Main(const std::shared_ptr<const Movie>& movie) {
  // What the main movie showed goes (its clips' unload handlers run), and
  // the root's variables and the timers with it; _global and the other
  // levels stay.
  Movie_Clip& root = tree_->root();
  while (!root.list.empty()) {
    const std::size_t before = root.list.size();
    tree_->Remove(*root.list.begin()->second);
    if (root.list.size() == before) break;
  }
  if (script::Object* o = vm_->Clip_Object(1)) {
    std::vector<std::u16string> names;
    for (const script::Object::Slot& slot : o->slots())
      if (*slot.name != u"__proto__" && *slot.name != u"__constructor__" && *slot.name != u"constructor")
        names.push_back(*slot.name);
    for (const std::u16string& n : names) o->Remove(n);
  }
  vm_->Drop_Timers();
  root.sprite = std::shared_ptr<const Sprite>(movie, &movie->main);
  root.movie = movie;
  root.frame = 0;
  root.playing = true;
  root.first_frame_waits = true;
  tree_->Touch();
}

Scripted_Movie::Clip_Id Scripted_Movie::Empty_Movie(Clip_Id target, int level) {
  if (!tree_) return 0;
  if (const std::optional<int> n = target ? Level_Number(target) : std::optional<int>(level)) {
    if (*n > 0) tree_->Unload_Level(*n);
    return 0;
  }
  Instance* old = Find(target);
  Movie_Clip* parent = old ? As<Movie_Clip>(old->parent) : nullptr;
  if (!parent) return 0;
  auto sprite = std::make_shared<Sprite>();
  sprite->frames.resize(1);
  auto clip = std::make_shared<Movie_Clip>(std::move(sprite));
  Take_Place(*clip, *old);
  clip->clip_actions = {};
  const std::string name = Placed_Name(target, *old);
  Instance* made = tree_->Place_Instance(*parent, old->depth, std::move(clip), name);
  return made ? Id_Of(*made) : 0;
}

}  // namespace tivolda::flash
