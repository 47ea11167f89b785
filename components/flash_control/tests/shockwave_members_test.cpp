// The control's vtable order is the one in the player's own declaration of
// the interface, which both variants of its program text share.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shockwave_members.hpp"

namespace {

std::vector<std::string> Declared_Members(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const auto begin = s.find("Interface IShockwaveFlash Extends IDispatch");
  const auto end = s.find("EndInterface", begin);
  std::vector<std::string> names;
  if (begin == std::string::npos || end == std::string::npos) return names;
  std::istringstream block(s.substr(begin, end - begin));
  std::string line;
  std::getline(block, line);
  while (std::getline(block, line)) {
    const auto first = line.find_first_not_of(" \t");
    const auto paren = line.find('(');
    if (first != std::string::npos && paren != std::string::npos && paren > first)
      names.push_back(line.substr(first, paren - first));
  }
  return names;
}

TEST(ShockwaveMembers, MatchThePlayersDeclarationSlotForSlot) {
  const std::vector<std::string> ours(std::begin(tivolda::flash::kShockwaveMembers),
                                      std::end(tivolda::flash::kShockwaveMembers));
  EXPECT_EQ(Declared_Members(TIVOLDA_PLAYER_TEXT_DIR "/player.pb"), ours);
}

}  // namespace
