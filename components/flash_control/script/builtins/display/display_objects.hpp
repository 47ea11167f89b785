// What the display side reads from the library's objects: a filter object
// as the model's Filter (MovieClip.filters), a BitmapData's pixels
// (attachBitmap, beginBitmapFill, draw).
#pragma once

#include <memory>
#include <optional>

#include "bitmap.hpp"
#include "styles.hpp"
#include "value.hpp"

namespace tivolda::flash::script {

// The filter a flash.filters object stands for; nothing for other values
// (and for filters the display does not draw).
std::optional<Filter> Filter_Of(const Value& v);

// The pixels of a BitmapData object (shared: a clip that shows them sees
// later changes); nullptr for other values and disposed ones.
std::shared_ptr<Bitmap> Bitmap_Of(const Value& v);

}  // namespace tivolda::flash::script
