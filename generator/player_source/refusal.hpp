// A writer's refusal: a value that would change what the generated code or
// script does is never written; nothing is written for that game and the
// build counts it as failed.
#pragma once

#include "bracketed_title.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tivolda {

struct Refusal {
  std::string field;    // the setting key or game input holding the value, e.g. "Wait_Time"
  std::string message;  // for the compiler output box, code page 936
};

// What a refused value is missing.
enum class Refusal_Reason {
  Not_Whole_Number,   // an optional minus sign and digits only
  Negative_Number,    // a whole number below zero where none may be
  Number_Too_Large,   // a whole number above what the player's integers hold
  Unsafe_Path,        // a path holding a double quote or a control character
  Not_Writable,       // a character that the file's encoding cannot carry
  Unsafe_Version,     // digits, commas, blanks and dots only
};

// `label` is the field's caption as the user sees it (UTF-8); the message
// holds it in the ANSI code page.
Refusal Refuse(std::string_view field, std::string_view label, Refusal_Reason reason);

// A generated text, or why it could not be generated.
struct Generated_Text {
  std::string text;
  std::optional<Refusal> refusal;
};

// The result of a writer: whether every byte reached the file, or the
// refusal that kept it from writing anything.
struct Write_Outcome {
  bool written = false;
  std::optional<Refusal> refusal;
};

// Whether the text is an optional minus sign followed by at least one digit.
bool Is_Whole_Number(std::string_view text);

// Whether a text of digits only (leading zeros allowed) stands for a number
// above `limit`.
bool Digits_Above(std::string_view digits, unsigned long long limit);

// Whether a double-byte character starts at `at`: a lead byte followed by a
// trail byte (40..FE, not 7F). A lead byte without one could swallow the
// byte after it in a reader that pairs bytes, a closing quote above all.
bool Double_Byte_At(std::string_view text, std::size_t at, LeadBytePredicate is_lead);

}  // namespace tivolda
