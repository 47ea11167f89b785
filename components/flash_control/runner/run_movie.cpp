// The run: options, input, the movie mapped and read, the frames played and
// drawn, the outputs written.
#include "run_movie.hpp"

#include <cmath>
#include <cstdio>

#include "command_line.hpp"
#include "files.hpp"
#include "input_script.hpp"
#include "picture_file.hpp"
#include "sound_engine.hpp"
#include "stage.hpp"

namespace tivolda::flash {

namespace {

constexpr std::uint32_t kNoMovie = 0xFFFFFFFFu;

int Usage(std::ostream& err, const std::string& why) {
  err << "flashrun: " << why << "\n" << kUsage;
  return 2;
}

int Unreadable(std::ostream& err, const std::string& file, const std::string& why) {
  err << "flashrun: " << file << ": " << why << "\n";
  return 1;
}

std::string Frame_File(const std::string& folder, long frame) {
  char name[32];
  std::snprintf(name, sizeof name, "%05ld.png", frame);
  const char last = folder.empty() ? '/' : folder.back();
  return folder + (last == '/' || last == '\\' ? "" : "/") + name;
}

void Apply(Stage& stage, const std::vector<Input_Event>& events, const View& view, int width, int height) {
  for (const Input_Event& e : events) {
    const Point p = view.stage_to_device.Apply({e.x * 20, e.y * 20});
    switch (e.kind) {
      case Input_Event::Kind::Mouse_Move:
        stage.Mouse_Move(p.x, p.y, width, height);
        break;
      case Input_Event::Kind::Mouse_Down:
        stage.Mouse_Down(p.x, p.y, width, height);
        break;
      case Input_Event::Kind::Mouse_Up:
        stage.Mouse_Up(p.x, p.y, width, height);
        break;
      case Input_Event::Kind::Key_Down:
        stage.Key_Down(e.code);
        break;
      case Input_Event::Kind::Key_Up:
        stage.Key_Up(e.code);
        break;
      case Input_Event::Kind::Char:
        stage.Char(e.ch);
        break;
    }
  }
}

}  // namespace

int Run_Flashrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Command_Line command = Parse_Command_Line(args);
  if (command.help) {
    out << kUsage;
    return 0;
  }
  if (!command.options) return Usage(err, command.error);
  const Run_Options& o = *command.options;

  Input_Script input;
  if (o.input) {
    std::string why;
    const std::shared_ptr<const Bytes> text = Map_File(*o.input, why);
    if (!text) return Usage(err, "the input " + *o.input + " cannot be read: " + why);
    const std::optional<Input_Script> parsed =
        Parse_Input(std::string(reinterpret_cast<const char*>(text->data()), text->size()), why);
    if (!parsed) return Usage(err, "the input " + *o.input + ": " + why);
    input = *parsed;
  }

  std::string why;
  std::shared_ptr<const Bytes> file = Map_File(o.movie, why);
  if (!file) return Unreadable(err, o.movie, why);
  // The sound the movie plays, in the movie's time: into the --audio file,
  // or taken and dropped.
  std::unique_ptr<Clocked_Sound_Output> sound_out;
  if (o.audio) {
    auto wav = std::make_unique<Wav_File_Output>(*o.audio);
    if (!wav->ok()) return Unreadable(err, *o.audio, "cannot be written");
    sound_out = std::move(wav);
  } else {
    sound_out = std::make_unique<Clocked_Sound_Output>();
  }
  Sound_Engine sound(sound_out.get());
  Stage stage;
  stage.set_sound(&sound);
  if (!stage.Load(0, std::move(file), why)) return Unreadable(err, o.movie, why);
  const Movie& movie = stage.bottom()->movie();
  const int width = o.width.value_or(std::max(1, std::min(movie.stage_width_px(), Surface::kMaxSide)));
  const int height = o.height.value_or(std::max(1, std::min(movie.stage_height_px(), Surface::kMaxSide)));
  const View view = Letterbox(movie.stage, width, height);

  // Where trace() lines go, each ended by LF: the file asked for, else
  // standard output.
  Output_File trace_file;
  if (o.trace && !(trace_file = Open_For_Writing(*o.trace))) return Unreadable(err, *o.trace, "cannot be written");
  stage.set_trace([&trace_file, &out](std::string_view line) {
    if (!trace_file) {
      out << line << '\n';
      return;
    }
    std::fwrite(line.data(), 1, line.size(), trace_file.get());
    std::fputc('\n', trace_file.get());
  });
  if (o.shots && !Make_Folder(*o.shots)) return Unreadable(err, *o.shots, "the folder cannot be made");

  // Each frame's share of the sound, as long as the frames last at the
  // movie's rate (a day at most).
  const double rate = movie.frame_rate > 0 ? movie.frame_rate : 12;
  const auto sound_until = [rate](long frame) {
    return static_cast<std::size_t>(std::llround(std::min(static_cast<double>(frame) / rate, 86400.0) * 44100));
  };
  Surface picture(width, height);
  for (long frame = 1; frame <= o.frames; ++frame) {
    if (const std::vector<Input_Event>* events = input.Before_Frame(frame)) Apply(stage, *events, view, width, height);
    if (frame > 1) stage.Advance();
    sound_out->Advance(sound_until(frame) - sound_until(frame - 1));
    if (o.shots) {
      stage.Draw(picture, kNoMovie);
      const std::string path = Frame_File(*o.shots, frame);
      if (!Write_Png(path, picture, why)) return Unreadable(err, path, why);
    }
  }
  if (o.shot) {
    if (!o.shots) stage.Draw(picture, kNoMovie);
    if (!Write_Png(*o.shot, picture, why)) return Unreadable(err, *o.shot, why);
  }
  return 0;
}

}  // namespace tivolda::flash
