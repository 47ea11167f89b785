#include "temp_intro_files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tivolda {
namespace {

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

void Touch(const std::string& path) { std::ofstream(path) << "intro"; }

TEST(TempIntroFiles, ClearDeletesExactlyTheRememberedFiles) {
  const std::string folder = ::testing::TempDir();
  const std::string first = folder + "intro_test_a.htm";
  // 游戏 & 誠 (ends in the byte of "\\").htm in code page 936.
  const std::string second = folder + "\xD3\xCE\xCF\xB7 & \xD5\x5C.htm";
  // 斯诺克 台球 & 100%.htm in code page 936.
  const std::string stranger = folder + "\xCB\xB9\xC5\xB5\xBF\xCB \xCC\xA8\xC7\xF2 & 100%.htm";
  for (const auto& path : {first, second, stranger}) Touch(path);

  Temp_Intro_Files files;
  files.Remember(first);
  files.Remember(second);
  files.Remember(first);  // the same game built twice
  files.Remember(folder + "intro_test_gone.htm");
  EXPECT_EQ(files.Paths().size(), 3u);

  Clear_Temp_Intro_Files(files);
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(second));
  EXPECT_TRUE(Exists(stranger));
  EXPECT_TRUE(files.Paths().empty());

  // Nothing is remembered any more: a file of the same name written later stays.
  Touch(first);
  Clear_Temp_Intro_Files(files);
  EXPECT_TRUE(Exists(first));
  std::remove(first.c_str());
  std::remove(stranger.c_str());
}

}  // namespace
}  // namespace tivolda
