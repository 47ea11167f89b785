// Shortcuts for the library's tests: a machine over the fake host where
// objects are made and methods called as a script would (through the
// machine's own Construct and Call_Method), every value kept alive.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "run_helpers.hpp"

namespace tivolda::flash::script::testing {

inline Value S(const char* utf8) { return Value::String(From_Utf8(utf8)); }
inline Value N(double d) { return Value::Number(d); }
inline Value B(bool b) { return Value::Boolean(b); }

class Lib {
 public:
  explicit Lib(int version = 8) : session_(version), keep_(session_.vm, held_) {}

  Vm& vm() { return session_.vm; }
  Fake_Host& host() { return session_.host; }
  Session& session() { return session_; }

  // A value found from _global by dots ("flash.geom.Point").
  Value Path(const std::string& dotted) {
    Value v = Value::Of(vm().realm().global);
    std::size_t start = 0;
    while (start <= dotted.size()) {
      const std::size_t dot = std::min(dotted.find('.', start), dotted.size());
      v = vm().Get(v, From_Utf8(dotted.substr(start, dot - start)));
      start = dot + 1;
    }
    return Hold(v);
  }
  Value New(const std::string& path, std::vector<Value> args = {}) {
    return Hold(vm().Construct(Path(path), std::move(args)));
  }
  Value Call(const Value& o, const std::string& method, std::vector<Value> args = {}) {
    return Hold(vm().Call_Method(o, From_Utf8(method), std::move(args)));
  }
  Value Get(const Value& o, const std::string& name) { return Hold(vm().Get(o, From_Utf8(name))); }
  void Set(const Value& o, const std::string& name, const Value& v) { vm().Set(o, From_Utf8(name), v); }
  std::string Str(const Value& v) { return To_Utf8(vm().To_String(v)); }
  // Time passes to the next frame: timers and loads run.
  void Next_Frame() {
    host().now_ms += 1000.0 / 12;
    vm().Run_Timers();
  }
  Value Hold(const Value& v) {
    held_.push_back(v);
    return v;
  }

 private:
  Session session_;
  std::vector<Value> held_;
  Vm::Root_Scope keep_;
};

// One row: what the library gives (as text) for what the test does with it.
struct Library_Case {
  const char* name;
  std::function<Value(Lib&)> make;
  const char* expected;
  int version = 8;
};

inline void Run_Library_Cases(const std::vector<Library_Case>& cases) {
  for (const auto& c : cases) {
    Lib lib(c.version);
    const Value v = c.make(lib);
    EXPECT_EQ(lib.Str(v), c.expected) << c.name;
  }
}

// A folder of its own under the system's temporary folder, removed at the end.
class Temp_Folder {
 public:
  explicit Temp_Folder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Temp_Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& relative, const std::string& bytes) const {
    const auto p = path_ / std::filesystem::u8path(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tivolda::flash::script::testing
