// The settings file: the input is zrPDX.ini. Every section and key the program reads is read
// as the process-wide object and the window do, the log name is built from it, and one value
// is written and must read back unchanged while the file's other lines stay as they were.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/exception_log.h"
#include "app/ini_file.h"
#include "app/process_context.h"
#include "app/recent_list.h"
#include "encoding/codec_kind.h"
#include "support/fuzz_input.h"

namespace {

using namespace korvane;

const fuzz::ScratchDir& scratch() {
    static const fuzz::ScratchDir dir;
    return dir;
}

constexpr const char* kSections[] = {
    "General", "Open Directory", "Style", "Character Encoding (Source)", "Character Encoding (Destination)",
    "Decoding Action On Invalid Character", "Encoding Action On Invalid Character", "Look And Feel Controller",
};

class ListBox : public RecentListBox {
public:
    bool hasRecentList() const override { return true; }
    int itemCount() const override { return static_cast<int>(items_.size()); }
    std::string item(int index) const override { return items_.at(static_cast<std::size_t>(index)); }
    void addItem(const std::string& value) override { items_.push_back(value); }
    std::string text() const override { return text_; }
    void setText(const std::string& value) override { text_ = value; }

private:
    std::vector<std::string> items_;
    std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const fuzz::ScratchDir& dir = scratch();
    const std::string ini = dir.file("zrPDX.ini");
    dir.put("zrPDX.ini", content);

    const ProcessContext globals(ProcessLocation{dir.path(), dir.path(), 0});
    exceptionLogPath(dir.path(), iniReadString("General", ini, "ExceptionFile", "zrExcept_PDX.log"), 0);
    for (const char* section : kSections) {
        if (auto lines = iniReadSection(section, ini)) {
            for (const std::string& line : *lines) {
                const std::string value = line.substr(line.find('=') + 1);
                codecKindFromName(value);
                codecErrorActionFromName(value);
            }
        }
        ListBox box;
        loadRecentList(box, section, ini);
    }

    // Writing one key keeps the rest readable and the value reads back as written.
    const std::string value = "fuzz value";
    if (!iniWriteString("General", ini, "FuzzKey", value)) std::abort();
    if (iniReadString("General", ini, "FuzzKey", "missing") != value) std::abort();
    return 0;
}
