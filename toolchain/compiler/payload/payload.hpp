// Writing and reading the payload of payload_layout.hpp.
#pragma once

#include "data_layout.hpp"
#include "payload_layout.hpp"
#include "windows_api.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pbc::payload {

class Byte_Sink {
 public:
  virtual ~Byte_Sink() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t size) = 0;
};

// Copies the bytes of an IncludeBinary piece into the sink; must write
// exactly piece.size bytes or throw.
using Copy_File = std::function<void(const Data_Piece& piece, Byte_Sink& out)>;

// Writes header, program, labels, functions, data and trailer.
// payload_offset is the size of the file before the payload.
void Write_Payload(Byte_Sink& out, std::uint64_t payload_offset, const std::string& program_text,
                   const Data_Layout& layout, const std::vector<Windows_Function>& functions,
                   const Copy_File& copy_file);

// The size of the payload Write_Payload writes for this program.
std::uint64_t Payload_Size(const std::string& program_text, const Data_Layout& layout,
                           const std::vector<Windows_Function>& functions);

// zlib's crc32 over any length; Update_Crc(0, nullptr, 0) is the start value.
std::uint32_t Update_Crc(std::uint32_t crc, const std::uint8_t* bytes, std::uint64_t size);

struct Data_Check {
  std::uint64_t offset = 0, size = 0;  // in the data
  std::uint32_t crc = 0;
};

struct Loaded_Payload {
  std::string program_text;
  std::vector<Data_Label> labels;
  std::vector<Windows_Function> functions;
  const std::uint8_t* data = nullptr;  // into the file's bytes
  std::uint64_t data_size = 0;
  std::vector<Data_Check> pieces;  // covering the data, in order
};

// Finds the payload in a whole file's bytes and checks the program text,
// the labels and the table of the data against their checksums; throws
// std::runtime_error when there is none or it is damaged. The data itself
// is checked by Check_Data.
Loaded_Payload Read_Payload(const std::uint8_t* file, std::uint64_t file_size);

// Throws std::runtime_error when a piece of the data differs from its checksum.
void Check_Data(const Loaded_Payload& payload);

}  // namespace pbc::payload
