// Styled_Text: the runs kept covering the text, split where a change begins
// or ends and merged where neighbours end up alike.
#include "styled_text.hpp"

#include <algorithm>

namespace tivolda::flash {
namespace {

// Every '\n' becomes '\r'; "\r\n" stays two units (two breaks), as the player keeps it.
std::u16string Normalized_Breaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i] == u'\n' ? u'\r' : text[i]);
  }
  return out;
}

}  // namespace

const Text_Format& Styled_Text::Format_At(std::size_t at) const {
  std::size_t start = 0;
  for (const Run& run : runs_) {
    if (at < start + run.length) return run.format;
    start += run.length;
  }
  return runs_.empty() ? base_ : runs_.back().format;
}

Format_Change Styled_Text::Format_Of(std::size_t begin, std::size_t end) const {
  end = std::min(end, text_.size());
  if (begin >= end) return Format_Change::All_Of(Format_At(begin));
  std::optional<Format_Change> common;
  std::size_t start = 0;
  for (const Run& run : runs_) {
    const std::size_t run_end = start + run.length;
    if (run_end > begin && start < end) {
      const Format_Change all = Format_Change::All_Of(run.format);
      if (common)
        common->Keep_Common(all);
      else
        common = all;
    }
    start = run_end;
  }
  return common.value_or(Format_Change{});
}

void Styled_Text::Append(std::u16string_view text, const Text_Format& format) {
  const std::u16string added = Normalized_Breaks(text);
  if (added.empty()) return;
  if (!runs_.empty() && runs_.back().format == format)
    runs_.back().length += added.size();
  else
    runs_.push_back(Run{added.size(), format});
  text_ += added;
}

void Styled_Text::Replace(std::size_t begin, std::size_t end, std::u16string_view text, const Text_Format& format) {
  end = std::min(end, text_.size());
  begin = std::min(begin, end);
  const std::u16string added = Normalized_Breaks(text);
  const std::size_t first = Split_At(begin);
  const std::size_t last = Split_At(end);
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
  if (!added.empty()) runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), Run{added.size(), format});
  text_.replace(begin, end - begin, added);
  Merge_Runs();
}

void Styled_Text::Apply(std::size_t begin, std::size_t end, const Format_Change& change) {
  end = std::min(end, text_.size());
  if (begin >= end) return;
  const std::size_t first = Split_At(begin);
  const std::size_t last = Split_At(end);
  for (std::size_t i = first; i < last; ++i) change.Apply_To(runs_[i].format);
  Merge_Runs();
}

std::size_t Styled_Text::Split_At(std::size_t at) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (at == start) return i;
    if (at < start + runs_[i].length) {
      Run tail{start + runs_[i].length - at, runs_[i].format};
      runs_[i].length = at - start;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    start += runs_[i].length;
  }
  return runs_.size();
}

void Styled_Text::Merge_Runs() {
  std::vector<Run> merged;
  merged.reserve(runs_.size());
  for (Run& run : runs_) {
    if (run.length == 0) continue;
    if (!merged.empty() && merged.back().format == run.format)
      merged.back().length += run.length;
    else
      merged.push_back(std::move(run));
  }
  runs_ = std::move(merged);
}

Styled_Text Plain_Text(std::u16string_view text, const Text_Format& format) {
  Styled_Text styled(format);
  styled.Append(text, format);
  return styled;
}

}  // namespace tivolda::flash
