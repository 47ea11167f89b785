// Self-registration of the control's class: an in-process server of the
// apartment model under HKEY_CLASSES_ROOT, with its program id.
#pragma once

#include <windows.h>

namespace tivolda::flash {

HRESULT Register_Server(HINSTANCE module);
HRESULT Unregister_Server();

}  // namespace tivolda::flash
