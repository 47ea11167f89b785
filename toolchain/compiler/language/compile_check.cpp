// The checker as the compiler runs it: the embedded files beside the
// source, the Windows functions of PureBasic's import lists.
#include "checker.hpp"

#include "windows_api.hpp"

#include <deque>

namespace pbc {
namespace {

// At compile time: the files beside the source, PureBasic's import lists.
class Build_Surroundings : public Check_Surroundings {
 public:
  explicit Build_Surroundings(const File_Probe& files) : files_(files) {}
  const File_Probe& Files() const override { return files_; }
  const Windows_Function* Windows(const std::string& name, int& index) override {
    std::optional<Windows_Function> f = Find_Windows_Function(name);
    if (!f) return nullptr;
    for (std::size_t i = 0; i < found_.size(); ++i)
      if (Same_Name(found_[i].name, f->name)) {
        index = static_cast<int>(i);
        return &found_[i];
      }
    index = static_cast<int>(found_.size());
    found_.push_back(std::move(*f));
    return &found_.back();
  }
  bool Data_Label(const std::string&) const override { return false; }
  bool Values_Checked() const override { return true; }

 private:
  const File_Probe& files_;
  std::deque<Windows_Function> found_;  // the ones called, at stable places
};

}  // namespace

Resolution Check_Program(const Program& program, const File_Probe& files) {
  Build_Surroundings outside(files);
  return Check_Program(program, outside);
}

}  // namespace pbc
