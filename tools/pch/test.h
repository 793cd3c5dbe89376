// The tests of the work classes: the core headers and GoogleTest.
#include "core.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
