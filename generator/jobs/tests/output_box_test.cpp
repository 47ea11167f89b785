// The output box as builds write into it: at the end, from the window's
// thread and from a worker, however long the text grows.
#include "jobs_fixture.hpp"
#include "output_box.hpp"

#include <thread>

namespace tivolda::testing {
namespace {

using Output_Box_Test = Jobs_Test;

TEST_F(Output_Box_Test, TextGoesAtTheEndWhateverTheUserSelected) {
  Start_Generator();
  HWND box = Control(kCompilerOutputBox);
  Output_Box output(box);
  output.Append(Ansi(L"第一行\r\n"));
  SendMessageW(box, EM_SETSEL, 0, 2);  // the user selects the start
  output.Append("second\r\n");
  EXPECT_EQ(Text(kCompilerOutputBox), L"第一行\r\nsecond\r\n");
}

TEST_F(Output_Box_Test, IsALogThatTypingDoesNotChange) {
  Start_Generator();
  HWND box = Control(kCompilerOutputBox);
  EXPECT_NE(GetWindowLongW(box, GWL_STYLE) & ES_READONLY, 0);
  Output_Box(box).Append("log\r\n");
  SetFocus(box);
  SendMessageW(box, WM_CHAR, L'x', 0);
  SendMessageW(box, WM_KEYDOWN, VK_BACK, 0);
  SendMessageW(box, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(kCompilerOutputBox), L"log\r\n");
}

TEST_F(Output_Box_Test, WorkerAppendsArriveWhileTheWindowIsServedAndNothingIsCut) {
  Start_Generator();
  HWND box = Control(kCompilerOutputBox);
  // Far more than the 32 K that an edit box takes by default.
  const std::string line(99, 'x');
  constexpr int kLines = 800;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    Output_Box output(box);
    for (int i = 0; i < kLines; ++i) output.Append(line + "\r\n");
    done = true;
  });
  ASSERT_TRUE(Serve_Until([&] { return done.load(); }));
  worker.join();
  std::string expected;
  for (int i = 0; i < kLines; ++i) expected += line + "\r\n";
  EXPECT_EQ(Output(), expected);
}

}  // namespace
}  // namespace tivolda::testing
