#include "checker.hpp"
#include "data_layout.hpp"
#include "diagnostic.hpp"
#include "icon_file.hpp"
#include "parser.hpp"
#include "payload.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace pbc {
namespace {

class Fake_Media : public File_Sizes {
 public:
  std::map<std::string, std::string> files;
  std::uint64_t Size_Of(const std::string& path, int line) const override {
    auto it = files.find(path);
    if (it == files.end()) throw Compile_Error(line, "missing " + path);
    return it->second.size();
  }
};

class Vector_Sink : public payload::Byte_Sink {
 public:
  std::vector<std::uint8_t> bytes;
  void Write(const std::uint8_t* b, std::size_t n) override { bytes.insert(bytes.end(), b, b + n); }
};

const char* const kSource =
    "#First = $11\n"
    "DataSection\n"
    "  Game:\n"
    "    IncludeBinary \"game.swf\"\n"
    "  Game_End:\n"
    "  IID:\n"
    "    Data.l $D27CDB6C\n"
    "    Data.w $AE6D, #First\n"
    "    Data.b $96, $B8\n"
    "    Data.s \"ab\"\n"
    "  Intro:\n"
    "    IncludeBinary \"intro.htm\"\n"
    "  Intro_End:\n"
    "EndDataSection\n";

TEST(Payload, LabelsSitAtTheirBytesAndSurviveTheRoundTrip) {
  Fake_Media media;
  media.files = {{"game.swf", "FWS-game"}, {"intro.htm", "<p>x</p>"}};
  const Program program = Parse(kSource);
  const Data_Layout layout = Lay_Out_Data(program, media);
  EXPECT_EQ(layout.size, 8u + 4 + 4 + 2 + 6 + 8);

  Vector_Sink out;
  const std::string stub = "MZ-stub-bytes";
  out.Write(reinterpret_cast<const std::uint8_t*>(stub.data()), stub.size());
  std::vector<Windows_Function> functions(2);
  functions[0] = *Find_Windows_Function("GetWindowsDirectory");
  functions[0].line = 7;
  functions[1] = *Find_Windows_Function("VarBstrFromR8");
  functions[1].line = 70000;
  payload::Write_Payload(out, stub.size(), kSource, layout, functions, [&](const Data_Piece& piece, payload::Byte_Sink& sink) {
    const std::string& bytes = media.files.at(piece.file);
    sink.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  });

  const payload::Loaded_Payload p = payload::Read_Payload(out.bytes.data(), out.bytes.size());
  EXPECT_EQ(p.program_text, kSource);
  ASSERT_EQ(p.functions.size(), 2u);
  EXPECT_EQ(p.functions[0].Export_Name(), "GetWindowsDirectoryW");
  EXPECT_EQ(p.functions[0].dll, "kernel32.dll");
  EXPECT_EQ(p.functions[0].params, "ii");
  EXPECT_EQ(p.functions[0].line, 7);
  EXPECT_EQ(p.functions[1].Export_Name(), "VarBstrFromR8");
  EXPECT_EQ(p.functions[1].params, "diii");
  EXPECT_EQ(p.functions[1].line, 70000);
  ASSERT_EQ(p.data_size, layout.size);
  std::map<std::string, std::uint64_t> at;
  for (const Data_Label& l : p.labels) at[l.name] = l.offset;
  const std::string data(reinterpret_cast<const char*>(p.data), p.data_size);
  EXPECT_EQ(data.substr(at["Game"], at["Game_End"] - at["Game"]), "FWS-game");
  EXPECT_EQ(data.substr(at["Intro"], at["Intro_End"] - at["Intro"]), "<p>x</p>");
  // Data.s is a string of the unicode program: UTF-16 with its zero.
  EXPECT_EQ(data.substr(at["IID"], 18), std::string("\x6C\xDB\x7C\xD2\x6D\xAE\x11\x00\x96\xB8" "a\0b\0\0\0", 16) + "<p");
  EXPECT_EQ(out.bytes.size(), stub.size() + payload::Payload_Size(kSource, layout, functions));
  ASSERT_EQ(p.pieces.size(), layout.pieces.size());
  EXPECT_NO_THROW(payload::Check_Data(p));
}

TEST(Payload, DamagedFilesAreRefusedNotRead) {
  Fake_Media media;
  media.files = {{"game.swf", "g"}, {"intro.htm", "i"}};
  const Data_Layout layout = Lay_Out_Data(Parse(kSource), media);
  Vector_Sink out;
  payload::Write_Payload(out, 0, "x", layout, {*Find_Windows_Function("Sleep")}, [&](const Data_Piece& piece, payload::Byte_Sink& sink) {
    sink.Write(reinterpret_cast<const std::uint8_t*>(media.files.at(piece.file).data()), 1);
  });
  const std::vector<std::uint8_t> good = out.bytes;
  EXPECT_NO_THROW(payload::Read_Payload(good.data(), good.size()));
  EXPECT_THROW(payload::Read_Payload(good.data(), 10), std::runtime_error);
  EXPECT_NO_THROW(payload::Check_Data(payload::Read_Payload(good.data(), good.size())));
  // Every byte of the payload is covered: one changed bit anywhere is found
  // before the program runs.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (const std::uint8_t flip : {0x01, 0x80}) {
      std::vector<std::uint8_t> bad = good;
      bad[i] ^= flip;
      EXPECT_THROW(payload::Check_Data(payload::Read_Payload(bad.data(), bad.size())), std::runtime_error)
          << "byte " << i;
    }
  }
  std::vector<std::uint8_t> truncated(good.begin() + 1, good.end());
  EXPECT_THROW(payload::Read_Payload(truncated.data(), truncated.size()), std::runtime_error);
}

