// Runs assembled actions in a machine over the fake host and gives the
// trace lines.
#pragma once

#include <string>
#include <vector>

#include "assembler.hpp"
#include "fake_host.hpp"
#include "vm.hpp"

namespace tivolda::flash::script::testing {

struct Session {
  explicit Session(int version, Vm::Options options = {}) : vm(host, With_Version(options, version)) {}
  static Vm::Options With_Version(Vm::Options o, int version) {
    o.version = version;
    return o;
  }
  // Runs the code on _level0 and returns every trace line so far.
  const std::vector<std::string>& Run(const Asm& a, Clip_Id target = Fake_Host::kRoot) {
    code.push_back(a.Bytes());
    vm.Run(Span{code.back().data(), code.back().size()}, target);
    return host.lines;
  }
  Fake_Host host;
  Vm vm;
  std::vector<std::vector<std::uint8_t>> code;  // kept: functions point into it
};

// Calls a function by name with the arguments pushed before (last argument first).
inline Asm& Call(Asm& a, const std::string& name, int args) { return a.Push({args, name}).Op(Op::Call_Function); }
// Calls a method: the arguments, their count and the object are pushed before.
inline Asm& Method(Asm& a, const std::string& name) { return a.Push({name}).Op(Op::Call_Method); }

}  // namespace tivolda::flash::script::testing
