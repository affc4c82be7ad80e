#pragma once

#include <string>

namespace korvane {

// What loadRecentList / saveRecentList need of a text box: either a box with a list of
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
int loadRecentList(RecentListBox& box, const std::string& section, const std::string& iniFile);
bool saveRecentList(const RecentListBox& box, const std::string& section, const std::string& iniFile);

}  // namespace korvane
