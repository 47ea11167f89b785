// One fuzz input through everything that reads outside text: the lexer,
// parser and checker, the data layout, the resource-script compiler, the
// icon splitter and the payload reader. Faults are reported as
// Compile_Error or std::runtime_error; anything else is a bug.
#include "checker.hpp"
#include "data_layout.hpp"
#include "diagnostic.hpp"
#include "icon_file.hpp"
#include "parser.hpp"
#include "payload.hpp"
#include "version_resource.hpp"
#include "rc_script.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

class Any_File : public pbc::File_Probe, public pbc::File_Sizes {
 public:
  bool Readable(const std::string& path) const override { return path.size() % 2 == 0; }
  std::uint64_t Size_Of(const std::string& path, int) const override { return path.size(); }
};

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const pbc::Program program = pbc::Parse(text);
    const Any_File files;
    pbc::Check_Program(program, files);
    pbc::Lay_Out_Data(program, files);
  } catch (const pbc::Compile_Error&) {
  }
  try {
    pbc::Build_Version_Resource(pbc::Parse_Version_Script(text), Widen);
  } catch (const pbc::Compile_Error&) {
  }
  try {
    pbc::Split_Icon_File(std::vector<std::uint8_t>(data, data + size), 1);
  } catch (const std::runtime_error&) {
  }
  try {
    pbc::payload::Read_Payload(data, size);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
