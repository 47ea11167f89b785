#include "temp_intro_files.hpp"

#include <algorithm>
#include <cstdio>

namespace tivolda {

void Temp_Intro_Files::Remember(const std::string& ansi_path) {
  if (std::find(paths_.begin(), paths_.end(), ansi_path) == paths_.end()) {
    paths_.push_back(ansi_path);
  }
}

void Temp_Intro_Files::Clear() {
  // The C library's narrow file names are in the ANSI code page on Windows.
  for (const std::string& path : paths_) std::remove(path.c_str());
  paths_.clear();
}

void Clear_Temp_Intro_Files(Temp_Intro_Files& files) { files.Clear(); }

}  // namespace tivolda
