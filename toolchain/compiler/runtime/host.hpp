// What the interpreter needs from the system it runs on. The Windows stub
// gives the real thing; tests give a recording fake.
#pragma once

#include <cstdint>
#include <string>

namespace pbc {

class Runtime_Host {
 public:
  virtual ~Runtime_Host() = default;
  virtual bool Open_Console() = 0;
  virtual void Print(const std::string& text) = 0;  // ANSI code page bytes
  virtual std::string Temporary_Directory() = 0;    // ends with '\'
  virtual int Message_Box(const std::string& title, const std::string& text, std::int64_t flags) = 0;
  virtual void Delay(std::int64_t milliseconds) = 0;
  virtual std::int64_t Milliseconds() = 0;
  // Whole-file writes: create (or empty) the file and write the bytes.
  virtual bool Write_File(const std::string& path, const std::uint8_t* bytes, std::size_t size) = 0;
  virtual bool Delete_File(const std::string& path) = 0;
  virtual std::int64_t File_Size(const std::string& path) = 0;  // -1 when missing
};

}  // namespace pbc
