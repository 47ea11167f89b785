// Draws a movie's display list into a canvas, the stage scaled to fit the
// canvas with its aspect kept and centred (letterboxed); what lies outside
// the stage is not drawn.
#pragma once

#include <optional>

#include "canvas.hpp"
#include "rasterizer.hpp"
#include "timeline.hpp"

namespace tivolda::swf {

struct View {
  Matrix stage_to_canvas;  // twips to pixels
  Clip stage_area;         // the stage's pixels on the canvas
};

View Letterbox(const Movie& movie, int width, int height);

class Renderer {
 public:
  // Flattened segments drawn in one call at most; the rest is left out.
  static constexpr std::size_t kMaxSegments = 1u << 20;
  // The rasterising work one call may take (see Rasterizer): a few hundred
  // fills of a whole large window, far beyond what a movie frame needs.
  static constexpr double kMaxWork = 2e8;

  // The background fills the whole canvas when asked: the movie's own, or
  // the one given.
  void Draw(const Timeline& timeline, Canvas& canvas, bool with_background,
            const std::optional<Rgba>& background = std::nullopt);

 private:
  void Draw_List(const Movie& movie, const Display_List& list, const Matrix& to_canvas,
                 const Color_Transform& color, Canvas& canvas, const Clip& clip);
  void Draw_Shape(const Shape& shape, const Matrix& to_canvas, const Color_Transform& color, Canvas& canvas,
                  const Clip& clip);
  void Flatten(const Edge& edge, const Matrix& m, bool reversed, std::vector<Segment>& out);

  Rasterizer rasterizer_;
  std::size_t budget_ = 0;
  std::vector<Point> points_;
};

}  // namespace tivolda::swf
