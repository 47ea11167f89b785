// Loading the files a movie asks for (LoadVars, XML, loadVariables) behind
// one security-checked seam. A movie reads files only in its own folder and
// below: a relative address, or a file address or path that lies inside
// that folder. Every network address, every other scheme and everything
// outside the folder fails exactly as a file that cannot be read does:
// the loader is told "no data" and nothing else is said. Loading is
// asynchronous: the request is carried out when time has passed (a later
// frame), never inside the call that asked for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "../../vm.hpp"

namespace tivolda::flash::script {

// The file an address names inside `folder`, or nothing when the address
// may not be read (network, other schemes, outside the folder, device
// names, empty). The query (`?...`) and fragment of an address are not part
// of the file's name.
std::optional<std::filesystem::path> Movie_File(const std::filesystem::path& folder, Text_View address);

// The text of a loaded file: UTF-8, UTF-16 by its byte order mark, or
// (movies before version 6) Latin-1.
Text Decode_File_Text(const std::string& bytes, int version);

// Reads a checked file (a regular file, at most kMaxFileBytes); nothing when it cannot be read.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
std::optional<std::string> Read_Movie_File(const std::filesystem::path& folder, Text_View address);

// What a load gives its owner: the file's text and size, or nothing.
struct Load_Result {
  std::optional<Text> text;
  double bytes = 0;
};
using Load_Done = void (*)(Vm& vm, const Value& owner, const Load_Result& result);

// The player's own onData of LoadVars and XML: onLoad(false) for no data;
// else `parse` (decode, parseXML) the text, loaded = true, onLoad(true).
void Answer_Loaded_Data(Vm& vm, const Value& self, const Value& text, Text_View parse);
// LoadVars' and XML's addRequestHeader(name, value) or (array of names and
// values): kept in _customHeaders (nothing is sent anywhere).
Value Add_Request_Header(Vm& vm, Call& call);
// Sets a property and hides it (loaded, _bytesLoaded...).
void Set_Hidden(Vm& vm, const Value& o, Text_View name, const Value& v);

// Asks for a file; `done` runs with `owner` (kept alive until then) when
// the machine's timers next run after time has passed.
void Start_Load(Vm& vm, const Value& owner, Text_View address, Load_Done done);

// loadVariables: the name=value pairs of a file become variables of the
// clip on a later frame, then its onData runs (a file that cannot be read
// changes nothing). A host's Load_Variables can hand its calls here.
void Load_Variables(Vm& vm, Clip_Id target, Text_View address);

}  // namespace tivolda::flash::script
