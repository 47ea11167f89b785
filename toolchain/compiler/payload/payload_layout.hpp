// The one description of the payload that the compiler appends to the
// runtime stub, shared by the writer (PBCompiler.exe) and the reader (the
// stub). All numbers are little-endian.
//
//   [ stub program, its resources already updated ]
//   [ Payload_Header ]                       at payload_offset
//   [ program text: program_size bytes ]     the checked source, ANSI code page
//   [ label table: label_count entries ]     each: offset (u64), name length (u16), name bytes
//   [ function table: function_count entries ] the Windows functions the program calls, each:
//                                            line (u32), then name, DLL and parameter letters,
//                                            each as length (u16) and bytes, then the result
//                                            letter (u8) and 1 for the wide export (u8)
//   [ data: data_size bytes ]                every DataSection, in source order
//   [ piece table: piece_count entries ]     each data piece: size (u64), zlib crc32 of its bytes (u32)
//   [ Payload_Checks ]                       crc32 of header, program, label and function tables; crc32 of the piece table
//   [ Payload_Trailer ]                      the last kTrailerSize bytes of the file
//
// A label's address at run time is the start of the data plus its offset;
// a block's length is the distance between two labels. The stub resolves
// every function of the function table when the program starts. The
// checksums let it refuse a damaged program before it runs any of it.
#pragma once

#include <cstdint>

namespace pbc::payload {

constexpr char kHeaderMagic[8] = {'P', 'B', 'C', 'P', 'A', 'Y', 'L', 'D'};
constexpr char kTrailerMagic[8] = {'P', 'B', 'C', 'E', 'N', 'D', '0', '1'};
constexpr std::uint32_t kVersion = 3;

// Field order is the order on disk.
struct Payload_Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t program_size;
  std::uint32_t label_count;
  std::uint64_t label_table_size;
  std::uint32_t function_count;
  std::uint64_t function_table_size;
  std::uint64_t data_size;
  std::uint32_t piece_count;
};
constexpr std::uint64_t kHeaderSize = 8 + 4 + 4 + 4 + 8 + 4 + 8 + 8 + 4;
constexpr std::uint64_t kPieceEntrySize = 8 + 4;

struct Payload_Checks {
  std::uint32_t head_crc;   // header, program text, label table and function table
  std::uint32_t table_crc;  // the piece table
};
constexpr std::uint64_t kChecksSize = 4 + 4;

struct Payload_Trailer {
  std::uint64_t payload_offset;  // from the start of the file
  char magic[8];
};
constexpr std::uint64_t kTrailerSize = 8 + 8;

// The largest program file the stub can map into its 32-bit address space
// as it starts (a view of 512 MB maps under Wine, one of 640 MB does not).
constexpr std::uint64_t kMaxProgramSize = std::uint64_t{512} << 20;

}  // namespace pbc::payload
