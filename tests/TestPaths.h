// The clone's own paths, which each test program's generated file defines.
// Every test unit is given this header first, so no unit carries a path of
// the clone and each compiles the same wherever the clone lies.
#pragma once

extern const char* const vqTestProgram;
extern const char* const vqTestFixtures;
extern const char* const vqTestSourceDir;
extern const char* const vqTestHome;
extern const char* const vqTestBinaryDir;
extern const char* const vqTestPostPlugin;

#define VQ_PROGRAM vqTestProgram
#define VQ_FIXTURES vqTestFixtures
#define VQ_SOURCE_DIR vqTestSourceDir
#define VQ_TEST_HOME vqTestHome
#define VQ_BINARY_DIR vqTestBinaryDir
#define VQ_TEST_POST_PLUGIN vqTestPostPlugin
