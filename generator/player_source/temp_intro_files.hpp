// The introduction files that the generator writes into the system's
// temporary folder while it runs. Whoever writes one remembers its path here;
// when the main window goes away, Clear deletes exactly those files.
//
// One object lives as long as the main window and is passed to the code that
// writes introduction files and to the window's clean-up. It is not locked:
// while a batch build runs on its worker, the window is not destroyed.
#pragma once

#include <string>
#include <vector>

namespace tivolda {

class Temp_Intro_Files {
 public:
  // Remembers one written file (a path in the ANSI code page). A path that is
  // already remembered is kept once.
  void Remember(const std::string& ansi_path);

  // Deletes every remembered file and forgets them all. A file that cannot be
  // deleted (gone already, in use) is left as it is, without a message.
  void Clear();

  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

// The main window's clean-up at its destruction.
void Clear_Temp_Intro_Files(Temp_Intro_Files& files);

}  // namespace tivolda
