// Movies loading movies, as the machine carries them out: loadMovie,
// loadMovieNum, unloadMovie and MovieClipLoader's loads. A request waits
// two frames (as Adobe's player has it), then the file is read through the
// checked seam (file_loading.hpp) and handed to the host to put in place;
// a MovieClipLoader hears onLoadStart, onLoadProgress, onLoadComplete
// (then, a frame later, once the new movie's first frame ran, onLoadInit)
// or onLoadError, as its broadcastMessage hands them on. A file that may
// not be read fails as a missing one does: no message, nothing placed.
#pragma once

#include "../../vm.hpp"

namespace tivolda::flash::script {

// Loads `url` into the clip `target` or, target 0, at `level`; `loader` is
// the MovieClipLoader told of the load, or undefined.
void Load_Movie(Vm& vm, Clip_Id target, int level, Text_View url, const Value& loader);
// Leaves the clip empty (or the level gone) when the loads next step.
void Unload_Movie(Vm& vm, Clip_Id target, int level);

void Install_Movie_Clip_Loader_Class(Vm& vm);

}  // namespace tivolda::flash::script
