#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// Who handed an exception to the log. The log line shows the class name and, in
// parentheses, the component name. Both are empty for "no sender"; when a caller cannot
// tell what it is, it passes unknown() and the line shows "N/A" for both.
struct ExceptionSender {
    std::string className;
    std::string name;

    static ExceptionSender none() { return {}; }
    static ExceptionSender unknown() { return {"N/A", "N/A"}; }
    static ExceptionSender of(std::string className, std::string name = {}) {
        return {std::move(className), std::move(name)};
    }
};

// Where the process-wide object takes its paths from; tests build one over a temporary folder.
struct GlobalsLocation {
    std::string appDir;       // shipped files (license.txt); no trailing delimiter
    std::string settingsDir;  // settings file and exception log; no trailing delimiter
    std::time_t startTime = 0;

    // The executable's directory, $KORVANE_HOME or $XDG_CONFIG_HOME/korvane or
    // ~/.config/korvane, and the current time.
    static GlobalsLocation fromEnvironment();
};

// File attribute bits as directory listings report them. Every regular file carries the
// archive bit, directories only the directory bit; names starting with "." are hidden.
inline constexpr unsigned faReadOnly = 0x01;
inline constexpr unsigned faHidden = 0x02;
inline constexpr unsigned faDirectory = 0x10;
inline constexpr unsigned faArchive = 0x20;
inline constexpr unsigned faAnyFile = 0x3F;

struct TFoundFile {
    std::string path;          // the mask's directory part followed by the entry's name
    std::int64_t modified = 0;  // modification time, seconds since 1970-01-01 UTC
};

// The one process-wide object every layer reaches: paths, version text, exception log.
// Fields are fixed by the constructor and may be read from any thread.
class TGlobals {
public:
    TGlobals();  // GlobalsLocation::fromEnvironment()
    explicit TGlobals(const GlobalsLocation& location);
    TGlobals(const TGlobals&) = delete;
    TGlobals& operator=(const TGlobals&) = delete;

    const std::string AppDir;
    const std::string SettingsDir;
    const std::string IniFile;       // SettingsDir + "/zrPDX.ini"
    const std::string ExceptionLog;  // the day's log, fixed at construction
    const std::string Version;       // "1.0.0.0"

    // Appends one whole line to the exception log (creating it, its directories and its
    // header when missing). Callable from any thread; never throws; a log that cannot be
    // written loses the entry silently.
    void HandleException(const ExceptionSender& sender, const std::exception& e) noexcept;
    void HandleException(const ExceptionSender& sender, std::string_view message) noexcept;
    // For use inside a catch block: logs std::current_exception(), whatever its type.
    void HandleCurrentException(const ExceptionSender& sender) noexcept;

    // Appends the directory entries matching mask (its last path component may hold "*" and
    // "?", matched ASCII case-insensitively) whose attributes share a bit with attrMask, sorted
    // by name. "." and ".." are skipped; a missing directory adds nothing.
    static void FindFiles(std::vector<TFoundFile>& list, const std::string& mask, unsigned attrMask);

private:
    std::mutex logMutex_;
};

// The process-wide instance. The entry installs its own; when none is installed, the first
// call creates one from the environment.
TGlobals& globals();
// Installs instance (may be null to uninstall); returns the one installed before.
TGlobals* installGlobals(TGlobals* instance);

// Installs a TGlobals over a given settings folder for a test's lifetime, then restores
// the previous instance.
class ScopedGlobals {
public:
    explicit ScopedGlobals(const std::string& settingsDir, std::time_t startTime = std::time(nullptr));
    ~ScopedGlobals();
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;
    TGlobals& get() { return globals_; }

private:
    TGlobals globals_;
    TGlobals* previous_;
};

// Path of the exception log: the configured name split at its first "." into base and
// extension, the date inserted as _yyyy_mm_dd between them; relative to settingsDir.
std::string ExceptionLogPath(const std::string& settingsDir, const std::string& configuredName,
                             std::time_t day);
// The header written once when a log file is created, and one entry line; both end in CR LF.
std::string ExceptionLogHeader(std::time_t created);
std::string ExceptionLogLine(std::time_t when, const ExceptionSender& sender, std::string_view message);

// Wildcard match of one file name: "*" any run, "?" one character, ASCII case-insensitive.
bool MatchesMask(std::string_view name, std::string_view pattern);

// Special folders by their shell ids; only the documents folder is known.
inline constexpr int CSIDL_PERSONAL = 5;
// $HOME/Documents when it exists, else $HOME; empty for other ids or without a home.
std::string GetSpecialFolder(int folderId);

// Settings file access with profile-file semantics: sections and keys compare ASCII
// case-insensitively, blanks around keys and values are ignored, lines the call does not
// touch are kept as they are, reading never creates the file. Each call opens and releases
// the file.
std::string IniReadString(const std::string& section, const std::string& iniFile,
                          const std::string& key, const std::string& defaultValue);
bool IniWriteString(const std::string& section, const std::string& iniFile,
                    const std::string& key, const std::string& value);
// The section's "key=value" lines in file order; nullopt when the section is empty or missing.
std::optional<std::vector<std::string>> IniReadSection(const std::string& section,
                                                       const std::string& iniFile);
// Writes list[i] under key i ("0", "1", ...), after erasing the section when eraseFirst.
bool IniWriteList(const std::string& section, const std::string& iniFile,
                  const std::vector<std::string>& list, bool eraseFirst);

// What LoadRecentList / SaveRecentList need of a text box: either a box with a list of
// recently used values or a plain combo box, whose text alone is kept.
class RecentListBox {
public:
    virtual ~RecentListBox() = default;
    virtual bool hasRecentList() const = 0;
    virtual int itemCount() const = 0;
    virtual std::string item(int index) const = 0;
    virtual void addItem(const std::string& value) = 0;  // the box decides about duplicates
    virtual std::string text() const = 0;
    virtual void setText(const std::string& value) = 0;
};

// Fills box from section; returns the number of list entries, or -1 on an error.
int LoadRecentList(RecentListBox& box, const std::string& section, const std::string& iniFile);
bool SaveRecentList(const RecentListBox& box, const std::string& section, const std::string& iniFile);

// Picture format of a blob's bytes. The numbers are what a memory-table field's tag holds.
enum class TGraphicKind : int { None = 0, Metafile = 1, Gif = 2, Bitmap = 3, Jpeg = 4 };
TGraphicKind GraphicKindOf(std::span<const std::uint8_t> bytes);
// Where the picture starts: 8 behind the graphic header of Paradox graphic blobs, else 0.
std::size_t GraphicDataOffset(std::span<const std::uint8_t> bytes);

}  // namespace korvane