std::vector<std::uint8_t> Two_Image_Icon() {
  std::vector<std::uint8_t> ico = {0, 0, 1, 0, 2, 0};
  auto entry = [&](std::uint8_t w, std::uint32_t size, std::uint32_t offset) {
    const std::uint8_t e[16] = {w, w, 0, 0, 1, 0, 32, 0,
                                static_cast<std::uint8_t>(size), 0, 0, 0, static_cast<std::uint8_t>(offset), 0, 0, 0};
    ico.insert(ico.end(), e, e + 16);
  };
  entry(16, 3, 38);
  entry(32, 2, 41);
  ico.insert(ico.end(), {'a', 'b', 'c', 'd', 'e'});
  return ico;
}

TEST(IconFile, SplitsImagesAndNumbersTheGroup) {
  const Icon_Resources r = Split_Icon_File(Two_Image_Icon(), 1);
  ASSERT_EQ(r.images.size(), 2u);
  EXPECT_EQ(r.images[0], (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(r.images[1], (std::vector<std::uint8_t>{'d', 'e'}));
  ASSERT_EQ(r.group.size(), 6u + 2 * 14);
  EXPECT_EQ(r.group[6], 16);
  EXPECT_EQ(r.group[6 + 12], 1);       // id of the first image
  EXPECT_EQ(r.group[6 + 14 + 12], 2);  // id of the second
}

TEST(IconFile, RefusesWhatIsNoIcon) {
  std::vector<std::uint8_t> bad = Two_Image_Icon();
  bad[2] = 2;  // a cursor file
  EXPECT_THROW(Split_Icon_File(bad, 1), std::runtime_error);
  bad = Two_Image_Icon();
  bad[6 + 12] = 200;  // image beyond the end
  EXPECT_THROW(Split_Icon_File(bad, 1), std::runtime_error);
  EXPECT_THROW(Split_Icon_File({0, 0, 1, 0}, 1), std::runtime_error);
  EXPECT_THROW(Split_Icon_File({0, 0, 1, 0, 0, 0}, 1), std::runtime_error);
}

}  // namespace
}  // namespace pbc
