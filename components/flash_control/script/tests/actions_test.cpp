// The action table and bounded decoding: lengths that lie never read
// outside the bytes.
#include <gtest/gtest.h>

#include <set>

#include "actions.hpp"
#include "assembler.hpp"

namespace tivolda::flash::script {
namespace {

Span Of(const std::vector<std::uint8_t>& b) { return Span{b.data(), b.size()}; }

TEST(Action_Table, EveryCodeOnceWithItsLayout) {
  std::set<std::uint8_t> codes;
  for (const auto& a : All_Actions()) {
    EXPECT_TRUE(codes.insert(a.code).second) << a.name;
    EXPECT_GE(a.version, 3);
    EXPECT_LE(a.version, 7);
    // Codes from 0x80 carry a length, below it none.
    EXPECT_EQ(a.code >= 0x80, a.operands != Operands::None) << a.name;
    EXPECT_EQ(Find_Action(a.code), &a);
  }
  EXPECT_EQ(Find_Action(0x01), nullptr);
  EXPECT_EQ(Find_Action(0x96)->name, "Push");
  EXPECT_EQ(Find_Action(0x8E)->name, "DefineFunction2");
  EXPECT_EQ(Find_Action(0x8E)->version, 7);
  EXPECT_GE(codes.size(), 100u);
}

TEST(Decode, LyingLengthEndsTheList) {
  const std::vector<std::uint8_t> bytes = {0x07, 0x96, 0xFF, 0x00, 0x00, 'a'};
  const auto stop = Decode_Action(Of(bytes), 0);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->code, 0x07);
  EXPECT_EQ(stop->next, 1u);
  EXPECT_FALSE(Decode_Action(Of(bytes), 1));  // 255 bytes claimed, 2 there
  EXPECT_FALSE(Decode_Action(Of(bytes), 6));  // past the end
  const std::vector<std::uint8_t> cut = {0x96, 0x05};
  EXPECT_FALSE(Decode_Action(Of(cut), 0));  // the length itself cut off
  EXPECT_FALSE(Decode_Action(Span{}, 0));
}

TEST(Decode, ShortOperandsFail) {
  // A string without its terminator, a double cut in half, an unknown type.
  for (const std::vector<std::uint8_t>& operands :
       {std::vector<std::uint8_t>{0, 'a', 'b'}, std::vector<std::uint8_t>{6, 1, 2, 3},
        std::vector<std::uint8_t>{42}}) {
    Push_Reader r(Of(operands));
    EXPECT_FALSE(r.Next());
  }
  const std::vector<std::uint8_t> pool = {3, 0, 'a', 0, 'b'};
  const auto strings = Read_Pool(Of(pool));
  ASSERT_TRUE(strings);
  EXPECT_EQ(strings->size(), 1u);  // what is whole of the pool
  EXPECT_FALSE(Read_Function(Of(std::vector<std::uint8_t>{'f', 0, 1, 0})));
  EXPECT_FALSE(Read_Try(Of(std::vector<std::uint8_t>{1, 0})));
}

TEST(Decode, PushValuesOfEveryType) {
  testing::Asm a;
  a.Push({"s", 2.5, 7, true, testing::Null{}, testing::Undef{}, testing::Reg{3}, testing::Const{300},
          testing::F32{1.5f}});
  const auto bytes = a.Bytes();
  const auto action = Decode_Action(Of(bytes), 0);
  ASSERT_TRUE(action);
  Push_Reader r(action->operands);
  std::vector<Push_Item::Kind> kinds;
  std::vector<double> numbers;
  while (auto item = r.Next()) {
    kinds.push_back(item->kind);
    numbers.push_back(item->number + item->index);
  }
  using K = Push_Item::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::String, K::Double, K::Integer, K::Boolean, K::Null, K::Undefined, K::Register,
                                   K::Constant, K::Float}));
  EXPECT_EQ(numbers[1], 2.5);
  EXPECT_EQ(numbers[2], 7);
  EXPECT_EQ(numbers[6], 3);
  EXPECT_EQ(numbers[7], 300);
  EXPECT_EQ(numbers[8], 1.5);
}

}  // namespace
}  // namespace tivolda::flash::script
