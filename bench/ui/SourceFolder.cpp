// The source tree the benchmark reads the program's resources from: the one
// object that knows where the clone lives, so that HookVerdict.cpp's object
// is the same in every clone and comes from the compiler cache.
const char* BenchSourceFolder() { return KEYLOOM_SOURCE_DIR; }
