#pragma once

#include <string>

#include "app/recent_list.h"

class QComboBox;

namespace korvane::viewer {

// An editable combo box seen as a box with a list of recently used values, so the settings
// routines can load and save its history. Entries keep the order they are added in; an entry
// already in the list is not added twice.
class ComboRecentList : public RecentListBox {
public:
    explicit ComboRecentList(QComboBox& box) : box_(box) {}

    bool hasRecentList() const override { return true; }
    int itemCount() const override;
    std::string item(int index) const override;
    void addItem(const std::string& value) override;
    std::string text() const override;
    void setText(const std::string& value) override;

private:
    QComboBox& box_;
};

}  // namespace korvane::viewer
