// The bounded random-input driver of the front end's fuzz target, for the
// test run: mutates a small corpus of valid inputs with the language's own
// tokens. Deterministic for a given seed.
//   pbc_fuzz [rounds] [seconds] [seed]
#include <cstdint>
#include <string>
#include <vector>

#include "bounded_fuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> Seeds() {
  return {
    "OpenConsole()\nPrintN(\"Hello \" + Str(1 + 2 * 3))\nEnd\n",
    "Enumeration\n  #A\n  #B = 5\nEndEnumeration\nIf #A < #B : x = ?L : EndIf\n"
    "DataSection\n  L:\n  IncludeBinary \"ab\"\n  Data.l $D27CDB6C, %101\n  Data.s \"x\"\n  L_End:\nEndDataSection\n",
    "Procedure.s P(a$, b = 2)\n  Protected i\n  For i = 1 To b : a$ + \"x\" : Next\n  ProcedureReturn a$\nEndProcedure\n"
    "Select P(\"q\")\n  Case \"a\", \"b\" : Break\n  Default\nEndSelect\n",
    "Import \"atl.lib\"\n  F(url.p-unicode, w.l)\nEndImport\nInterface IThing Extends IDispatch\n  M(a.l)\nEndInterface\n"
    "Global *o.IThing\n*o\\M(1)\nF(\"u\", 0)\nPrototype Proto_Q(a)\nGlobal q.Proto_Q\nq(1)\nRepeat : While 1 : Wend : ForEver\n",
    "#define VOS_UNKNOWN  0x00000000\r\n#define VFT_APP  1\r\n\r\n1 VERSIONINFO\r\nFILEVERSION 2,0,0,0\r\n"
    "PRODUCTVERSION 2,0,0,0\r\nFILEOS VOS_UNKNOWN\r\nFILETYPE VFT_APP\r\n{\r\n  BLOCK \"StringFileInfo\"\r\n    {\r\n"
    "    BLOCK \"000004b0\"\r\n    {\r\n      VALUE \"CompanyName\", \"a\"\"b\\\\c\\0\"\r\n    }\r\n"
    "  }  BLOCK \"VarFileInfo\"\r\n  {\r\n    VALUE \"Translation\", 0x0000, 0x4b0\r\n  }\r\n}",
      std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\3\0\0\0\x16\0\0\0abc", 25),
  };
}

const char* const kTokens[] = {
    "If ", "EndIf", "Else", "ElseIf ", "Select ", "Case ", "Default", "EndSelect", "Repeat", "Until ", "ForEver",
    "While ", "Wend", "For ", " To ", "Next", "Procedure ", "EndProcedure", "ProcedureReturn ", "DataSection",
    "EndDataSection", "Data.l ", "IncludeBinary ", "Import ", "EndImport", "Interface ", "EndInterface", "Extends ",
    "Structure ", "EndStructure", "Enumeration", "EndEnumeration", "Global ", "Protected ", "Shared ", "(", ")",
    ",", ":", "\n", "\"", "$", "%", "\\", "?", "@", "*", "#", ".p-unicode", ".s", "=", "<>", "+", "-", "~\"",
    "'", ";", "BLOCK ", "VALUE ", "{", "}", "\\0", "0x", "#define ", "VERSIONINFO", "\xA1\xBE", "PBCPAYLD",
};

using tivolda::fuzzing::Random;

std::string Mutate(std::string s, const std::vector<std::string>& seeds, Random& r) {
  const int edits = 1 + static_cast<int>(r.Below(8));
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = r.Below(s.size() + 1);
    switch (r.Below(5)) {
      case 0:
        if (!s.empty()) s[r.Below(s.size())] = static_cast<char>(r.Next());
        break;
      case 1:
        if (at < s.size()) s.erase(at, 1 + r.Below(8));
        break;
      case 2:
        s.insert(at, kTokens[r.Below(sizeof kTokens / sizeof kTokens[0])]);
        break;
      case 3: {
        const std::string& other = seeds[r.Below(seeds.size())];
        const std::size_t from = r.Below(other.size());
        s.insert(at, other.substr(from, r.Below(64)));
        break;
      }
      default:
        if (!s.empty()) {
          const std::size_t from = r.Below(s.size());
          s.insert(at, s.substr(from, r.Below(32)));
        }
        break;
    }
    if (s.size() > 4096) s.resize(4096);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded(
      "pbc_fuzz", argc, argv, {200000, 512, 256}, Seeds(), Mutate, [](const std::string& input, Random&) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      });
}
