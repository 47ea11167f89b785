// What the movies' scripts reach outside the control: trace() lines
// appended to the UTF-8 file that TIVOLDA_FLASH_OUTPUT names (nothing
// without it), fscommand handed to the control (its FSCommand event, no
// other effect), getURL to an http or https address opened in the user's
// browser through the shell only for the target "_blank" (every other
// scheme and target is not followed), Mouse.hide/show, and the folder the
// shared objects are kept in under the user's application data; the
// system's clock and time zone for Date, random numbers not the same twice.
#pragma once

#include <functional>
#include <string>

#include "scripted_movie.hpp"
#include "trace.hpp"

namespace tivolda::flash {

class Script_Outside final : public Scripted_Movie::Outside {
 public:
  explicit Script_Outside(const flash::Trace& trace);  // reads the environment once

  // What the control does with them.
  std::function<void(std::wstring_view command, std::wstring_view args)> on_fs_command;
  std::function<void(bool show)> on_show_mouse;

  void Trace(std::string_view utf8) override;
  void Fs_Command(std::u16string_view command, std::u16string_view args) override;
  void Get_Url(std::u16string_view url, std::u16string_view target) override;
  void Show_Mouse(bool show) override;
  std::filesystem::path Shared_Object_Folder() override;
  // The system's clock and time zone: a player's Date is today's.
  std::optional<double> Wall_Clock_Utc_Ms() override;
  double Local_Offset_Min(double utc_ms) override;
  // A new start of random() each time a movie loads: a game is not the same twice.
  std::optional<std::uint32_t> Random_Seed() override;

 private:
  const flash::Trace& trace_;
  std::wstring output_;
};

// Whether getURL(url, target) opens the browser: http or https, "_blank".
bool Opens_Browser(std::u16string_view url, std::u16string_view target);

}  // namespace tivolda::flash
