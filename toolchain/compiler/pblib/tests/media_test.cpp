// Sound on DirectSound. Run twice by the build: with the bench's silent
// sound device, and with WINEBENCH_SOUND=0, without any.
#include "wine_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace pblib::testing {
namespace {

bool Without_Sound_Device() {
  const char* setting = std::getenv("WINEBENCH_SOUND");
  return setting != nullptr && std::strcmp(setting, "0") == 0;
}

TEST(Sound, InitSoundOpensTheDeviceOrFailsWithoutOne) {
  Library lib;
  const std::vector<std::uint8_t> click = Read_Test_File(PBLIB_TEST_CLICK);
  ASSERT_FALSE(click.empty());
  if (Without_Sound_Device()) {
    EXPECT_EQ(lib.Init_Sound(), 0);
    EXPECT_THROW(lib.Catch_Sound(0, click.data(), click.size()), Library_Error);
    EXPECT_THROW(lib.Play_Sound(0), Library_Error);
    EXPECT_EQ(lib.Is_Sound(0), 0);
    return;
  }
  ASSERT_NE(lib.Init_Sound(), 0);
  EXPECT_NE(lib.Init_Sound(), 0) << "a second time";
  ASSERT_NE(lib.Catch_Sound(0, click.data(), click.size() + 0), 0);
  EXPECT_EQ(lib.Is_Sound(0), 1);
  EXPECT_NE(lib.Play_Sound(0), 0);
  Sleep(20);
  EXPECT_NE(lib.Play_Sound(0), 0) << "again, from the start";
  lib.Sound_Volume(0, 50);
  lib.Stop_Sound(0);
  lib.Stop_Sound(Any);
  const Number more = lib.Catch_Sound(Any, click.data(), click.size());
  EXPECT_GT(more, Max_Object_Number);
  lib.Free_Sound(more);
  EXPECT_EQ(lib.Is_Sound(more), 0);
}

TEST(Sound, WhatIsNoWaveFileGivesNoSound) {
  Library lib;
  if (!lib.Init_Sound()) {
    EXPECT_TRUE(Without_Sound_Device());
    return;
  }
  const std::uint8_t junk[] = "RIFF\x04\0\0\0AVI ";
  EXPECT_EQ(lib.Catch_Sound(1, junk, sizeof junk), 0);
  EXPECT_EQ(lib.Is_Sound(1), 0);
  try {
    lib.Play_Sound(1);
    ADD_FAILURE() << "no error";
  } catch (const Library_Error& e) {
    EXPECT_STREQ(e.what(), "#Sound 1 does not exist.");
  }
}

}  // namespace
}  // namespace pblib::testing
