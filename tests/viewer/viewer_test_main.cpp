// Runs the window tests inside one application object, on the offscreen platform unless a
// display is chosen explicitly.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "viewer/korvane_application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    korvane::viewer::KorvaneApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
