#include <gtest/gtest.h>
#include <ole2.h>

#include "picture.hpp"
#include "picture_box.hpp"
#include "resource_ids.h"

namespace tivolda {
namespace {

TEST(Picture, TheBannerDecodesTo270By140) {
  const std::string_view gif = Resource_Bytes(GetModuleHandleW(nullptr), IDR_BANNER);
  ASSERT_GT(gif.size(), 6u);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  const Unique_Bitmap bitmap = Decode_Picture(gif);
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap.get(), sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 270);
  EXPECT_EQ(info.bmHeight, 140);
}

TEST(Picture, BytesThatAreNoPictureGiveNone) {
  EXPECT_FALSE(Decode_Picture(""));
  EXPECT_FALSE(Decode_Picture("this is not a picture at all"));
}

TEST(PictureBox, HoldsAndClearsItsPicture) {
  Register_Picture_Box(GetModuleHandleW(nullptr));
  const Unique_Window box(CreateWindowExW(0, kPictureBoxClass, L"", WS_POPUP, 0, 0, 300, 200, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(box);
  EXPECT_EQ(Picture_Size(box.get()).cx, 0);
  Set_Picture(box.get(), Decode_Picture(Resource_Bytes(GetModuleHandleW(nullptr), IDR_BANNER)));
  EXPECT_EQ(Picture_Size(box.get()).cx, 270);
  EXPECT_EQ(Picture_Size(box.get()).cy, 140);
  Set_Picture(box.get(), Unique_Bitmap());
  EXPECT_EQ(Picture_Size(box.get()).cx, 0);
}

}  // namespace
}  // namespace tivolda
