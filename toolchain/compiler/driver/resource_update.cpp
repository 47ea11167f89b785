#include "resource_update.hpp"

#include <windows.h>

#include <stdexcept>

namespace pbc::win {
namespace {

// Discards the pending update unless committed.
class Resource_Update {
 public:
  explicit Resource_Update(const std::wstring& program) : h_(BeginUpdateResourceW(program.c_str(), FALSE)) {
    if (h_ == nullptr) throw std::runtime_error("the program's resources can't be opened for updating");
  }
  ~Resource_Update() {
    if (h_ != nullptr) EndUpdateResourceW(h_, TRUE);
  }
  Resource_Update(const Resource_Update&) = delete;
  Resource_Update& operator=(const Resource_Update&) = delete;

  void Put(LPCWSTR type, WORD id, const std::vector<std::uint8_t>& data) {
    if (!UpdateResourceW(h_, type, MAKEINTRESOURCEW(id), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                         const_cast<std::uint8_t*>(data.data()), static_cast<DWORD>(data.size())))
      throw std::runtime_error("a resource can't be added to the program");
  }
  void Commit() {
    HANDLE h = h_;
    h_ = nullptr;
    if (!EndUpdateResourceW(h, FALSE)) throw std::runtime_error("the program's resources can't be written");
  }

 private:
  HANDLE h_;
};

}  // namespace

void Update_Resources(const std::wstring& program, const Program_Resources& resources) {
  if (!resources.version_id && !resources.icon) return;
  Resource_Update update(program);
  if (resources.version_id) update.Put(MAKEINTRESOURCEW(16), *resources.version_id, resources.version);  // RT_VERSION
  if (resources.icon) {
    for (std::size_t i = 0; i < resources.icon->images.size(); ++i)
      update.Put(MAKEINTRESOURCEW(3), static_cast<WORD>(1 + i), resources.icon->images[i]);  // RT_ICON
    update.Put(MAKEINTRESOURCEW(14), 1, resources.icon->group);  // RT_GROUP_ICON
  }
  update.Commit();
}

}  // namespace pbc::win
