#include "app/Autostart.h"

#include <filesystem>
#include <system_error>

#include "platform/AtomicFileWriter.h"
#include "platform/FileStatus.h"

namespace keyloom {
namespace {

namespace fs = std::filesystem;

// The entry is named after the desktop's id for keyloom, so that a desktop
// showing its autostart programs finds keyloom's icon and name.
constexpr const char* kEntryName = KEYLOOM_APP_ID ".desktop";

bool NeedsQuotes(const std::string& argument) {
  if (argument.empty()) return true;
  for (const char c : argument) {
    switch (c) {
      case ' ': case '\t': case '"': case '\'': case '\\': case '>': case '<': case '~': case '|':
      case '&': case ';': case '$': case '*': case '?': case '#': case '(': case ')': case '`':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

std::string AutostartEntryPath(const std::string& configHome) {
  if (configHome.empty()) return {};
  return (configHome == "/" ? std::string() : configHome) + "/autostart/" + kEntryName;
}

std::string ExecArgument(const std::string& argument) {
  std::string quoted;
  const bool quotes = NeedsQuotes(argument);
  // First the Exec rules: inside quotes these four take a backslash.
  for (const char c : argument) {
    if (quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (quotes) quoted = '"' + quoted + '"';
  // Then the string value's own escapes: the key's value unescapes
  // backslashes before the Exec rules see it, and '%' starts a field code.
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value;
}

std::string AutostartEntryText(const std::string& program) {
  if (program.empty() || program.front() != '/') return {};
  for (const char c : program) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=keyloom\n"
         "Comment=Starts keyloom hidden in the tray, so key assignments work from login\n"
         "Exec=" + ExecArgument(program) + " -hid\n"
         "Icon=" KEYLOOM_APP_ID "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

AutostartResult SwitchAutostart(bool on, const std::string& configHome, const std::string& program,
                                platform::IAtomicFileWriter& writer) {
  const std::string path = AutostartEntryPath(configHome);
  if (path.empty()) return {false, "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)"};
  std::error_code ec;
  if (!on) {
    if (!fs::remove(path, ec) && ec) return {false, "cannot remove " + path + ": " + ec.message()};
    return {true, "keyloom no longer starts at login"};
  }
  const std::string text = AutostartEntryText(program);
  if (text.empty()) return {false, "keyloom's own path cannot be written into an autostart entry: " + program};
  const fs::path folder = fs::path(path).parent_path();
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return {false, "cannot create " + folder.string() + ": " + ec.message()};
    fs::permissions(folder, fs::perms::owner_all, ec);
  }
  // The writer never writes through a symbolic link: an entry linked to
  // another of the user's files leaves that file as it is.
  if (!writer.Write(path, text))
    return {false, "cannot write " + path + " (" + platform::Describe(platform::LastFileStatus()) + ")"};
  return {true, "keyloom starts hidden at login (" + path + ")"};
}

}  // namespace keyloom
