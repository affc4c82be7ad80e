#pragma once

#include <QString>

class QFontMetrics;

namespace korvane::viewer {

// text broken into lines no wider than width, at most maxLines (the last one ending in an
// ellipsis when more would follow). Lines break between words, or after a path's or a list's
// delimiter ("/", "\", "-", ",", ";"); only a word wider than a whole line is broken inside.
QString wrapValueText(const QString& text, const QFontMetrics& metrics, int width, int maxLines);

}  // namespace korvane::viewer
