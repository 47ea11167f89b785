// The compiler's command line:
//   PBCompiler.exe SOURCE /EXE PROGRAM [/RESOURCE SCRIPT] [/ICON ICON]
// Options in any letter case and order; each path is one argument (the
// caller has split the line by the platform's quoting rules).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace pbc {

template <typename String>
struct Compile_Options {
  String source, exe, resource, icon;
};

class Usage_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

template <typename String>
bool Is_Option(const String& arg, const char* name) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  std::size_t i = 1;
  for (; i < arg.size() && name[i - 1] != '\0'; ++i) {
    auto c = arg[i];
    if (c >= 'a' && c <= 'z') c = static_cast<decltype(c)>(c - 'a' + 'A');
    if (c != static_cast<decltype(c)>(name[i - 1])) return false;
  }
  return i == arg.size() && name[i - 1] == '\0';
}

template <typename String>
std::string Narrow_For_Message(const String& s) {
  std::string out;
  for (auto c : s) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace detail

// args: the arguments after the program name. Throws Usage_Error.
template <typename String>
Compile_Options<String> Parse_Command_Line(const std::vector<String>& args) {
  Compile_Options<String> o;
  struct Option { const char* name; String* value; };
  const Option options[] = {{"EXE", &o.exe}, {"RESOURCE", &o.resource}, {"ICON", &o.icon}};
  bool have_source = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const String& arg = args[i];
    if (!arg.empty() && arg[0] == '/') {
      const Option* found = nullptr;
      for (const Option& opt : options)
        if (detail::Is_Option(arg, opt.name)) found = &opt;
      if (found == nullptr) throw Usage_Error("Unknown option: " + detail::Narrow_For_Message(arg));
      if (!found->value->empty()) throw Usage_Error(std::string("The option /") + found->name + " is given twice.");
      if (i + 1 >= args.size() || args[i + 1].empty())
        throw Usage_Error(std::string("The option /") + found->name + " needs a file name.");
      *found->value = args[++i];
      continue;
    }
    if (arg.empty()) throw Usage_Error("An empty argument is not a file name.");
    if (have_source) throw Usage_Error("Only one source file can be compiled at a time.");
    o.source = arg;
    have_source = true;
  }
  if (!have_source) throw Usage_Error("No source file given.");
  if (o.exe.empty()) throw Usage_Error("No program file given: use /EXE \"program.exe\".");
  return o;
}

}  // namespace pbc
