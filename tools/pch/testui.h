// The window tests: the window side and GoogleTest.
#include "ui.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
