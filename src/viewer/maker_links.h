#pragma once

#include <QString>

#include "app/web_addresses.h"

namespace korvane::viewer {

// The project's web page, opened by the status bar link and the about box and named by
// "&Help Topics"; empty when the build was given none, and then nothing offers to open it.
inline QString makerWebAddress() {
    const std::string_view site = webAddresses().site;
    return QString::fromUtf8(site.data(), static_cast<qsizetype>(site.size()));
}
// The text of the about box's link label: the address without its scheme.
inline QString makerWebCaption() {
    QString caption = makerWebAddress();
    caption.remove(QStringLiteral("https://"));
    caption.remove(QStringLiteral("http://"));
    return caption;
}

}  // namespace korvane::viewer
