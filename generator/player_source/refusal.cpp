#include "refusal.hpp"

#include "portal_fields.hpp"
#include "utf8_of_ansi.hpp"

namespace tivolda {
namespace {

// What every refusal's message ends with: "，此游戏未生成。" (code page 936).
constexpr std::string_view kNotBuilt = "\xA3\xAC\xB4\xCB\xD3\xCE\xCF\xB7\xCE\xB4\xC9\xFA\xB3\xC9\xA1\xA3";

// What each reason says after the field, in code page 936.
std::string reason_text(Refusal_Reason reason) {
  switch (reason) {
    case Refusal_Reason::Not_Whole_Number:  // " 的值不是整数"
      return " \xB5\xC4\xD6\xB5\xB2\xBB\xCA\xC7\xD5\xFB\xCA\xFD";
    case Refusal_Reason::Negative_Number:  // " 的值不能是负数"
      return " \xB5\xC4\xD6\xB5\xB2\xBB\xC4\xDC\xCA\xC7\xB8\xBA\xCA\xFD";
    case Refusal_Reason::Number_Too_Large:  // " 的值大于 2147483647"
      return " \xB5\xC4\xD6\xB5\xB4\xF3\xD3\xDA " + std::to_string(kLargestWholeNumber);
    case Refusal_Reason::Unsafe_Path:  // " 的路径含有双引号或控制字符"
      return " \xB5\xC4\xC2\xB7\xBE\xB6\xBA\xAC\xD3\xD0\xCB\xAB\xD2\xFD\xBA\xC5\xBB\xF2\xBF\xD8\xD6\xC6\xD7\xD6\xB7\xFB";
    case Refusal_Reason::Not_Writable:  // " 含有无法写入的字符"
      return " \xBA\xAC\xD3\xD0\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xB5\xC4\xD7\xD6\xB7\xFB";
    case Refusal_Reason::Unsafe_Version:  // " 只能含有数字、逗号、空格和点"
      return " \xD6\xBB\xC4\xDC\xBA\xAC\xD3\xD0\xCA\xFD\xD7\xD6\xA1\xA2\xB6\xBA\xBA\xC5\xA1\xA2\xBF\xD5\xB8\xF1\xBA\xCD\xB5\xE3";
  }
  return {};
}

}  // namespace

Refusal Refuse(std::string_view field, std::string_view label, Refusal_Reason reason) {
  // "<label> (<field>) <reason>"
  std::string message = Ansi_Of_Utf8(label);
  message += " (";
  message += field;
  message += ")";
  message += reason_text(reason);
  message += kNotBuilt;
  return {std::string(field), message};
}

bool Is_Whole_Number(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool Digits_Above(std::string_view digits, unsigned long long limit) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  const std::string largest = std::to_string(limit);
  if (digits.size() != largest.size()) return digits.size() > largest.size();
  return digits > largest;
}

bool Double_Byte_At(std::string_view text, std::size_t at, LeadBytePredicate is_lead) {
  if (at + 1 >= text.size() || !is_lead(static_cast<unsigned char>(text[at]))) return false;
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  return trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

}  // namespace tivolda
