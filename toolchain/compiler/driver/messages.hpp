// Every text the compiler prints, in one place. The first three lines are
// the header that the generator's driver drops from the log.
#pragma once

namespace pbc::messages {

constexpr const char* kHeader[3] = {
    "Tivolda PBCompiler 1.0 (Windows - x86) - stand-in PureBasic compiler",
    "Checks a PureBasic program and builds it with the Tivolda runtime.",
    "",
};
constexpr const char* kUsage = "Usage: PBCompiler.exe SOURCE.pb /EXE PROGRAM.exe [/RESOURCE SCRIPT.rc] [/ICON ICON.ico]";
constexpr const char* kLoading = "Loading the source: ";
constexpr const char* kChecking = "Checking the program...";
constexpr const char* kResources = "Compiling the resources...";
constexpr const char* kWriting = "Writing the program: ";
constexpr const char* kSuccess = "- Program created successfully.";
constexpr const char* kErrorInFile = "Error in file \"";
constexpr const char* kLine = "Line ";

}  // namespace pbc::messages
