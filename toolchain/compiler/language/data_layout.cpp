#include "data_layout.hpp"

#include "constant_eval.hpp"
#include "diagnostic.hpp"
#include "utf_text.hpp"

#include <cstring>

namespace pbc {
namespace {

// Sizes in a unicode program for x86: .c is 2 bytes, .i 4.
int Size_Of_Type(const std::string& type) {
  const std::string t = Fold_Name(type);
  if (t == "b" || t == "a") return 1;
  if (t == "w" || t == "u" || t == "c") return 2;
  if (t == "l" || t == "i" || t == "f") return 4;  // 32-bit programs
  return 8;                                        // q, d
}

void Append(std::vector<std::uint8_t>& out, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

class Layout_Builder {
 public:
  explicit Layout_Builder(const File_Sizes& files) : files_(files) {}

  Data_Layout Run(const Program& program) {
    for (const Stmt& s : program.statements) {
      constants_.Apply(s);
      if (s.kind == Stmt_Kind::Data_Section)
        for (const Stmt& d : s.blocks[0]) Entry(d);
    }
    return std::move(layout_);
  }

 private:
  Data_Piece& Inline() {
    if (layout_.pieces.empty() || !layout_.pieces.back().file.empty()) layout_.pieces.emplace_back();
    return layout_.pieces.back();
  }

  void Entry(const Stmt& d) {
    switch (d.kind) {
      case Stmt_Kind::Label:
        layout_.labels.push_back({d.name, layout_.size});
        break;
      case Stmt_Kind::Include_Binary: {
        Data_Piece piece;
        piece.file = d.name;
        piece.size = files_.Size_Of(d.name, d.line);
        layout_.size += piece.size;
        layout_.pieces.push_back(std::move(piece));
        break;
      }
      case Stmt_Kind::Data: {
        Data_Piece& piece = Inline();
        const std::size_t before = piece.bytes.size();
        const std::string type = Fold_Name(d.keyword);
        for (const auto& e : d.exprs) {
          const Constant_Value v = constants_.Evaluate(*e);
          if (type == "s") {  // the program's own strings: UTF-16, ending with a zero
            for (char16_t c : Utf8_To_Utf16(v.text) + u'\0') Append(piece.bytes, c, 2);
          } else if (type == "f" || type == "d") {
            if (type == "f") {
              const float f = static_cast<float>(v.As_Float());
              std::uint32_t bits;
              std::memcpy(&bits, &f, sizeof bits);
              Append(piece.bytes, bits, 4);
            } else {
              const double f = v.As_Float();
              std::uint64_t bits;
              std::memcpy(&bits, &f, sizeof bits);
              Append(piece.bytes, bits, 8);
            }
          } else {
            const std::int64_t n = v.is_float ? static_cast<std::int64_t>(v.real) : v.number;
            Append(piece.bytes, static_cast<std::uint64_t>(n), Size_Of_Type(type));
          }
        }
        const std::size_t added = piece.bytes.size() - before;
        piece.size += added;
        layout_.size += added;
        break;
      }
      default:
        break;
    }
  }

  const File_Sizes& files_;
  Constant_Table constants_;
  Data_Layout layout_;
};

}  // namespace

Data_Layout Lay_Out_Data(const Program& program, const File_Sizes& files) {
  return Layout_Builder(files).Run(program);
}

}  // namespace pbc
