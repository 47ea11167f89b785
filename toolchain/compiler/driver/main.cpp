// PBCompiler.exe: checks a PureBasic source and writes the program: the
// runtime stub (PBRuntime.exe beside the compiler) with the version
// resource and the icon, followed by the payload.
#include "ansi_text.hpp"
#include "checker.hpp"
#include "command_line.hpp"
#include "data_layout.hpp"
#include "diagnostic.hpp"
#include "icon_file.hpp"
#include "messages.hpp"
#include "output_check.hpp"
#include "parser.hpp"
#include "payload.hpp"
#include "program.hpp"
#include "resource_update.hpp"
#include "version_resource.hpp"
#include "rc_script.hpp"
#include "utf_text.hpp"
#include "whole_file.hpp"

#include <shellapi.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pbc {
namespace {

using tivolda::From_Ansi;
using tivolda::To_Ansi;

// Sources, scripts, icons and media are read while others may go on using them.
constexpr tivolda::File_Reading kShared{tivolda::kMaxReadBytes, true};

class Console {
 public:
  Console() : out_(GetStdHandle(STD_OUTPUT_HANDLE)) {}
  void Line(const std::string& text) {
    const std::string line = text + "\r\n";
    DWORD wrote = 0;
    if (out_ != nullptr && out_ != INVALID_HANDLE_VALUE)
      WriteFile(out_, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
  }

 private:
  HANDLE out_;
};

// A fault that names its file and, when it has one, its line.
struct Build_Error {
  std::wstring file;
  int line;
  std::string message;
};

// An IncludeBinary path as the source writes it: UTF-8 in a source with
// the byte-order mark, else ASCII (read as the ANSI code page).
std::wstring Source_Path(const std::string& path, bool utf8) {
  if (!utf8) return From_Ansi(path);
  const std::u16string wide = Utf8_To_Utf16(path);
  return std::wstring(wide.begin(), wide.end());
}

class Source_Files : public File_Probe, public File_Sizes {
 public:
  explicit Source_Files(bool utf8) : utf8_(utf8) {}
  bool Readable(const std::string& path) const override {
    const tivolda::Unique_Handle file = tivolda::Open_For_Reading(Source_Path(path, utf8_), kShared);
    return file && tivolda::File_Size(Source_Path(path, utf8_)).has_value();
  }
  std::uint64_t Size_Of(const std::string& path, int line) const override {
    const auto size = tivolda::File_Size(Source_Path(path, utf8_));
    if (!size) throw Compile_Error(line, "IncludeBinary: the file \"" + Shown(path) + "\" can't be opened.");
    return *size;
  }
  // The log is in the ANSI code page.
  std::string Shown(const std::string& path) const override { return To_Ansi(Source_Path(path, utf8_)); }

 private:
  bool utf8_;
};

class File_Sink : public payload::Byte_Sink {
 public:
  explicit File_Sink(HANDLE file) : file_(file) {}
  void Write(const std::uint8_t* bytes, std::size_t size) override {
    if (!tivolda::Write_All(file_, bytes, size)) throw std::runtime_error("the program file can't be written");
  }

 private:
  HANDLE file_;
};

void Copy_Media(const Data_Piece& piece, bool utf8, payload::Byte_Sink& out) {
  const tivolda::Unique_Handle file = tivolda::Open_For_Reading(Source_Path(piece.file, utf8), kShared);
  if (!file) throw std::runtime_error("the file \"" + piece.file + "\" can't be read");
  std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(piece.size, 8u << 20));
  std::uint64_t left = piece.size;
  while (left > 0) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(left, buffer.size()));
    if (!ReadFile(file.get(), buffer.data(), want, &got, nullptr) || got == 0)
      throw std::runtime_error("the file \"" + piece.file + "\" changed while it was read");
    out.Write(buffer.data(), got);
    left -= got;
  }
}

std::u16string To_Utf16_From_Ansi(const std::string& text) {
  const std::wstring wide = From_Ansi(text);
  return std::u16string(wide.begin(), wide.end());
}

std::uint64_t Icon_Bytes(const std::optional<Icon_Resources>& icon) {
  if (!icon) return 0;
  std::uint64_t total = icon->group.size();
  for (const auto& image : icon->images) total += image.size();
  return total;
}

// Deletes a partly written program unless the build succeeds.
class Output_Guard {
 public:
  explicit Output_Guard(std::wstring path) : path_(std::move(path)) {}
  ~Output_Guard() {
    if (!kept_) DeleteFileW(path_.c_str());
  }
  Output_Guard(const Output_Guard&) = delete;
  Output_Guard& operator=(const Output_Guard&) = delete;
  void Keep() { kept_ = true; }

 private:
  std::wstring path_;
  bool kept_ = false;
};

