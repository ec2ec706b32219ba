#include "monitor/startup.h"

#include <filesystem>

#include "platform/inifile.h"
#include "platform/language.h"
#include "platform/message.h"
#include "platform/resourcebundle.h"

namespace fw {

bool SelectMonitorLanguage(const std::string& iniPath, const std::string& programFolder,
                           std::string* readError, std::string* saveError) {
  CIniFile ini;
  std::string error;
  std::string language;
  if (!ini.Load(iniPath, &error)) {
    // What the file holds is not known: it stays as it is, and the user is told.
    language = "english";
    if (readError) *readError = error;
  } else if (language = ini.GetString("fenwardle", "language"); language.empty()) {
    language = "english";
    ini.SetString("fenwardle", "language", language);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(iniPath).parent_path(), ec);
    if (!ini.Save(&error, FolderSync::MayWait) && saveError) *saveError = error;
  }
  return UseLanguageLibrary(language, ProgramLanguageLibraryNames(), programFolder);
}

}  // namespace fw
