// A pass's coverage kept for drawing it again: what the scan converter
// handed its sink (spans, runs of edge pixels, shared pixels), recorded in
// order, and handed again to another sink of the same pass — the same
// calls, so the same pixels and the same work charged, without converting
// the edges again. Kept by the renderer for shapes drawn unchanged under
// the same matrix and clip, within a bound on memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan_converter.hpp"

namespace tivolda::flash::raster {

struct Kept_Coverage {
  enum Kind : std::uint32_t { kSpan, kSpanOne, kRun, kPixel };
  struct Op {
    std::int32_t y;
    std::uint32_t rows_kind;  // rows << 3 | kind << 1 | 1 when a row of the converter begins here
    std::int32_t x, n;        // pixels, or fragments for spans and shared pixels
    std::uint32_t a, b;       // style and coverage (one style), offset of the coverage or the fragments
  };
  std::vector<Op> ops;
  std::vector<std::uint8_t> coverage;
  std::vector<Fragment> fragments;
  double pieces = 0, cells = 0;  // the work the pass was charged before painting
  bool any = false;              // the converter had edges

  std::size_t bytes() const {
    return ops.capacity() * sizeof(Op) + coverage.capacity() + fragments.capacity() * sizeof(Fragment) + 64;
  }
};

// A sink that records what it hands on to `sink`.
template <class Sink>
class Recording_Sink {
 public:
  Recording_Sink(Sink& sink, Kept_Coverage& kept) : sink_(sink), kept_(kept) {}

  void Span(int y, int rows, int x0, int x1, const Fragment* f, std::size_t n) {
    Add(Kept_Coverage::kSpan, y, rows, x0, static_cast<std::int32_t>(n), x1 - x0,
        static_cast<std::uint32_t>(kept_.fragments.size()));
    kept_.fragments.insert(kept_.fragments.end(), f, f + n);
    sink_.Span(y, rows, x0, x1, f, n);
  }
  void Span_One(int y, int rows, int x0, int x1, std::uint32_t style, int coverage) {
    Add(Kept_Coverage::kSpanOne, y, rows, x0, x1 - x0, style, static_cast<std::uint32_t>(coverage));
    sink_.Span_One(y, rows, x0, x1, style, coverage);
  }
  void Run(int y, int rows, int x, int n, std::uint32_t style, const std::uint8_t* coverage) {
    Add(Kept_Coverage::kRun, y, rows, x, n, style, static_cast<std::uint32_t>(kept_.coverage.size()));
    kept_.coverage.insert(kept_.coverage.end(), coverage, coverage + n);
    sink_.Run(y, rows, x, n, style, coverage);
  }
  void Pixel(int y, int rows, int x, const Fragment* f, std::size_t n) {
    Add(Kept_Coverage::kPixel, y, rows, x, static_cast<std::int32_t>(n), 0,
        static_cast<std::uint32_t>(kept_.fragments.size()));
    kept_.fragments.insert(kept_.fragments.end(), f, f + n);
    sink_.Pixel(y, rows, x, f, n);
  }
  bool Go_On() {
    row_begins_ = true;
    return sink_.Go_On();
  }

 private:
  void Add(Kept_Coverage::Kind kind, int y, int rows, int x, std::int32_t n, std::uint32_t a, std::uint32_t b) {
    kept_.ops.push_back({y, static_cast<std::uint32_t>(rows) << 3 | static_cast<std::uint32_t>(kind) << 1 |
                                (row_begins_ ? 1u : 0u),
                         x, n, a, b});
    row_begins_ = false;
  }
  Sink& sink_;
  Kept_Coverage& kept_;
  bool row_begins_ = true;
};

// Hands what was kept to `sink`, stopping where the converter would have (the sink's work spent).
template <class Sink>
void Replay(const Kept_Coverage& kept, Sink& sink) {
  for (const Kept_Coverage::Op& op : kept.ops) {
    if ((op.rows_kind & 1) != 0 && !sink.Go_On()) return;
    const int rows = static_cast<int>(op.rows_kind >> 3);
    switch ((op.rows_kind >> 1) & 3) {
      case Kept_Coverage::kSpan:
        sink.Span(op.y, rows, op.x, op.x + static_cast<int>(op.a), kept.fragments.data() + op.b,
                  static_cast<std::size_t>(op.n));
        break;
      case Kept_Coverage::kSpanOne:
        sink.Span_One(op.y, rows, op.x, op.x + op.n, op.a, static_cast<int>(op.b));
        break;
      case Kept_Coverage::kRun:
        sink.Run(op.y, rows, op.x, op.n, op.a, kept.coverage.data() + op.b);
        break;
      default:
        sink.Pixel(op.y, rows, op.x, kept.fragments.data() + op.b, static_cast<std::size_t>(op.n));
        break;
    }
  }
}

}  // namespace tivolda::flash::raster
