#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace korvane::viewer {

struct BuildProgress;

// Runs work on a thread of its own while the window keeps painting, and returns once it has
// ended: false when the user cancelled it (work must then give up soon, as progress asks).
// User input is held back meanwhile; a job that takes longer than a moment shows a progress
// dialog over parent, labelled label, with a Cancel button. work must read only what no one
// changes while it runs.
bool runInBackground(QWidget* parent, const QString& label, BuildProgress& progress,
                     const std::function<void()>& work);

}  // namespace korvane::viewer
