#include "payload.hpp"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace pbc::payload {
namespace {

void Put(std::vector<std::uint8_t>& out, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t Get(const std::uint8_t* p, int size) {
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

std::vector<std::uint8_t> Label_Table(const std::vector<Data_Label>& labels) {
  std::vector<std::uint8_t> t;
  for (const Data_Label& l : labels) {
    if (l.name.size() > 0xFFFF) throw std::runtime_error("label name too long");
    Put(t, l.offset, 8);
    Put(t, l.name.size(), 2);
    t.insert(t.end(), l.name.begin(), l.name.end());
  }
  return t;
}

void Put_Text(std::vector<std::uint8_t>& out, const std::string& text) {
  if (text.size() > 0xFFFF) throw std::runtime_error("function table entry too long");
  Put(out, text.size(), 2);
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<std::uint8_t> Function_Table(const std::vector<Windows_Function>& functions) {
  std::vector<std::uint8_t> t;
  for (const Windows_Function& f : functions) {
    Put(t, static_cast<std::uint64_t>(f.line), 4);
    Put_Text(t, f.name);
    Put_Text(t, f.dll);
    Put_Text(t, f.params);
    Put(t, static_cast<std::uint8_t>(f.returns), 1);
    Put(t, f.wide ? 1 : 0, 1);
  }
  return t;
}

// Reads the entries of the function table between cursor and end.
class Table_Reader {
 public:
  Table_Reader(const std::uint8_t* cursor, const std::uint8_t* end) : cursor_(cursor), end_(end) {}
  std::uint64_t Number(int size) {
    Need(static_cast<std::uint64_t>(size));
    const std::uint64_t v = Get(cursor_, size);
    cursor_ += size;
    return v;
  }
  std::string Text() {
    const std::uint64_t length = Number(2);
    Need(length);
    std::string s(reinterpret_cast<const char*>(cursor_), static_cast<std::size_t>(length));
    cursor_ += length;
    return s;
  }
  bool At_End() const { return cursor_ == end_; }

 private:
  void Need(std::uint64_t size) const {
    if (static_cast<std::uint64_t>(end_ - cursor_) < size) throw std::runtime_error("payload function table damaged");
  }
  const std::uint8_t* cursor_;
  const std::uint8_t* end_;
};

// Passes bytes on and keeps their count and checksum.
class Checked_Sink : public Byte_Sink {
 public:
  explicit Checked_Sink(Byte_Sink& out) : out_(out) {}
  void Write(const std::uint8_t* bytes, std::size_t size) override {
    out_.Write(bytes, size);
    crc_ = Update_Crc(crc_, bytes, size);
    count_ += size;
  }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t count() const { return count_; }

 private:
  Byte_Sink& out_;
  std::uint32_t crc_ = Update_Crc(0, nullptr, 0);
  std::uint64_t count_ = 0;
};

}  // namespace

std::uint32_t Update_Crc(std::uint32_t crc, const std::uint8_t* bytes, std::uint64_t size) {
  if (bytes == nullptr) return static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  uLong c = crc;
  while (size > 0) {
    const uInt piece = static_cast<uInt>(size > (1u << 30) ? (1u << 30) : size);
    c = crc32(c, bytes, piece);
    bytes += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(c);
}

std::uint64_t Payload_Size(const std::string& program_text, const Data_Layout& layout,
                           const std::vector<Windows_Function>& functions) {
  std::uint64_t labels = 0;
  for (const Data_Label& l : layout.labels) labels += 10 + l.name.size();
  return kHeaderSize + program_text.size() + labels + Function_Table(functions).size() + layout.size +
         layout.pieces.size() * kPieceEntrySize + kChecksSize + kTrailerSize;
}

void Write_Payload(Byte_Sink& out, std::uint64_t payload_offset, const std::string& program_text,
                   const Data_Layout& layout, const std::vector<Windows_Function>& functions,
                   const Copy_File& copy_file) {
  if (program_text.size() > 0xFFFFFFFFu || layout.labels.size() > 0xFFFFFFFFu || layout.pieces.size() > 0xFFFFFFFFu ||
      functions.size() > 0xFFFFFFFFu)
    throw std::runtime_error("program too large");
  const std::vector<std::uint8_t> labels = Label_Table(layout.labels);
  const std::vector<std::uint8_t> function_table = Function_Table(functions);
  std::vector<std::uint8_t> head;
  head.insert(head.end(), kHeaderMagic, kHeaderMagic + 8);
  Put(head, kVersion, 4);
  Put(head, program_text.size(), 4);
  Put(head, layout.labels.size(), 4);
  Put(head, labels.size(), 8);
  Put(head, functions.size(), 4);
  Put(head, function_table.size(), 8);
  Put(head, layout.size, 8);
  Put(head, layout.pieces.size(), 4);
  head.insert(head.end(), program_text.begin(), program_text.end());
  head.insert(head.end(), labels.begin(), labels.end());
  head.insert(head.end(), function_table.begin(), function_table.end());
  out.Write(head.data(), head.size());

  std::vector<std::uint8_t> table;
  for (const Data_Piece& piece : layout.pieces) {
    Checked_Sink sink(out);
    if (piece.file.empty()) sink.Write(piece.bytes.data(), piece.bytes.size());
    else copy_file(piece, sink);
    if (sink.count() != piece.size) throw std::runtime_error("a data piece changed its size while it was written");
    Put(table, piece.size, 8);
    Put(table, sink.crc(), 4);
  }
  out.Write(table.data(), table.size());

  std::vector<std::uint8_t> tail;
  Put(tail, Update_Crc(Update_Crc(0, nullptr, 0), head.data(), head.size()), 4);
  Put(tail, Update_Crc(Update_Crc(0, nullptr, 0), table.data(), table.size()), 4);
  Put(tail, payload_offset, 8);
  tail.insert(tail.end(), kTrailerMagic, kTrailerMagic + 8);
  out.Write(tail.data(), tail.size());
}

Loaded_Payload Read_Payload(const std::uint8_t* file, std::uint64_t file_size) {
  constexpr std::uint64_t kEnds = kChecksSize + kTrailerSize;
  if (file_size < kEnds + kHeaderSize) throw std::runtime_error("no payload: the file is too small");
  const std::uint8_t* trailer = file + file_size - kTrailerSize;
  if (std::memcmp(trailer + 8, kTrailerMagic, 8) != 0) throw std::runtime_error("no payload at the end of the file");
  const std::uint64_t offset = Get(trailer, 8);
  const std::uint64_t end = file_size - kEnds;  // the piece table ends here
  if (offset > end || end - offset < kHeaderSize) throw std::runtime_error("payload offset out of range");
  const std::uint8_t* h = file + offset;
  if (std::memcmp(h, kHeaderMagic, 8) != 0) throw std::runtime_error("payload header missing");
  if (Get(h + 8, 4) != kVersion) throw std::runtime_error("payload of another version");
  const std::uint64_t program_size = Get(h + 12, 4), label_count = Get(h + 16, 4);
  const std::uint64_t table_size = Get(h + 20, 8), function_count = Get(h + 28, 4);
  const std::uint64_t function_table_size = Get(h + 32, 8), data_size = Get(h + 40, 8), piece_count = Get(h + 48, 4);
  std::uint64_t room = end - offset - kHeaderSize;
  if (program_size > room) throw std::runtime_error("payload program out of range");
  room -= program_size;
  if (table_size > room) throw std::runtime_error("payload label table out of range");
  room -= table_size;
  if (function_table_size > room) throw std::runtime_error("payload function table out of range");
  room -= function_table_size;
  const std::uint64_t pieces_size = piece_count * kPieceEntrySize;
  if (pieces_size > room || data_size != room - pieces_size)
    throw std::runtime_error("payload data size does not match the file");

  const std::uint8_t* checks = file + end;
  const std::uint64_t head_size = kHeaderSize + program_size + table_size + function_table_size;
  if (Update_Crc(Update_Crc(0, nullptr, 0), h, head_size) != Get(checks, 4))
    throw std::runtime_error("the program text or its tables have changed");
  const std::uint8_t* pieces = h + head_size + data_size;
  if (Update_Crc(Update_Crc(0, nullptr, 0), pieces, pieces_size) != Get(checks + 4, 4))
    throw std::runtime_error("the table of its data has changed");

  Loaded_Payload p;
  const std::uint8_t* cursor = h + kHeaderSize;
  p.program_text.assign(reinterpret_cast<const char*>(cursor), static_cast<std::size_t>(program_size));
  cursor += program_size;
  const std::uint8_t* table_end = cursor + table_size;
  for (std::uint64_t i = 0; i < label_count; ++i) {
    if (table_end - cursor < 10) throw std::runtime_error("payload label table damaged");
    Data_Label l;
    l.offset = Get(cursor, 8);
    const std::uint64_t length = Get(cursor + 8, 2);
    cursor += 10;
    if (static_cast<std::uint64_t>(table_end - cursor) < length) throw std::runtime_error("payload label table damaged");
    if (l.offset > data_size) throw std::runtime_error("payload label outside the data");
    l.name.assign(reinterpret_cast<const char*>(cursor), static_cast<std::size_t>(length));
    cursor += length;
    p.labels.push_back(std::move(l));
  }
  if (cursor != table_end) throw std::runtime_error("payload label table damaged");
  Table_Reader functions(table_end, table_end + function_table_size);
  for (std::uint64_t i = 0; i < function_count; ++i) {
    Windows_Function f;
    f.line = static_cast<int>(functions.Number(4));
    f.name = functions.Text();
    f.dll = functions.Text();
    f.params = functions.Text();
    f.returns = static_cast<char>(functions.Number(1));
    f.wide = functions.Number(1) != 0;
    p.functions.push_back(std::move(f));
  }
  if (!functions.At_End()) throw std::runtime_error("payload function table damaged");
  p.data = table_end + function_table_size;
  p.data_size = data_size;
  std::uint64_t at = 0;
  for (std::uint64_t i = 0; i < piece_count; ++i) {
    const std::uint8_t* entry = pieces + i * kPieceEntrySize;
    Data_Check check{at, Get(entry, 8), static_cast<std::uint32_t>(Get(entry + 8, 4))};
    if (check.size > data_size - at) throw std::runtime_error("the table of its data does not match the data");
    at += check.size;
    p.pieces.push_back(check);
  }
  if (at != data_size) throw std::runtime_error("the table of its data does not match the data");
  return p;
}

void Check_Data(const Loaded_Payload& p) {
  for (const Data_Check& piece : p.pieces)
    if (Update_Crc(Update_Crc(0, nullptr, 0), p.data + piece.offset, piece.size) != piece.crc)
      throw std::runtime_error("its embedded data has changed");
}

}  // namespace pbc::payload
