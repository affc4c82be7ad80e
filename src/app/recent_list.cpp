#include "app/recent_list.h"

#include <string>

#include "app/ini_file.h"
#include "app/special_folder.h"

namespace korvane {

int loadRecentList(RecentListBox& box, const std::string& section, const std::string& iniFile) {
    try {
        const std::string fallback = getSpecialFolder(kPersonalFolder);
        if (!box.hasRecentList()) {
            box.setText(iniReadString(section, iniFile, section, fallback));
            return box.itemCount();
        }
        const auto lines = iniReadSection(section, iniFile);
        if (!lines) {
            box.setText(fallback);
            return box.itemCount();
        }
        for (std::size_t i = 0; i < lines->size(); ++i) {
            // The section's own "current" key counts among its lines, so one numbered key
            // is always missing; an empty entry would only clutter the list.
            const std::string value = iniReadString(section, iniFile, std::to_string(i), "");
            if (!value.empty()) box.addItem(value);
        }
        const std::string current = iniReadString(section, iniFile, section, fallback);
        box.setText(current);
        if (!current.empty()) box.addItem(current);
        return box.itemCount();
    } catch (...) {
        return -1;
    }
}

bool saveRecentList(const RecentListBox& box, const std::string& section, const std::string& iniFile) {
    try {
        if (box.hasRecentList()) {
            std::vector<std::string> items;
            for (int i = 0; i < box.itemCount(); ++i) items.push_back(box.item(i));
            if (!iniWriteList(section, iniFile, items, false)) return false;
        }
        return iniWriteString(section, iniFile, section, box.text());
    } catch (...) {
        return false;
    }
}

}  // namespace korvane