void Build(const Compile_Options<std::wstring>& o, Console& console) {
  console.Line(messages::kLoading + To_Ansi(o.source));
  const auto source = tivolda::Read_File(o.source, kShared);
  if (!source) throw Build_Error{o.source, 0, "The source file can't be read."};
  const std::string& text = *source;

  console.Line(messages::kChecking);
  Program program;
  Data_Layout layout;
  std::vector<Windows_Function> functions;
  try {
    program = Parse(text);
    const Source_Files files(program.utf8);
    Check_Program(program, files);
    layout = Lay_Out_Data(program, files);
    functions = Windows_Functions_Called(program);
  } catch (const Compile_Error& e) {
    throw Build_Error{o.source, e.line(), e.what()};
  }

  win::Program_Resources resources;
  if (!o.resource.empty() || !o.icon.empty()) console.Line(messages::kResources);
  if (!o.resource.empty()) {
    const auto script = tivolda::Read_File(o.resource, kShared);
    if (!script) throw Build_Error{o.resource, 0, "The resource script can't be read."};
    try {
      const Version_Info info = Parse_Version_Script(*script);
      resources.version_id = info.id;
      resources.version = Build_Version_Resource(info, To_Utf16_From_Ansi);
    } catch (const Compile_Error& e) {
      throw Build_Error{o.resource, e.line(), e.what()};
    }
  }
  if (!o.icon.empty()) {
    const auto icon = tivolda::Read_File_Bytes(o.icon, kShared);
    if (!icon) throw Build_Error{o.icon, 0, "The icon file can't be read."};
    try {
      resources.icon = Split_Icon_File(*icon, 1);
    } catch (const std::runtime_error& e) {
      throw Build_Error{o.icon, 0, std::string("Bad icon: ") + e.what() + "."};
    }
  }

  console.Line(messages::kWriting + To_Ansi(o.exe));
  const std::wstring stub = tivolda::Module_Folder() + L"PBRuntime.exe";
  std::vector<std::wstring> inputs = {o.source, o.resource, o.icon, stub};
  for (const Data_Piece& piece : layout.pieces)
    if (!piece.file.empty()) inputs.push_back(Source_Path(piece.file, program.utf8));
  if (const auto refusal = win::Refuse_Output(o.exe, inputs)) throw Build_Error{o.exe, 0, *refusal};
  const std::uint64_t program_size = tivolda::File_Size(stub).value_or(0) + resources.version.size() +
                                     Icon_Bytes(resources.icon) +
                                     payload::Payload_Size(text, layout, functions);
  if (program_size > payload::kMaxProgramSize)
    throw Build_Error{o.exe, 0, "The program would be " + std::to_string(program_size) + " bytes, more than the " +
                                    std::to_string(payload::kMaxProgramSize) +
                                    " bytes a program can load: its embedded files are too large."};
  if (!CopyFileW(stub.c_str(), o.exe.c_str(), FALSE))
    throw Build_Error{o.exe, 0, "The program file can't be created (is the runtime PBRuntime.exe beside the compiler, "
                                "and is the program not running?)."};
  Output_Guard guard(o.exe);
  try {
    win::Update_Resources(o.exe, resources);
    const tivolda::Unique_Handle out(
        CreateFileW(o.exe.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) throw std::runtime_error("the program file can't be opened for writing");
    LARGE_INTEGER size;
    if (!GetFileSizeEx(out.get(), &size)) throw std::runtime_error("the program file can't be measured");
    File_Sink sink(out.get());
    payload::Write_Payload(sink, static_cast<std::uint64_t>(size.QuadPart), text, layout, functions,
                           [&](const Data_Piece& piece, payload::Byte_Sink& to) { Copy_Media(piece, program.utf8, to); });
  } catch (const std::runtime_error& e) {
    throw Build_Error{o.exe, 0, std::string("The program can't be written: ") + e.what() + "."};
  }
  guard.Keep();
}

int Main() {
  Console console;
  for (const char* line : messages::kHeader) console.Line(line);
  Compile_Options<std::wstring> options;
  try {
    options = Parse_Command_Line(tivolda::Command_Line_Arguments());
  } catch (const Usage_Error& e) {
    console.Line(std::string("Error: ") + e.what());
    console.Line(messages::kUsage);
    return 2;
  }
  try {
    Build(options, console);
  } catch (const Build_Error& e) {
    console.Line(messages::kErrorInFile + To_Ansi(e.file) + "\"");
    console.Line(e.line > 0 ? messages::kLine + std::to_string(e.line) + ": " + e.message : e.message);
    return 1;
  }
  console.Line(messages::kSuccess);
  return 0;
}

}  // namespace
}  // namespace pbc

int main() { return pbc::Main(); }
