// The portal this generator is branded for: the host of every default address.
#pragma once

namespace tivolda {

#define TIVOLDA_PORTAL_HOST L"http://www.tivolda.com"
inline constexpr wchar_t kPortalHost[] = TIVOLDA_PORTAL_HOST;
inline constexpr wchar_t kPortalHome[] = TIVOLDA_PORTAL_HOST L"/";

}  // namespace tivolda
