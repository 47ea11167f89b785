// The settings of a player as the Wine tests write it with the generator's
// writer: an example portal, and the skin library and skin in the media
// folder. The tests name their own movie, sound and logo files.
#pragma once

#include "player_source.hpp"

#include <string>

inline tivolda::Player_Settings Example_Player_Settings(const std::string& media, bool skin) {
  tivolda::Player_Settings s;
  s.logo_link = "http://www.x.com";
  s.website_name = "Tivolda";
  s.new_game_url = "http://www.x.com/NewGame.asp";
  s.hot_game_url = "http://www.x.com/HotGame.asp";
  s.game_list_url = "http://www.x.com/GameList.asp";
  s.discuss_url = "http://www.x.com/discuss.asp";
  s.ad_url = "http://www.x.com/AD/AD.asp";
  s.request_parameter_name = "FlashID";
  s.wait_time = "5000";
  s.use_skin = skin;
  s.skin_library = media + "MagicSkin.dll";
  s.skin_path = media;
  s.skin_file = "MacOS.smf";
  return s;
}
