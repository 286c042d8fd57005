// Loading and unloading the library through its entry point.
#include <gtest/gtest.h>
#include <windows.h>

TEST(Load, LibraryLoadsAndUnloads) {
    HMODULE module = LoadLibraryA("vqcbindu.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}
