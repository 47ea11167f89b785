// What the driver's tests under Wine share: a scratch folder of their own in
// the temporary folder, a compiler folder holding the test double as
// PBCompiler.exe, files written and looked at by ANSI path, and an output
// that records what is appended to it.
#pragma once

#include "build_paths.hpp"
#include "compiler_output.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tivolda::testing {

// Wide text (the tests' literals) in the system ANSI code page.
std::string Ansi(std::wstring_view wide);
// Wide text in UTF-8, as the player source holds it.
std::string Utf8(std::wstring_view wide);

void Write_File(const std::string& ansi_path, std::string_view bytes);
std::string Read_File(const std::string& ansi_path);
bool File_Exists(const std::string& ansi_path);    // a file, not a folder
bool Folder_Exists(const std::string& ansi_path);
void Make_Folders(const std::string& ansi_path);  // with every missing parent

// Polls until the condition holds or the time is up; returns the condition.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// A fresh folder under the temporary folder, removed with all it holds at
// the end of the scope. Its path ends with "\".
class Scratch_Folder {
 public:
  Scratch_Folder();
  ~Scratch_Folder();
  Scratch_Folder(const Scratch_Folder&) = delete;
  Scratch_Folder& operator=(const Scratch_Folder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A folder (ending with "\") holding the test double as PBCompiler.exe, and
// its behaviour file.
class Test_Compiler {
 public:
  explicit Test_Compiler(const std::string& ansi_folder);
  const std::string& Folder() const { return folder_; }
  void Behave(std::string_view words);  // the behaviour file's text
  void Remove();                        // no compiler in the folder any more

 private:
  std::string folder_;
};

// What the test double prints for a build of these paths with this icon,
// its own closing lines (`ending`) last; unframed, CR LF.
std::string Test_Compiler_Log(const Build_Paths& paths, const std::string& icon,
                              const std::vector<std::string>& ending);

class Recorded_Output : public Compiler_Output {
 public:
  void Append(std::string_view ansi_text) override {
    text += ansi_text;
    ++appends;
  }
  std::string text;
  int appends = 0;
};

}  // namespace tivolda::testing
