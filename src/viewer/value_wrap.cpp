/*
 * Breaks a text to a pixel width in two stages: it is first cut after each character that allows a
 * break, then the pieces are packed greedily into lines. Widths are measured without outer blanks,
 * so the blank after a word never pushes that word to the next line.
 */
#include "viewer/value_wrap.h"

#include <QFontMetrics>
#include <QStringList>

namespace korvane::viewer {

namespace {

bool breaksAfter(QChar c) {
    return c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('-') ||
           c == QLatin1Char(',') || c == QLatin1Char(';');
}

// The text cut after each place a line may break.
QStringList pieces(const QString& text) {
    QStringList parts;
    QString part;
    for (const QChar c : text) {
        part += c;
        if (breaksAfter(c)) {
            parts.push_back(part);
            part.clear();
        }
    }
    if (!part.isEmpty()) parts.push_back(part);
    return parts;
}

// Fills lines from the pieces; a piece wider than a line goes character by character.
class LineFiller {
public:
    LineFiller(const QFontMetrics& metrics, int width) : metrics_(metrics), width_(width) {}

    void add(const QString& piece) {
        if (fits(line_ + piece)) {
            line_ += piece;
            return;
        }
        // A blank piece that does not fit is dropped, so that it does not open the next line.
        const QString word = piece.trimmed().isEmpty() ? QString() : piece;
        if (!line_.isEmpty()) endLine();
        if (fits(word)) {
            line_ = word;
            return;
        }
        for (const QChar c : word) {
            // A line takes at least one character even when that alone is too wide, so the loop
            // always advances. The word's tail stays in line_ and later pieces may follow it.
            if (!line_.isEmpty() && !fits(line_ + c)) endLine();
            line_ += c;
        }
    }

    // Flushes the line still being filled, so it is called after the last add.
    QStringList lines() {
        if (!line_.isEmpty()) endLine();
        return lines_;
    }

private:
    bool fits(const QString& text) const { return metrics_.horizontalAdvance(text.trimmed()) <= width_; }
    void endLine() {
        // A line ends where it broke: blanks there belong to neither line.
        while (!line_.isEmpty() && line_.back().isSpace()) line_.chop(1);
        lines_.push_back(line_);
        line_.clear();
    }

    const QFontMetrics& metrics_;
    const int width_;
    QString line_;
    QStringList lines_;
};

}  // namespace

QString wrapValueText(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
    // Text that already fits, or a width of zero or less, comes back unchanged.
    if (width <= 0 || metrics.horizontalAdvance(text) <= width) return text;
    LineFiller filler(metrics, width);
    for (const QString& piece : pieces(text)) filler.add(piece);
    QStringList lines = filler.lines();
    if (lines.size() > maxLines) {
        // maxLines must be at least 1, because back() needs a line to work on.
        lines = lines.mid(0, maxLines);
        lines.back() = metrics.elidedText(lines.back() + QStringLiteral("\u2026\u2026"), Qt::ElideRight, width);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace korvane::viewer
