#include <gtest/gtest.h>

#include "widgets/editors/OWDCustomEdit.h"

TEST(CustomEdit, Builds) { SUCCEED(); }
