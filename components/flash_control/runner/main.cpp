// flashrun: the headless host of the engine (see run_movie.hpp). On
// Windows the arguments arrive as UTF-16 and are taken as UTF-8.
#include <iostream>
#include <string>
#include <vector>

#include "run_movie.hpp"

#ifdef _WIN32
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
    args.push_back(s);
  }
  return tivolda::flash::Run_Flashrun(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  return tivolda::flash::Run_Flashrun(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
