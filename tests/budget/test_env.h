#pragma once
// Every test of this program runs with its own configuration, data and temporary
// folders (set for the whole program by the environment in test_env.cpp) and with a
// known database password list.

#include <string>

// The scratch folder that stands for the user's folders of the whole test program.
std::string TestUserFolder();
