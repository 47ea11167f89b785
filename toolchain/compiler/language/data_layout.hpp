// Where the program's data lands: every DataSection of the program, in
// source order, as one run of bytes. Each label names an offset in it; an
// IncludeBinary piece is a file whose bytes are copied in when the program
// is written, so large media are streamed, never held in memory.
#pragma once

#include "ast.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace pbc {

struct Data_Piece {
  std::vector<std::uint8_t> bytes;  // Data values
  std::string file;                 // IncludeBinary path as written, when not empty
  std::uint64_t size = 0;
};

struct Data_Label {
  std::string name;
  std::uint64_t offset = 0;
};

struct Data_Layout {
  std::vector<Data_Piece> pieces;
  std::vector<Data_Label> labels;
  std::uint64_t size = 0;
};

class File_Sizes {
 public:
  virtual ~File_Sizes() = default;
  // Throws Compile_Error(line, ...) when the file can't be read.
  virtual std::uint64_t Size_Of(const std::string& path, int line) const = 0;
};

// For a program the checker has accepted.
Data_Layout Lay_Out_Data(const Program& program, const File_Sizes& files);

}  // namespace pbc
