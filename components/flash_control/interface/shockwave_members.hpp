// The names of IShockwaveFlash's members after those of IDispatch, in
// vtable order, as the member list (shockwave_members.def) gives them.
// Portable: the list's parameter types are not compiled here.
#pragma once

#include <cstddef>

namespace tivolda::flash {

inline constexpr const char* kShockwaveMembers[] = {
#define TIVOLDA_SHOCKWAVE_MEMBER(member, parameters, answer) #member,
#include "shockwave_members.def"
#undef TIVOLDA_SHOCKWAVE_MEMBER
};

inline constexpr std::size_t kShockwaveMemberCount = sizeof kShockwaveMembers / sizeof kShockwaveMembers[0];

// IUnknown's three and IDispatch's four slots come first.
inline constexpr std::size_t kFirstShockwaveSlot = 7;

}  // namespace tivolda::flash
