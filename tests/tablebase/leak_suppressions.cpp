// libfathom keeps a few small blocks of an earlier start unreachable when it
// starts again (about 1.3 kB over the Syzygy tests' starts), which the leak
// checker of the sanitizer build reports at exit now and then. They are the
// library's, not the engine's: the checker reads this list of its own accord.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfathom.so\n"; }
