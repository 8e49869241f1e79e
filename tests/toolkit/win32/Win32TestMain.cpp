#include "TApplication.h"
#include "Win32GuiTest.h"

#include <gtest/gtest.h>

// The tests run under the application object the program uses, titled so that captions can
// be told from the program's.
int main(int argc, char **argv)
{
    TApplication application;
    application.setTitle(kTestTitle);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
